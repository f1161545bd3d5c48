#pragma once
// The rollback journal of a save: its layout, its proof of the file it
// belongs to, and the steps of a save that keep one and put it back.
//
// Before a save changes a dog it keeps, in a small file beside it, what it
// is about to replace: the record (and the password hash, when the save
// changes that too), with the file's identity and the record it is about to
// write. A later save or load puts the old state back only when the dog file
// is the one the journal was written for and holds what that save could
// have left: the old record, the new one, or a byte-wise mix of the two.
// Anything else (a backup copied in, a file put in place by hand, a journal
// of another file) is not the journal's to change.
//
// A journal is named ".REX.journal", or that with a random suffix when the
// name is taken (pet/side_files.h). A load finds every one by reading the
// dog's folder, and reads only those that are the dog owner's plain files
// nobody else may write.
//
// Layout (the field list in journal.cpp, which both directions walk):
// "woofjnl2"; the file's identity (volume and file, 8 bytes each); the old
// length (8 bytes); the first min(length, 50) bytes of the old file; the 50
// bytes being written; a password byte (0: the save leaves the password
// alone, 1: it changes it, and the old hash follows); when 1, the old hash's
// length (2 bytes, at most kMaxHashBytes; 0 for no password) and its bytes;
// a CRC-32 of everything before it. Integers little-endian.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/pet_record.h"
#include "pet/file_steps.h"
#include "pet/file_system.h"
#include "pet/side_files.h"

namespace woof {

// The most of a password file that counts as its hash: what findPassword
// keeps and what a journal carries whole. (A real hash is far shorter; a
// longer file holds none that verifies.)
inline constexpr std::size_t kMaxHashBytes = 512;

struct Journal {
  FileId file;
  uint64_t old_length = 0;
  std::vector<uint8_t> old_bytes;  // min(old_length, 50) of them
  std::vector<uint8_t> new_bytes;  // 50
  bool password_changes = false;
  std::string old_hash;  // "" when the dog had no password
};

// The longest journal: anything longer is no journal of ours.
inline constexpr std::size_t kJournalMaxBytes =
    8 + 16 + 8 + 2 * kPetRecordBytes + 1 + 2 + kMaxHashBytes + 4;

std::vector<uint8_t> encodeJournal(const Journal& j);
// Nothing for bytes that are not a whole, intact journal: a wrong length,
// count or checksum.
std::optional<Journal> decodeJournal(const uint8_t* data, std::size_t size);

// Whether the file (its facts and its first min(size, 50) bytes) is the one
// the journal was written for, as the interrupted save may have left it.
bool journalProves(const Journal& j, const FileInfo& file, const uint8_t* head, std::size_t n);

// ---- The steps of a save ---------------------------------------------------

// What a save cut short left: a journal that proves it was written for the
// dog file as it is now is put back (with `apply`, when the file may be
// written; a load that cannot write only reads it), and its record
// returned. Every other journal of the owner's is set aside, unread by
// anyone again; one that changed the password of a file that still holds
// its old record gives the old password back first (the folder was copied
// after a save was cut short, say, which gives the file another identity).
std::optional<Journal> recoverJournals(FileSystem& fs, const Target& t, DogFile& f, bool apply);

// Writes and syncs the journal of the save about to change the dog; its
// name, or "" when none can be made (a folder the player may not write, a
// full disk). When it is `required`, that is thrown instead, with the
// failure that stopped it: nothing has changed then.
std::string writeJournal(FileSystem& fs, const Target& t, const Journal& j, bool required);

// Puts the journal's record (and password) back into the file, then lets
// the journal at `journal_path` go ("" for one that was never written).
void putBack(FileSystem& fs, const Target& t, DogFile& f, const Journal& j, const std::string& journal_path);

// The journal goes once the new record is on the disk. Should it stay, it
// is emptied instead: an empty journal proves nothing.
void commitJournal(FileSystem& fs, const Target& t, const std::string& path);

}  // namespace woof
