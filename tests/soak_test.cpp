// A seeded random player through the headless front end: keys over every
// screen, waits that let days pass and cut pauses short, new dogs, loads of
// saved ones, birthdays, quits and restarts, each end of the program followed
// by a fresh start in the same directory. Nothing may crash or trip a
// sanitizer, and the game's memory must stay flat.
//
// The shortened run is part of the tests. The full one:
//   scripts/soak.sh --keys 1000000 --seed N
// (WOOF_SOAK_KEYS, WOOF_SOAK_SEED; WOOF_SOAK_SCRIPT=FILE also writes the key
// script, which `woofingtale --headless --keys-file FILE` replays.)
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/screen_text.h"
#include "core/game.h"
#include "core/screens.h"
#include "pet/file_system.h"
#include "platform/headless/headless.h"
#include "platform/headless/key_script.h"
#include "tests/in_temp_dir.h"

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime (g++ ships no header for it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace woof {
namespace {

uint64_t envNumber(const char* name, uint64_t fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtoull(v, nullptr, 10) : fallback;
}

// Bytes the program holds on the heap right now.
std::size_t liveHeapBytes() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

std::size_t residentBytes() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<std::size_t>(resident) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// The random player. It does not see the screen: it plays phrases that make
// sense on some screen, and the game takes them wherever it happens to be.
class RandomPlayer {
 public:
  explicit RandomPlayer(uint64_t seed) : rng_(seed) {}

  std::string script(uint64_t keys) {
    std::string s;
    while (keys_ < keys) s += phrase();
    return s;
  }
  uint64_t keys() const { return keys_; }

 private:
  int pick(int n) { return static_cast<int>(rng_() % static_cast<uint64_t>(n)); }
  bool chance(int percent) { return pick(100) < percent; }
  std::string key(std::string k) {
    ++keys_;
    return k;
  }
  std::string keyOf(std::string_view choices) { return key(std::string(1, choices[pick(static_cast<int>(choices.size()))])); }
  std::string typed(std::string_view text) {
    std::string s;
    for (char c : text) s += key(c == '{' ? "{{" : std::string(1, c));
    return s + key("{enter}");
  }

  std::string name() {
    static constexpr std::string_view kNames[] = {
        "Rex", "rex", "Fido", "Bella", "Max", "Rex", "Fido", "aged", "aged", "injury",
        "  Bo  ", "A+B", "sub/Dog", "Toolongname", "", "a,b", "\"Q,x\"", "ROVER"};
    return std::string(kNames[pick(std::size(kNames))]);
  }

  std::string junk() {
    static constexpr std::string_view kSpecial[] = {
        "{esc}", "{bksp}", "{tab}", "{enter}", "{up}", "{down}", "{left}", "{right}", "{home}",
        "{end}", "{pgup}", "{pgdn}", "{ins}", "{del}", "{f1}", "{f10}", "{f12}", "{shift}", "{{", "}"};
    if (chance(40)) return key(std::string(kSpecial[pick(std::size(kSpecial))]));
    const char c = static_cast<char>(32 + pick(95));
    return key(c == '{' ? "{{" : std::string(1, c));
  }

  std::string newDog() {
    std::string s = key("n");
    s += chance(95) ? keyOf("123") : keyOf("4x");
    s += chance(95) ? keyOf("12345") : keyOf("6");
    s += chance(95) ? keyOf("12345") : keyOf("0");
    // Now and then a dog with a password, saved each day so that it can be
    // loaded again (hashing is slow: not too often).
    const bool secret = chance(3);
    s += typed(secret ? "Pwd" : name());
    s += chance(95) ? keyOf("mMfF") : keyOf("x");
    s += secret ? key("y") : chance(95) ? keyOf("yYnN") : keyOf("q");
    s += typed(secret ? "pw" : "");
    s += chance(90) ? keyOf("yY") : keyOf("nx");
    return s;
  }

  std::string load() {
    if (chance(15)) return key("l") + typed("pwd") + typed(chance(70) ? "pw" : "nope");
    std::string s = key("l") + typed(name());
    if (chance(10)) s += typed("pw");
    return s;
  }

  std::string activity() {
    const int roll = pick(100);
    if (roll < 20) return key("1") + keyOf("1111223456x");  // cupboard
    if (roll < 30) return key("2") + keyOf("12223x");       // vet
    if (roll < 40) return key("3") + keyOf("1cctwx");       // play
    if (roll < 55) {                                        // store
      std::string s = key("4");
      for (int n = pick(4); n > 0; --n) s += keyOf("11223456670");
      if (chance(15)) return s + key("9") + keyOf("11223344x") + keyOf("12345x");
      return s + key("8");
    }
    if (roll < 70) return key("5");  // work
    if (roll < 80) return key("6");  // toilet
    if (roll < 83) return key("7") + keyOf("1223444x") + keyOf("yYnNx");  // quit menu
    if (roll < 88) {                                                      // save menu
      std::string s = key("8") + keyOf("11233344x");
      if (chance(30)) s += keyOf("yn");
      return s;
    }
    if (roll < 90) return key("9");  // not on the menu: a redraw
    return key(std::string(1, static_cast<char>('1' + pick(6))));
  }

  // Presses that come at a fixed time, ready or not: during pauses, during
  // line input, or after a whole day of idle polls.
  std::string timed() {
    // Now and then the dog is left alone long enough to starve.
    if (pick(200) == 0) return "{polls " + std::to_string(20 * 400000 + pick(400000)) + "}";
    if (chance(15)) return "{polls " + std::to_string(400000 + pick(400000)) + "}";
    if (chance(5)) return "{wait " + std::to_string(20 + pick(20)) + "}";
    return "{wait 0." + std::to_string(1 + pick(9)) + "}";
  }

  std::string phrase() {
    const int roll = pick(1000);
    if (roll < 70) return newDog();
    if (roll < 110) return load();
    if (roll < 115) return key("c");
    if (roll < 120) return key("q");
    if (roll < 200) return timed() + activity();
    if (roll < 330) return junk();
    return activity();
  }

  std::mt19937_64 rng_;
  uint64_t keys_ = 0;
};

// Watches the run through the headless front end: counts keys, days,
// birthdays and loads, and samples memory.
class Watch : public Frontend {
 public:
  Watch(HeadlessFrontend& inner, uint64_t sample_every) : inner_(inner), every_(sample_every) {}

  void attach(Game& g) {
    game_ = &g;
    inner_.attach(g.console);
    last_age_ = g.Player.age;
  }

  Micros nowUs() override { return inner_.nowUs(); }
  bool takeKeyEvent(KeyEvent& out) override {
    if (!inner_.takeKeyEvent(out)) return false;
    ++keys_;
    const Console& c = game_->console;
    if (game_->Player.age > last_age_) days_ += game_->Player.age - last_age_;
    last_age_ = game_->Player.age;
    if (in_load_ && c.mode() == Mode::Graphics) ++loads_;
    in_load_ = c.mode() == Mode::Text && screenRow(c, 1) == "Load Game";
    if (keys_ % every_ == 0) sample();
    return true;
  }
  void polled(bool found_key) override { inner_.polled(found_key); }
  void waitUntil(Micros deadline_us, bool until_key, bool ready) override {
    const Console& c = game_->console;
    if (c.version() != seen_version_ && c.mode() == Mode::Text &&
        screenRow(c, 2) == "Error Number: 0") {
      seen_version_ = c.version();
      ++birthdays_;
    }
    inner_.waitUntil(deadline_us, until_key, ready);
  }
  // The headless front end keeps every sound of the run for its tests; over
  // a million keys that list would be the only thing that grows. Each sound
  // is still turned into its log line, and dropped.
  void sound(const SoundEvent& event) override {
    ++sounds_;
    sound_chars_ += HeadlessFrontend::soundLine(event).size();
  }
  void present(const Console& console) override { inner_.present(console); }

  // The heap without the list of every press that the headless front end
  // keeps by design.
  std::size_t gameHeap() const {
    const std::size_t presses = inner_.presses().capacity() * sizeof(KeyEvent);
    const std::size_t heap = liveHeapBytes();
    return heap > presses ? heap - presses : 0;
  }
  void sample() {
    heap_.push_back(gameHeap());
    rss_.push_back(residentBytes());
  }

  uint64_t keys_ = 0, days_ = 0, loads_ = 0, birthdays_ = 0, sounds_ = 0, sound_chars_ = 0;
  std::vector<std::size_t> heap_, rss_;

 private:
  HeadlessFrontend& inner_;
  uint64_t every_;
  Game* game_ = nullptr;
  int16_t last_age_ = 0;
  bool in_load_ = false;
  uint64_t seen_version_ = ~0ull;
};

TEST(Soak, RandomPlayerKeepsTheGameSoundAndItsMemoryFlat) {
  const uint64_t keys = envNumber("WOOF_SOAK_KEYS", 100000);
  const uint64_t seed = envNumber("WOOF_SOAK_SEED", 1);
  // Printed first, so that a crash still tells how to replay it.
  std::fprintf(stderr, "soak: seed %llu, %llu keys (replay: scripts/soak.sh --keys %llu --seed %llu)\n",
               static_cast<unsigned long long>(seed), static_cast<unsigned long long>(keys),
               static_cast<unsigned long long>(keys), static_cast<unsigned long long>(seed));
  RandomPlayer player(seed);
  const std::string text = player.script(keys);
  if (const char* path = std::getenv("WOOF_SOAK_SCRIPT"); path && *path)
    std::ofstream(path) << text << "\n";

  // Every save of the run goes to a directory of its own.
  std::optional<test::InTempDir> dir(std::in_place, "woof-soak");

  HeadlessFrontend headless(text);
  NativeFileSystem files;  // the directory just entered
  Watch watch(headless, std::max<uint64_t>(keys / 50, 1000));
  uint64_t runs = 0, game_overs = 0;
  bool ended = false;
  while (!ended) {
    // One start of the program: a fresh console and game, the same files.
    Console console(watch);
    Game game(console, files);
    watch.attach(game);
    ++runs;
    try {
      runGame(game, Screen::Title);
      if (screenRow(console, 12).find("GAME OVER") != std::string::npos) ++game_overs;
    } catch (const ScriptEnded&) {
      ended = true;
    } catch (const std::exception& e) {
      ADD_FAILURE() << "seed " << seed << ": " << e.what() << " after " << watch.keys_ << " keys";
      ended = true;
    }
  }
  dir.reset();

  std::fprintf(stderr,
               "soak: %llu keys taken, %llu program runs, %llu game overs, %llu days, %llu birthdays, "
               "%llu loads, %llu sounds, %.1f game hours\n",
               static_cast<unsigned long long>(watch.keys_), static_cast<unsigned long long>(runs),
               static_cast<unsigned long long>(game_overs),
               static_cast<unsigned long long>(watch.days_),
               static_cast<unsigned long long>(watch.birthdays_),
               static_cast<unsigned long long>(watch.loads_),
               static_cast<unsigned long long>(watch.sounds_), toMs(headless.nowUs()) / 3.6e6);
  ASSERT_GE(watch.heap_.size(), 8u) << "seed " << seed << ": too few keys taken to judge memory";
  std::string figures;
  for (std::size_t i = 0; i < watch.heap_.size(); ++i)
    figures += " " + std::to_string(watch.heap_[i] / 1024) + "/" + std::to_string(watch.rss_[i] / 1024);
  std::fprintf(stderr, "soak: heap/RSS KiB every %llu keys:%s\n",
               static_cast<unsigned long long>(std::max<uint64_t>(keys / 50, 1000)), figures.c_str());

  // Flat: the last quarter of the run holds no more than the first quarter
  // did (after its start-up), give or take the screen and line in use.
  const std::size_t quarter = watch.heap_.size() / 4;
  const std::size_t early = *std::max_element(watch.heap_.begin(), watch.heap_.begin() + quarter);
  const std::size_t late = *std::max_element(watch.heap_.end() - quarter, watch.heap_.end());
  EXPECT_LE(late, early + 64 * 1024) << "seed " << seed << ": the game's heap grew from " << early
                                      << " to " << late << " bytes";
  // Every screen was reached often enough to count.
  EXPECT_GT(watch.days_, keys / 1000) << "seed " << seed;
  EXPECT_GT(watch.birthdays_, 0u) << "seed " << seed;
  EXPECT_GT(watch.loads_, 0u) << "seed " << seed;
  EXPECT_GT(runs, 1u) << "seed " << seed;
  EXPECT_GT(game_overs, 0u) << "seed " << seed;
}

}  // namespace
}  // namespace woof
