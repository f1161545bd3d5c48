/*
 * Writes a play session as a key script while passing the game's calls on to the real frontend and
 * file system. The frontend keeps a game clock, now_us_, moved only by poll costs and waits, and
 * stamps each key with it; the recorder turns those stamps into waits between keys. The file
 * system puts a file's earlier contents into the script when the game opens it, and settled paths
 * are not carried again. finish() comes last, to write the closing wait and catch a failed close.
 */
#include "platform/session/key_recorder.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstring>
#include <stdexcept>

#include "platform/common/process.h"
#include "platform/headless/key_script.h"

namespace woof {

KeyRecorder::KeyRecorder(const std::string& path) : path_(path) {
  file_ = createPrivateFile(path);
  if (file_ == nullptr) {
    // Kept before the message is built, which may change errno.
    const int e = errno;
    if (e == EEXIST)
      throw std::runtime_error("cannot record to " + path + ": it is there already; name a new file");
    throw std::runtime_error("cannot record to " + path + ": " + std::strerror(e));
  }
  write(recordingToken() + "\n");
}

KeyRecorder::~KeyRecorder() {
  if (file_ != nullptr) std::fclose(file_);
}

// Seconds with six digits of microseconds: 2050000 gives "{wait 2.050000}". A negative wait counts
// as zero.
std::string KeyRecorder::waitToken(Micros us) {
  if (us < 0) us = 0;
  char buf[64];
  std::snprintf(buf, sizeof buf, "{wait %" PRId64 ".%06" PRId64 "}", us / 1000000, us % 1000000);
  return buf;
}

// Flushes each piece, so the script is on its way to disk even if the game dies. The first error
// stays and stops all later writing, so nothing follows a gap.
void KeyRecorder::write(const std::string& text) {
  if (file_ == nullptr || !error_.empty()) return;
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() || std::fflush(file_) != 0)
    error_ = std::strerror(errno);
}

// The wait runs from the last key, not from the last file: file() leaves last_us_ alone.
void KeyRecorder::took(const KeyEvent& key, Micros at_us) {
  write(waitToken(at_us - last_us_) + keyScriptToken(key) + "\n");
  last_us_ = at_us;
}

// One file too many sets the error, which also ends the recording of keys.
void KeyRecorder::file(const RecordedFile& file) {
  if (++files_ > kMaxRecordedFiles) {
    if (error_.empty())
      error_ = "the game opened more than " + std::to_string(kMaxRecordedFiles) + " dog files";
    return;
  }
  write(fileToken(file) + "\n");
}

// Keeps the time played after the last key. A second call does nothing.
void KeyRecorder::finish(Micros at_us) {
  if (file_ == nullptr) return;
  if (at_us > last_us_) write(waitToken(at_us - last_us_) + "\n");
  if (std::fclose(file_) != 0 && error_.empty()) error_ = std::strerror(errno);
  file_ = nullptr;
}

bool RecordingFrontend::takeKeyEvent(KeyEvent& out) {
  if (!inner_.takeKeyEvent(out)) return false;
  out.time_us = now_us_;
  recorder_.took(out, now_us_);
  return true;
}

void RecordingFrontend::polled(bool found_key) {
  now_us_ += kPollCostUs;
  inner_.polled(found_key);
}

uint64_t RecordingFrontend::passIdlePolls(uint64_t max) {
  const uint64_t n = inner_.passIdlePolls(max);
  now_us_ += static_cast<Micros>(n) * kPollCostUs;
  return n;
}

// The deadline is on the game's clock, so only its distance carries over. With the game at 5 s,
// the inner clock at 8 s and a deadline of 6 s, the inner wait ends at 9 s; a key at 8.4 s moves
// the game to 5.4 s, and waking late still gives exactly 6 s.
void RecordingFrontend::waitUntil(Micros deadline_us, bool until_key, bool ready) {
  const Micros start = inner_.nowUs();
  const Micros length = deadline_us == kForever ? kForever : std::max<Micros>(0, deadline_us - now_us_);
  inner_.waitUntil(length == kForever ? kForever : start + length, until_key, ready);
  const Micros waited = std::max<Micros>(0, inner_.nowUs() - start);
  now_us_ += std::min(waited, length);
}

void RecordingFrontend::sound(const SoundEvent& event) {
  SoundEvent real = event;
  real.start_us += offset();
  inner_.sound(real);
}

