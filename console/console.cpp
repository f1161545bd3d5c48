#include "console/console.h"

#include <sodium.h>

#include <algorithm>
#include <cstring>

#include "console/line_input.h"
#include "console/music.h"
#include "console/number_form.h"

namespace woof {

namespace {

// The PC clock ticks every 65536 periods of its 1193180 Hz timer.
constexpr int64_t kTimerHz = 1193180;
constexpr int64_t kTickPeriods = 65536;

// `ticks` PC clock ticks, to the nearest microsecond.
Micros ticksUs(int64_t ticks) {
  return (ticks * kTickPeriods * 1000000 + kTimerHz / 2) / kTimerHz;
}
// The longest typed line; the game needs about 80 characters.
constexpr std::size_t kMaxLineLength = 255;
// With this many unread keys the console stops taking presses; the front
// end keeps the rest, so nothing typed is lost.
constexpr std::size_t kKeyBufferLimit = 256;
constexpr int kCellPixels = 8;

[[noreturn]] void badValue() { throw GameError(err::kBadValue); }

// Zeroes every byte a text's buffer has, not only the ones in use now.
void wipe(std::string& s) {
  s.resize(s.capacity());
  sodium_memzero(s.data(), s.size());
  s.clear();
}

// Wipes a text when it goes out of scope, also when a failure or the end of
// a test script unwinds past it half typed.
class WipeOnExit {
 public:
  explicit WipeOnExit(std::string* s) : s_(s) {}
  ~WipeOnExit() {
    if (s_ != nullptr) wipe(*s_);
  }
  WipeOnExit(const WipeOnExit&) = delete;
  WipeOnExit& operator=(const WipeOnExit&) = delete;

