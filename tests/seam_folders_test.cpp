// The file system seam's folder calls and modes, as the Windows seam test
// has them: folders made, listed and removed relative to open folders, and
// modes set on a handle; a link in a folder part or in the last part leads
// none of them elsewhere.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "in_temp_dir.h"
#include "pet/file_system.h"

namespace woof {
namespace {

namespace fs = std::filesystem;

unsigned modeOf(const fs::path& p) {
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0 ? st.st_mode & 0777 : 01000;
}

fs::path made(const fs::path& dir) {
  fs::create_directories(dir);
  return dir;
}

class SeamFolders : public testing::Test {
 protected:
  SeamFolders() {
    fs::create_directories(base / "DIR");
    fs::create_directories(outside);
    std::ofstream(outside / "SECRET") << "keep";
    std::ofstream(base / "DIR" / "A") << "a";
    fs::create_directory_symlink(outside, base / "OUT");
  }
  // What no call may touch.
  void expectOutsideKept() {
    EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 1);
    EXPECT_EQ(modeOf(outside / "SECRET"), 0644u);
  }

  test::TempDir tmp;
  fs::path base = made(tmp.path() / "dogs"), outside = tmp.path() / "outside";
  NativeFileSystem seam{base.string()};
};

TEST_F(SeamFolders, EachCallStaysBelowTheBaseAndFollowsNoLink) {
  ::chmod((outside / "SECRET").c_str(), 0644);
  std::vector<std::string> names;
  const struct {
    const char* what;
    std::function<int()> call;
    int result;
  } cases[] = {
      {"a new folder", [&] { return seam.makeDirectory("NEW"); }, 0},
      {"a folder in a new one", [&] { return seam.makeDirectory("NEW/DEEP"); }, 0},
      {"a name taken", [&] { return seam.makeDirectory("DIR"); }, -EEXIST},
      {"a folder through a link", [&] { return seam.makeDirectory("OUT/NEW"); }, -ENOTDIR},
      {"a folder at a link's name", [&] { return seam.makeDirectory("OUT"); }, -EEXIST},
      {"a \"..\" part", [&] { return seam.makeDirectory("../ESCAPED"); }, -EACCES},
      {"the list of a folder", [&] { return seam.list("DIR", names); }, 0},
      {"the list through a link", [&] { return seam.list("OUT", names); }, -ENOTDIR},
      {"the list of a file", [&] { return seam.list("DIR/A", names); }, -ENOTDIR},
      {"a folder that holds a file", [&] { return seam.removeDirectory("DIR"); }, -ENOTEMPTY},
      {"a link as a folder", [&] { return seam.removeDirectory("OUT"); }, -ENOTDIR},
      {"an empty folder", [&] { return seam.removeDirectory("NEW/DEEP"); }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.call(), c.result);
  }
  EXPECT_EQ(modeOf(base / "NEW"), 0700u);  // the player's alone
  EXPECT_FALSE(fs::exists(base / "NEW" / "DEEP"));
  EXPECT_FALSE(fs::exists(tmp.path() / "ESCAPED"));
  EXPECT_TRUE(fs::is_symlink(base / "OUT"));
  expectOutsideKept();
}

TEST_F(SeamFolders, TheListHoldsEveryNameButDotAndDotDot) {
  std::ofstream(base / "DIR" / ".hidden") << "h";
  fs::create_symlink(outside / "SECRET", base / "DIR" / "LINK");
  std::vector<std::string> names;
  ASSERT_EQ(seam.list("DIR", names), 0);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".hidden", "A", "LINK"}));
  ASSERT_EQ(seam.list("", names), 0);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"DIR", "OUT"}));
}

// A mode is set on the open file: the name swapped for a link to another
// file meanwhile changes nothing of that one.
TEST_F(SeamFolders, AModeGoesOnTheHandlesFile) {
  ::chmod((outside / "SECRET").c_str(), 0644);
  const int fd = seam.open("DIR/NEW", Access::Write, Create::New, Privacy::Private);
  ASSERT_GE(fd, 0);
  fs::rename(base / "DIR" / "NEW", base / "DIR" / "MOVED");
  fs::create_symlink(outside / "SECRET", base / "DIR" / "NEW");
  EXPECT_EQ(seam.setMode(fd, 0640), 0);
  EXPECT_EQ(seam.setMode(fd, 04755), 0);  // permission bits only
  seam.close(fd);
  EXPECT_EQ(modeOf(base / "DIR" / "MOVED"), 0755u);
  expectOutsideKept();
}

}  // namespace
}  // namespace woof