int RecordingFileSystem::open(const std::string& path, Access access, Create create, Privacy privacy) {
  const int handle = inner_.open(path, access, create, privacy);
  if (handle < 0) return handle;
  open_[handle] = path;
  // A file the game has just created had no earlier contents to carry.
  if (create == Create::New)
    settle(path);
  else
    carry(handle, path, access);
  return handle;
}

void RecordingFileSystem::carry(int handle, const std::string& path, Access access) {
  if (settled_.count(path)) return;
  FileInfo info{};
  if (inner_.info(handle, info) < 0 || info.kind != FileKind::Regular) return;
  RecordedFile file;
  file.name = path;
  file.length = info.size;
  // Only the data is capped; length keeps the full size.
  const auto want = static_cast<std::size_t>(std::min<uint64_t>(file.length, kMaxRecordedFileBytes));
  file.data.resize(want);
  // A handle only for writing cannot read: one of the recorder's own, on the
  // very file the game opened.
  int from = handle;
  if (access == Access::Write) {
    from = inner_.open(path, Access::Read);
    FileInfo same{};
    // The path may name another file by now, so the ids must match.
    if (from >= 0 && (inner_.info(from, same) < 0 || same.id != info.id)) {
      inner_.close(from);
      from = -1;
    }
  }
  const ssize_t got = from < 0 ? -1 : inner_.readAt(from, file.data.data(), want, 0);
  if (from >= 0 && from != handle) inner_.close(from);
  // Left unsettled, so a later open tries again.
  if (got < 0) return;
  // A file that shrank meanwhile is carried as it was read.
  file.data.resize(static_cast<std::size_t>(got));
  if (static_cast<std::size_t>(got) < want) file.length = static_cast<uint64_t>(got);
  // What the game can see of its permissions.
  bool writable = access != Access::Read;
  if (!writable) {
    const int probe = inner_.open(path, Access::Write);
    if (probe >= 0) {
      FileInfo same{};
      writable = inner_.info(probe, same) == 0 && same.id == info.id;
      inner_.close(probe);
    }
  }
  // Writable by the owner and readable by others gives 0400 | 0200 | 044 = 0644.
  file.mode = 0400 | (writable ? 0200 : 0) | (info.others_may_read ? 044 : 0) |
              (info.others_may_write ? 022 : 0);
  settle(path);
  recorder_.file(file);
}

// Called before a change through the handle, so that a later open does not carry the game's own
// writing as earlier contents.
void RecordingFileSystem::settleHandle(int handle) {
  const auto it = open_.find(handle);
  if (it != open_.end()) settle(it->second);
}

ssize_t RecordingFileSystem::writeAt(int handle, const void* buf, std::size_t n, uint64_t at) {
  settleHandle(handle);
  return inner_.writeAt(handle, buf, n, at);
}

int RecordingFileSystem::truncate(int handle, uint64_t length) {
  settleHandle(handle);
  return inner_.truncate(handle, length);
}

int RecordingFileSystem::makePrivate(int handle) {
  settleHandle(handle);
  return inner_.makePrivate(handle);
}

int RecordingFileSystem::setMode(int handle, unsigned mode) {
  settleHandle(handle);
  return inner_.setMode(handle, mode);
}

int RecordingFileSystem::makeDirectory(const std::string& path) {
  const int r = inner_.makeDirectory(path);
  if (r == 0) settle(path);
  return r;
}

int RecordingFileSystem::removeDirectory(const std::string& path) {
  const int r = inner_.removeDirectory(path);
  if (r == 0) settle(path);
  return r;
}

int RecordingFileSystem::close(int handle) {
  // Forgotten even if closing fails, so a reused handle number cannot settle the old path.
  open_.erase(handle);
  return inner_.close(handle);
}

int RecordingFileSystem::rename(const std::string& from, const std::string& to) {
  const int r = inner_.rename(from, to);
  // Both names now show the game's doing: one is gone, the other holds what was moved.
  if (r == 0) {
    settle(from);
    settle(to);
  }
  return r;
}

int RecordingFileSystem::renameNoReplace(const std::string& from, const std::string& to) {
  const int r = inner_.renameNoReplace(from, to);
  if (r == 0) {
    settle(from);
    settle(to);
  }
  return r;
}

int RecordingFileSystem::remove(const std::string& path) {
  const int r = inner_.remove(path);
  if (r == 0) settle(path);
  return r;
}

}  // namespace woof
