#pragma once
// The tests' one way to a temporary directory: TempDir makes a fresh one
// with a unique name and removes it with everything in it; InTempDir also
// runs the test inside it, so the save files the game writes in the current
// directory never reach the source tree.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace woof::test {

class TempDir {
 public:
  // `prefix` only helps a person find a directory left behind by a crash.
  explicit TempDir(const std::string& prefix = "woof") {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr)
      throw std::runtime_error("cannot make a temporary directory from " + pattern);
    dir_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return dir_; }
  // A path inside the directory.
  std::string file(const std::string& name) const { return (dir_ / name).string(); }

 private:
  std::filesystem::path dir_;
};

class InTempDir {
 public:
  explicit InTempDir(const std::string& prefix = "woof")
      : old_(std::filesystem::current_path()), dir_(prefix) {
    std::filesystem::current_path(dir_.path());
  }
  ~InTempDir() {
    std::error_code ignored;
    std::filesystem::current_path(old_, ignored);
  }
  InTempDir(const InTempDir&) = delete;
  InTempDir& operator=(const InTempDir&) = delete;

  const std::filesystem::path& path() const { return dir_.path(); }

 private:
  std::filesystem::path old_;
  TempDir dir_;  // removed after the current directory has left it
};

// The whole of a file, bytes as they are ("" when there is none).
inline std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace woof::test
