#pragma once
// The PC-style console every screen draws and reads through: text and
// graphics modes, printing and number forms, keys, line input, pauses, beeps,
// music strings and the game's random numbers. Deterministic: all time and
// input come from the Frontend it is given.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "console/codes.h"
#include "console/frontend.h"
#include "console/game_error.h"

namespace woof {

enum class Form : uint8_t {
  LineBreak,  // the cursor goes to column 1 of the next line
  Semicolon,  // the cursor stays just after the item
  Comma,      // the cursor moves on to the next 14-column print zone
};

enum class Mode : uint8_t { Text, Graphics };

struct Cell {
  uint8_t ch = ' ';
  uint8_t colour = colourCode(Colour::LightGrey);  // text mode: 0-31; graphics mode: palette index
};

// One value given to printFormatted: an integer, a real, or a text (which a
// numeric field refuses with error 13).
using FormatValue = std::variant<int16_t, float, std::string>;

// Settings of playTune, kept from one call to the next.
struct MusicSettings {
  bool background = false;
  int tempo = 120;  // quarter notes per minute, 32-255
  int octave = 4;   // 0-6
  int length = 4;   // default note length, 1-64
  int sounding = 7;  // eighths of a note that sound: 8 legato, 7 normal, 6 staccato
};

// Where line input puts the next typed character (1-based), while a line is
// read; the front ends draw the blinking cursor there.
struct LineCursor {
  int row = 0;
  int column = 0;
};

class Console {
 public:
  static constexpr int kPixelWidth = 320;
  static constexpr int kPixelHeight = 200;
  static constexpr int kMaxColumns = 80;
  static constexpr int kMaxRows = 50;
  static constexpr uint32_t kRandomSeed = 327680;
  // The text mode's cursor blinks with the display's frames: 8 frames lit,
  // 8 dark, at 70 frames a second. Its phase runs on the game clock.
  static constexpr Micros kCursorPhaseUs = 8 * 1000000 / 70;

  explicit Console(Frontend& frontend);

  // Screen modes and sizes.
  void setTextScreen();
  void setTextScreen(int columns, int rows);
  void setGraphicsScreen();
  void clearScreen();
  void setColour(int k);
  void setColour(Colour k) { setColour(colourCode(k)); }
  void moveCursor(int row, int col);
  void moveCursor(int row);

  // Printing.
  void printText(std::string_view text, Form form);
  void printNumber(int16_t value, Form form);
  void printNumber(float value, Form form);
  void printFormatted(std::string_view pattern, const std::vector<FormatValue>& values,
                      Form form);

  // Keyboard and time.
  std::string pollKey();
  // Passes up to `max` pollKey calls that would find nothing, exactly as if
  // they had been made (see Frontend::passIdlePolls); returns how many.
  // Every wait for a key calls it before each pollKey.
  uint64_t skipIdlePolls(uint64_t max);
  // `mask` non-zero echoes every typed character as that character, and
  // wipes every copy of the line the console made; the caller wipes the
  // text it is given.
  std::string readLine(std::string_view prompt, char mask = 0);
  void pause(int seconds);
  // Shows the screen and lets `us` of game time pass; keys pressed meanwhile
  // stay buffered.
  void delay(Micros us);

  // Sound.
  void beep();
  void playTune(std::string_view music);

  float randomUnit();

  // Drawing on the graphics screen (none moves the cursor or the colour).
  void drawCircle(int x, int y, float r, int colour);
  void drawCircle(int x, int y, float r, int colour, float start, float end);
  void floodFill(int x, int y, int colour);
  void drawBox(int x1, int y1, int x2, int y2, int colour);

  // State, for front ends, pictures and tests.
  Mode mode() const { return mode_; }
  int columns() const { return columns_; }
  int rows() const { return rows_; }
  int cursorRow() const { return cursor_row_; }
  int cursorColumn() const { return cursor_column_; }
  int textColour() const { return text_colour_; }
  const Cell& cell(int row, int col) const {  // 1-based
    return grid_[(row - 1) * kMaxColumns + (col - 1)];
  }
  uint8_t pixel(int x, int y) const { return pixels_[y * kPixelWidth + x]; }
  void setPixel(int x, int y, int colour);  // ignores points off the screen
  uint32_t randomState() const { return random_state_; }
  const MusicSettings& musicSettings() const { return music_; }
  // When queued background music ends (game clock); in the past when none.
  Micros musicEndUs() const { return music_end_us_; }
  std::size_t pendingKeys() const { return keys_.size(); }
  // The keys pollKey has handed to the game (a menu's or a question's
  // answers, which the screen never echoes), and the last of them.
  uint64_t keysAnswered() const { return keys_answered_; }
  const std::string& lastAnswer() const { return last_answer_; }
  // The cursor while readLine waits for keys; none at any other time.
  std::optional<LineCursor> lineCursor() const;
  // Whether the cursor shows at game time `now`: a line is read and the
  // blink is in its lit half.
  bool lineCursorLit(Micros now) const;
  // When the cursor next lights or goes dark after `now`; kForever when no
  // line is read.
  Micros nextCursorBlinkUs(Micros now) const;
  // Grows with every visible change, so a front end can skip redraws.
  uint64_t version() const { return version_; }

