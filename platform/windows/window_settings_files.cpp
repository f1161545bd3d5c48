// The window's settings file on Windows: %APPDATA%\woofingtale\window.
#include <windows.h>

#include <filesystem>
#include <fstream>

#include "platform/common/window_settings.h"
#include "platform/windows/windows_program.h"

namespace woof {

// The GetEnv parameter goes unused: windowSettingsFile asks Windows for the folder and reads the
// environment itself. Nullopt means no base folder was found.
std::optional<std::string> windowSettingsPath(const GetEnv&) { return windowSettingsFile(); }

WindowSettingsRead loadWindowSettings(const std::string& path) {
  const DWORD attrs = GetFileAttributesW(widen(path).c_str());
  // A file that is not there yet gives a default result, not an ignored one with a reason.
  if (attrs == INVALID_FILE_ATTRIBUTES) return {};
  // The attributes are those of a link itself, not of its target, so a link is turned away before
  // anything is opened.
  if (attrs & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
    return ignoredWindowSettings("it is not a plain file");
  std::ifstream in(std::filesystem::path(widen(path)), std::ios::binary);
  if (!in) return ignoredWindowSettings("it cannot be read");
  // One byte more than the limit is asked for: a file of exactly the limit passes, and a longer
  // one fills the extra byte and is refused.
  std::string text(kMaxWindowSettingsBytes + 1, '\0');
  in.read(text.data(), std::streamsize(text.size()));
  text.resize(std::size_t(in.gcount()));
  if (text.size() > kMaxWindowSettingsBytes)
    return ignoredWindowSettings("it is too large to be a window settings file");
  return parseWindowSettings(text);
}

std::string saveWindowSettings(const std::string& path, const WindowSettings& settings) {
  const std::size_t slash = path.find_last_of("\\/");
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
  if (std::string why = makeFolders(dir); !why.empty()) return why;
  // The whole file under another name first, then in the old one's place
  // in one step: a game that stops half-way leaves the old settings.
  const std::string temp = path + ".new";
  const std::wstring wtemp = widen(temp);
  // CREATE_ALWAYS empties a ".new" left by an interrupted save; share mode 0 keeps others from
  // opening it meanwhile.
  const HANDLE h = CreateFileW(wtemp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return "cannot write in " + dir;
  const std::string text = formatWindowSettings(settings);
  DWORD written = 0;
  bool ok = WriteFile(h, text.data(), DWORD(text.size()), &written, nullptr) && written == text.size();
  // Flushed before the rename, so the final name does not come to stand for contents still in the
  // cache.
  ok = FlushFileBuffers(h) && ok;
  // The handle must be closed before the move, since its share mode would block the rename.
  CloseHandle(h);
  if (ok) ok = MoveFileExW(wtemp.c_str(), widen(path).c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!ok) {
    DeleteFileW(wtemp.c_str());
    return "cannot write " + path;
  }
  return "";
}

}  // namespace woof
