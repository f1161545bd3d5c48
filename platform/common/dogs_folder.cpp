/*
 * Builds the dogs' folder path from environment variables alone, on top of the XDG base directory
 * lookup, without touching the disk.
 */
#include "platform/common/dogs_folder.h"

namespace woof {

namespace {

bool absolute(const char* path) { return path != nullptr && path[0] == '/'; }

}  // namespace

std::optional<std::string> xdgBaseDir(const GetEnv& env, const char* var, const char* under_home) {
  if (const char* value = env(var); absolute(value)) return std::string(value);
  const char* home = env("HOME");
  if (!absolute(home)) return std::nullopt;
  std::string dir = home;
  // A HOME of "/" already ends in a slash and gives /.local/share, not //.local/share.
  if (dir.back() != '/') dir += '/';
  return dir + under_home;
}

std::optional<std::string> desktopDogsFolder(const GetEnv& env) {
  auto base = xdgBaseDir(env, "XDG_DATA_HOME", ".local/share");
  if (!base) return std::nullopt;
  if (base->back() != '/') *base += '/';
  return *base + "woofingtale";
}

}  // namespace woof
