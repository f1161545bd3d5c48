#pragma once
// The rollback journal of a save, and its proof of the file it belongs to.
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
// Layout: "woofjnl2"; the file's identity (volume and file, 8 bytes each);
// the old length (8 bytes); the first min(length, 50) bytes of the old file;
// the 50 bytes being written; a password byte (0: the save leaves the
// password alone, 1: it changes it, and the old hash follows); when 1, the
// old hash's length (2 bytes, at most kMaxHashBytes; 0 for no password) and
// its bytes; a CRC-32 of everything before it. Integers little-endian.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/pet_record.h"
#include "pet/file_system.h"

namespace woof {

inline constexpr std::size_t kMaxHashBytes = 511;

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

}  // namespace woof
