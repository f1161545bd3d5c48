#include "platform/terminal/plain_frontend.h"

#include <SDL.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>

#include "console/console.h"
#include "platform/common/frontend_closed.h"

namespace woof {

namespace {

volatile sig_atomic_t g_stop_signal = 0;
struct termios g_saved_termios {};

// A stop request ends the game at its next look at the front end, which
// gives the terminal back; asked twice, the program stops at once.
void stopHandler(int sig) { g_stop_signal = sig; }

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

void installHandlers() {
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = stopHandler;
  sa.sa_flags = SA_RESETHAND;  // no SA_RESTART: a wait for input wakes up
  for (int s : kStopSignals) sigaction(s, &sa, nullptr);
}

void removeHandlers() {
  for (int s : kStopSignals) std::signal(s, SIG_DFL);
}

}  // namespace

std::vector<std::string> placeDogSentence(std::vector<std::string> lines, const std::string& words,
                                          std::string& said) {
  if (words.empty() || lines.empty() || lines.front() != words) return lines;
  lines.erase(lines.begin());
  const auto picture = std::find(lines.begin(), lines.end(), "Picture:");
  if (picture != lines.end()) {
    lines.insert(picture + 1, words);
  } else if (words != said) {
    lines.insert(lines.begin(), words);
  } else {
    return lines;
  }
  said = words;
  return lines;
}

PlainFrontend::PlainFrontend() {
  g_stop_signal = 0;
  input_is_terminal_ = isatty(STDIN_FILENO) == 1;
  echo_ = isatty(STDOUT_FILENO) == 1;
  if (input_is_terminal_ && tcgetattr(STDIN_FILENO, &g_saved_termios) == 0) {
    // Each key as it is pressed, shown by the game rather than the terminal;
    // Ctrl+C still stops.
    struct termios keys = g_saved_termios;
    keys.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    keys.c_iflag &= static_cast<tcflag_t>(~(ICRNL | INLCR | IXON));
    keys.c_cc[VMIN] = 1;
    keys.c_cc[VTIME] = 0;
    restore_terminal_ = tcsetattr(STDIN_FILENO, TCSANOW, &keys) == 0;
  }
  installHandlers();
  // Sound only for music; a missing device leaves the game silent.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  audio_ = std::make_unique<AudioOut>(true);
}

PlainFrontend::~PlainFrontend() {
  audio_.reset();
  if (restore_terminal_) tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_termios);
  restore_terminal_ = false;
  removeHandlers();
}

void PlainFrontend::finish(const Console& console) {
  console_ = &console;
  if (view_.stale(console)) say(view_.update(console));
  closeLine();
  audio_.reset();
  if (restore_terminal_) tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_termios);
  restore_terminal_ = false;
}

void PlainFrontend::write(const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // nowhere to write: the game goes on unheard
    done += static_cast<std::size_t>(n);
  }
}

void PlainFrontend::closeLine() {
  if (!line_open_) return;
  write("\n");
  line_open_ = false;
}

void PlainFrontend::say(const TextUpdate& u) {
  std::string out;
  if (u.ended) {
    if (echo_) {
      for (std::size_t i = 0; i < u.ended->removed; ++i) out += "\b \b";
      out += u.ended->added;
    } else {
      out += u.ended->text;
    }
    out += '\n';
    line_open_ = false;
  }
  // What a single key chose, which no screen shows: its own line, before
  // what the key brought.
  if (u.answered) {
    if (line_open_) out += '\n';
    out += *u.answered + '\n';
    line_open_ = false;
  }
  if ((u.fresh || !u.lines.empty()) && line_open_) {
    out += '\n';
    line_open_ = false;
  }
  // An empty line before each new screen: where one screen ends and the
  // next begins, in a log too.
  if (u.fresh && said_anything_) out += '\n';
  const std::string words = console_ != nullptr && console_->mode() == Mode::Graphics ? console_->pictureWords() : "";
  for (const std::string& line : placeDogSentence(u.lines, words, dog_sentence_)) out += line + '\n';
  if (u.typing) {
    if (u.typing->began) {
      if (line_open_) out += '\n';
      out += u.typing->prompt;
      if (echo_) out += u.typing->text;
      line_open_ = true;
    } else if (echo_) {
      for (std::size_t i = 0; i < u.typing->removed; ++i) out += "\b \b";
      out += u.typing->added;
    }
  }
  if (out.empty()) return;
  said_anything_ = true;
  write(out);
}

