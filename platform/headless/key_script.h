#pragma once
// The headless front end's key scripts: every character is one key press,
// except {...} tokens ({enter}, {f1}, {code 1}, {ext 15}, {wait 2.5},
// {polls 10}, {snap NAME}...).
// "{{" types "{"; a "}" on its own is an ordinary key. Line ends (CR, LF) are
// ignored so that a keys file can be laid out in lines; Enter is {enter}.
// Characters beyond ASCII type their console (code page 437) character.
//
// A recording (key_recorder.h) starts with {recording 1}, the version of its
// format, and carries the dog files the session read as
// {file NAME MODE LENGTH DATA} tokens, anywhere after that first one. A
// replay seeds a folder of its own with them before it plays
// (replay_folder.h).
//
// A script is read in pieces, never whole: a token is at most
// kMaxTokenChars characters long, and faults quote at most a few dozen
// characters of what they found. The reader (key_script_reader.cpp) finds
// the pieces; the grammar (key_script_grammar.h) says what each means, the
// rules (key_script_rules.h) which may follow which; the bytes come from a
// source (key_script_sources.cpp); key_script_writer.cpp writes tokens.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/frontend.h"

namespace woof {

// The longest token, braces included: room for a {file} token of a
// recording, far beyond any key, timing or snap.
constexpr std::size_t kMaxTokenChars = 4096;
// A {file} carries the first this many bytes of its file: more than the
// game reads of any dog file (a record, a journal, a password hash). The
// rest of a longer file is zeros in a replay.
constexpr std::size_t kMaxRecordedFileBytes = 1024;
// The most {file} tokens in one recording.
constexpr std::size_t kMaxRecordedFiles = 1000;
// The version of the recording format this game writes and replays.
constexpr int kRecordingVersion = 1;

// A file a recording carries, as the session first read it.
struct RecordedFile {
  std::string name;  // relative to the dogs' folder, as the game named it
  unsigned mode = 0600;  // permission bits
  uint64_t length = 0;   // the whole file's length
  std::string data;      // its first min(length, kMaxRecordedFileBytes) bytes
  bool operator==(const RecordedFile&) const = default;
};

struct ScriptItem {
  enum class Kind : uint8_t {
    Key,        // key: the press (Char, Extended or Modifier)
    Wait,       // wait_us: the next press comes exactly this long after the previous one
    Polls,      // polls: the next press comes once this many polls found the buffer empty
    Snap,       // name: write the screen and the state under this name
    Recording,  // version: the script is a recording of this format
    File,       // file: a dog file the recording carries
  };
  Kind kind = Kind::Key;
  KeyEvent key{};
  Micros wait_us = 0;
  uint64_t polls = 0;
  std::string name;
  int version = 0;
  RecordedFile file;
  std::size_t position = 0;  // 1-based character position in the script
};

// Where a fault is: character position (1-based, in characters), and line
// and column (1-based) for a script read from a file.
struct ScriptPlace {
  std::size_t position = 1;
  std::size_t line = 1;
  std::size_t column = 1;
  // `n` characters further on the same line.
  ScriptPlace plus(std::size_t n) const { return {position + n, line, column + n}; }
};

class ScriptError : public std::runtime_error {
 public:
  ScriptError(const ScriptPlace& place, const std::string& what)
      : std::runtime_error("key script, character " + std::to_string(place.position) + ": " + what),
        place_(place),
        detail_(what) {}
  std::size_t position() const { return place_.position; }
  std::size_t line() const { return place_.line; }
  std::size_t column() const { return place_.column; }
  // The fault without its position.
  const std::string& detail() const { return detail_; }

 private:
  ScriptPlace place_;
  std::string detail_;
};

// The bytes of a script, in pieces, as often as they are needed.
class ScriptSource {
 public:
  virtual ~ScriptSource() = default;
  // Up to `n` bytes into `buf`; 0 at the end. Throws std::runtime_error
  // saying why it cannot read.
  virtual std::size_t read(char* buf, std::size_t n) = 0;
  // Starts again from the first byte.
  virtual void rewind() = 0;
};

// A script held as text (the command line's --keys, tests).
std::unique_ptr<ScriptSource> textScriptSource(std::string text);
// A script in a file. A plain file is read again from its start; anything
// else (a pipe, a terminal, a device) is kept, as it is read the first time,
// in an unnamed temporary file that the second reading comes from. Throws
// std::runtime_error saying why the file cannot be opened.
std::unique_ptr<ScriptSource> fileScriptSource(const std::string& path);

// What reading a whole script found beside its steps.
struct ScriptSummary {
  int recording_version = 0;  // 0: not a recording
  std::vector<RecordedFile> files;
};

class ScriptRules;  // key_script_rules.h

// Reads a script one item at a time, as it plays: it keeps a piece of the
// text and where it got to, nothing per key.
class KeyScriptReader {
 public:
  explicit KeyScriptReader(std::unique_ptr<ScriptSource> source);
  explicit KeyScriptReader(std::string script);
  KeyScriptReader(KeyScriptReader&&) noexcept;
  KeyScriptReader& operator=(KeyScriptReader&&) noexcept;
  ~KeyScriptReader();

  // The next item; false at the end. Throws ScriptError at a fault.
  bool next(ScriptItem& out);
  // Reads the whole script and goes back to its start: throws ScriptError
  // at the first fault. Once it has passed, later calls only give the
  // summary again.
  const ScriptSummary& check();

 private:
  // Makes at least `n` bytes after the read offset available, as far as the
  // script has them; false when fewer are left.
  bool have(std::size_t n);
  char32_t nextChar();
  char peekByte() const { return buf_[at_]; }
  void restart();

  std::unique_ptr<ScriptSource> source_;
  std::string buf_;        // a piece of the script
  std::size_t at_ = 0;     // read offset in buf_
  bool source_done_ = false;
  ScriptPlace place_{0, 1, 0};  // of the last character read
  std::unique_ptr<ScriptRules> rules_;  // which item may come next
  bool checked_ = false;
  ScriptSummary summary_;
};

// Every item at once, for tools and tests. Throws as KeyScriptReader::next.
std::vector<ScriptItem> parseKeyScript(std::string_view script);

// The script text that presses `key` (its time aside): parseKeyScript gives
// the same key back for every key a front end can deliver.
std::string keyScriptToken(const KeyEvent& key);

// The {recording} and {file} tokens a recording carries.
std::string recordingToken();
std::string fileToken(const RecordedFile& file);

}  // namespace woof
