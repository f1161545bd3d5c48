// Where a key script's bytes come from: a text, or a file, which is read
// again from its start; one that cannot be (a pipe, a terminal) is kept in
// an unnamed temporary file as it comes.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "platform/headless/key_script.h"
#include "platform/headless/script_file.h"

namespace woof {

namespace {

// The most of a script kept in a temporary file, from a pipe or a device.
constexpr uint64_t kMaxSpooledBytes = uint64_t{256} << 20;

// A script held as text.
class TextSource : public ScriptSource {
 public:
  explicit TextSource(std::string text) : text_(std::move(text)) {}
  std::size_t read(char* buf, std::size_t n) override {
    const std::size_t k = std::min(n, text_.size() - at_);
    std::memcpy(buf, text_.data() + at_, k);
    at_ += k;
    return k;
  }
  void rewind() override { at_ = 0; }

 private:
  std::string text_;
  std::size_t at_ = 0;
};

std::string cannotRead(const std::string& path, int e) {
  return "cannot read the keys file " + path + ": " + std::strerror(e);
}

std::string cannotKeep(const std::string& path, int e) {
  return "cannot keep the key script from " + path + " in a temporary file: " + std::strerror(e);
}

// A script in a file; one that cannot be read twice is kept in a temporary
// file as it comes.
class FileSource : public ScriptSource {
 public:
  explicit FileSource(const std::string& path) : path_(path) {
    fd_ = openScriptFile(path);
    if (fd_ < 0) throw std::runtime_error(cannotRead(path, errno));
    struct stat st{};
    int e = ::fstat(fd_, &st) == 0 ? 0 : errno;
    if (e == 0 && S_ISDIR(st.st_mode)) e = EISDIR;
    if (e == 0 && !S_ISREG(st.st_mode)) {
      spool_ = makeSpoolFile();
      if (spool_ < 0) {
        e = errno;
        ::close(fd_);
        throw std::runtime_error(cannotKeep(path, e));
      }
    }
    if (e != 0) {
      ::close(fd_);
      throw std::runtime_error(cannotRead(path, e));
    }
  }
  ~FileSource() override {
    ::close(fd_);
    if (spool_ >= 0) ::close(spool_);
  }
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  std::size_t read(char* buf, std::size_t n) override {
    const int from = spooled_ ? spool_ : fd_;
    ssize_t got;
    do got = ::read(from, buf, n);
    while (got < 0 && errno == EINTR);
    if (got < 0) throw std::runtime_error(cannotRead(path_, errno));
    if (spool_ >= 0 && !spooled_) {
      // A pipe that never ends would fill the disk otherwise.
      spooled_bytes_ += static_cast<uint64_t>(got);
      if (spooled_bytes_ > kMaxSpooledBytes)
        throw std::runtime_error("the key script from " + path_ + " goes on past " +
                                 std::to_string(kMaxSpooledBytes >> 20) +
                                 " MiB; a longer one must be a plain file");
      for (ssize_t done = 0; done < got;) {
        const ssize_t w = ::write(spool_, buf + done, static_cast<std::size_t>(got - done));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) throw std::runtime_error(cannotKeep(path_, w < 0 ? errno : ENOSPC));
        done += w;
      }
    }
    return static_cast<std::size_t>(got);
  }

  void rewind() override {
    if (spool_ >= 0) spooled_ = true;
    if (::lseek(spooled_ ? spool_ : fd_, 0, SEEK_SET) < 0)
      throw std::runtime_error(cannotRead(path_, errno));
  }

 private:
  std::string path_;
  int fd_ = -1;
  int spool_ = -1;        // the temporary file, for a source read once only
  bool spooled_ = false;  // the first reading is over: read the spool
  uint64_t spooled_bytes_ = 0;
};

}  // namespace

std::unique_ptr<ScriptSource> textScriptSource(std::string text) {
  return std::make_unique<TextSource>(std::move(text));
}

std::unique_ptr<ScriptSource> fileScriptSource(const std::string& path) {
  return std::make_unique<FileSource>(path);
}

}  // namespace woof
