/*
 * Keeps the undo record of a save: the file's identity, its old length, the old and new leading
 * bytes and, where the password changes too, the old hash, closed by a checksum. writeJournal has
 * to finish before the dog file is touched, and commitJournal ends the save by taking the journal
 * away. After an interrupted save, recoverJournals decodes what was left behind, lets
 * journalProves judge whether that save could have produced the present bytes, and has putBack
 * restore the old ones.
 */
#include "pet/journal.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "console/game_error.h"
#include "pet/password_file.h"

namespace woof {

namespace {

constexpr char kMagic[8] = {'w', 'o', 'o', 'f', 'j', 'n', 'l', '2'};

// The layout, field by field, written once for both directions: `io` is a
// Writer, which appends each field, or a Reader, which fills it in and
// stops at the first it cannot read.
template <typename Io, typename J>
bool journalFields(Io& io, J& j) {
  // The order matters to the Reader: old_length must be known before old_bytes, whose size follows
  // from it. An old length of 30 stores 30 old bytes, one of 200 stores kPetRecordBytes. Adding or
  // moving a field changes the format for both directions.
  return io.magic() && io.integer(j.file.volume, 8) && io.integer(j.file.file, 8) &&
         io.integer(j.old_length, 8) &&
         io.bytes(j.old_bytes, static_cast<std::size_t>(std::min<uint64_t>(j.old_length, kPetRecordBytes))) &&
         io.bytes(j.new_bytes, kPetRecordBytes) && io.flag(j.password_changes) &&
         (!j.password_changes || io.text(j.old_hash, kMaxHashBytes));
}

uint32_t crcOf(const uint8_t* data, std::size_t n) {
  return static_cast<uint32_t>(crc32(0L, data, static_cast<uInt>(n)));
}

// The methods return true throughout, so that the && chain in journalFields runs to its end.
class Writer {
 public:
  bool magic() {
    out.insert(out.end(), kMagic, kMagic + 8);
    return true;
  }
  // Low byte first, whatever the machine: 0x0102 with n = 2 is stored as 02 01.
  bool integer(uint64_t v, int n) {
    for (int i = 0; i < n; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return true;
  }
  // Exactly n bytes, so that what is written always reads back.
  bool bytes(const std::vector<uint8_t>& v, std::size_t n) {
    out.insert(out.end(), v.begin(), v.begin() + static_cast<std::ptrdiff_t>(std::min(n, v.size())));
    out.resize(out.size() + (n - std::min(n, v.size())), 0);
    return true;
  }
  bool flag(bool b) { return integer(b ? 1 : 0, 1); }
  // The length takes two bytes, so max must stay below 65536.
  bool text(const std::string& s, std::size_t max) {
    const std::size_t n = std::min(s.size(), max);
    integer(n, 2);
    out.insert(out.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
    return true;
  }
  std::vector<uint8_t> out;
};

// Reads little-endian integers and byte runs, refusing to go past the end.
class Reader {
 public:
  Reader(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool magic() {
    const uint8_t* at = nullptr;
    return take(8, at) && std::memcmp(at, kMagic, 8) == 0;
  }
  bool integer(uint64_t& v, int n) {
    const uint8_t* at = nullptr;
    if (!take(static_cast<std::size_t>(n), at)) return false;
    v = 0;
    for (int i = 0; i < n; ++i) v |= uint64_t{at[i]} << (8 * i);
    return true;
  }
  bool bytes(std::vector<uint8_t>& v, std::size_t n) {
    const uint8_t* at = nullptr;
    if (!take(n, at)) return false;
    v.assign(at, at + n);
    return true;
  }
  // A byte other than 0 or 1 is refused, not read as true.
  bool flag(bool& b) {
    uint64_t v = 0;
    if (!integer(v, 1) || v > 1) return false;
    b = v == 1;
    return true;
  }
  bool text(std::string& s, std::size_t max) {
    uint64_t n = 0;
    const uint8_t* at = nullptr;
    if (!integer(n, 2) || n > max || !take(static_cast<std::size_t>(n), at)) return false;
    s.assign(reinterpret_cast<const char*>(at), static_cast<std::size_t>(n));
    return true;
  }
  bool atEnd() const { return pos_ == size_; }

 private:
  // Compares with what is left, since pos_ + n could overflow; pos_ never passes size_, so the
  // subtraction cannot wrap. `at` points into the caller's buffer, which must outlive the read.
  bool take(std::size_t n, const uint8_t*& at) {
    if (n > size_ - pos_) return false;
    at = data_ + pos_;
    pos_ += n;
    return true;
  }
  const uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

}  // namespace

std::vector<uint8_t> encodeJournal(const Journal& j) {
  Writer w;
  journalFields(w, j);
  // The checksum is computed before its own four bytes are appended, so it covers everything ahead
  // of them, the magic included.
  w.integer(crcOf(w.out.data(), w.out.size()), 4);
  return std::move(w.out);
}

std::optional<Journal> decodeJournal(const uint8_t* data, std::size_t size) {
  // The lower bound keeps size - 4 from wrapping around.
  if (size < 4 || size > kJournalMaxBytes) return std::nullopt;
  Reader r(data, size - 4);
  Journal j;
  if (!journalFields(r, j) || !r.atEnd()) return std::nullopt;
  uint32_t crc = 0;
  for (int i = 0; i < 4; ++i) crc |= uint32_t{data[size - 4 + i]} << (8 * i);
  if (crc != crcOf(data, size - 4)) return std::nullopt;
  return j;
}

// An interrupted write may leave any mix of old and new bytes, so each byte is judged alone. With
// an old length of 30 and a size of 40, bytes 0 to 29 must be old or new, and bytes 30 to 39 zero
// or new; a size of 29 or 51 proves nothing.
bool journalProves(const Journal& j, const FileInfo& file, const uint8_t* head, std::size_t n) {
  if (file.id != j.file || j.new_bytes.size() != kPetRecordBytes) return false;
  // The save wrote 50 bytes at the start: the length is the old one, or
  // grown towards 50 when it was shorter.
  const uint64_t longest = std::max<uint64_t>(j.old_length, kPetRecordBytes);
  if (file.size < j.old_length || file.size > longest) return false;
  if (n != std::min<uint64_t>(file.size, kPetRecordBytes)) return false;
  for (std::size_t i = 0; i < n; ++i) {
    const bool was_old = i < j.old_bytes.size() ? head[i] == j.old_bytes[i] : head[i] == 0;
    if (!was_old && head[i] != j.new_bytes[i]) return false;
  }
  return true;
}

// ---- The steps of a save ---------------------------------------------------

void putBack(FileSystem& fs, const Target& t, DogFile& f, const Journal& j, const std::string& journal_path) {
  // The journal goes last: if a step before that fails, it is still there and the same restore can
  // be run again.
  const int fd = f.fd.get();
  writeAllAt(fs, fd, j.old_bytes.data(), j.old_bytes.size(), 0, t.path);
  if (j.old_length < kPetRecordBytes)
    if (int r = fs.truncate(fd, j.old_length); r < 0) throwFileError(r, FileStep::Transfer, t.path);
  sync(fs, fd, t.path);
  if (j.password_changes) {
    const PasswordPlace p = findPassword(fs, t, f.info.owner);
    if (changes(p, j.old_hash)) setPassword(fs, t, p, j.old_hash);
  }
  if (!journal_path.empty()) removeIfThere(fs, journal_path);
  // An empty journal_path means there is no journal to remove, but a restored password still needs
  // its names synced.
  if (!journal_path.empty() || j.password_changes) syncNames(fs, t);
  f.info.size = j.old_length;
}

// Returns the first journal that proves itself. With apply false nothing on disk changes, so a
// caller can merely ask.
std::optional<Journal> recoverJournals(FileSystem& fs, const Target& t, DogFile& f, bool apply) {
  std::optional<Journal> proven;
  uint8_t head[kPetRecordBytes];
  std::size_t n = 0;
  bool have_head = false;
  for (const std::string& path : sideNamesIn(t, SideKind::Journal, f.names)) {
    const auto bytes = readTrusted(fs, path, f.info.owner, kJournalMaxBytes + 1);
    if (!bytes) continue;
    std::optional<Journal> j = decodeJournal(bytes->data(), bytes->size());
    // The head is read once, when the first journal decodes, and reused for the rest.
    if (j && f.readable && !have_head) {
      n = readHead(fs, f.fd.get(), head, static_cast<std::size_t>(std::min<uint64_t>(f.info.size, kPetRecordBytes)),
                   t.path);
      have_head = true;
    }
    if (j && !proven && f.readable && journalProves(*j, f.info, head, n)) {
      if (apply && f.writable) putBack(fs, t, f, *j, path);
      proven = std::move(j);
      continue;
    }
    if (!apply || !f.writable) continue;
    // The password it was changing goes back with the record it kept.
    const bool holds_old = j && f.readable && f.info.size == j->old_length && n == j->old_bytes.size() &&
                           std::equal(j->old_bytes.begin(), j->old_bytes.end(), head);
    // Reached by a journal that did not prove itself, for instance because the file's id differs,
    // though length and bytes are the old ones. The password is synced before the journal that
    // holds its old hash is removed.
    if (holds_old && j->password_changes) {
      const PasswordPlace p = findPassword(fs, t, f.info.owner);
      if (changes(p, j->old_hash)) {
        setPassword(fs, t, p, j->old_hash);
        syncNames(fs, t);
      }
    }
    removeIfThere(fs, path);
  }
  return proven;
}

// Returns the journal's path, or "" when none could be made and `required` is false.
std::string writeJournal(FileSystem& fs, const Target& t, const Journal& j, bool required) {
  const std::vector<uint8_t> bytes = encodeJournal(j);
  std::string path;
  const int fd = makeSideFile(fs, t, SideKind::Journal, Access::Write, Privacy::Private, path);
  if (fd < 0) {
    if (required) throwFileError(fd, FileStep::Create, path);
    return "";
  }
  Fd journal(fs, fd);
  try {
    writeAllAt(fs, fd, bytes.data(), bytes.size(), 0, path);
    sync(fs, fd, path);
    // Closed by hand so that an error from the close still counts as a failed journal.
    if (int r = journal.close(); r < 0) throwFileError(r, FileStep::Transfer, path);
    syncNames(fs, t);
    return path;
  } catch (const GameError&) {
    // A journal left behind here could later prove itself against the finished save and undo it,
    // so a failed removal throws even when no journal is required.
    journal.reset(-1);
    // Only a journal known to be gone lets the save go on without one.
    if (int r = fs.remove(path); r < 0) throw;
    if (required) throw;
  }
  return "";
}

void commitJournal(FileSystem& fs, const Target& t, const std::string& path) {
  const int removed = fs.remove(path);
  if (removed == 0 || removed == -ENOENT) {
    fs.syncDirectory(t.dir);  // the new record is there either way
    return;
  }
  // A journal that cannot be removed is emptied instead: decodeJournal refuses fewer than four
  // bytes, so it can no longer undo the save. If that fails too, the error reported is the
  // removal's.
  Fd j(fs, fs.open(path, Access::Write));
  if (j.get() < 0 || fs.truncate(j.get(), 0) < 0 || fs.sync(j.get()) < 0)
    throwFileError(removed, FileStep::Remove, path);
}

}  // namespace woof
