#pragma once
// The console as a listener or a braille reader takes it: the screen's text
// as lines, and from one look to the next only what is new. The page's
// screen-reader text, the large-text view and the terminal's line mode all
// read the screen through this, so they say the same things.
//
// A line is a row with text (with the rows its text runs on into when it
// fills the row to its last column), its runs of spaces made one, box and block
// characters and runs of three or more of the same sign (a frame of "*")
// left out. On the graphics screen the picture's description
// (Console::pictureWords) comes first.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"

namespace woof {

// The line readLine is reading, as the screen shows it.
struct TypedLine {
  // The prompt's text on the line's first row, as a line, with one space
  // after it when it ends in one.
  std::string prompt;
  std::string text;    // what is typed so far, as echoed (a password's "*")
  bool began = false;  // the prompt is new since the last look
  bool ended = false;  // Enter ended it since the last look: `text` is all of it
  // Since the last look: how many characters were taken back (Backspace),
  // then which were typed. `text` ends with `added`.
  std::size_t removed = 0;
  std::string added;
};

struct TextUpdate {
  // A new screen: `lines` is the whole of it. Otherwise `lines` holds the
  // lines that are new or changed, top to bottom.
  bool fresh = false;
  std::vector<std::string> lines;
  // The whole screen now, the typed line left out, and for each of its
  // lines whether it is among `lines`: for a view that keeps the lines it
  // has and puts in only the new ones.
  std::vector<std::string> screen;
  std::vector<bool> changed;
  // A typed line that ended since the last look; comes before `lines`.
  std::optional<TypedLine> ended;
  // The line being typed now; comes after `lines`.
  std::optional<TypedLine> typing;
  // The choice a single key made since the last look, as the screen it
  // answered named it ("New Game" for N at "(N)ew Game", "Food" for 1 at
  // "(1)Food", else the key: "M" at "(M/F)"); comes first. No screen shows
  // it: the listener would otherwise never hear what was chosen.
  std::optional<std::string> answered;

  bool empty() const { return !fresh && lines.empty() && !ended && !typing && !answered; }
};

class TextView {
 public:
  // The screen's lines as they stand, with the line being typed among them.
  static std::vector<std::string> lines(const Console& console);

  // What changed since the last call (the first call: the whole screen).
  // Cheap when nothing did: compare Console::version() first if called
  // at every poll.
  TextUpdate update(const Console& console);

  // The console changed since the last update.
  bool stale(const Console& console) const {
    return !seen_ || console.version() != version_ || console.keysAnswered() != answered_;
  }

  // The option `key` chooses among `lines` (see TextUpdate::answered).
  static std::string optionOf(const std::vector<std::string>& lines, const std::string& key);

 private:
  // A line and the rows it stands on (0: the picture's description).
  struct Row {
    int row = 0;
    int last = 0;
    std::string text;
  };
  static std::vector<Row> rows(const Console& console);

  bool seen_ = false;
  uint64_t version_ = 0;
  uint64_t answered_ = 0;
  Mode mode_ = Mode::Text;
  int columns_ = 0;
  int height_ = 0;
  uint64_t clears_ = 0;
  std::vector<std::string> last_;  // the lines of the last look
  // The line being typed at the last look, where it was then.
  std::optional<TypedLine> typing_;
  int typing_row_ = 0;
  int typing_column_ = 0;
  uint64_t typing_scrolls_ = 0;
};

}  // namespace woof