 private:
  std::string* s_;
};

std::string keyText(const KeyEvent& k) {
  if (k.kind == KeyEvent::Kind::Extended) return std::string{'\0', static_cast<char>(k.code)};
  return std::string(1, static_cast<char>(k.code));
}

}  // namespace

Console::Console(Frontend& frontend) : frontend_(frontend) {}

// ---- Screen modes ---------------------------------------------------------

void Console::clearRows(int first, int last) {
  const Cell blank{' ', static_cast<uint8_t>(text_colour_)};
  for (int r = first; r <= last; ++r)
    std::fill_n(grid_.begin() + (r - 1) * kMaxColumns, kMaxColumns, blank);
  touch();
}

void Console::setTextScreen() {
  if (mode_ == Mode::Text) return;
  ++clears_;
  picture_words_.clear();
  // The text screen keeps the graphics grid's 40 columns.
  mode_ = Mode::Text;
  columns_ = 40;
  rows_ = 25;
  text_colour_ = colourCode(Colour::LightGrey);
  clearRows(1, kMaxRows);
  cursor_row_ = 1;
  cursor_column_ = 1;
}

void Console::setTextScreen(int columns, int rows) {
  if ((columns != 40 && columns != 80) || (rows != 25 && rows != 43 && rows != 50)) badValue();
  setTextScreen();
  if (columns == columns_ && rows == rows_) return;
  ++clears_;
  columns_ = columns;
  rows_ = rows;
  clearRows(1, kMaxRows);
  cursor_row_ = 1;
  cursor_column_ = 1;
}

void Console::setGraphicsScreen() {
  if (mode_ == Mode::Graphics) return;
  ++clears_;
  picture_words_.clear();
  mode_ = Mode::Graphics;
  columns_ = 40;
  rows_ = 25;
  text_colour_ = colourCode(Colour::White);
  pixels_.fill(colourCode(kBackground));
  clearRows(1, kMaxRows);
  cursor_row_ = 1;
  cursor_column_ = 1;
}

void Console::clearScreen() {
  ++clears_;
  if (mode_ == Mode::Text) {
    clearRows(1, rows_ - 1);  // the last row lies outside the scrolling area
  } else {
    pixels_.fill(colourCode(kBackground));
    picture_words_.clear();
    clearRows(1, kMaxRows);
  }
  cursor_row_ = 1;
  cursor_column_ = 1;
}

void Console::describePicture(std::string words) {
  if (words == picture_words_) return;
  picture_words_ = std::move(words);
  touch();
}

Console::TypingAt Console::typingAt() const {
  if (typing_row_ == 0) return {};
  const int row = rowSince(typing_row_, typing_scrolls_);
  if (row < 1) return {1, 1};
  return {row, typing_column_};
}

void Console::setColour(int k) {
  const int top = mode_ == Mode::Text ? kTopTextColour : kPaletteColours - 1;
  if (k < 0 || k > top) badValue();
  text_colour_ = k;
}

void Console::moveCursor(int row, int col) {
  if (row < 1 || row > rows_ || col < 1 || col > columns_) badValue();
  cursor_row_ = row;
  cursor_column_ = col;
  touch();
}

void Console::moveCursor(int row) {
  if (row < 1 || row > rows_) badValue();
  cursor_row_ = row;
  touch();
}

// ---- Placing characters ---------------------------------------------------

void Console::scrollUp() {
  const int last = rows_ - 1;  // bottom of the scrolling area
  auto row = [&](int r) { return grid_.begin() + (r - 1) * kMaxColumns; };
  std::copy(row(2), row(last + 1), row(1));
  std::fill_n(row(last), kMaxColumns, Cell{' ', static_cast<uint8_t>(text_colour_)});
  if (mode_ == Mode::Graphics) {
    const int band = kCellPixels * last;  // pixel lines of the scrolling area
    const std::size_t line = kPixelWidth;
    std::memmove(pixels_.data(), pixels_.data() + kCellPixels * line,
                 (band - kCellPixels) * line);
    std::memset(pixels_.data() + (band - kCellPixels) * line, colourCode(kBackground),
                kCellPixels * line);
  }
  ++scrolls_;
  touch();
}

void Console::lineBreak() {
  cursor_column_ = 1;
  if (cursor_row_ < rows_ - 1) {
    ++cursor_row_;
  } else {
    scrollUp();
    cursor_row_ = rows_ - 1;
  }
  touch();
}

void Console::putChar(uint8_t ch) {
  if (cursor_column_ > columns_) lineBreak();
  grid_[(cursor_row_ - 1) * kMaxColumns + (cursor_column_ - 1)] =
      Cell{ch, static_cast<uint8_t>(text_colour_)};
  if (mode_ == Mode::Graphics) paintCell(cursor_row_, cursor_column_);
  ++cursor_column_;
  touch();
}

void Console::applyForm(Form form) {
  switch (form) {
    case Form::LineBreak:
      lineBreak();
      break;
    case Form::Semicolon:
      break;
    case Form::Comma: {
      const int spaces = 14 - (cursor_column_ - 1) % 14;
      const int free = columns_ - cursor_column_ + 1;
      if (spaces + 14 > free) {
        lineBreak();
      } else {
        for (int i = 0; i < spaces; ++i) putChar(' ');
      }
      break;
    }
  }
}

void Console::printItem(std::string_view item, Form form, bool fit_check) {
  const int free = columns_ - cursor_column_ + 1;
  if (fit_check && static_cast<int>(item.size()) > free && cursor_column_ != 1) lineBreak();
  for (char c : item) putChar(static_cast<uint8_t>(c));
  applyForm(form);
}

void Console::printText(std::string_view text, Form form) { printItem(text, form, true); }

void Console::printNumber(int16_t value, Form form) {
  printItem(integerForm(value), form, true);
}

void Console::printNumber(float value, Form form) { printItem(realForm(value), form, true); }

void Console::printFormatted(std::string_view pattern, const std::vector<FormatValue>& values,
                             Form form) {
  const PatternOutput out = formatPattern(pattern, values);
  for (char c : out.text) putChar(static_cast<uint8_t>(c));
  if (out.error != 0) throw GameError(out.error);
  applyForm(form);
}

// ---- Keys and time --------------------------------------------------------

bool Console::takeEvents(Micros since) {
  bool pressed = false;
  KeyEvent e;
  while (keys_.size() < kKeyBufferLimit && frontend_.takeKeyEvent(e)) {
    if (e.time_us >= since) pressed = true;
    if (e.kind != KeyEvent::Kind::Modifier) keys_.push_back(e);
  }
  return pressed;
}

void Console::drainEvents() { takeEvents(kForever); }

void Console::waitFor(Micros deadline_us, bool until_key, bool ready) {
  frontend_.present(*this);
  frontend_.waitUntil(deadline_us, until_key, ready);
}

void Console::delay(Micros us) {
  if (us <= 0) return;
  waitFor(frontend_.nowUs() + us, false, false);
}

std::string Console::pollKey() {
  frontend_.present(*this);
  drainEvents();
  const bool found = !keys_.empty();
  frontend_.polled(found);
  if (!found) return {};
  const KeyEvent k = keys_.front();
  keys_.pop_front();
  last_answer_ = keyText(k);
  ++keys_answered_;
  return last_answer_;
}

uint64_t Console::skipIdlePolls(uint64_t max) {
  // A buffered key would be found by the very next poll.
  if (max == 0 || !keys_.empty()) return 0;
  // The front end may sleep through these polls: it shows the screen first.
  frontend_.present(*this);
  const uint64_t n = frontend_.passIdlePolls(max);
  return std::min(n, max);
}

KeyEvent Console::waitForKey(bool secret) {
  for (;;) {
    drainEvents();
    if (!keys_.empty()) {
      const KeyEvent k = keys_.front();
      // The key buffer's blocks are freed later, with whatever they held.
      if (secret) sodium_memzero(&keys_.front(), sizeof(KeyEvent));
      keys_.pop_front();
      return k;
    }
    waitFor(kForever, true, true);
  }
}

std::optional<LineCursor> Console::lineCursor() const {
  if (typing_row_ == 0) return std::nullopt;
  // After the last column the next character wraps to the next line; on
  // the scrolling area's bottom row that waits for the scroll, and the
  // cursor stays in the last column meanwhile.
  if (cursor_column_ <= columns_) return LineCursor{cursor_row_, cursor_column_};
  if (cursor_row_ < rows_ - 1) return LineCursor{cursor_row_ + 1, 1};
  return LineCursor{cursor_row_, columns_};
}

bool Console::lineCursorLit(Micros now) const {
  return typing_row_ != 0 && (std::max<Micros>(0, now) / kCursorPhaseUs) % 2 == 0;
}

Micros Console::nextCursorBlinkUs(Micros now) const {
  if (typing_row_ == 0) return kForever;
  return (std::max<Micros>(0, now) / kCursorPhaseUs + 1) * kCursorPhaseUs;
}

std::string Console::readLine(std::string_view prompt, char mask) {
  struct Echo {
    int row, col;
    uint64_t scrolls;  // scroll count when it was written
  };
  const bool secret = mask != 0;
  for (;;) {
    for (char c : prompt) putChar(static_cast<uint8_t>(c));
    std::string line;
    const WipeOnExit wipe_line(secret ? &line : nullptr);
    // Holds clear text only from the parse below to its return or wipe.
    std::string text;
    if (secret) {
      // Room for the longest line up front: a text that grows frees its
      // old buffer, clear text and all.
      line.reserve(kMaxLineLength);
      text.reserve(kMaxLineLength);
    }
    std::vector<Echo> echo;
    // While keys are awaited the line's start is known and the cursor
    // shows; a failure or the end of a test script that leaves the wait
    // takes both away.
    struct Reading {
      Console& c;
      explicit Reading(Console& console) : c(console) {
        c.typing_row_ = c.cursor_row_;
        c.typing_column_ = c.cursor_column_;
        c.typing_scrolls_ = c.scrolls_;
        c.touch();
      }
      ~Reading() {
        c.typing_row_ = 0;
        c.touch();
      }
      Reading(const Reading&) = delete;
      Reading& operator=(const Reading&) = delete;
    };
    std::optional<Reading> reading;
    reading.emplace(*this);
    for (;;) {
      const KeyEvent k = waitForKey(secret);
      if (k.kind == KeyEvent::Kind::Char && k.code == key::kEnter) break;
      if (k.kind == KeyEvent::Kind::Char && k.code == key::kBackspace && !line.empty()) {
        const Echo e = echo.back();
        echo.pop_back();
        line.pop_back();
        const int row = rowSince(e.row, e.scrolls);
        if (row >= 1) {
          grid_[(row - 1) * kMaxColumns + (e.col - 1)] = Cell{' ', static_cast<uint8_t>(text_colour_)};
          if (mode_ == Mode::Graphics) paintCell(row, e.col);
          cursor_row_ = row;
          cursor_column_ = e.col;
        } else {
          cursor_row_ = 1;
          cursor_column_ = 1;
        }
        touch();
        continue;
      }
      const bool printable = k.kind == KeyEvent::Kind::Char && k.code >= key::kFirstPrintable &&
                             k.code != key::kDelete;
      if (!printable || line.size() >= kMaxLineLength) {
        beep();
        continue;
      }
      line += static_cast<char>(k.code);
      putChar(mask != 0 ? static_cast<uint8_t>(mask) : k.code);
      echo.push_back({cursor_row_, cursor_column_ - 1, scrolls_});
    }
    reading.reset();
    lineBreak();
    // The answer as the screen shows it, also when it was typed faster than
    // the front end looked: what it reads from the screen sees every answer.
    frontend_.present(*this);
    if (parseInputLine(line, text)) return text;
    if (secret) wipe(text);
    lineBreak();
    for (char c : std::string_view("Redo from start")) putChar(static_cast<uint8_t>(c));
    lineBreak();
  }
}

void Console::pause(int seconds) {
  if (seconds < 0) return;  // no sane meaning; the game never asks for it
  const Micros start = frontend_.nowUs();
  drainEvents();  // keys already waiting do not shorten the pause
  Micros deadline = kForever;
  if (seconds > 0) {
    const int64_t ticks = 18L * seconds + (seconds + 2) / 5;  // 18.2 Hz, n/5 rounded
    deadline = start + ticksUs(ticks);
  }
  for (;;) {
    waitFor(deadline, true, false);
    if (takeEvents(start)) return;
    if (frontend_.nowUs() >= deadline) return;
  }
}

// ---- Sound ------------------------------------------------------------------

void Console::beep() {
  if (music_end_us_ > frontend_.nowUs()) waitFor(music_end_us_, false, false);
  SoundEvent e;
  e.kind = SoundKind::Beep;
  e.start_us = frontend_.nowUs();
  e.duration_us = kBellUs;
  frontend_.sound(e);
  waitFor(e.start_us + kBellUs, false, false);
}

void Console::playTune(std::string_view music) {
  // A faulty string plays nothing and leaves the settings as they were.
  MusicSettings settings = music_;
  const std::vector<MusicStep> steps = parseMusic(music, settings);
  music_ = settings;
  if (steps.empty()) return;
  const Micros now = frontend_.nowUs();
  const Micros start = std::max(now, music_end_us_);
  int64_t units = 0;
  Micros foreground_end = now;
  for (const MusicStep& s : steps) {
    // Each step ends where the next begins, to the microsecond.
    SoundEvent e;
    e.kind = s.tone ? SoundKind::Tone : SoundKind::Silence;
    e.start_us = start + musicUnitsUs(units);
    e.duration_us = start + musicUnitsUs(units + s.units) - e.start_us;
    e.freq_hz = s.freq_hz;
    e.background = s.background;
    frontend_.sound(e);
    units += s.units;
    if (!s.background) foreground_end = start + musicUnitsUs(units);
  }
  music_end_us_ = start + musicUnitsUs(units);
  if (foreground_end > now) waitFor(foreground_end, false, false);
}

float Console::randomUnit() {
  random_state_ = (random_state_ * 16598013u + 12820163u) & 0xFFFFFFu;
  return static_cast<float>(random_state_) / 16777216.0f;
}

}  // namespace woof
