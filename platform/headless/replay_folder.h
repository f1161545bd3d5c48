#pragma once
// The folder a recording replays in. A recording comes from anyone, and the
// files it carries decide about dogs: a journal proves a save file, a
// password file protects one. So a replay puts them only where they meet
// nothing they did not bring: into a folder of its own, or into the folder
// --dogs names when that holds nothing yet, never beside anyone's dogs.
// Everything is made through the file system seam, relative to open
// folders, so a folder part swapped for a link never leads a file, a folder
// or a permission elsewhere.
//
// A replay's own folder lies in the temporary folder, named
// kReplayFolderPrefix and a random part, and holds kReplayLockName, locked
// while the replay runs: a replay that was killed leaves its folder (copies
// of dogs and of their password hashes) unlocked, and the next replay
// removes it; a folder whose replay still runs, or another user's, stays.
#include <memory>
#include <string>
#include <vector>

#include "pet/file_system.h"
#include "platform/headless/key_script.h"

namespace woof {

inline constexpr char kReplayFolderPrefix[] = "woofingtale-replay-";
inline constexpr char kReplayLockName[] = ".replay.lock";

// Makes `files` in the folder `folder` stands for: the folders above each
// one, then the file itself, new, with its recorded bytes, length and
// permissions (set on its own handle). "" or what went wrong, naming the
// folder as `where`.
std::string seedFiles(FileSystem& folder, const std::vector<RecordedFile>& files, const std::string& where);

// Removes everything below the folder `path` of `files`: links themselves,
// never what they name. 0 or the first failure.
int removeContents(FileSystem& files, const std::string& path);

// Removes from the temporary folder `temp` the folders of the player's
// replays that are no longer running. Returns how many it removed.
int removeReplayLeftovers(FileSystem& temp);

// The temporary folder of this system and user.
std::string temporaryFolder();

class ReplayFolder {
 public:
  ReplayFolder() = default;
  ReplayFolder(const ReplayFolder&) = delete;
  ReplayFolder& operator=(const ReplayFolder&) = delete;
  ~ReplayFolder();  // removes its own folder

  // The folder for a replay of `files`, seeded with them: `dogs_dir` when
  // that is given, which must hold nothing, else one of its own in `temp`.
  // First removes the leftovers of killed replays. "" or what went wrong.
  std::string make(const std::string& dogs_dir, const std::vector<RecordedFile>& files,
                   const std::string& temp = temporaryFolder());

  const std::string& path() const { return path_; }

 private:
  std::string makeOwn(const std::string& temp);

  std::string path_;
  std::unique_ptr<FileSystem> temp_;  // while its own folder is there
  std::string own_;                   // that folder's name in temp_
  int lock_ = -1;                     // its lock file, held locked
};

}  // namespace woof
