/*
 * Connects the program to Windows: its console, its folders, and the creation of folders and
 * files. Paths travel as UTF-8 strings; widen and narrow convert them around the wide system
 * calls. The folder lookups only build paths and return nullopt when Windows gives no base, while
 * makeFolders does the creating and reports failure as a sentence. prepareProcess borrows the
 * console and sets the font folder, so it belongs ahead of any output.
 */
#include "platform/windows/windows_program.h"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "console/utf8.h"
#include "console/font.h"
#include "platform/common/dogs_folder.h"
#include "pet/file_system_windows.h"
#include "platform/common/process.h"

namespace woof {

std::wstring widen(const std::string& s) {
  std::u16string w;
  utf8ToUtf16(s, Utf8Mode::Replace, w);
  // wchar_t has 16 bits on Windows, so the units are copied one for one; U+1F436 stays the pair
  // D83D DC36.
  return std::wstring(w.begin(), w.end());
}

std::string narrow(const std::wstring& w) {
  std::string s;
  utf16ToUtf8(std::u16string(w.begin(), w.end()), Utf8Mode::Replace, s);
  return s;
}

namespace {

// Whether the standard handle already leads somewhere (a file, a pipe, a
// console the program was given).
bool leadsSomewhere(DWORD which) {
  const HANDLE h = GetStdHandle(which);
  return h != nullptr && h != INVALID_HANDLE_VALUE && GetFileType(h) != FILE_TYPE_UNKNOWN;
}

std::optional<std::string> knownFolder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  std::optional<std::string> out;
  if (SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path) == S_OK && path != nullptr)
    out = narrow(path);
  // The shell allocates the path and the caller must free it, even after a failed call; a null
  // pointer is allowed here.
  CoTaskMemFree(path);
  return out;
}

std::optional<std::string> environment(const wchar_t* name) {
  // With no buffer the call returns the size including the final zero, but the second call returns
  // the length without it: for "XY" n is 3 and got is 2. A got of n or more means the value grew
  // in between. An empty variable gives n = 1 and got = 0, and so counts as unset.
  const DWORD n = GetEnvironmentVariableW(name, nullptr, 0);
  if (n == 0) return std::nullopt;
  std::wstring value(n, L'\0');
  const DWORD got = GetEnvironmentVariableW(name, value.data(), n);
  if (got == 0 || got >= n) return std::nullopt;
  value.resize(got);
  return narrow(value);
}

// Windows' own words for an error, without the line end it adds.
std::string errorText(DWORD e) {
  wchar_t* text = nullptr;
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                     FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, e, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring w = n > 0 && text != nullptr ? std::wstring(text, n) : L"error " + std::to_wstring(e);
  LocalFree(text);
  // The full stop goes too, as the text becomes the tail of a longer message.
  while (!w.empty() && (w.back() == L'\n' || w.back() == L'\r' || w.back() == L' ' || w.back() == L'.'))
    w.pop_back();
  return narrow(w);
}

}  // namespace

// All three streams are judged before attaching, and only those that led nowhere are reopened.
// With output sent to a file and no error stream, stdout keeps the file and stderr goes to the
// console.
void attachParentConsole() {
  const bool out = leadsSomewhere(STD_OUTPUT_HANDLE);
  const bool err = leadsSomewhere(STD_ERROR_HANDLE);
  const bool in = leadsSomewhere(STD_INPUT_HANDLE);
  if (out && err && in) return;
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;  // started from Explorer: no console
  if (!out) std::freopen("CONOUT$", "w", stdout);
  if (!err) std::freopen("CONOUT$", "w", stderr);
  if (!in) std::freopen("CONIN$", "r", stdin);
}

std::string programFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
    if (n == 0) return ".";
    // A result equal to the buffer size means the path was cut off, so the buffer doubles (260,
    // then 520) and the call is repeated.
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  const std::size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? "." : narrow(path.substr(0, slash));
}

std::optional<std::string> savedGamesDogsFolder() {
  auto base = knownFolder(FOLDERID_SavedGames);
  if (!base) {
    const auto profile = environment(L"USERPROFILE");
    if (!profile) return std::nullopt;
    base = *profile + "\\Saved Games";
  }
  return *base + "\\Woofingtale";
}

