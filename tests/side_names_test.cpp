// Which names in a dog's folder are the files kept beside the dog: what
// goes with it when the page deletes or replaces it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pet/file_system.h"
#include "pet/side_files.h"
#include "tests/in_temp_dir.h"

namespace woof {
namespace {

TEST(SideNames, EveryFileBesideADogAndNoOtherDogs) {
  const std::vector<std::string> folder = {
      "REX", ".REX.password", ".REX.password.1000", ".REX.journal", ".REX.journal.3f9c0a1b77d2e845",
      ".REX.new", ".REX.new.0a1b", ".REX.password.new", ".REX.password.new.77d2", ".REX.lock",
      ".REX.lock.e845",
      // Not Rex's: another dog's, names that only begin like Rex's, odd suffixes.
      "REXY", ".REXY.password", ".REX.journal.", ".REX.journal.a.b", ".REX.journals", ".REX.pass",
      ".REX.lock.a b", "notes.txt"};
  const std::vector<std::string> expected = {
      ".REX.journal", ".REX.journal.3f9c0a1b77d2e845", ".REX.lock", ".REX.lock.e845", ".REX.new",
      ".REX.new.0a1b", ".REX.password", ".REX.password.1000", ".REX.password.new",
      ".REX.password.new.77d2"};
  EXPECT_EQ(allSideNamesIn(targetOf("REX"), folder), expected);
  // In a folder below the dogs' one, the paths are that folder's.
  EXPECT_EQ(allSideNamesIn(targetOf("SUB/FIDO"), {"FIDO", ".FIDO.lock", ".REX.lock"}),
            (std::vector<std::string>{"SUB/.FIDO.lock"}));
}

// With the usual name taken, each new side file gets a name of its own
// that nobody could have taken first: never one a file already has.
TEST(SideNames, EachSideFileMadeWhileTheUsualNameIsTakenHasANewName) {
  test::TempDir tmp("woof-side");
  NativeFileSystem files(tmp.path().string());
  const Target t = targetOf("REX");
  std::vector<std::string> made;
  for (int i = 0; i < 4; ++i) {
    std::string path;
    const int fd = makeSideFile(files, t, SideKind::Journal, Access::Write, Privacy::Private, path);
    ASSERT_GE(fd, 0) << i;
    files.close(fd);
    EXPECT_TRUE(isSideName(t, SideKind::Journal, path)) << path;
    for (const std::string& before : made) EXPECT_NE(path, before);
    made.push_back(path);
  }
  EXPECT_EQ(made[0], ".REX.journal");
}

}  // namespace
}  // namespace woof
