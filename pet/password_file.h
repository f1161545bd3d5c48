#pragma once
// The password file beside a dog (".REX.password"): where the hash that
// protects the dog is, and how a save gives the dog another one or none.
#include <optional>
#include <string>

#include "pet/file_system.h"
#include "pet/side_files.h"

namespace woof {

// Where the dog's password is, and where a new one goes.
struct PasswordPlace {
  std::string write_to;                // "" when no name can take it
  std::optional<std::string> current;  // the hash that protects the dog now
  std::string stale;                   // a trusted file at the other name, to go
  bool not_private = false;            // others may read or write the current file
  // Why the current file is not to be trusted, for the player's terminal
  // (others may write it); its password is asked for all the same.
  std::string doubt;
};

// Throws 75 when the owner's own link, pipe or directory is where the
// password goes: no load could read the dog's password there.
PasswordPlace findPassword(FileSystem& fs, const Target& t, const std::string& owner);

// Whether giving the dog `hash` ("" for none) changes what protects it.
bool changes(const PasswordPlace& p, const std::string& hash);

// Gives the dog `hash` as its password ("" for none): a new file, private
// from its first moment, replaces the old one whole; or the file goes. The
// new name lasts once the folder is synced, which the caller does: the
// journal's removal or the new dog's name comes next in the same folder.
void setPassword(FileSystem& fs, const Target& t, const PasswordPlace& p, const std::string& hash);

// A password file of an older game may still be readable by others, or one
// may have been given loose modes by hand (or by a stick's file system):
// made private.
void keepPrivate(FileSystem& fs, const PasswordPlace& p, const std::string& owner);

}  // namespace woof
