/*
 * Checks how the dogs' folder is chosen from the environment and how it is made on disk. The
 * choice is tested through a lookup function passed in, so the real environment is neither read
 * nor changed. The making is tested with real folders inside a temporary directory, where an empty
 * string means success and other text is the reason for failure.
 */
#include "platform/common/dogs_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "tests/in_temp_dir.h"

namespace woof {
namespace {

namespace fs = std::filesystem;

// An absolute XDG_DATA_HOME wins over HOME; otherwise an absolute HOME gets .local/share added.
// With neither there is no folder. A trailing slash must not be doubled in the result.
TEST(DogsFolder, DesktopFolderFromTheEnvironment) {
  const struct {
    const char* home;       // nullptr: not set
    const char* data_home;  // nullptr: not set
    std::optional<std::string> folder;
  } cases[] = {
      {"/home/ann", nullptr, "/home/ann/.local/share/woofingtale"},
      {"/home/ann/", nullptr, "/home/ann/.local/share/woofingtale"},
      {"/home/ann", "", "/home/ann/.local/share/woofingtale"},
      {"/home/ann", "/data", "/data/woofingtale"},
      {"/home/ann", "/data/", "/data/woofingtale"},
      {nullptr, "/data", "/data/woofingtale"},
      // Relative values are not folders anyone can rely on: ignored.
      {"/home/ann", "data", "/home/ann/.local/share/woofingtale"},
      {"ann", nullptr, std::nullopt},
      {"", nullptr, std::nullopt},
      {nullptr, nullptr, std::nullopt},
      {nullptr, "data", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.home ? c.home : "(unset)") + " " + (c.data_home ? c.data_home : "(unset)"));
    const std::map<std::string, const char*> env = {{"HOME", c.home}, {"XDG_DATA_HOME", c.data_home}};
    const auto folder = desktopDogsFolder([&](const char* name) {
      const auto it = env.find(name);
      return it == env.end() ? nullptr : it->second;
    });
    EXPECT_EQ(folder, c.folder);
  }
}

mode_t modeOf(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
  // Drops the file type and keeps the permission bits with setuid, setgid and sticky: 040700
  // becomes 0700.
  return st.st_mode & 07777;
}

TEST(DogsFolder, NewFoldersAreThePlayersOnly) {
  test::InTempDir tmp;
  fs::create_directory("old");
  // Set explicitly, since the umask may have narrowed the mode create_directory gave.
  fs::permissions("old", fs::perms(0755));
  EXPECT_EQ(makeDogsFolder("old/new/dogs"), "");
  EXPECT_EQ(modeOf("old"), 0755u);  // there before: left alone
  // The parent made along the way is as private as the last folder.
  EXPECT_EQ(modeOf("old/new"), 0700u);
  EXPECT_EQ(modeOf("old/new/dogs"), 0700u);
  // Made again, with an absolute name or a trailing slash: nothing changes.
  EXPECT_EQ(makeDogsFolder((tmp.path() / "old/new/dogs/").string()), "");
  EXPECT_EQ(modeOf("old/new/dogs"), 0700u);
}

TEST(DogsFolder, SomethingInTheWay) {
  test::InTempDir tmp;
  { std::ofstream("REX") << "a dog"; }
  const struct {
    const char* dir;
    const char* why;
  } cases[] = {
      {"REX", "REX is not a folder"},
      {"REX/dogs", "cannot make the folder REX/dogs: Not a directory"},
      {"", "the dogs' folder needs a name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dir);
    EXPECT_EQ(makeDogsFolder(c.dir), c.why);
  }
  // The failed calls must leave the file in the way as it was.
  std::ifstream in("REX");
  std::string kept;
  std::getline(in, kept);
  EXPECT_EQ(kept, "a dog");
}

}  // namespace
}  // namespace woof
