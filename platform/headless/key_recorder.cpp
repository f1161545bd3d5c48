#include "platform/headless/key_recorder.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstring>
#include <stdexcept>

#include "platform/headless/key_script.h"

namespace woof {

KeyRecorder::KeyRecorder(const std::string& path) : path_(path) {
  // O_EXCL: a recording never takes the place of a file that is there (a
  // dog's save, an earlier recording); O_NOFOLLOW: nor of a link's target.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    const int e = errno;
    if (e == EEXIST)
      throw std::runtime_error("cannot record to " + path + ": it is there already; name a new file");
    throw std::runtime_error("cannot record to " + path + ": " + std::strerror(e));
  }
  file_ = ::fdopen(fd, "w");
  if (file_ == nullptr) {
    const int e = errno;
    ::close(fd);
    throw std::runtime_error("cannot record to " + path + ": " + std::strerror(e));
  }
  write(recordingToken() + "\n");
}

KeyRecorder::~KeyRecorder() {
  if (file_ != nullptr) std::fclose(file_);
}

std::string KeyRecorder::waitToken(Micros us) {
  if (us < 0) us = 0;
  char buf[64];
  std::snprintf(buf, sizeof buf, "{wait %" PRId64 ".%06" PRId64 "}", us / 1000000, us % 1000000);
  return buf;
}

void KeyRecorder::write(const std::string& text) {
  if (file_ == nullptr || !error_.empty()) return;
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() || std::fflush(file_) != 0)
    error_ = std::strerror(errno);
}

void KeyRecorder::took(const KeyEvent& key, Micros at_us) {
  write(waitToken(at_us - last_us_) + keyScriptToken(key) + "\n");
  last_us_ = at_us;
}

void KeyRecorder::file(const RecordedFile& file) {
  if (++files_ > kMaxRecordedFiles) {
    if (error_.empty())
      error_ = "the game opened more than " + std::to_string(kMaxRecordedFiles) + " dog files";
    return;
  }
  write(fileToken(file) + "\n");
}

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

int RecordingFileSystem::open(const std::string& path, int flags, mode_t mode) {
  // Whether this open may make the file: then it was not there before.
  bool was_there = true;
  if ((flags & O_CREAT) && !(flags & O_EXCL)) {
    struct stat st{};
    was_there = inner_.stat(path, st) == 0;
  }
  const int fd = inner_.open(path, flags, mode);
  if (fd < 0) return fd;
  open_[fd] = path;
  const bool made = (flags & O_CREAT) && ((flags & O_EXCL) || !was_there);
  if (made || (flags & O_TRUNC))
    settle(path);
  else
    carry(fd, path);
  return fd;
}

void RecordingFileSystem::carry(int fd, const std::string& path) {
  if (settled_.count(path)) return;
  struct stat st{};
  if (inner_.fstat(fd, st) < 0 || !S_ISREG(st.st_mode)) return;
  // A descriptor of its own, so the game's file offset stays where it is;
  // only the very file the game opened counts.
  const int own = inner_.open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY, 0);
  if (own < 0) return;
  struct stat same{};
  RecordedFile file;
  if (inner_.fstat(own, same) == 0 && same.st_dev == st.st_dev && same.st_ino == st.st_ino) {
    file.name = path;
    file.mode = st.st_mode & 0777;
    file.length = static_cast<uint64_t>(st.st_size);
    const auto want = static_cast<std::size_t>(std::min<uint64_t>(file.length, kMaxRecordedFileBytes));
    file.data.resize(want);
    std::size_t got = 0;
    while (got < want) {
      const ssize_t r = inner_.read(own, file.data.data() + got, want - got);
      if (r <= 0) break;
      got += static_cast<std::size_t>(r);
    }
    // A file that shrank meanwhile is carried as it was read.
    file.data.resize(got);
    if (got < want) file.length = got;
  }
  inner_.close(own);
  if (file.name.empty()) return;
  settle(path);
  recorder_.file(file);
}

void RecordingFileSystem::settleFd(int fd) {
  const auto it = open_.find(fd);
  if (it != open_.end()) settle(it->second);
}

ssize_t RecordingFileSystem::write(int fd, const void* buf, std::size_t n) {
  settleFd(fd);
  return inner_.write(fd, buf, n);
}

ssize_t RecordingFileSystem::pwrite(int fd, const void* buf, std::size_t n, off_t at) {
  settleFd(fd);
  return inner_.pwrite(fd, buf, n, at);
}

int RecordingFileSystem::ftruncate(int fd, off_t length) {
  settleFd(fd);
  return inner_.ftruncate(fd, length);
}

int RecordingFileSystem::close(int fd) {
  open_.erase(fd);
  return inner_.close(fd);
}

int RecordingFileSystem::rename(const std::string& from, const std::string& to) {
  const int r = inner_.rename(from, to);
  if (r == 0) {
    settle(from);
    settle(to);
  }
  return r;
}

int RecordingFileSystem::unlink(const std::string& path) {
  const int r = inner_.unlink(path);
  if (r == 0) settle(path);
  return r;
}

}  // namespace woof
