/*
 * Turns window settings into a few lines of text and back. The first line that is neither blank
 * nor a comment must hold the magic word and a format number; the settings follow, one to a line,
 * in any order and each at most once. Reading is all or nothing: the first fault ends it with a
 * problem and keep_file set, and no half-read settings get out. A setting the file leaves out
 * keeps its default from WindowSettings.
 */
#include "platform/common/window_settings.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/version.h"

namespace woof {

namespace {

// The first line of every settings file; the number is the format's.
constexpr std::string_view kMagic = "woofingtale-window";
constexpr int kFormat = 1;

// Splits at runs of spaces and tabs, so indented lines and trailing blanks read the same. The
// views point into the caller's text and are good only as long as it is.
std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    std::size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
    if (j > i) out.push_back(line.substr(i, j - i));
    i = j;
  }
  return out;
}

// The whole word must be a decimal number within `low` to `high`: "640px" stops short of the end,
// "+5" does not parse and a number too big for int sets `ec`. On failure `out` keeps its old
// value.
bool number(std::string_view word, int low, int high, int& out) {
  int value = 0;
  const char* end = word.data() + word.size();
  const auto [ptr, ec] = std::from_chars(word.data(), end, value);
  if (ec != std::errc{} || ptr != end || value < low || value > high) return false;
  out = value;
  return true;
}

}  // namespace

WindowSettingsRead ignoredWindowSettings(std::string problem) {
  WindowSettingsRead r;
  r.problem = std::move(problem);
  // Tells the caller that the file exists but must not be written over; `settings` stays empty.
  r.keep_file = true;
  return r;
}

std::string formatWindowSettings(const WindowSettings& s) {
  std::string out =
      "# The window of " + std::string(kProgramName) + ", as it was when the game last ended.\n";
  out += std::string(kMagic) + " " + std::to_string(kFormat) + "\n";
  // A size of 0 means none is known. The line is left out, as parseWindowSettings would refuse the
  // whole file over a size of 0.
  if (s.width > 0 && s.height > 0)
    out += "size " + std::to_string(s.width) + " " + std::to_string(s.height) + "\n";
  if (s.has_position) out += "position " + std::to_string(s.x) + " " + std::to_string(s.y) + "\n";
  out += std::string("fullscreen ") + (s.fullscreen ? "yes" : "no") + "\n";
  out += std::string("sound ") + (s.muted ? "off" : "on") + "\n";
  // Only when off, so that a file of the default stays one that earlier
  // versions read.
  if (s.notices_off) out += "notices off\n";
  else out += "# notices off: no desktop notice when the dog needs you and the window is elsewhere\n";
  return out;
}

WindowSettingsRead parseWindowSettings(std::string_view text) {
  if (text.find('\0') != std::string_view::npos) return ignoredWindowSettings("it is not a text file");
  WindowSettings s;
  bool header = false, size = false, fullscreen = false, sound = false, notices = false;
  int line_number = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // The last line may lack its newline; `start` then goes one past the end of the text, which
    // ends the loop.
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++line_number;
    // Takes off the carriage return of a file saved with Windows line ends, which would otherwise
    // stick to the last word.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const auto w = words(line);
    // Skipped lines still count in line_number, so messages give the line as an editor shows it.
    // Comments are allowed before the header because formatWindowSettings writes one there.
    if (w.empty() || w[0].starts_with("#")) continue;
    const std::string at = "line " + std::to_string(line_number) + ": ";
    if (!header) {
      int format = 0;
      // The format may be anything up to INT_MAX, so that a higher one, such as 2, gets past this
      // check and is reported below as a newer version's.
      if (w[0] != kMagic || w.size() != 2 || !number(w[1], 1, INT_MAX, format))
        return ignoredWindowSettings("it is not a window settings file of this game");
      if (format > kFormat)
        return ignoredWindowSettings("a newer version of the game wrote it (format " + std::to_string(format) +
                       "; this version reads format " + std::to_string(kFormat) + ")");
      header = true;
      continue;
    }
    if (w[0] == "size") {
      if (size) return ignoredWindowSettings(at + "a second size");
      // A good width followed by a bad height leaves `s` half filled, which does no harm: `s` is
      // local and is dropped on this return.
      if (w.size() != 3 || !number(w[1], kMinWindowWidth, kMaxWindowSide, s.width) ||
          !number(w[2], kMinWindowHeight, kMaxWindowSide, s.height))
        return ignoredWindowSettings(at + "the size is two numbers, width " + std::to_string(kMinWindowWidth) +
                       " and height " + std::to_string(kMinWindowHeight) + " to " +
                       std::to_string(kMaxWindowSide));
      size = true;
    } else if (w[0] == "position") {
      // has_position doubles as the mark that the line was seen; the other settings need flags of
      // their own, since their values cannot tell "no" from not given.
      if (s.has_position) return ignoredWindowSettings(at + "a second position");
      if (w.size() != 3 || !number(w[1], -kMaxWindowPlace, kMaxWindowPlace, s.x) ||
          !number(w[2], -kMaxWindowPlace, kMaxWindowPlace, s.y))
        return ignoredWindowSettings(at + "the position is two numbers, x and y, -" +
                       std::to_string(kMaxWindowPlace) + " to " + std::to_string(kMaxWindowPlace));
      s.has_position = true;
    } else if (w[0] == "fullscreen") {
      if (fullscreen) return ignoredWindowSettings(at + "a second fullscreen");
      if (w.size() != 2 || (w[1] != "yes" && w[1] != "no"))
        return ignoredWindowSettings(at + "fullscreen is \"yes\" or \"no\"");
      s.fullscreen = w[1] == "yes";
      fullscreen = true;
    } else if (w[0] == "sound") {
      if (sound) return ignoredWindowSettings(at + "a second sound");
      if (w.size() != 2 || (w[1] != "on" && w[1] != "off")) return ignoredWindowSettings(at + "sound is \"on\" or \"off\"");
      s.muted = w[1] == "off";
      sound = true;
    } else if (w[0] == "notices") {
      if (notices) return ignoredWindowSettings(at + "a second notices");
      if (w.size() != 2 || (w[1] != "on" && w[1] != "off"))
        return ignoredWindowSettings(at + "notices is \"on\" or \"off\"");
      s.notices_off = w[1] == "off";
      notices = true;
    } else {
      // An unknown word makes the whole file ignored rather than just the line, so a later save
      // does not lose what it said.
      return ignoredWindowSettings(at + "unknown setting \"" + std::string(w[0]) + "\"");
    }
  }
  // Reached without a header when the text is empty or holds only blank lines and comments.
  if (!header) return ignoredWindowSettings("it is not a window settings file of this game");
  WindowSettingsRead r;
  // A header alone is enough: width and height are then 0, which chooseWindowPlace takes as no
  // remembered size.
  r.settings = s;
  return r;
}

}  // namespace woof
