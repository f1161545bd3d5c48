#include "platform/terminal/narrow_char.h"

namespace woof {

NarrowChar narrowChar(char32_t c) {
  if (c >= 0x20 && c < 0x7f) return {0, static_cast<char>(c)};
  struct Line {
    char32_t from;
    char acs;
    char ascii;
  };
  // The line-drawing set, with what ncurses shows where a terminal has none.
  static constexpr Line kLines[] = {
      {U'─', 'q', '-'}, {U'━', 'q', '-'}, {U'═', 'q', '='}, {U'│', 'x', '|'}, {U'┃', 'x', '|'},
      {U'║', 'x', '|'}, {U'┌', 'l', '+'}, {U'┏', 'l', '+'}, {U'╔', 'l', '+'}, {U'╒', 'l', '+'},
      {U'╓', 'l', '+'}, {U'┐', 'k', '+'}, {U'┓', 'k', '+'}, {U'╗', 'k', '+'}, {U'╕', 'k', '+'},
      {U'╖', 'k', '+'}, {U'└', 'm', '+'}, {U'┗', 'm', '+'}, {U'╚', 'm', '+'}, {U'╘', 'm', '+'},
      {U'╙', 'm', '+'}, {U'┘', 'j', '+'}, {U'┛', 'j', '+'}, {U'╝', 'j', '+'}, {U'╛', 'j', '+'},
      {U'╜', 'j', '+'}, {U'├', 't', '+'}, {U'┣', 't', '+'}, {U'╠', 't', '+'}, {U'╞', 't', '+'},
      {U'╟', 't', '+'}, {U'┤', 'u', '+'}, {U'┫', 'u', '+'}, {U'╣', 'u', '+'}, {U'╡', 'u', '+'},
      {U'╢', 'u', '+'}, {U'┬', 'w', '+'}, {U'┳', 'w', '+'}, {U'╦', 'w', '+'}, {U'╤', 'w', '+'},
      {U'╥', 'w', '+'}, {U'┴', 'v', '+'}, {U'┻', 'v', '+'}, {U'╩', 'v', '+'}, {U'╧', 'v', '+'},
      {U'╨', 'v', '+'}, {U'┼', 'n', '+'}, {U'╋', 'n', '+'}, {U'╬', 'n', '+'}, {U'╪', 'n', '+'},
      {U'╫', 'n', '+'}, {U'░', 'a', '#'}, {U'▒', 'a', '#'}, {U'▓', 'a', '#'}, {U'█', '0', '#'},
      {U'·', '~', '.'}, {U'∙', '~', '.'}, {U'•', '~', 'o'},
      {U'°', 'f', '\''}, {U'±', 'g', '#'}, {U'≤', 'y', '<'}, {U'≥', 'z', '>'}, {U'π', '{', '*'},
      {U'≠', '|', '!'}, {U'£', '}', 'f'}, {U'◆', '`', '+'},
  };
  for (const Line& l : kLines)
    if (l.from == c) return {l.acs, l.ascii};
  // An eighth at a cell's edge: not the set's scan lines 1 and 9, which a
  // terminal on UTF-8 (tmux) shows as U+23BA and U+23BD, glyphs few fonts
  // have (blank cells where the dog's outline runs along a cell's edge).
  if (c == U'\u2594') return {'q', '-'};
  if (c == U'\u2581') return {0, '_'};
  // Accented Latin letters (code page 437 has many) as their plain letters.
  static constexpr char kLatin[] = "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYPsaaaaaaaceeeeiiiidnooooo/ouuuuypy";
  if (c >= 0xC0 && c <= 0xFF) return {0, kLatin[c - 0xC0]};
  struct Plain {
    char32_t from;
    char ascii;
  };
  static constexpr Plain kPlain[] = {
      {U'ƒ', 'f'}, {U'¢', 'c'}, {U'¥', 'Y'}, {U'ª', 'a'}, {U'º', 'o'}, {U'¿', '?'}, {U'¡', '!'},
      {U'«', '<'}, {U'»', '>'}, {U'←', '<'}, {U'→', '>'}, {U'↑', '^'}, {U'↓', 'v'}, {U'÷', '/'},
      {U'¬', '-'}, {U'½', '/'}, {U'¼', '/'}, {U'²', '2'}, {U'µ', 'u'}, {U'α', 'a'}, {U'ß', 's'},
      {U'Σ', 'E'}, {U'σ', 's'}, {U'τ', 't'}, {U'Ω', 'O'}, {U'δ', 'd'}, {U'∞', '8'}, {U'φ', 'o'},
      {U'ε', 'e'}, {U'Γ', 'r'}, {U'Φ', 'O'}, {U'Θ', 'O'}, {U'∩', 'n'}, {U'≡', '='}, {U'≈', '~'},
      {U'√', 'v'}, {U'ⁿ', 'n'}, {U'⌐', '-'}, {U'₧', 'P'}, {U'⌂', '^'},
  };
  for (const Plain& p : kPlain)
    if (p.from == c) return {0, p.ascii};
  return {};
}

}  // namespace woof
