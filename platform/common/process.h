#pragma once
// What the program does as a process of the system it runs on. Each
// system's side is in a file of its own, chosen by CMake:
// platform/posix/process.cpp, platform/windows/windows_program.cpp.
#include <cstdio>
#include <string>

namespace woof {

// Before anything else: the process's own settings (on POSIX, a write past
// a file-size limit fails with EFBIG rather than ending the process, which
// the game reports as a full disk with the old save intact; on Windows, the
// console it was started from and the fonts beside the program).
void prepareProcess();

// The dogs' folder when the command line names none: "" is the current
// directory. False when the system's own folder for it cannot be found.
bool defaultDogsFolder(std::string& dir);

// A new file at `path` for writing bytes, readable and writable by the user
// alone. It never takes the place of a file that is there (a dog's save, an
// earlier recording) nor follows a link: nullptr with errno EEXIST then, or
// with the system's reason for another failure.
std::FILE* createPrivateFile(const std::string& path);

// Standard error sent nowhere for as long as it lives, when `on`: the sound
// libraries' own complaints would land on the terminal's screen. (Windows'
// print nothing: there it does nothing.)
class QuietStderr {
 public:
  explicit QuietStderr(bool on);
  ~QuietStderr();
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace woof
