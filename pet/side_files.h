#pragma once
// The files kept beside a dog's save file, and which of them the game
// trusts.
//
// Each kind has a usual hidden name (".REX.journal"). The files a save
// makes for a while (the journal, the new dog, the new password) and the
// lock go under the usual name when it is free, else under the usual name
// with a random suffix made with an exclusive create (".REX.journal.
// 3f9c0a1b77d2e845"), so that another user who takes names in a shared
// folder in advance can at most fill the disk. A later game finds them by
// reading the folder: every name that is the usual one or it with a suffix
// counts, when the file passes the rule below (which also finds the
// owner's own names of older games, ".REX.journal.1000"). The password
// file keeps its two names (".REX.password", else the owner's own
// ".REX.password.1000"). Hidden names end in lower-case words: a save name
// is upper case and never starts with a dot, so none is ever a dog's.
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

enum class SideKind { Journal, Password, PasswordTemp, NewDog, Lock };
inline constexpr SideKind kSideKinds[] = {SideKind::Journal, SideKind::Password, SideKind::PasswordTemp,
                                          SideKind::NewDog, SideKind::Lock};

// The usual name, and the owner's own (of the password file).
std::string sideName(const Target& t, SideKind kind);
std::string ownSideName(const Target& t, SideKind kind, const std::string& owner);

// Whether `name`, a name in the dog's folder, is one of `kind`'s: the usual
// one, or it with a suffix of letters and digits. Not for the password
// file, whose usual name begins its temporary's.
bool isSideName(const Target& t, SideKind kind, const std::string& name);

// The paths of the names in `names` (the dog's folder, as listed) that are
// `kind`'s, in name order.
std::vector<std::string> sideNamesIn(const Target& t, SideKind kind, const std::vector<std::string>& names);

// The paths of the names in `names` that are any kind's, in name order:
// every file that goes with the dog when it is deleted or replaced.
std::vector<std::string> allSideNamesIn(const Target& t, const std::vector<std::string>& names);

// The names in the dog's folder. Failures are thrown as a GameError.
std::vector<std::string> folderNames(FileSystem& fs, const Target& t);

// A new file of `kind`, made exclusively: under the usual name when that is
// free, else under a random one. The handle, or -errno when none can be
// made; `path` is its name.
int makeSideFile(FileSystem& fs, const Target& t, SideKind kind, Access access, Privacy privacy,
                 std::string& path);

enum class Standing {
  Absent,
  Trusted,  // a plain file of the owner's that nobody else may write
  Foreign,  // another user's: ignored
  Loose,    // a plain file of the owner's that others may write: ignored,
            // but for the password file, which is never dropped silently
  Oddity,   // the owner's own link, directory, pipe or device
};

// What a file with these facts is to a dog owned by `owner`.
Standing judge(const FileInfo& st, const std::string& owner);

// What the file at `path` is to a dog owned by `owner`. Failures other than
// a missing file are thrown as a GameError.
Standing standingOf(FileSystem& fs, const std::string& path, const std::string& owner);

// The bytes (at most `max`) of a trusted side file (or, with `loose`, of
// one others may write too); nothing when it is absent or not trusted. The
// file is judged again once open, so a name swapped in between is not read.
std::optional<std::vector<uint8_t>> readTrusted(FileSystem& fs, const std::string& path,
                                                const std::string& owner, std::size_t max,
                                                bool* others_may_read = nullptr, bool loose = false);

// The owner of the dog file at `path`, or the player when there is none yet.
std::string dogOwner(FileSystem& fs, const std::string& path);

// What a save cut short by the program's end leaves of its own: the new
// dog's and the new password's files. Removes those that are the player's
// plain files (never another user's); only under the dog's lock, so that
// no other game of the player is making them.
void removeLeftovers(FileSystem& fs, const Target& t, const std::vector<std::string>& names);

}  // namespace woof