std::optional<std::string> picturesFolder() { return knownFolder(FOLDERID_Pictures); }

// Asks the shell first and falls back on APPDATA; the folder in the path is not created here.
std::optional<std::string> windowSettingsFile() {
  auto base = knownFolder(FOLDERID_RoamingAppData);
  if (!base) base = environment(L"APPDATA");
  if (!base) return std::nullopt;
  return *base + "\\woofingtale\\window";
}

// Tries to create each prefix in turn, since CreateDirectoryW makes one level only, and lets the
// attributes of the full path decide the result.
std::string makeFolders(const std::string& dir) {
  if (dir.empty()) return "the dogs' folder needs a name";
  const std::wstring w = widen(dir);
  // Each folder on the way down, the last one included; a drive ("C:") or
  // a share ("\\server\share") at the top is there or not, never made.
  std::size_t start = 0;
  if (w.size() >= 2 && w[1] == L':') start = 2;
  if (w.rfind(L"\\\\", 0) == 0) {
    start = w.find_first_of(L"\\/", 2);
    if (start != std::wstring::npos) start = w.find_first_of(L"\\/", start + 1);
    if (start == std::wstring::npos) start = w.size();
  }
  // Searching from start + 1 skips the root: "C:\a\b" gives "C:\a", then "C:\a\b";
  // "\\server\share\a" gives only itself. The last round has end at npos, which makes substr take
  // the whole path.
  for (std::size_t end = w.find_first_of(L"\\/", start + 1);; end = w.find_first_of(L"\\/", end + 1)) {
    const std::wstring part = w.substr(0, end);
    if (!part.empty() && part.back() != L':' && !CreateDirectoryW(part.c_str(), nullptr)) {
      // Saved at once, because GetFileAttributesW may overwrite the last error.
      const DWORD e = GetLastError();
      const DWORD attrs = GetFileAttributesW(part.c_str());
      // A folder that exists can still fail with another error, such as access denied on a parent,
      // and that must not stop the walk. A file in the way of the last part passes here and is
      // caught by the final check.
      if (e != ERROR_ALREADY_EXISTS &&
          (attrs == INVALID_FILE_ATTRIBUTES || !(attrs & FILE_ATTRIBUTE_DIRECTORY))) {
        const std::size_t slash = part.find_last_of(L"\\/");
        const std::string name = narrow(slash == std::wstring::npos ? part : part.substr(slash + 1));
        if (windowsRefusesName(name))
          return "cannot make the folder " + narrow(part) + ": Windows keeps the name " + name +
                 " for a device, or allows no such name";
        return "cannot make the folder " + narrow(part) + ": " + errorText(e);
      }
    }
    if (end == std::wstring::npos) break;
  }
  const DWORD attrs = GetFileAttributesW(w.c_str());
  if (attrs == INVALID_FILE_ATTRIBUTES) return "cannot open the folder " + dir;
  if (!(attrs & FILE_ATTRIBUTE_DIRECTORY)) return dir + " is not a folder";
  return "";
}

std::string makeDogsFolder(const std::string& dir) { return makeFolders(dir); }

// The program as a Windows process (platform/common/process.h).
void prepareProcess() {
  attachParentConsole();
  setConsoleFontDir(programFolder() + "\\fonts");
}

// On false, dir is left as it was.
bool defaultDogsFolder(std::string& dir) {
  // Where Windows games keep their saves, for a double-click as for any run
  // that names no folder.
  const auto folder = savedGamesDogsFolder();
  if (!folder) return false;
  dir = *folder;
  return true;
}

std::FILE* createPrivateFile(const std::string& path) {
  // A name that is taken, by a link too, is never opened: nothing to follow.
  const int fd = ::_open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
  if (fd < 0) return nullptr;
  std::FILE* file = ::_fdopen(fd, "wb");
  if (file == nullptr) {
    // _close may change errno, and the caller should see why _fdopen failed. On success the FILE
    // owns fd, and fclose closes both.
    const int e = errno;
    ::_close(fd);
    errno = e;
  }
  return file;
}

// Does nothing on Windows: the flag is ignored and stderr stays as it is.
QuietStderr::QuietStderr(bool) {}
QuietStderr::~QuietStderr() = default;

}  // namespace woof
