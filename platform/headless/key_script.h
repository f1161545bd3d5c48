#pragma once
// The headless front end's key scripts: every character is one key press,
// except {...} tokens ({enter}, {f1}, {code 1}, {ext 15}, {wait 2.5},
// {polls 10}, {snap NAME}...).
// "{{" types "{"; a "}" on its own is an ordinary key. Line ends (CR, LF) are
// ignored so that a keys file can be laid out in lines; Enter is {enter}.
// Characters beyond ASCII type their console (code page 437) character.
#include <cstdint>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/frontend.h"

namespace woof {

struct ScriptItem {
  enum class Kind : uint8_t {
    Key,    // key: the press (Char, Extended or Modifier)
    Wait,   // wait_us: the next press comes exactly this long after the previous one
    Polls,  // polls: the next press comes once this many polls found the buffer empty
    Snap,   // name: write the screen and the state under this name
  };
  Kind kind = Kind::Key;
  KeyEvent key{};
  Micros wait_us = 0;
  uint64_t polls = 0;
  std::string name;
  std::size_t position = 0;  // 1-based character position in the script
};

class ScriptError : public std::runtime_error {
 public:
  ScriptError(std::size_t position, const std::string& what)
      : std::runtime_error("key script, character " + std::to_string(position) + ": " + what),
        position_(position),
        detail_(what) {}
  std::size_t position() const { return position_; }
  // The fault without its position.
  const std::string& detail() const { return detail_; }

 private:
  std::size_t position_;
  std::string detail_;
};

// Reads a script one item at a time, as it plays: it keeps the text and
// where it got to, nothing per key.
class KeyScriptReader {
 public:
  explicit KeyScriptReader(std::string script);
  // The next item; false at the end. Throws ScriptError at a fault.
  bool next(ScriptItem& out);
  // Reads the whole script and goes back to its start: throws ScriptError
  // at the first fault.
  void check();
  const std::string& text() const { return text_; }

 private:
  std::string text_;
  std::size_t offset_ = 0;    // bytes read
  std::size_t position_ = 0;  // characters read
  bool last_timing_ = false;
  std::set<std::string> snap_names_;
};

// Every item at once, for tools and tests. Throws as checkKeyScript.
std::vector<ScriptItem> parseKeyScript(std::string_view script);

// The script text that presses `key` (its time aside): parseKeyScript gives
// the same key back for every key a front end can deliver.
std::string keyScriptToken(const KeyEvent& key);

}  // namespace woof
