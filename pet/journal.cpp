/*
 * Turns what a save is about to replace into bytes and back, and judges whether a dog file is in a
 * state which that save could have left. The layout carries no field tags, so encoder and decoder
 * must agree on order and widths. The proof compares an already decoded journal with the file's
 * facts and first bytes, and changes nothing itself.
 */
#include "pet/journal.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace woof {

namespace {

constexpr char kMagic[8] = {'w', 'o', 'o', 'f', 'j', 'n', 'l', '2'};

// Low byte first; bits above the given width are dropped. 511 in 2 bytes becomes FF 01.
void putInt(std::vector<uint8_t>& out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

uint32_t crcOf(const uint8_t* data, std::size_t n) {
  return static_cast<uint32_t>(crc32(0L, data, static_cast<uInt>(n)));
}

// Reads little-endian integers and byte runs, refusing to go past the end.
class Reader {
 public:
  Reader(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool take(std::size_t n, const uint8_t*& at) {
    // Compared with what remains, because pos_ + n could wrap for a huge n. pos_ never passes
    // size_, so the subtraction cannot.
    if (n > size_ - pos_) return false;
    at = data_ + pos_;
    pos_ += n;
    return true;
  }
  bool integer(int bytes, uint64_t& v) {
    const uint8_t* at = nullptr;
    if (!take(static_cast<std::size_t>(bytes), at)) return false;
    v = 0;
    for (int i = 0; i < bytes; ++i) v |= uint64_t{at[i]} << (8 * i);
    return true;
  }
  std::size_t pos() const { return pos_; }

 private:
  const uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

}  // namespace

std::vector<uint8_t> encodeJournal(const Journal& j) {
  std::vector<uint8_t> out(kMagic, kMagic + 8);
  putInt(out, j.file.volume, 8);
  putInt(out, j.file.file, 8);
  putInt(out, j.old_length, 8);
  out.insert(out.end(), j.old_bytes.begin(), j.old_bytes.end());
  out.insert(out.end(), j.new_bytes.begin(), j.new_bytes.end());
  out.push_back(j.password_changes ? 1 : 0);
  if (j.password_changes) {
    putInt(out, j.old_hash.size(), 2);
    out.insert(out.end(), j.old_hash.begin(), j.old_hash.end());
  }
  putInt(out, crcOf(out.data(), out.size()), 4);
  return out;
}

std::optional<Journal> decodeJournal(const uint8_t* data, std::size_t size) {
  if (size < 4 || size > kJournalMaxBytes) return std::nullopt;
  // The reader stops before the CRC, so no field can run into it. The size check above keeps size
  // - 4 from wrapping.
  Reader r(data, size - 4);
  const uint8_t* at = nullptr;
  Journal j;
  uint64_t flag = 0;
  if (!r.take(8, at) || std::memcmp(at, kMagic, 8) != 0) return std::nullopt;
  if (!r.integer(8, j.file.volume) || !r.integer(8, j.file.file) || !r.integer(8, j.old_length))
    return std::nullopt;
  // An old length of 30 keeps 30 bytes, one of 200 keeps 50.
  const std::size_t kept = static_cast<std::size_t>(std::min<uint64_t>(j.old_length, kPetRecordBytes));
  if (!r.take(kept, at)) return std::nullopt;
  j.old_bytes.assign(at, at + kept);
  if (!r.take(kPetRecordBytes, at)) return std::nullopt;
  j.new_bytes.assign(at, at + kPetRecordBytes);
  if (!r.integer(1, flag) || flag > 1) return std::nullopt;
  j.password_changes = flag == 1;
  if (j.password_changes) {
    uint64_t length = 0;
    if (!r.integer(2, length) || length > kMaxHashBytes || !r.take(length, at)) return std::nullopt;
    j.old_hash.assign(reinterpret_cast<const char*>(at), length);
  }
  // Bytes left over between the last field and the CRC also disqualify the journal.
  if (r.pos() != size - 4) return std::nullopt;
  uint32_t crc = 0;
  for (int i = 0; i < 4; ++i) crc |= uint32_t{data[size - 4 + i]} << (8 * i);
  if (crc != crcOf(data, size - 4)) return std::nullopt;
  return j;
}

bool journalProves(const Journal& j, const FileInfo& file, const uint8_t* head, std::size_t n) {
  // The size check keeps new_bytes[i] below in range, as n is at most 50.
  if (file.id != j.file || j.new_bytes.size() != kPetRecordBytes) return false;
  // The save wrote 50 bytes at the start: the length is the old one, or
  // grown towards 50 when it was shorter.
  const uint64_t longest = std::max<uint64_t>(j.old_length, kPetRecordBytes);
  if (file.size < j.old_length || file.size > longest) return false;
  if (n != std::min<uint64_t>(file.size, kPetRecordBytes)) return false;
  for (std::size_t i = 0; i < n; ++i) {
    // Past the old end a zero also counts as old: with an old length of 30 and a file grown to 50,
    // byte 40 may be 0 or the new byte.
    const bool was_old = i < j.old_bytes.size() ? head[i] == j.old_bytes[i] : head[i] == 0;
    if (!was_old && head[i] != j.new_bytes[i]) return false;
  }
  return true;
}

}  // namespace woof
