#include "platform/terminal/terminal_frontend.h"

#include <SDL.h>
#include <chafa.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <csignal>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stdexcept>

// After the C++ headers: curses defines macros with common names.
#include <curses.h>

#include "console/codes.h"
#include "console/console.h"
#include "core/version.h"
#include "platform/common/frontend_closed.h"
#include "platform/common/window_title.h"
#include "platform/terminal/narrow_char.h"

namespace woof {

namespace {

// What a signal handler needs to give the terminal back on its own.
volatile sig_atomic_t g_stop_signal = 0;
struct termios g_saved_termios {};
bool g_have_termios = false;
char g_restore[256];
std::size_t g_restore_len = 0;

constexpr std::array<int, 3> kStopSignals = {SIGINT, SIGTERM, SIGHUP};
constexpr std::array<int, 6> kCrashSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT};

void emergencyRestore() {
  if (g_restore_len > 0) {
    [[maybe_unused]] ssize_t n = write(STDOUT_FILENO, g_restore, g_restore_len);
  }
  if (g_have_termios) tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_termios);
}

void crashHandler(int sig) {
  emergencyRestore();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

// A stop request ends the game at its next look at the front end, which
// gives the terminal back in order; asked twice, the program stops at once.
void stopHandler(int sig) {
  if (g_stop_signal != 0) crashHandler(sig);
  g_stop_signal = sig;
}

void installHandlers() {
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = stopHandler;
  sa.sa_flags = 0;  // no SA_RESTART: a wait for input wakes up
  for (int s : kStopSignals) sigaction(s, &sa, nullptr);
  sa.sa_handler = crashHandler;
  for (int s : kCrashSignals) sigaction(s, &sa, nullptr);
}

void removeHandlers() {
  for (int s : kStopSignals) std::signal(s, SIG_DFL);
  for (int s : kCrashSignals) std::signal(s, SIG_DFL);
}

void appendCap(const char* name) {
  char* cap = tigetstr(const_cast<char*>(name));
  if (cap == nullptr || cap == reinterpret_cast<char*>(-1)) return;
  const std::size_t len = std::strlen(cap);
  if (g_restore_len + len >= sizeof g_restore) return;
  std::memcpy(g_restore + g_restore_len, cap, len);
  g_restore_len += len;
}

// Bytes the terminal must get back however the game ends.
void appendRestore(const char* bytes) {
  const std::size_t len = std::strlen(bytes);
  if (g_restore_len + len >= sizeof g_restore) return;
  std::memcpy(g_restore + g_restore_len, bytes, len);
  g_restore_len += len;
}

bool utf8Locale() {
  const char* cs = nl_langinfo(CODESET);
  return cs != nullptr && (std::strcmp(cs, "UTF-8") == 0 || std::strcmp(cs, "utf8") == 0);
}

// The console colours in the 256-colour palette: its nearest entries.
constexpr std::array<short, 16> kXterm256 = {16,  19,  34,  37,  124, 127, 130, 248,
                                             240, 63,  83,  87,  203, 207, 227, 231};
// ... and as the 16 ANSI colours.
constexpr std::array<short, 16> kAnsi = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

std::vector<std::string> wrapWords(const std::string& text, int width) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t j = text.find(' ', i);
    if (j == std::string::npos) j = text.size();
    const std::string word = text.substr(i, j - i);
    if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    i = j + 1;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace

bool TerminalFrontend::terminalAvailable() {
  return isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1;
}

TerminalFrontend::TerminalFrontend() {
  if (!terminalAvailable()) throw std::runtime_error("standard input and output are not a terminal");
  std::setlocale(LC_CTYPE, "");
  // A terminal that is not UTF-8 gets what its locale and terminfo offer:
  // ASCII and its line-drawing set.
  view_.unicode = utf8Locale();
  g_have_termios = tcgetattr(STDIN_FILENO, &g_saved_termios) == 0;
  g_stop_signal = 0;
  installHandlers();

  // Sound only for music; a missing device leaves the game silent.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  audio_ = std::make_unique<AudioOut>(true);

  screen_ = newterm(nullptr, stdout, stdin);
  if (screen_ == nullptr) {
    removeHandlers();
    throw std::runtime_error("cannot use this terminal (is TERM set?)");
  }
  started_ = true;
  g_restore_len = 0;
  appendCap("sgr0");
  appendCap("cnorm");
  appendCap("rmcup");
  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, FALSE);  // the key decoder reads the sequences itself
  meta(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  // Where the cursor cannot be hidden (a vt100) it waits in the corner.
  // (curs_set does not fail there: it tells the capability's absence.)
  char* civis = tigetstr(const_cast<char*>("civis"));
  cursor_hidden_ = curs_set(0) != ERR && civis != nullptr && civis != reinterpret_cast<char*>(-1);
  setupColours();
  // The pictures are drawn on this thread; the game has no other.
  chafa_set_n_threads(1);
  probeCellShape();
  redraw_.damage();  // the screen is blank until the first picture
  setNotices(true);
}

void TerminalFrontend::setNotices(bool on) {
  const NoticeEscape how = on ? terminalNoticeEscape([](const char* name) { return std::getenv(name); })
                              : NoticeEscape::None;
  if (how == NoticeEscape::None) {
    if (notices_ && started_) std::fputs(kFocusReportsOff, stdout);
    notices_.reset();
  } else if (!notices_) {
    notices_ = std::make_unique<TerminalNotices>(how, std::getenv("TMUX") != nullptr);
    std::fputs(kFocusReportsOn, stdout);
    appendRestore(kFocusReportsOff);
  }
  std::fflush(stdout);
}

TerminalFrontend::~TerminalFrontend() {
  audio_.reset();
  if (started_) {
    if (notices_) std::fputs(kFocusReportsOff, stdout);
    endwin();
    delscreen(static_cast<SCREEN*>(screen_));
    started_ = false;
  }
  removeHandlers();
  g_restore_len = 0;
}

void TerminalFrontend::finish(const Console& console) {
  audio_.reset();
  if (!started_) return;
  // What the game printed after its last wait (its end) may be news.
  if (notices_) {
    std::fputs(notices_->look(console).c_str(), stdout);
    std::fputs(kFocusReportsOff, stdout);
  }
  endwin();
  delscreen(static_cast<SCREEN*>(screen_));
  started_ = false;
  g_restore_len = 0;
  const std::string text = finalScreenText(console, view_.unicode);
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

void TerminalFrontend::setupColours() {
  const char* no_colour = std::getenv("NO_COLOR");
  view_.monochrome = true;
  if ((no_colour != nullptr && *no_colour != '\0') || !has_colors()) return;
  view_.monochrome = false;
  start_color();
  if (COLORS >= 256) {
    colour_depth_ = 256;
  } else if (COLORS >= 16) {
    colour_depth_ = 16;
  } else {
    colour_depth_ = 8;
  }
  pairs_.assign(kTextColours * kTextColours, 0);
}

short TerminalFrontend::pairFor(uint8_t fg, uint8_t bg) {
  short& p = pairs_[fg * kTextColours + bg];
  if (p != 0) return p;
  short f, b;
  if (colour_depth_ == 256) {
    f = kXterm256[fg];
    b = kXterm256[bg];
  } else if (colour_depth_ == 16) {
    f = kAnsi[fg];
    b = kAnsi[bg];
  } else {
    f = kAnsi[fg % kDarkColours];
    b = kAnsi[bg % kDarkColours];
  }
  const int made = alloc_pair(f, b);
  p = made > 0 && made < 32768 ? static_cast<short>(made) : 0;
  return p;
}

bool TerminalFrontend::readCellShapeFromKernel() {
  struct winsize ws {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0 || ws.ws_xpixel == 0 || ws.ws_ypixel == 0 ||
      ws.ws_col == 0 || ws.ws_row == 0)
    return false;
  const double w = static_cast<double>(ws.ws_xpixel) / ws.ws_col;
  const double h = static_cast<double>(ws.ws_ypixel) / ws.ws_row;
  view_.cell_aspect = w / h;
  return true;
}

void TerminalFrontend::probeCellShape() {
  if (readCellShapeFromKernel()) return;
  // Ask for the cell size, then for the device attributes, which every
  // terminal answers: the second reply ends the wait at once, and a
  // terminal that knows no cell size leaves the usual 1:2.
  static constexpr char kQuery[] = "\x1b[16t\x1b[c";
  if (write(STDOUT_FILENO, kQuery, sizeof kQuery - 1) != static_cast<ssize_t>(sizeof kQuery - 1)) return;
  std::string bytes;
  TermReplies replies;
  const Micros until = clock_.realUs() + kReplyWaitUs;
  for (;;) {
    const Micros left = until - clock_.realUs();
    if (left <= 0) break;
    struct pollfd pfd {STDIN_FILENO, POLLIN, 0};
    if (poll(&pfd, 1, static_cast<int>((left + 999) / 1000)) <= 0 || (pfd.revents & POLLIN) == 0) break;
    char buf[256];
    const ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
    if (n <= 0) break;
    bytes.append(buf, static_cast<std::size_t>(n));
    replies = TermReplies{};
    parseTermReplies(bytes, replies);
    if (replies.attributes_seen) break;
  }
  replies = TermReplies{};
  parseTermReplies(bytes, replies);
  if (replies.cell_width > 0) view_.cell_aspect = static_cast<double>(replies.cell_width) / replies.cell_height;
  // Keys typed meanwhile are the player's.
  decoder_.feed(replies.rest, clock_.nowUs(), decoded_);
  keys_.insert(keys_.end(), decoded_.begin(), decoded_.end());
}

void TerminalFrontend::throwIfClosed() {
  if (g_stop_signal != 0) throw FrontendClosed(g_stop_signal);
}

bool TerminalFrontend::readInput() {
  throwIfClosed();
  std::string bytes;
  bool resized = false;
  for (int ch = getch(); ch != ERR; ch = getch()) {
    if (ch == KEY_RESIZE) {
      redraw_.damage();
      resized = true;
      readCellShapeFromKernel();  // a new font size, maybe
    } else if (ch >= 0 && ch < 256) {
      bytes += static_cast<char>(ch);
    }
  }
  const Micros now = clock_.nowUs();
  decoded_.clear();
  decoder_.feed(bytes, now, decoded_);
  decoder_.idle(now, decoded_);
  for (int n = decoder_.takeScreenshotKeys(); n > 0; --n) screenshot();
  for (int n = decoder_.takeMuteKeys(); n > 0; --n) toggleMute();
  if (const std::optional<bool> focus = decoder_.takeFocus(); focus && notices_) notices_->focus(*focus);
  if (!clock_.held()) keys_.insert(keys_.end(), decoded_.begin(), decoded_.end());
  if (title_note_until_real_us_ >= 0 && clock_.realUs() >= title_note_until_real_us_) {
    title_note_until_real_us_ = -1;
    setTitle(std::string(kProgramName));
  }
  return !bytes.empty() || resized;
}

void TerminalFrontend::screenshot() {
  if (screenshots_ == nullptr || console_ == nullptr) return;
  // The terminal's cursor is the terminal's: the picture gets the window's.
  const Screenshots::Shot shot =
      screenshots_->take(*console_, std::time(nullptr), console_->lineCursorLit(clock_.nowUs()));
  screenshot_notes_.push_back(shot.message);
  setTitle(std::string(kProgramName) + " - " + shot.message);
  title_note_until_real_us_ = clock_.realUs() + kTitleNoteUs;
}

void TerminalFrontend::setTitle(const std::string& text) {
  if (!started_ || tigetflag(const_cast<char*>("hs")) <= 0) return;
  const char* to = tigetstr(const_cast<char*>("tsl"));
  const char* from = tigetstr(const_cast<char*>("fsl"));
  if (to == nullptr || to == reinterpret_cast<char*>(-1) || from == nullptr ||
      from == reinterpret_cast<char*>(-1))
    return;
  // Printable characters only, and no padding marks for putp to read.
  std::string safe;
  for (char c : text) safe += static_cast<unsigned char>(c) < 32 || c == 127 || c == '$' ? '_' : c;
  const char* start = tparm(const_cast<char*>(to), 0);
  if (start == nullptr) return;
  putp((std::string(start) + safe + from).c_str());
  std::fflush(stdout);
}

void TerminalFrontend::waitEvents(Micros timeout_us) {
  // Awake when the title's note is to go.
  if (title_note_until_real_us_ >= 0)
    timeout_us = std::min(timeout_us, title_note_until_real_us_ - clock_.realUs() + 1000);
  const Micros key_deadline = decoder_.deadlineUs();
  if (key_deadline != kForever) timeout_us = std::min(timeout_us, key_deadline - clock_.nowUs() + 1000);
  timeout_us = std::max<Micros>(0, timeout_us);
  struct pollfd pfd {STDIN_FILENO, POLLIN, 0};
  struct timespec ts {};
  ts.tv_sec = static_cast<time_t>(timeout_us / 1000000);
  ts.tv_nsec = static_cast<long>(timeout_us % 1000000) * 1000;
  const int n = ppoll(&pfd, 1, &ts, nullptr);
  // The terminal has gone: stop as a hang-up would, even when it still
  // reports input (a hung-up terminal reads as an endless end of input)
  // and no hang-up signal came. Nothing more of the game runs, so nothing
  // is saved after it.
  if (n > 0 && (pfd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) throw FrontendClosed(SIGHUP);
  // Nothing came and no signal (a resize, a stop) woke us: nothing to read,
  // unless an Escape waits to be told from a sequence.
  if (n == 0 && decoder_.deadlineUs() == kForever && g_stop_signal == 0) return;
  // Ready to read yet nothing to read: the end of input.
  if (!readInput() && n > 0 && (pfd.revents & POLLIN) != 0) throw FrontendClosed(SIGHUP);
}

TermView TerminalFrontend::view() const {
  TermView v = view_;
  v.columns = COLS;
  v.rows = LINES;
  return v;
}

bool TerminalFrontend::fits() const {
  if (console_ == nullptr) return true;
  return fitConsole(*console_, view()).fits;
}

void TerminalFrontend::drawTooSmall() {
  const TermFit fit = fitConsole(*console_, view());
  const std::string text = tooSmallMessage(kProgramName, fit, COLS, LINES);
  erase();
  const auto lines = wrapWords(text, std::max(10, COLS - 2));
  const int top = std::max(0, (LINES - static_cast<int>(lines.size())) / 2);
  for (std::size_t i = 0; i < lines.size(); ++i)
    mvaddstr(top + static_cast<int>(i), std::max(0, (COLS - static_cast<int>(lines[i].size())) / 2),
             lines[i].c_str());
  refresh();
}

void TerminalFrontend::holdWhileTooSmall() {
  if (fits()) return;
  clock_.hold();
  drawTooSmall();
  redraw_.takeDamage();
  while (!fits()) {
    waitEvents(250000);
    if (redraw_.takeDamage() && !fits()) drawTooSmall();
  }
  keys_.clear();
  clock_.release();
  redraw_.damage();
}

void TerminalFrontend::flushFrame() {
  if (console_ == nullptr || !redraw_.pending()) return;
  if (!fits()) {
    holdWhileTooSmall();
  }
  if (redraw_.due(clock_.realUs())) redraw();
}

void TerminalFrontend::redraw() {
  redraw_.shown(console_->version(), clock_.realUs());
  layoutConsole(*console_, view(), text_top_, picture_);
  erase();
  const int x0 = std::max(0, (COLS - picture_.width) / 2);
  const int y0 = std::max(0, (LINES - picture_.height) / 2);
  for (int r = 0; r < picture_.height; ++r) {
    for (int c = 0; c < picture_.width; ++c) {
      const TermCell& cell = picture_.at(r, c);
      wchar_t wch[2] = {static_cast<wchar_t>(cell.ch), 0};
      attr_t attr = A_NORMAL;
      short pair = 0;
      if (colour_depth_ > 0) {
        pair = pairFor(cell.fg, cell.bg);
        if (colour_depth_ == 8 && cell.fg >= kDarkColours) attr |= A_BOLD;
      }
      if (!view_.unicode) {
        const NarrowChar n = narrowChar(cell.ch);
        const chtype ch = n.acs != 0 ? NCURSES_ACS(n.acs) : static_cast<chtype>(static_cast<unsigned char>(n.ascii));
        // The colour pair through the window's attributes: a pair above
        // 255 does not fit into the character.
        attr_set(attr, pair, nullptr);
        mvaddch(y0 + r, x0 + c, ch);
        attr_set(A_NORMAL, 0, nullptr);
        continue;
      }
      cchar_t cc;
      setcchar(&cc, wch, attr, pair, nullptr);
      mvadd_wch(y0 + r, x0 + c, &cc);
    }
  }
  // While a line is read the terminal's own cursor stands where the next
  // character goes; otherwise it is hidden, or waits in the corner.
  if (picture_.cursor_row >= 0) {
    curs_set(1);
    move(y0 + picture_.cursor_row, x0 + picture_.cursor_col);
  } else {
    if (cursor_hidden_) curs_set(0);
    if (!cursor_hidden_) move(LINES - 1, COLS - 1);
  }
  refresh();
}

Micros TerminalFrontend::beforeSleep(Micros now) {
  if (!audio_) return 1000000;  // given back: nothing to look after
  audio_->idle(now);
  return audio_->idleEveryUs();
}

void TerminalFrontend::sound(const SoundEvent& event) {
  if (notices_) notices_->sound(event);
  if (event.kind == SoundKind::Beep) {
    // Muted, the bell is the visual one (where the terminal has one).
    if (muted_) {
      flash();
    } else {
      beep();
    }
    return;
  }
  if (audio_) audio_->play(event, clock_.nowUs());
}

void TerminalFrontend::toggleMute() {
  muted_ = !muted_;
  if (audio_) audio_->setMuted(muted_);
  setTitle(std::string(kProgramName) + " - " + muteNote(muted_, muted_ || (audio_ && audio_->canSound())));
  title_note_until_real_us_ = clock_.realUs() + kTitleNoteUs;
}

void TerminalFrontend::present(const Console& console) {
  console_ = &console;
  if (notices_) {
    if (const std::string escape = notices_->look(console); !escape.empty()) {
      std::fputs(escape.c_str(), stdout);
      std::fflush(stdout);
    }
  }
  redraw_.changed(console.version());
  flushFrame();
}

}  // namespace woof
