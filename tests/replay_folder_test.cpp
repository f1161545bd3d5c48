// The folder a recording replays in: its files made only through open
// folders, even when a folder part is swapped for a link in the middle; and
// the folders of killed replays removed by the next one, never another
// user's nor a running replay's.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

#include "faulty_file_system.h"
#include "in_temp_dir.h"
#include "pet/file_system.h"
#include "platform/headless/replay_folder.h"

namespace woof {
namespace {

namespace fs = std::filesystem;

using test::FaultyFileSystem;
using test::FsCall;
using test::slurp;

unsigned modeOf(const fs::path& p) {
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0 ? st.st_mode & 0777 : 01000;
}

void put(const fs::path& p, const std::string& bytes, unsigned mode) {
  std::ofstream(p, std::ios::binary) << bytes;
  ::chmod(p.c_str(), mode);
}

// A seeded file gets its bytes, its length and its mode; a long one is cut
// where the recording stopped carrying it and goes on in zeros.
TEST(ReplayFolder, SeedsEachFileWithItsBytesAndMode) {
  test::TempDir tmp;
  NativeFileSystem folder(tmp.path().string());
  const std::vector<RecordedFile> files = {
      {"REX", 0644, 50, std::string(50, 'r')},
      {".REX.password", 0600, 4, "hash"},
      {"SUB/DEEP/LONG", 0400, 3000, std::string(kMaxRecordedFileBytes, 'l')},
      {"SUB/OPEN", 0666, 1, "o"},
  };
  ASSERT_EQ(seedFiles(folder, files, "there"), "");
  for (const RecordedFile& f : files) {
    SCOPED_TRACE(f.name);
    const std::string bytes = slurp(tmp.path() / f.name);
    EXPECT_EQ(bytes.size(), f.length);
    EXPECT_EQ(bytes.substr(0, f.data.size()), f.data);
    EXPECT_EQ(bytes.substr(f.data.size()), std::string(f.length - f.data.size(), '\0'));
    EXPECT_EQ(modeOf(tmp.path() / f.name), f.mode);
  }
  EXPECT_EQ(modeOf(tmp.path() / "SUB"), 0700u);  // the folders are the player's alone
}

// Another user's folder (the victim's) and a folder part of the replay's
// swapped for a link to it just before one of the seeding's calls: nothing
// reaches the victim's folder, neither a file, nor a folder, nor a mode.
TEST(ReplayFolder, AFolderPartSwappedForALinkLeadsNothingElsewhere) {
  const struct {
    const char* what;
    FsCall call;       // the swap comes just before the first such call
    std::string path;  // on this path
    std::string file;  // the one the recording carries
    bool seeded;       // the seeding still ends well (its handle is the real file's)
  } cases[] = {
      {"before the folder is made", FsCall::MakeDir, "A/B", "A/B/REX", false},
      {"before the file is made", FsCall::Open, "A/REX", "A/REX", false},
      {"before the file is written", FsCall::Write, "A/REX", "A/REX", true},
      {"before the file's mode is set", FsCall::SetMode, "A/REX", "A/REX", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir tmp;
    const fs::path folder = tmp.path() / "replay", victim = tmp.path() / "victim";
    fs::create_directories(folder);
    fs::create_directories(victim);
    put(victim / "REX", "the victim's dog", 0600);
    NativeFileSystem posix(folder.string());
    FaultyFileSystem seam(posix);
    bool swapped = false;
    seam.onCall = [&](int, const FaultyFileSystem::Call& call) {
      if (swapped || call.kind != c.call || call.path != c.path) return;
      swapped = true;
      fs::rename(folder / "A", folder / "A.real");
      fs::create_directory_symlink(victim, folder / "A");
    };
    const std::string why = seedFiles(seam, {{c.file, 0666, 5, "given"}}, "the replay's folder");
    ASSERT_TRUE(swapped);
    EXPECT_EQ(why.empty(), c.seeded) << why;
    // The victim's folder as it was: one file, its bytes, its mode.
    EXPECT_EQ(std::distance(fs::directory_iterator(victim), fs::directory_iterator()), 1);
    EXPECT_EQ(slurp(victim / "REX"), "the victim's dog");
    EXPECT_EQ(modeOf(victim / "REX"), 0600u);
    if (c.seeded) {
      EXPECT_EQ(slurp(folder / "A.real" / "REX"), "given");
      EXPECT_EQ(modeOf(folder / "A.real" / "REX"), 0666u);
    }
  }
}

// Leftovers: a replay killed while it ran leaves its folder; the next
// replay removes it, and only it.
TEST(ReplayFolder, TheNextReplayRemovesTheFoldersOfKilledOnes) {
  test::TempDir tmp;
  const fs::path temp = tmp.path();
  const std::vector<RecordedFile> files = {{"REX", 0600, 3, "dog"}, {".REX.password", 0600, 4, "hash"}};
  auto replayFolders = [&] {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(temp))
      if (e.path().filename().string().starts_with(kReplayFolderPrefix)) names.insert(e.path().filename());
    return names;
  };

  // A replay killed with its files in place: its process ends without a
  // step of its own.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto* killed = new ReplayFolder;  // never destroyed
    _exit(killed->make("", files, temp.string()).empty() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const auto left = replayFolders();
  ASSERT_EQ(left.size(), 1u);
  const fs::path killed = temp / *left.begin();
  EXPECT_EQ(slurp(killed / ".REX.password"), "hash");

  // Beside it: a replay that runs; one killed before it made its lock (an
  // empty folder); a folder without a lock that holds files (nothing says
  // whether its replay runs); a link under such a name, to the player's
  // folder; and when the tests may, another user's.
  auto running = std::make_unique<ReplayFolder>();
  ASSERT_EQ(running->make("", files, temp.string()), "");
  fs::create_directory(temp / (std::string(kReplayFolderPrefix) + "empty"));
  const fs::path unlocked = temp / (std::string(kReplayFolderPrefix) + "unlocked");
  fs::create_directory(unlocked);
  put(unlocked / "REX", "kept", 0600);
  const fs::path mine = temp / "mine";
  fs::create_directory(mine);
  put(mine / "REX", "mine", 0600);
  put(mine / kReplayLockName, "", 0600);  // free: only the link keeps it
  fs::create_directory_symlink(mine, temp / (std::string(kReplayFolderPrefix) + "link"));
  const fs::path others = temp / (std::string(kReplayFolderPrefix) + "others");
  fs::create_directory(others);
  put(others / "REX", "theirs", 0600);
  put(others / kReplayLockName, "", 0600);  // free: only its owner keeps it
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(others.c_str(), 4321, 4321), 0);
  }

  // The next replay.
  ReplayFolder next;
  ASSERT_EQ(next.make("", {}, temp.string()), "");
  EXPECT_FALSE(fs::exists(killed));
  EXPECT_FALSE(fs::exists(temp / (std::string(kReplayFolderPrefix) + "empty")));
  EXPECT_EQ(slurp(fs::path(running->path()) / "REX"), "dog");
  EXPECT_EQ(slurp(unlocked / "REX"), "kept");
  EXPECT_TRUE(fs::is_symlink(temp / (std::string(kReplayFolderPrefix) + "link")));
  EXPECT_EQ(slurp(mine / "REX"), "mine");
  if (root) {
    EXPECT_EQ(slurp(others / "REX"), "theirs");
  }
  // Each removes its own folder at its end.
  const fs::path own = running->path();
  running.reset();
  EXPECT_FALSE(fs::exists(own));
  EXPECT_TRUE(fs::is_directory(next.path()));
}

}  // namespace
}  // namespace woof
