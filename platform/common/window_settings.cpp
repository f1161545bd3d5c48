#include "platform/common/window_settings.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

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
  r.keep_file = true;
  return r;
}

#ifndef _WIN32  // Windows: platform/windows/window_settings_files.cpp
std::optional<std::string> windowSettingsPath(const GetEnv& env) {
  auto base = xdgBaseDir(env, "XDG_CONFIG_HOME", ".config");
  if (!base) return std::nullopt;
  if (base->back() != '/') *base += '/';
  return *base + "woofingtale/window";
}
#endif

std::string formatWindowSettings(const WindowSettings& s) {
  std::string out =
      "# The window of " + std::string(kProgramName) + ", as it was when the game last ended.\n";
  out += std::string(kMagic) + " " + std::to_string(kFormat) + "\n";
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
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const auto w = words(line);
    if (w.empty() || w[0].starts_with("#")) continue;
    const std::string at = "line " + std::to_string(line_number) + ": ";
    if (!header) {
      int format = 0;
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
      if (w.size() != 3 || !number(w[1], kMinWindowWidth, kMaxWindowSide, s.width) ||
          !number(w[2], kMinWindowHeight, kMaxWindowSide, s.height))
        return ignoredWindowSettings(at + "the size is two numbers, width " + std::to_string(kMinWindowWidth) +
                       " and height " + std::to_string(kMinWindowHeight) + " to " +
                       std::to_string(kMaxWindowSide));
      size = true;
    } else if (w[0] == "position") {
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
      return ignoredWindowSettings(at + "unknown setting \"" + std::string(w[0]) + "\"");
    }
  }
  if (!header) return ignoredWindowSettings("it is not a window settings file of this game");
  WindowSettingsRead r;
  r.settings = s;
  return r;
}

#ifndef _WIN32
WindowSettingsRead loadWindowSettings(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) return {};
    return ignoredWindowSettings(std::strerror(errno));
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return ignoredWindowSettings("it is not a plain file");
  }
  std::string text;
  char buf[1024];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int e = errno;
      ::close(fd);
      return ignoredWindowSettings(std::strerror(e));
    }
    if (n == 0) break;
    text.append(buf, static_cast<std::size_t>(n));
    if (text.size() > kMaxWindowSettingsBytes) {
      ::close(fd);
      return ignoredWindowSettings("it is too large to be a window settings file");
    }
  }
  ::close(fd);
  return parseWindowSettings(text);
}

std::string saveWindowSettings(const std::string& path, const WindowSettings& settings) {
  // A link is followed: the file it names is the one rewritten.
  std::string target = path;
  if (char* real = ::realpath(path.c_str(), nullptr)) {
    target = real;
    std::free(real);
  }
  const std::size_t slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : target.substr(0, slash);
  // The folder (and ~/.config above it) for the player only, as desktops make them.
  for (std::size_t end = dir.find('/', 1);; end = dir.find('/', end + 1)) {
    const std::string part = end == std::string::npos ? dir : dir.substr(0, end);
    if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      const int e = errno;
      struct stat st {};
      // A folder above that is there but not ours to write in is fine.
      if (::stat(part.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return "cannot make the folder " + part + ": " + std::strerror(e);
    }
    if (end == std::string::npos) break;
  }
  std::string temp = target + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return "cannot write in " + dir + ": " + std::strerror(errno);
  const std::string text = formatWindowSettings(settings);
  std::size_t done = 0;
  int error = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : ENOSPC;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temp.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temp.c_str());
    return "cannot write " + target + ": " + std::strerror(error);
  }
  return "";
}
#endif

}  // namespace woof
