// A masked line (a password) must not stay behind in memory the console lets
// go of. The test watches every block freed while readLine runs, through a
// replacement of the global allocation functions; the sanitizer builds keep
// their own, so there the test is skipped.
#include <gtest/gtest.h>
#include <sodium.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

#include "console/console.h"

#if defined(__SANITIZE_ADDRESS__)
#define WOOF_WATCH_FREES 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WOOF_WATCH_FREES 0
#endif
#endif
#ifndef WOOF_WATCH_FREES
#define WOOF_WATCH_FREES 1
#endif

namespace {

constexpr std::string_view kSecret = "Qx7pLm2Vt9RkWz4NcB8hJd3FsY6gTa5Ue1Ko0XiE";
constexpr std::size_t kWindow = 8;  // this many characters in a row give it away

#if WOOF_WATCH_FREES
std::atomic<bool> watching{false};
std::atomic<int> leaks{0};

// Whether `n` bytes at `p` hold kWindow characters of the secret in a row,
// one byte apart (a text) or one key event apart (a buffer of key presses).
bool holdsSecret(const unsigned char* p, std::size_t n) {
  const std::size_t strides[] = {1, sizeof(woof::KeyEvent)};
  for (std::size_t stride : strides) {
    const std::size_t span = (kWindow - 1) * stride + 1;
    if (n < span) continue;
    for (std::size_t at = 0; at + span <= n; ++at) {
      for (std::size_t from = 0; from + kWindow <= kSecret.size(); ++from) {
        std::size_t k = 0;
        while (k < kWindow && p[at + k * stride] == static_cast<unsigned char>(kSecret[from + k]))
          ++k;
        if (k == kWindow) return true;
      }
    }
  }
  return false;
}

// Each block carries its size in front, so a free can look at it whole.
constexpr std::size_t kHeader = alignof(std::max_align_t);
#endif

// Hands keys over from a fixed array, so the front end itself frees nothing
// while the console reads.
class ArrayFrontend : public woof::Frontend {
 public:
  explicit ArrayFrontend(std::string_view typed) {
    keys_.reserve(typed.size());
    for (char c : typed) keys_.push_back({woof::KeyEvent::Kind::Char, static_cast<uint8_t>(c), 0});
  }
  ~ArrayFrontend() override { sodium_memzero(keys_.data(), keys_.size() * sizeof keys_[0]); }
  woof::Micros nowUs() override { return 0; }
  bool takeKeyEvent(woof::KeyEvent& out) override {
    if (next_ == keys_.size()) return false;
    out = keys_[next_++];
    return true;
  }
  void polled(bool) override {}
  void waitUntil(woof::Micros, bool, bool) override {
    if (next_ == keys_.size()) throw std::runtime_error("no key left");
  }
  void sound(const woof::SoundEvent&) override {}
  void present(const woof::Console&) override {}

 private:
  std::vector<woof::KeyEvent> keys_;
  std::size_t next_ = 0;
};

}  // namespace

#if WOOF_WATCH_FREES
void* operator new(std::size_t n) {
  void* base = std::malloc(n + kHeader);
  if (base == nullptr) throw std::bad_alloc();
  std::memcpy(base, &n, sizeof n);
  return static_cast<unsigned char*>(base) + kHeader;
}

void operator delete(void* p) noexcept {
  if (p == nullptr) return;
  unsigned char* base = static_cast<unsigned char*>(p) - kHeader;
  if (watching.load(std::memory_order_relaxed)) {
    std::size_t n = 0;
    std::memcpy(&n, base, sizeof n);
    if (holdsSecret(static_cast<unsigned char*>(p), n)) leaks.fetch_add(1);
  }
  std::free(base);
}

void operator delete(void* p, std::size_t) noexcept { ::operator delete(p); }
#endif

namespace {

TEST(MaskedLine, LeavesNoClearTextInFreedMemory) {
#if !WOOF_WATCH_FREES
  GTEST_SKIP() << "the sanitizer keeps its own allocation functions";
#else
  // Long enough to outgrow every buffer more than once; a comma first gives
  // one "Redo from start" with the whole secret in it.
  std::string typed = std::string(kSecret) + "," + "\r" + std::string(kSecret) + "\r";
  ArrayFrontend fe(typed);
  sodium_memzero(typed.data(), typed.size());
  woof::Console con(fe);
  leaks = 0;
  watching = true;
  std::string line = con.readLine("Password: ", '*');
  watching = false;
  EXPECT_EQ(line, kSecret);
  sodium_memzero(line.data(), line.size());
  EXPECT_EQ(leaks.load(), 0) << "freed blocks that still held the typed password";
#endif
}

TEST(MaskedLine, WatchSeesFreedTextsAndKeyBuffers) {
#if !WOOF_WATCH_FREES
  GTEST_SKIP() << "the sanitizer keeps its own allocation functions";
#else
  // The watch must notice both shapes a typed line takes in memory;
  // otherwise the test above proves nothing.
  leaks = 0;
  watching = true;
  { const std::string text(kSecret.substr(3, 20)); }
  watching = false;
  EXPECT_EQ(leaks.load(), 1);
  std::vector<woof::KeyEvent> keys;
  for (char c : kSecret.substr(10, 12))
    keys.push_back({woof::KeyEvent::Kind::Char, static_cast<uint8_t>(c), 0});
  leaks = 0;
  watching = true;
  std::vector<woof::KeyEvent>().swap(keys);
  watching = false;
  EXPECT_EQ(leaks.load(), 1);
#endif
}

}  // namespace
