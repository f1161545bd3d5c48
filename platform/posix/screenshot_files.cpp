// Screenshots on a POSIX system: in the desktop's pictures folder, else
// the dogs'. (Windows: platform/windows/screenshot_files.cpp.)
#include "platform/common/screenshot.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/common/picture.h"

extern char** environ;

namespace woof {

namespace {

bool isFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string withoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The standard output of a short command, nullopt when it cannot run or
// fails. Its input and errors are kept off the terminal the game is using.
std::optional<std::string> commandOutput(const char* const argv[]) {
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr, const_cast<char* const*>(argv),
                                     environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (spawned != 0) {
    ::close(out[0]);
    return std::nullopt;
  }
  std::string text;
  char buf[512];
  for (;;) {
    const ssize_t n = ::read(out[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (text.size() < 4096) text.append(buf, static_cast<std::size_t>(n));
  }
  ::close(out[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return text;
}

}  // namespace

std::optional<std::string> desktopPicturesFolder() {
  const char* const argv[] = {"xdg-user-dir", "PICTURES", nullptr};
  auto text = commandOutput(argv);
  if (!text) return std::nullopt;
  while (!text->empty() && (text->back() == '\n' || text->back() == '\r')) text->pop_back();
  if (text->empty() || (*text)[0] != '/') return std::nullopt;
  // With no pictures folder set up, the tool names the home folder.
  const char* home = std::getenv("HOME");
  if (home != nullptr && withoutTrailingSlashes(home) == withoutTrailingSlashes(*text))
    return std::nullopt;
  return text;
}


Screenshots::Shot Screenshots::take(const Console& console, std::time_t now, bool cursor_lit) {
  std::string folder;
  if (const auto pictures = pictures_(); pictures && isFolder(*pictures)) folder = *pictures;
  if (folder.empty()) folder = dogs_dir_.empty() ? "." : dogs_dir_;
  if (char* real = ::realpath(folder.c_str(), nullptr)) {
    folder = real;  // the message names the folder in full
    std::free(real);
  }
  std::tm local{};
  ::localtime_r(&now, &local);
  const std::string dir = withoutTrailingSlashes(folder);
  Shot shot;

  // The whole picture first, under a hidden name, then given its own name:
  // nobody sees half a picture, and an existing file is never replaced.
  std::string temp = dir + "/.woofingtale-screenshot-XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    shot.message = "no screenshot: cannot write in " + folder + ": " + std::strerror(errno);
    return shot;
  }
  ::fchmod(fd, 0644);
  std::FILE* file = ::fdopen(fd, "wb");
  bool ok = file != nullptr && writeMonitorPng(console, file, cursor_lit);
  if (file != nullptr) {
    ok = std::fclose(file) == 0 && ok;
  } else {
    ::close(fd);
  }
  if (!ok) {
    ::unlink(temp.c_str());
    shot.message = "no screenshot: cannot write in " + folder;
    return shot;
  }
  for (int n = 1; n <= 100; ++n) {
    const std::string path = dir + "/" + fileName(local, n);
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) {
      shot.path = path;
      shot.message = "screenshot saved as " + path;
      return shot;
    }
    if (errno == EEXIST) continue;
    // A file system that cannot rename without replacing: a second link
    // fails on a name that is taken just as well.
    if (errno == EINVAL && ::link(temp.c_str(), path.c_str()) == 0) {
      ::unlink(temp.c_str());
      shot.path = path;
      shot.message = "screenshot saved as " + path;
      return shot;
    }
    if (errno == EEXIST) continue;
    const int e = errno;
    ::unlink(temp.c_str());
    shot.message = "no screenshot: cannot write " + path + ": " + std::strerror(e);
    return shot;
  }
  ::unlink(temp.c_str());
  shot.message = "no screenshot: too many this second";
  return shot;
}


}  // namespace woof
