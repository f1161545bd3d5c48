#include "console/text_view.h"

#include <algorithm>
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

// Cells [first, last] of a row (1-based columns) as characters.
std::u32string rowChars(const Console& c, int row, int first, int last) {
  std::u32string s;
  for (int col = first; col <= last; ++col) {
    const uint8_t code = c.cell(row, col).ch;
    s += (code == 0 || isDrawing(code)) ? U' ' : cp437ToUnicode(code);
  }
  return s;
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
  if (c.mode() == Mode::Graphics && !c.pictureWords().empty()) out.push_back({0, 0, c.pictureWords()});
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
    if (!line.empty()) out.push_back({first, row, std::move(line)});
  }
  return out;
}

std::vector<std::string> TextView::lines(const Console& console) {
  std::vector<std::string> out;
  for (Row& r : rows(console)) out.push_back(std::move(r.text));
  return out;
}

std::string TextView::optionOf(const std::vector<std::string>& lines, const std::string& key) {
  // One printable key: an extended key's two bytes choose nothing named.
  if (key.size() != 1 || key[0] < '!' || key[0] > '~') return {};
  const auto upper = [](char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; };
  const char k = upper(key[0]);
  // A screen may still show the questions answered before the one it asks:
  // the key's option is the one named furthest down ("(1)Black" below
  // "(1)Westie").
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
    const std::string& line = *it;
    for (std::size_t at = line.find('('); at != std::string::npos; at = line.find('(', at + 1)) {
      if (at + 2 >= line.size() || line[at + 2] != ')' || upper(line[at + 1]) != k) continue;
      std::size_t end = line.find('(', at + 3);
      std::string rest = line.substr(at + 3, end == std::string::npos ? std::string::npos : end - at - 3);
      while (!rest.empty() && rest.back() == ' ') rest.pop_back();
      if (rest.empty()) break;
      // "(N)ew": the letter begins the word.
      const bool word_goes_on = rest[0] >= 'a' && rest[0] <= 'z';
      return word_goes_on ? std::string(1, line[at + 1]) + rest : rest;
    }
  }
  return std::string(1, upper(key[0]));
}

TextUpdate TextView::update(const Console& c) {
  TextUpdate u;
  if (seen_ && c.keysAnswered() != answered_) {
    std::string option = optionOf(last_, c.lastAnswer());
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
  typing_ = u.typing;
  typing_row_ = at.row;
  typing_column_ = at.column;
  typing_scrolls_ = c.scrolls();
  return u;
}

}  // namespace woof
