// The POSIX side of the file seam with its system calls taken away from
// below it, as kernels and file systems without them do: renameNoReplace
// keeps its promise (the new name, never over a file that is there) on
// every fallback, and no fallback follows a link in a folder part.
#include "pet/file_system_posix.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/in_temp_dir.h"

namespace woof {
namespace {

namespace fs = std::filesystem;

int refuse(int error) {
  errno = error;
  return -1;
}
int noRenameat2Nosys(int, const char*, int, const char*) { return refuse(ENOSYS); }
int noRenameat2Einval(int, const char*, int, const char*) { return refuse(EINVAL); }
int noLinks(int, const char*, int, const char*) { return refuse(EPERM); }
int tooManyLinks(int, const char*, int, const char*) { return refuse(EMLINK); }

struct Kind {
  const char* what;
  PosixCalls calls;
};
const Kind kKinds[] = {
    {"the system's calls", kSystemCalls},
    {"no renameat2 (ENOSYS): a link, then an unlink", {noRenameat2Nosys, kSystemCalls.link}},
    {"renameat2 refused by the file system (EINVAL)", {noRenameat2Einval, kSystemCalls.link}},
    {"no renameat2 and no links (EPERM): a look, then a rename", {noRenameat2Nosys, noLinks}},
    {"no renameat2 and no more links (EMLINK)", {noRenameat2Einval, tooManyLinks}},
};

std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

TEST(PosixFileSystem, RenameNoReplaceKeepsItsPromiseOnEveryFallback) {
  for (const Kind& k : kKinds) {
    test::TempDir tmp("woof-posix");
    const fs::path base = tmp.path() / "dogs";
    fs::create_directories(base / "sub");
    const auto files = openPosixFileSystem(base.string(), 50, k.calls);

    // A free name: the file has it, and only it.
    write(base / ".REX.new", "new dog");
    EXPECT_EQ(files->renameNoReplace(".REX.new", "REX"), 0) << k.what;
    EXPECT_EQ(read(base / "REX"), "new dog") << k.what;
    EXPECT_FALSE(fs::exists(base / ".REX.new")) << k.what;

    // A taken name: EEXIST, both files as they were.
    write(base / ".REX.new", "another");
    EXPECT_EQ(files->renameNoReplace(".REX.new", "REX"), -EEXIST) << k.what;
    EXPECT_EQ(read(base / "REX"), "new dog") << k.what;
    EXPECT_EQ(read(base / ".REX.new"), "another") << k.what;

    // Into a folder below the base.
    EXPECT_EQ(files->renameNoReplace(".REX.new", "sub/REX"), 0) << k.what;
    EXPECT_EQ(read(base / "sub" / "REX"), "another") << k.what;

    // A folder part that is a link to elsewhere is no folder of ours, on
    // the way from or to: nothing outside changes.
    fs::create_directories(tmp.path() / "outside");
    write(tmp.path() / "outside" / "VICTIM", "theirs");
    fs::create_directory_symlink(tmp.path() / "outside", base / "linked");
    write(base / ".MAX.new", "max");
    EXPECT_EQ(files->renameNoReplace(".MAX.new", "linked/MAX"), -ENOTDIR) << k.what;
    EXPECT_EQ(files->renameNoReplace("linked/VICTIM", "STOLEN"), -ENOTDIR) << k.what;
    EXPECT_FALSE(fs::exists(tmp.path() / "outside" / "MAX")) << k.what;
    EXPECT_EQ(read(tmp.path() / "outside" / "VICTIM"), "theirs") << k.what;
    EXPECT_FALSE(fs::exists(base / "STOLEN")) << k.what;
    EXPECT_EQ(read(base / ".MAX.new"), "max") << k.what;

    // A link in the last part is renamed as itself, never followed.
    fs::create_symlink(tmp.path() / "outside" / "VICTIM", base / "LINK");
    EXPECT_EQ(files->renameNoReplace("LINK", "LINK2"), 0) << k.what;
    EXPECT_TRUE(fs::is_symlink(base / "LINK2")) << k.what;
    EXPECT_EQ(read(tmp.path() / "outside" / "VICTIM"), "theirs") << k.what;
  }
}

}  // namespace
}  // namespace woof
