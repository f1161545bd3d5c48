#pragma once
// What a terminal whose locale is not UTF-8 can show.

namespace woof {

// How a terminal whose locale is not UTF-8 shows a character: `acs`, the
// letter of the terminal's line-drawing set (the VT100's, as terminfo's
// acsc names them: 'q' a line across, 'l' a top left corner, 'a' a shade)
// when there is one for it, else the ASCII character `ascii`: itself, a
// plain letter for an accented one, '?' for anything else.
struct NarrowChar {
  char acs = 0;
  char ascii = '?';
  bool operator==(const NarrowChar&) const = default;
};
NarrowChar narrowChar(char32_t c);

}  // namespace woof
