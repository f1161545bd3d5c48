// Any music string, in the foreground or the background, one after another:
// it plays or fails with error 5, the settings stay in their ranges, and
// every tone it sounds is one a speaker can play.
#include <cmath>
#include <cstdint>
#include <string_view>

#include "console/console.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace woof;
  fuzz::BoundedFrontend frontend;
  Console console(frontend);

  // A zero byte splits the input into music strings played in turn, so
  // settings left by one meet the next.
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  std::size_t start = 0;
  Micros last_now = frontend.nowUs();
  while (start <= all.size()) {
    std::size_t end = all.find('\0', start);
    if (end == std::string_view::npos) end = all.size();
    try {
      console.playTune(all.substr(start, end - start));
    } catch (const GameError& e) {
      WOOF_FUZZ_CHECK(e.number() == err::kBadValue);
    } catch (const fuzz::OutOfKeys&) {
      fuzz::fail("playTune never waits for a key");
    }
    const MusicSettings& m = console.musicSettings();
    WOOF_FUZZ_CHECK(m.tempo >= 32 && m.tempo <= 255);
    WOOF_FUZZ_CHECK(m.octave >= 0 && m.octave <= 6);
    WOOF_FUZZ_CHECK(m.length >= 1 && m.length <= 64);
    WOOF_FUZZ_CHECK(frontend.nowUs() >= last_now);
    last_now = frontend.nowUs();
    start = end + 1;
  }
  // A beep waits for the background music; it must end.
  try {
    console.beep();
  } catch (const fuzz::OutOfKeys&) {
    fuzz::fail("beep never waits for a key");
  }
  // A tune is minutes at most: the clock is far from overflowing.
  WOOF_FUZZ_CHECK(frontend.nowUs() >= 0 && frontend.nowUs() < Micros{1} << 50);
  for (const SoundEvent& s : frontend.sounds) {
    WOOF_FUZZ_CHECK(s.start_us >= 0);
    WOOF_FUZZ_CHECK(s.duration_us >= 0);
    if (s.kind == SoundKind::Tone) {
      WOOF_FUZZ_CHECK(s.freq_hz > 0 && s.freq_hz < 20000);
      WOOF_FUZZ_CHECK(s.duration_us > 0);
    }
  }
  return 0;
}
