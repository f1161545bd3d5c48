// Screenshots on Windows: in the user's Pictures folder, else the dogs'.
#include <windows.h>

#include <cstdio>

#include "platform/common/picture.h"
#include "platform/common/screenshot.h"
#include "platform/windows/windows_program.h"

namespace woof {

std::optional<std::string> desktopPicturesFolder() { return picturesFolder(); }

namespace {

bool isFolder(const std::string& path) {
  const DWORD attrs = GetFileAttributesW(widen(path).c_str());
  return attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_DIRECTORY);
}

std::string fullPath(const std::string& path) {
  const std::wstring w = widen(path);
  std::wstring full(MAX_PATH, L'\0');
  const DWORD n = GetFullPathNameW(w.c_str(), DWORD(full.size()), full.data(), nullptr);
  if (n == 0 || n >= full.size()) return path;
  full.resize(n);
  return narrow(full);
}

}  // namespace

Screenshots::Shot Screenshots::take(const Console& console, std::time_t now, bool cursor_lit) {
  std::string folder;
  if (const auto pictures = pictures_(); pictures && isFolder(*pictures)) folder = *pictures;
  if (folder.empty()) folder = dogs_dir_.empty() ? "." : dogs_dir_;
  folder = fullPath(folder);  // the message names the folder in full
  while (folder.size() > 3 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  std::tm local{};
  localtime_s(&local, &now);
  Shot shot;

  // The whole picture first, under a hidden name, then given its own name:
  // nobody sees half a picture, and an existing file is never replaced.
  const std::string temp =
      folder + "\\.woofingtale-screenshot-" + std::to_string(GetCurrentProcessId()) + ".png";
  const std::wstring wtemp = widen(temp);
  std::FILE* file = _wfopen(wtemp.c_str(), L"wxb");
  if (file == nullptr) {
    shot.message = "no screenshot: cannot write in " + folder;
    return shot;
  }
  bool ok = writeMonitorPng(console, file, cursor_lit);
  ok = std::fclose(file) == 0 && ok;
  if (!ok) {
    DeleteFileW(wtemp.c_str());
    shot.message = "no screenshot: cannot write in " + folder;
    return shot;
  }
  for (int n = 1; n <= 100; ++n) {
    const std::string path = folder + "\\" + fileName(local, n);
    // Without MOVEFILE_REPLACE_EXISTING a name that is taken stays as it is.
    if (MoveFileExW(wtemp.c_str(), widen(path).c_str(), MOVEFILE_WRITE_THROUGH)) {
      shot.path = path;
      shot.message = "screenshot saved as " + path;
      return shot;
    }
    const DWORD e = GetLastError();
    if (e == ERROR_ALREADY_EXISTS || e == ERROR_FILE_EXISTS) continue;
    DeleteFileW(wtemp.c_str());
    shot.message = "no screenshot: cannot write " + path;
    return shot;
  }
  DeleteFileW(wtemp.c_str());
  shot.message = "no screenshot: too many this second";
  return shot;
}

}  // namespace woof
