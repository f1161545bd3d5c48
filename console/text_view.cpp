#include "console/text_view.h"

#include <algorithm>
#include <cctype>
#include <cwctype>

#include "console/cp437.h"
#include "console/utf8.h"

namespace woof {

namespace {

// Shades, blocks and box-drawing lines of the PC character set: pictures,
// not words.
bool isDrawing(uint8_t code) { return code >= 176 && code <= 223; }

bool isWordy(char32_t c) { return std::iswalnum(static_cast<wint_t>(c)) != 0; }

std::string utf8(const std::u32string& s) {
  std::string out;
  for (char32_t c : s) appendUtf8(out, c);
  return out;
}

// Cells [first, last] of a row (1-based columns) as characters, a drawing
// one as `drawing` (left out when 0).
std::u32string rowChars(const Console& c, int row, int first, int last, char32_t drawing = U' ') {
  std::u32string s;
  for (int col = first; col <= last; ++col) {
    const uint8_t code = c.cell(row, col).ch;
    if (code != 0 && isDrawing(code)) {
      if (drawing != 0) s += drawing;
    } else {
      s += code == 0 ? U' ' : cp437ToUnicode(code);
    }
  }
  return s;
}

bool isDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool isLetter(char32_t c) { return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z'); }
bool isKey(char32_t c) { return isDigit(c) || isLetter(c); }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// A choice's key on a line: "(1)", "(N)", or a question of two, "(Y/N)".
struct Mark {
  std::size_t at = 0, end = 0;  // the brackets
  char32_t key = 0;
  char32_t other = 0;  // a question's second key
};

std::vector<Mark> marksOf(const std::u32string& s) {
  std::vector<Mark> out;
  for (std::size_t i = 0; i + 2 < s.size(); ++i) {
    if (s[i] != U'(' || !isKey(s[i + 1])) continue;
    if (s[i + 2] == U')') out.push_back({i, i + 3, s[i + 1], 0});
    else if (i + 4 < s.size() && s[i + 2] == U'/' && isKey(s[i + 3]) && s[i + 4] == U')')
      out.push_back({i, i + 5, s[i + 1], s[i + 3]});
  }
  return out;
}

// What follows a choice's key, up to `to`, as the choice's name.
std::u32string labelOf(const std::u32string& s, std::size_t from, std::size_t to) {
  std::u32string out;
  std::size_t i = from;
  while (i < to && s[i] == U' ') ++i;
  while (i < to) {
    const char32_t ch = s[i];
    if (ch == U' ') {
      std::size_t j = i;
      while (j < to && s[j] == U' ') ++j;
      if (j == to) break;
      // A wide gap before words is another column; the shop's prices are a
      // column of the choice's own ("(2)Bones     $10"), and a padded name
      // goes on ("Rex     's Hair").
      if (j - i >= 2 && (isKey(s[j]) || s[j] == U'(')) break;
      out += U' ';
      i = j;
    } else if (ch == U'$' && i + 1 < to && isDigit(s[i + 1])) {
      // A price ends the choice, with its bracket when it has one ("($0)").
      std::size_t j = i + 1;
      while (j < to && isDigit(s[j])) ++j;
      if (j < to && s[j] == U')' && i > from && s[i - 1] == U'(') ++j;
      out.append(s, i, j - i);
      break;
    } else if (ch == U'(' && !(i + 1 < to && s[i + 1] == U'$')) {
      break;  // an aside: "(restarts program)"
    } else {
      out += ch;
      ++i;
    }
  }
  while (!out.empty() && out.back() == U' ') out.pop_back();
  return out;
}

// A line's choices, and whether it asks a question of two keys.
struct LineChoices {
  std::vector<Choice> choices;
  bool pair = false;
};

LineChoices lineChoices(const std::string& text, const std::u32string& cells) {
  LineChoices line;
  const auto keyText = [](char32_t k) { return std::string(1, static_cast<char>(k)); };
  const auto both = [&](char32_t a, char32_t b) {
    line.pair = true;
    line.choices.push_back({keyText(a), std::string(1, upper(static_cast<char>(a)))});
    line.choices.push_back({keyText(b), std::string(1, upper(static_cast<char>(b)))});
  };
  // "Y/N" on a line of its own.
  if (text.size() == 3 && isLetter(static_cast<unsigned char>(text[0])) && text[1] == '/' &&
      isLetter(static_cast<unsigned char>(text[2]))) {
    both(static_cast<unsigned char>(text[0]), static_cast<unsigned char>(text[2]));
    return line;
  }
  const std::vector<Mark> marks = marksOf(cells);
  for (std::size_t i = 0; i < marks.size(); ++i) {
    const Mark& m = marks[i];
    if (m.other != 0) {
      both(m.key, m.other);
      continue;
    }
    std::u32string label = labelOf(cells, m.end, i + 1 < marks.size() ? marks[i + 1].at : cells.size());
    // "(N)ew Game": the key begins the word.
    if (isLetter(m.key) && !label.empty() && label[0] >= U'a' && label[0] <= U'z') label.insert(0, 1, m.key);
    line.choices.push_back({keyText(m.key), label.empty() ? keyText(m.key) : utf8(label)});
  }
  return line;
}

// A row's characters as a line: decoration out, spaces made one. Empty
// when nothing but decoration is left.
std::string asLine(const std::u32string& raw) {
  std::u32string s;
  for (std::size_t i = 0; i < raw.size();) {
    std::size_t j = i;
    while (j < raw.size() && raw[j] == raw[i]) ++j;
    const bool sign = raw[i] != U' ' && !isWordy(raw[i]) && raw[i] != U'.' && raw[i] != U'!' &&
                      raw[i] != U'?';
    // A run of three or more of one sign is a rule or a frame ("..." is not).
    if (!(sign && j - i >= 3)) s.append(raw, i, j - i);
    else s += U' ';
    i = j;
  }
  std::u32string out;
  for (char32_t ch : s) {
    if (ch == U' ' && (out.empty() || out.back() == U' ')) continue;
    out += ch;
  }
  while (!out.empty() && out.back() == U' ') out.pop_back();
  if (std::none_of(out.begin(), out.end(), isWordy)) return {};
  // A frame's sides: "* Woofingtale + *".
  if (out.size() > 4 && out.front() == out.back() && !isWordy(out.front()) &&
      out[1] == U' ' && out[out.size() - 2] == U' ' && out.front() != U')' && out.front() != U'.')
    out = out.substr(2, out.size() - 4);
  return utf8(out);
}

// The typed text from (row, column) up to the cursor, as echoed.
std::string typedText(const Console& c, int row, int column) {
  std::u32string s;
  if (column > c.columns()) {
    ++row;
    column = 1;
  }
  for (; row <= c.cursorRow() && row <= c.rows(); ++row) {
    const int last = row == c.cursorRow() ? std::min(c.cursorColumn() - 1, c.columns()) : c.columns();
    for (int col = column; col <= last; ++col) s += cp437ToUnicode(c.cell(row, col).ch);
    column = 1;
  }
  return utf8(s);
}

// The rest of a row from `column`, trailing spaces dropped.
std::string restOfRow(const Console& c, int row, int column) {
  if (column > c.columns()) return {};
  std::u32string s;
  for (int col = column; col <= c.columns(); ++col) s += cp437ToUnicode(c.cell(row, col).ch);
  while (!s.empty() && s.back() == U' ') s.pop_back();
  return utf8(s);
}

std::size_t codePoints(std::string_view s) {
  return static_cast<std::size_t>(
      std::count_if(s.begin(), s.end(), [](char b) { return (static_cast<uint8_t>(b) & 0xC0) != 0x80; }));
}

// What turned `before` into `after`: characters taken off its end, then added.
void editsOf(const std::string& before, TypedLine& line) {
  std::size_t same = 0;
  while (same < before.size() && same < line.text.size() && before[same] == line.text[same]) ++same;
  while (same > 0 && (static_cast<uint8_t>(line.text[same]) & 0xC0) == 0x80) --same;
  line.removed = codePoints(std::string_view(before).substr(same));
  line.added = line.text.substr(same);
}

// Indices of `now` that a longest common subsequence with `before` leaves
// out: the lines that are new.
std::vector<bool> newLines(const std::vector<std::string>& before, const std::vector<std::string>& now) {
  const std::size_t n = before.size(), m = now.size();
  std::vector<std::vector<uint16_t>> common(n + 1, std::vector<uint16_t>(m + 1, 0));
  for (std::size_t i = n; i-- > 0;)
    for (std::size_t j = m; j-- > 0;)
      common[i][j] = before[i] == now[j] ? common[i + 1][j + 1] + 1
                                         : std::max(common[i + 1][j], common[i][j + 1]);
  std::vector<bool> fresh(m, true);
  for (std::size_t i = 0, j = 0; i < n && j < m;) {
    if (before[i] == now[j]) {
      fresh[j] = false;
      ++i;
      ++j;
    } else if (common[i + 1][j] >= common[i][j + 1]) {
      ++i;
    } else {
      ++j;
    }
  }
  return fresh;
}

}  // namespace

std::vector<TextView::Row> TextView::rows(const Console& c) {
  std::vector<Row> out;
  if (c.mode() == Mode::Graphics && !c.pictureWords().empty()) out.push_back({0, 0, c.pictureWords(), {}});
  const auto blank = [&c](int row, int col) { return c.cell(row, col).ch == ' ' || c.cell(row, col).ch == 0; };
  for (int row = 1; row <= c.rows(); ++row) {
    const int first = row;
    std::u32string raw = rowChars(c, row, 1, c.columns());
    // A word cut by the wrap goes on at the start of the next row.
    while (row < c.rows() && !blank(row, c.columns()) && !blank(row + 1, 1)) {
      ++row;
      raw += rowChars(c, row, 1, c.columns());
    }
    std::string line = asLine(raw);
    if (line.empty()) continue;
    std::u32string cells;
    for (int r = first; r <= row; ++r) cells += rowChars(c, r, 1, c.columns(), 0);
    out.push_back({first, row, std::move(line), std::move(cells)});
  }
  return out;
}

std::vector<std::string> TextView::lines(const Console& console) {
  std::vector<std::string> out;
  for (Row& r : rows(console)) out.push_back(std::move(r.text));
  return out;
}

std::vector<Choice> TextView::choices(const Console& console) { return choicesOf(rows(console)); }

std::vector<Choice> TextView::choicesOf(const std::vector<Row>& rows) {
  std::vector<LineChoices> lines;
  for (const Row& r : rows)
    if (r.row != 0) lines.push_back(lineChoices(r.text, r.cells));
  std::size_t last = lines.size();
  while (last > 0 && lines[last - 1].choices.empty()) --last;
  if (last == 0) return {};
  --last;
  const auto lower = [](const std::string& key) { return std::string(1, static_cast<char>(std::tolower(key[0]))); };
  const auto keysOf = [&](std::size_t from, std::size_t to) {
    std::vector<std::string> keys;
    for (std::size_t i = from; i <= to; ++i)
      for (const Choice& c : lines[i].choices) keys.push_back(lower(c.key));
    return keys;
  };
  const auto runFrom = [&](std::size_t at) {
    while (at > 0 && !lines[at - 1].choices.empty() && !lines[at - 1].pair) --at;
    return at;
  };
  std::size_t first = last;
  if (!lines[last].pair) {
    first = runFrom(last);
    // A heading inside the menu (the shop's "Other"): one line without
    // choices, the menu's keys going on across it, none named again.
    while (first >= 2 && lines[first - 1].choices.empty() && !lines[first - 2].choices.empty() &&
           !lines[first - 2].pair) {
      const std::size_t top = runFrom(first - 2);
      const std::vector<std::string> above = keysOf(top, first - 2), below = keysOf(first, last);
      if (std::any_of(above.begin(), above.end(),
                      [&](const std::string& k) { return std::find(below.begin(), below.end(), k) != below.end(); }))
        break;
      first = top;
    }
  }
  std::vector<Choice> found;
  for (std::size_t i = first; i <= last; ++i) {
    for (const Choice& c : lines[i].choices) {
      auto same = std::find_if(found.begin(), found.end(), [&](const Choice& f) { return lower(f.key) == lower(c.key); });
      if (same != found.end()) same->label = c.label;
      else found.push_back(c);
    }
  }
  std::stable_partition(found.begin(), found.end(), [](const Choice& c) { return isDigit(static_cast<unsigned char>(c.key[0])); });
  const auto digits = std::find_if(found.begin(), found.end(), [](const Choice& c) { return !isDigit(static_cast<unsigned char>(c.key[0])); });
  std::sort(found.begin(), digits, [](const Choice& a, const Choice& b) { return a.key < b.key; });
  return found;
}

std::string TextView::optionOf(const std::vector<Choice>& choices, const std::string& key) {
  // One printable key: an extended key's two bytes choose nothing named.
  if (key.size() != 1 || key[0] < '!' || key[0] > '~') return {};
  const char k = upper(key[0]);
  for (const Choice& c : choices)
    if (upper(c.key[0]) == k) return c.label;
  return std::string(1, k);
}

TextUpdate TextView::update(const Console& c) {
  TextUpdate u;
  if (seen_ && c.keysAnswered() != answered_) {
    std::string option = optionOf(last_choices_, c.lastAnswer());
    if (!option.empty()) u.answered = std::move(option);
  }
  const std::vector<Row> now = rows(c);
  std::vector<std::string> keys;
  keys.reserve(now.size());
  for (const Row& r : now) keys.push_back(r.text);

  const bool same_screen = seen_ && c.mode() == mode_ && c.columns() == columns_ && c.rows() == height_;
  const bool cleared = !same_screen || c.clears() != clears_;
  // A screen drawn again after a clear is the same screen when it begins
  // the same; the picture's description is no heading, so then its first
  // row counts too (the dog's screen after the wizard's picture is new).
  const auto heading = [](const std::vector<std::string>& lines, bool picture) {
    const std::size_t n = std::min<std::size_t>(lines.size(), picture ? 2 : 1);
    return std::vector<std::string>(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(n));
  };
  const bool picture = !now.empty() && now.front().row == 0;
  u.fresh = !same_screen ||
            (cleared && (keys.empty() || heading(keys, picture) != heading(last_, picture)));

  // Where the line typed at the last look stands now.
  int old_row = 0;
  if (typing_ && !cleared) old_row = c.rowSince(typing_row_, typing_scrolls_);

  const Console::TypingAt at = c.typingAt();
  int first_typed_row = 0, last_typed_row = -1;
  if (at.row != 0) {
    TypedLine t;
    const std::u32string before = rowChars(c, at.row, 1, std::min(at.column - 1, c.columns()));
    t.prompt = asLine(before);
    if (!t.prompt.empty() && before.back() == U' ') t.prompt += ' ';
    t.text = typedText(c, at.row, at.column);
    const bool same_line = typing_ && old_row == at.row && typing_column_ == at.column;
    t.began = !same_line;
    if (same_line) editsOf(typing_->text, t);
    else t.added = t.text;
    first_typed_row = at.row;
    last_typed_row = std::max(at.row, std::min(c.cursorRow(), c.rows()));
    u.typing = std::move(t);
  }
  int ended_row = 0;
  if (typing_ && !(u.typing && !u.typing->began)) {
    TypedLine t = *typing_;
    t.began = false;
    t.ended = true;
    t.removed = 0;
    t.added.clear();
    if (old_row >= 1) {
      const int row = typing_column_ > c.columns() ? old_row + 1 : old_row;
      if (row <= c.rows()) {
        t.text = restOfRow(c, row, typing_column_ > c.columns() ? 1 : typing_column_);
        editsOf(typing_->text, t);
        ended_row = old_row;
      }
    }
    u.ended = std::move(t);
  }

  const std::vector<bool> is_new = u.fresh ? std::vector<bool>(now.size(), true) : newLines(last_, keys);
  for (std::size_t i = 0; i < now.size(); ++i) {
    const Row& r = now[i];
    if (r.row != 0 && r.row <= last_typed_row && r.last >= first_typed_row) continue;
    const bool news = is_new[i] && !(r.row != 0 && r.row <= ended_row && r.last >= ended_row);
    u.screen.push_back(now[i].text);
    u.changed.push_back(news);
    if (news) u.lines.push_back(now[i].text);
  }

  seen_ = true;
  version_ = c.version();
  answered_ = c.keysAnswered();
  mode_ = c.mode();
  columns_ = c.columns();
  height_ = c.rows();
  clears_ = c.clears();
  last_ = std::move(keys);
  last_choices_ = choicesOf(now);
  typing_ = u.typing;
  typing_row_ = at.row;
  typing_column_ = at.column;
  typing_scrolls_ = c.scrolls();
  return u;
}

}  // namespace woof
