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

// A choice the screen offers: the key that makes it, as the screen shows
// it, and what the screen calls it.
struct Choice {
  std::string key;    // "N", "1", "y"
  std::string label;  // "New Game", "Treats $50", "Y"
  bool operator==(const Choice&) const = default;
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
  // answered named it (TextView::optionOf); comes first. No screen shows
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

  // The choices the screen offers now, read from its rows as they stand,
  // their column spacing kept, so that they follow every screen without a
  // list of menus: "(1)Food" is the key 1 for "Food", "(N)ew Game" the key
  // N for "New Game", "(Y/N)" (or a line that is just "Y/N") a question of
  // two keys. A label ends at the next choice, at a wide gap before another
  // column's words ("(8)Leave          Ball     : 1"), after a price
  // ("(3)Treats    $50" is "Treats $50") and at an aside in brackets
  // ("(4)Don't Quit(go back to game)"), a price in brackets staying
  // ("Leave($0)").
  //
  // A screen may still show the questions answered before the one it asks
  // now: the menu is the last run of lines with choices, across a heading
  // line (the shop's "Other") when none of its keys is named again; a key
  // named again further down means its latest choice ("(1)Black" below
  // "(1)Westie"), and a question of two keys at the end of the run stands
  // alone. Number keys come in their order, then letters as the screen
  // shows them.
  static std::vector<Choice> choices(const Console& console);

  // What `key` chooses among `choices`: its label, else the key itself in
  // capitals ("9" where there is no (9), "M" at "(M/F)"); empty for a key
  // that names nothing (Enter, an extended key).
  static std::string optionOf(const std::vector<Choice>& choices, const std::string& key);

 private:
  // A line and the rows it stands on (0: the picture's description).
  struct Row {
    int row = 0;
    int last = 0;
    std::string text;
    std::u32string cells;  // the row's characters, spacing kept, drawing left out
  };
  static std::vector<Row> rows(const Console& console);
  static std::vector<Choice> choicesOf(const std::vector<Row>& rows);

  bool seen_ = false;
  uint64_t version_ = 0;
  uint64_t answered_ = 0;
  Mode mode_ = Mode::Text;
  int columns_ = 0;
  int height_ = 0;
  uint64_t clears_ = 0;
  std::vector<std::string> last_;  // the lines of the last look
  std::vector<Choice> last_choices_;  // and the choices they offered
  // The line being typed at the last look, where it was then.
  std::optional<TypedLine> typing_;
  int typing_row_ = 0;
  int typing_column_ = 0;
  uint64_t typing_scrolls_ = 0;
};

}  // namespace woof
