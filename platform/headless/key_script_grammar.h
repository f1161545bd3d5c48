#pragma once
// The grammar of a key script's pieces (key_script.h): the keys tokens name,
// a token's body and its arguments, a typed character as a key, and the way
// a fault quotes what it found. Text in, items or a ScriptError out: the
// reader (key_script_reader.cpp) only finds the pieces.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/headless/key_script.h"

namespace woof {

struct NamedKey {
  std::string_view name;
  KeyEvent::Kind kind;
  uint8_t code;
};
// Every key a token names ({enter}, {f1}, {shift}...).
std::span<const NamedKey> namedKeys();

// Each snap's name is kept to find a second snap of the same name.
inline constexpr std::size_t kMaxSnaps = 100000;

// At most a few dozen characters of `s`, cut between characters, with "..."
// where it was cut: a message stays short whatever the script holds.
std::string cut(std::string_view s);
// The same in double quotes.
std::string quoted(std::string_view s);

// The character at the start of `s` and its length in bytes; 0 when `s`
// does not start with a well-formed one: a script refuses what could be
// read as another character (an overlong "/", a surrogate).
std::size_t readChar(std::string_view s, char32_t& c);

// The console character a typed Unicode character stands for.
uint8_t toConsoleCode(char32_t c, const ScriptPlace& place);

// Bytes a file name keeps as they are in a {file} token; every other one is
// written %XX, so that a name never holds a space, a brace or a line end.
bool plainNameByte(unsigned char c);

// Parses the inside of a {...} token whose "{" is at `place`. A fault in
// an argument is placed at the argument.
ScriptItem parseToken(std::string_view body, const ScriptPlace& place);

}  // namespace woof
