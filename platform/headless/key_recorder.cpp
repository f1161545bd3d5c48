/*
 * Writes each key the game takes to a new key script, and keeps the clock that times it. The
 * frontend here passes calls on to an inner one but counts its own time: a fixed cost for each
 * poll, and for a wait no more than was asked. A key taken is stamped with that clock and goes to
 * the recorder as a wait since the previous key, then the key's token.
 */
#include "platform/headless/key_recorder.h"

#include <fcntl.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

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
#ifdef _WIN32
  // A name that is taken, by a link too, is never opened: nothing to follow.
  const int fd = ::_open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_BINARY, 0600);
#else
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
#endif
  if (fd < 0) {
    const int e = errno;
    if (e == EEXIST)
      throw std::runtime_error("cannot record to " + path + ": it is there already; name a new file");
    throw std::runtime_error("cannot record to " + path + ": " + std::strerror(e));
  }
  file_ = ::fdopen(fd, "wb");
  if (file_ == nullptr) {
    // Saved before close, which may change errno.
    const int e = errno;
    ::close(fd);
    throw std::runtime_error("cannot record to " + path + ": " + std::strerror(e));
  }
}

KeyRecorder::~KeyRecorder() {
  if (file_ != nullptr) std::fclose(file_);
}

// Six decimals keep every microsecond: 1500000 gives {wait 1.500000}. A negative time counts as 0,
// as the script has no sign.
std::string KeyRecorder::waitToken(Micros us) {
  if (us < 0) us = 0;
  char buf[64];
  std::snprintf(buf, sizeof buf, "{wait %" PRId64 ".%06" PRId64 "}", us / 1000000, us % 1000000);
  return buf;
}

void KeyRecorder::write(const std::string& text) {
  // After the first error nothing more is written, so the script has no gap in its middle.
  if (file_ == nullptr || !error_.empty()) return;
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() || std::fflush(file_) != 0)
    error_ = std::strerror(errno);
}

void KeyRecorder::took(const KeyEvent& key, Micros at_us) {
  write(waitToken(at_us - last_us_) + keyScriptToken(key) + "\n");
  last_us_ = at_us;
}

void KeyRecorder::finish(Micros at_us) {
  if (file_ == nullptr) return;
  // Keeps the time between the last key and the end.
  if (at_us > last_us_) write(waitToken(at_us - last_us_) + "\n");
  if (std::fclose(file_) != 0 && error_.empty()) error_ = std::strerror(errno);
  // Makes a second finish, a later write and the destructor leave the closed file alone.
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
  // A late wake-up is not counted: asked for 2000 us and back after 2300, the clock moves 2000. A
  // key that ends the wait early counts only the time waited.
  now_us_ += std::min(waited, length);
}

void RecordingFrontend::sound(const SoundEvent& event) {
  SoundEvent real = event;
  real.start_us += offset();
  inner_.sound(real);
}

}  // namespace woof