// Every look is said, however soon after the last: keys from a pipe pass
// through screens faster than any display frame, and a log wants them all.
void PlainFrontend::present(const Console& console) {
  console_ = &console;
  flushFrame();
}

void PlainFrontend::flushFrame() {
  if (console_ == nullptr || !view_.stale(*console_)) return;
  say(view_.update(*console_));
  redraw_.shown(console_->version(), clock_.realUs());
}

void PlainFrontend::sound(const SoundEvent& event) {
  if (event.kind == SoundKind::Beep) {
    // The bell where someone hears it; a log has no use for it.
    if (echo_) write("\a");
    return;
  }
  if (audio_) audio_->play(event, clock_.nowUs());
}

Micros PlainFrontend::beforeSleep(Micros now) {
  if (!audio_) return 1000000;
  audio_->idle(now);
  return audio_->idleEveryUs();
}

void PlainFrontend::throwIfClosed() {
  if (g_stop_signal != 0) throw FrontendClosed(g_stop_signal);
}

void PlainFrontend::readyForKey() {
  // The input has ended and the game, having taken every key, waits for
  // another: nothing more could happen but days passing. The game ends, as
  // closing it does.
  if (!input_ended_ || !keys_.empty() || decoder_.deadlineUs() != kForever ||
      (console_ != nullptr && console_->pendingKeys() != 0))
    return;
  if (console_ != nullptr && view_.stale(*console_)) say(view_.update(*console_));
  throw FrontendClosed(input_is_terminal_ ? SIGHUP : 0);
}

bool PlainFrontend::readInput() {
  if (input_ended_) return false;
  std::string bytes;
  for (;;) {
    struct pollfd pfd {STDIN_FILENO, POLLIN, 0};
    if (poll(&pfd, 1, 0) <= 0) break;
    if ((pfd.revents & (POLLIN | POLLHUP)) == 0) {
      input_ended_ = true;  // POLLERR, POLLNVAL: no input to be had
      break;
    }
    char buf[4096];
    const ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
    if (n < 0 && errno == EINTR) break;
    if (n <= 0) {
      input_ended_ = true;
      break;
    }
    bytes.append(buf, static_cast<std::size_t>(n));
    if (static_cast<std::size_t>(n) < sizeof buf) break;
  }
  const Micros now = clock_.nowUs();
  decoded_.clear();
  decoder_.feed(bytes, now, decoded_);
  // At the end of the input a lone Escape is the key itself, at once.
  decoder_.idle(input_ended_ ? now + static_cast<Micros>(KeyDecoder::kEscapeWaitUs) : now, decoded_);
  for (int n = decoder_.takeScreenshotKeys(); n > 0; --n) {
    if (screenshots_ == nullptr || console_ == nullptr) continue;
    closeLine();
    write(screenshots_->take(*console_, std::time(nullptr)).message + "\n");
  }
  keys_.insert(keys_.end(), decoded_.begin(), decoded_.end());
  return !bytes.empty();
}

void PlainFrontend::takeEvents() { readInput(); }

void PlainFrontend::waitEvents(Micros timeout_us) {
  const Micros key_deadline = decoder_.deadlineUs();
  if (key_deadline != kForever) timeout_us = std::min(timeout_us, key_deadline - clock_.nowUs() + 1000);
  timeout_us = std::max<Micros>(1000, timeout_us);
  struct timespec ts {};
  ts.tv_sec = static_cast<time_t>(timeout_us / 1000000);
  ts.tv_nsec = static_cast<long>(timeout_us % 1000000) * 1000;
  if (input_ended_) {
    // Nothing to wait on but the time (and a stop signal, which wakes it).
    nanosleep(&ts, nullptr);
    return;
  }
  struct pollfd pfd {STDIN_FILENO, POLLIN, 0};
  ppoll(&pfd, 1, &ts, nullptr);
  readInput();
}

}  // namespace woof
