#pragma once
// The files kept beside a dog's save file, and which of them the game
// trusts.
//
// Each kind has a usual hidden name (".REX.journal") and a name of the dog
// owner's own (".REX.journal.1000"), used when another user has taken the
// usual one. Hidden names end in lower-case words: a save name is upper
// case and never starts with a dot, so none is ever a dog's.
//
// A side file counts only when it is a plain file, owned by the dog file's
// owner (by the player, for a dog not yet made) and writable by nobody else.
// Any other file under such a name is ignored: another user may create
// names in a shared folder but never decides anything about a dog.
#include <optional>
#include <string>
#include <vector>

#include "pet/file_system.h"

namespace woof {

// Where a save file is: "SUB/REX" is dir "SUB", name "REX".
struct Target {
  std::string dir;   // "" for the base directory
  std::string name;  // the last part
  std::string path;  // dir/name

  std::string beside(const std::string& hidden_name) const {
    return dir.empty() ? hidden_name : dir + "/" + hidden_name;
  }
};
Target targetOf(const std::string& path);

enum class SideKind { Journal, Password, PasswordTemp, NewDog };

// The usual name, and the owner's own.
std::string sideName(const Target& t, SideKind kind);
std::string ownSideName(const Target& t, SideKind kind, const std::string& owner);

enum class Standing {
  Absent,
  Trusted,  // a plain file of the owner's that nobody else may write
  Foreign,  // another user's, or one others may write: ignored
  Oddity,   // the owner's own link, directory, pipe or device
};

// What the file at `path` is to a dog owned by `owner`. Failures other than
// a missing file are thrown as a GameError.
Standing standingOf(FileSystem& fs, const std::string& path, const std::string& owner);

// The bytes (at most `max`) of a trusted side file; nothing when it is
// absent or not trusted. The file is judged again once open, so a name
// swapped in between is not read.
std::optional<std::vector<uint8_t>> readTrusted(FileSystem& fs, const std::string& path,
                                                const std::string& owner, std::size_t max,
                                                bool* others_may_read = nullptr);

// The owner of the dog file at `path`, or the player when there is none yet.
std::string dogOwner(FileSystem& fs, const std::string& path);

}  // namespace woof
