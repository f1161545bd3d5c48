/*
 * Finds where a token ends, counts its characters and checks each item against the ones before it.
 * The reader calls findTokenEnd and tokenChars on the raw text, then passes the finished item to
 * admit, in script order. What admit accepts depends on what its object has already seen, so a
 * reader that goes back to the start needs a new one.
 */
#include "platform/headless/key_script_rules.h"

#include "platform/headless/key_script_grammar.h"

namespace woof {

TokenEnd findTokenEnd(std::string_view rest, std::size_t most) {
  // A line end or another "{" before the "}" also stops the search, so a forgotten "}" does not
  // swallow the next token.
  const std::size_t end = rest.substr(0, most).find_first_of("}\r\n{");
  // The caller must load up to `most` bytes first: a shorter `rest` is taken to mean that the
  // script ended.
  if (end == std::string_view::npos) return {rest.size() >= most ? TokenEnd::TooLong : TokenEnd::Unclosed};
  return {rest[end] == '}' ? TokenEnd::Closed : TokenEnd::Unclosed, end};
}

std::size_t tokenChars(std::string_view body, const ScriptPlace& place) {
  std::size_t chars = 1;  // the "{"
  for (std::size_t i = 0; i < body.size(); ++chars) {
    char32_t c = 0;
    const std::size_t len = readChar(body.substr(i), c);
    if (len == 0) throw ScriptError(place.plus(chars), "not valid UTF-8");
    i += len;
  }
  // Both braces count, so "f1" gives 4.
  return chars + 1;  // the "}"
}

bool isTiming(const ScriptItem& item) {
  return item.kind == ScriptItem::Kind::Wait || item.kind == ScriptItem::Kind::Polls;
}

void ScriptRules::admit(const ScriptItem& item, const ScriptPlace& place) {
  if (item.kind == ScriptItem::Kind::Snap) {
    if (snap_names_.size() >= kMaxSnaps)
      throw ScriptError(place, "more than " + std::to_string(kMaxSnaps) + " snaps");
    if (!snap_names_.insert(item.name).second)
      throw ScriptError(place, "a second snap named \"" + item.name + "\"");
  }
  if (item.kind == ScriptItem::Kind::Recording) {
    // Any admitted item sets any_item_, so this refuses both a late {recording} and a second one.
    if (any_item_) throw ScriptError(place, "{recording} comes first in a script, once");
    recording_ = true;
  }
  if (item.kind == ScriptItem::Kind::File) {
    if (!recording_)
      throw ScriptError(place, "{file} belongs in a recording, which starts with " + recordingToken());
    if (file_names_.size() >= kMaxRecordedFiles)
      throw ScriptError(place, "more than " + std::to_string(kMaxRecordedFiles) + " files");
    if (!file_names_.insert(item.file.name).second)
      throw ScriptError(place, "a second {file} " + quoted(item.file.name));
  }
  // {wait 1}{file ...}{polls 2} is refused as well, because a {file} leaves last_timing_ as it
  // was.
  if (isTiming(item) && last_timing_)
    throw ScriptError(place, "two timings in a row; put a key or a snap between them");
  any_item_ = true;
  // A recording's own tokens stand outside the steps: a timing before one
  // still times the key after it.
  if (item.kind != ScriptItem::Kind::Recording && item.kind != ScriptItem::Kind::File)
    last_timing_ = isTiming(item);
}

}  // namespace woof