  // What a front end asks before it closes at the player's word: what
  // leaving now would lose, in the game's own words ("": nothing), and
  // whether the game can save it now. The game says how to learn it and how
  // to save; the console keeps only the question.
  struct LeaveQuestion {
    std::string loses;
    bool can_save = false;
  };
  void setLeaveQuestion(std::function<LeaveQuestion()> ask, std::function<std::string()> save) {
    leave_question_ = std::move(ask);
    save_before_leaving_ = std::move(save);
  }
  LeaveQuestion leaveQuestion() const { return leave_question_ ? leave_question_() : LeaveQuestion{}; }
  // Saves what leaving would lose: "" once saved, else why it could not be.
  std::string saveBeforeLeaving() const {
    return save_before_leaving_ ? save_before_leaving_() : std::string("nothing can be saved now");
  }
  // Grows with every clearing of the screen (a mode or size change too).
  uint64_t clears() const { return clears_; }
  // Grows with every line the scrolling area moves up.
  uint64_t scrolls() const { return scrolls_; }
  // Where `row`, as the screen stood when scrolls() was `scrolls_then`,
  // stands now: a row of the scrolling area moves up with every scroll
  // since (to 0 or less once gone off the top); the last row stays.
  int rowSince(int row, uint64_t scrolls_then) const {
    return row <= rows_ - 1 ? row - static_cast<int>(scrolls_ - scrolls_then) : row;
  }

  // The picture in words, for those who cannot see it: set by whoever draws
  // it, gone with the picture (a clear or a change of mode).
  void describePicture(std::string words);
  const std::string& pictureWords() const { return picture_words_; }

  // Where the line readLine is reading begins (just after its prompt), as
  // the screen stands now; row 0 when no line is being read.
  struct TypingAt {
    int row = 0;
    int column = 0;
  };
  TypingAt typingAt() const;

 private:
  // Moves waiting key events from the front end into the key buffer.
  void drainEvents();
  // As drainEvents; true when an event of any kind pressed at `since` or
  // later was among them.
  bool takeEvents(Micros since);
  // The oldest buffered key, waiting for typed input when there is none.
  // `secret` wipes its place in the key buffer.
  KeyEvent waitForKey(bool secret);
  // Shows the screen, then waits (see Frontend::waitUntil).
  void waitFor(Micros deadline_us, bool until_key, bool ready);
  void printItem(std::string_view item, Form form, bool fit_check);
  void applyForm(Form form);
  // Blanks grid rows first..last (1-based) in the current colour.
  void clearRows(int first, int last);
  void lineBreak();
  void scrollUp();
  void putChar(uint8_t ch);
  // Draws the glyph of the grid cell into the picture (graphics mode).
  void paintCell(int row, int col);
  void touch() { ++version_; }

  Frontend& frontend_;
  Mode mode_ = Mode::Text;
  int columns_ = 80;
  int rows_ = 25;
  int cursor_row_ = 1;
  int cursor_column_ = 1;
  int text_colour_ = colourCode(Colour::LightGrey);
  std::array<Cell, kMaxColumns * kMaxRows> grid_{};
  std::array<uint8_t, kPixelWidth * kPixelHeight> pixels_{};
  std::deque<KeyEvent> keys_;  // Char and Extended presses only
  uint32_t random_state_ = kRandomSeed;
  MusicSettings music_{};
  Micros music_end_us_ = 0;
  uint64_t version_ = 0;
  uint64_t keys_answered_ = 0;
  std::string last_answer_;
  std::function<LeaveQuestion()> leave_question_;
  std::function<std::string()> save_before_leaving_;
  uint64_t scrolls_ = 0;  // lets readLine find its echo after a scroll
  uint64_t clears_ = 0;
  std::string picture_words_;
  // The start of the line being read and the scroll count then; row 0 when
  // readLine is not waiting for keys (and the cursor is not shown).
  int typing_row_ = 0;
  int typing_column_ = 0;
  uint64_t typing_scrolls_ = 0;
};

}  // namespace woof
