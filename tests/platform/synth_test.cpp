#include "platform/audio/synth.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/platform/sound_probe.h"

namespace woof {
namespace {

using test::findNotes;
using test::zeroCrossings;

constexpr int kRate = 48000;
constexpr double kSampleMs = 1000.0 / kRate;

// Game time from milliseconds, to the nearest microsecond.
Micros us(double ms) { return std::llround(ms * 1000); }

SoundEvent tone(double start_ms, double duration_ms, int freq) {
  return {SoundKind::Tone, us(start_ms), us(duration_ms), freq, true};
}

// Every note the game plays: exact frequency and duration, alone.
TEST(SquareSynth, TonesHaveTheirFrequencyAndDuration) {
  for (int freq : {131, 220, 247, 262, 440, 494, 2093, 3520, 3951, 7040}) {
    SCOPED_TRACE(freq);
    const auto samples = renderSound({tone(50, 244.6, freq)}, kRate, us(400));
    const auto notes = findNotes(samples, kRate);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NEAR(notes[0].start_ms, 50.0, 2 * kSampleMs);
    EXPECT_NEAR(notes[0].duration_ms, 244.6, 2 * kSampleMs);
    EXPECT_NEAR(notes[0].freq_hz, freq, freq * 0.002);
  }
}

// The title tune as the console queues it: 17 tones with silences between,
// each note exactly where and as long as asked, none drifting.
TEST(SquareSynth, TitleTuneKeepsItsTiming) {
  const int freqs[] = {131, 247, 220, 131, 247, 220, 262, 494, 440,
                       2093, 2093, 3951, 3951, 3520, 3520, 7040, 7040};
  const double unit = 2.5746, tone_ms = 95 * unit, gap_ms = 13 * unit;
  std::vector<SoundEvent> events;
  double t = 10;
  for (int f : freqs) {
    events.push_back(tone(t, tone_ms, f));
    events.push_back({SoundKind::Silence, us(t + tone_ms), us(gap_ms), 0, true});
    t += tone_ms + gap_ms;
  }
  const auto notes = findNotes(renderSound(events, kRate), kRate);
  ASSERT_EQ(notes.size(), 17u);
  for (std::size_t i = 0; i < notes.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(notes[i].start_ms, 10 + i * (tone_ms + gap_ms), 2 * kSampleMs);
    EXPECT_NEAR(notes[i].duration_ms, tone_ms, 2 * kSampleMs);
    EXPECT_NEAR(notes[i].freq_hz, freqs[i], freqs[i] * 0.002);
  }
}

// One tone straight after another: the wave goes on without a restart, a
// half-wave cut short or a dip in level.
TEST(SquareSynth, PhaseRunsOnFromNoteToNote) {
  const double boundary = 100;
  const auto s = renderSound({tone(0, boundary, 440), tone(boundary, 100, 660)}, kRate, us(200));
  const auto zc = zeroCrossings(s, static_cast<std::size_t>(20 / kSampleMs),
                                static_cast<std::size_t>(180 / kSampleMs));
  const double half_440 = kRate / 440.0 / 2, half_660 = kRate / 660.0 / 2;
  for (std::size_t k = 1; k < zc.size(); ++k) {
    const double gap = zc[k] - zc[k - 1];
    EXPECT_GE(gap, half_660 - 0.5) << "at " << zc[k] * kSampleMs << " ms";
    EXPECT_LE(gap, half_440 + 0.5) << "at " << zc[k] * kSampleMs << " ms";
  }
  // Full level in every half-wave across the change.
  const auto b = static_cast<std::size_t>(boundary / kSampleMs);
  for (std::size_t from = b - 200; from < b + 200; from += 20) {
    float peak = 0;
    for (std::size_t i = from; i < from + 80; ++i) peak = std::max(peak, std::fabs(s[i]));
    EXPECT_GT(peak, 0.95f * SquareSynth::kLevel) << "near sample " << from;
  }
}

// Sound starts and stops with a short fade, centred on the edge, so there
// is no click; outside the fades silence is exact.
TEST(SquareSynth, FadesInAndOutWithoutClicks) {
  const auto s = renderSound({tone(100, 50, 131)}, kRate, us(200));
  const double half_fade = toMs(SquareSynth::kFadeUs) / 2;
  auto at = [&](double ms) { return static_cast<std::size_t>(std::llround(ms / kSampleMs)); };
  for (std::size_t i = 0; i < at(100 - half_fade) - 1; ++i) ASSERT_EQ(s[i], 0.0f) << i;
  for (std::size_t i = at(150 + half_fade) + 1; i < s.size(); ++i) ASSERT_EQ(s[i], 0.0f) << i;
  // No step from one sample to the next larger than the fade's slope allows
  // at the start (the wave is still in its first half-wave there).
  const float slope = SquareSynth::kLevel / static_cast<float>(toMs(SquareSynth::kFadeUs) / kSampleMs);
  for (std::size_t i = at(100 - half_fade); i < at(100 + half_fade); ++i)
    ASSERT_LE(std::fabs(s[i + 1] - s[i]), 1.5f * slope) << i;
}

TEST(SquareSynth, BellIsAShortTone) {
  const auto notes = findNotes(renderSound({{SoundKind::Beep, us(20), 0, 0, false}}, kRate), kRate);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NEAR(notes[0].freq_hz, SquareSynth::kBellHz, 2);
  EXPECT_NEAR(notes[0].duration_ms, toMs(kBellUs), 2 * kSampleMs);
}

// A later event replaces what was queued from its start on: a silence cuts
// a tone short, a new tone replaces the queued ones.
TEST(SquareSynth, LaterEventsReplaceWhatFollowsThem) {
  const auto cut = findNotes(
      renderSound({tone(10, 200, 440), {SoundKind::Silence, us(60), us(300), 0, false}}, kRate, us(400)), kRate);
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_NEAR(cut[0].duration_ms, 50, 2 * kSampleMs);

  const auto replaced = findNotes(
      renderSound({tone(10, 100, 440), tone(110, 100, 330), tone(60, 100, 880)}, kRate, us(300)), kRate);
  ASSERT_EQ(replaced.size(), 2u);
  EXPECT_NEAR(replaced[0].freq_hz, 440, 2);
  EXPECT_NEAR(replaced[0].duration_ms, 50, 0.5);
  EXPECT_NEAR(replaced[1].freq_hz, 880, 4);
  EXPECT_NEAR(replaced[1].duration_ms, 100, 0.5);
}

// The device renders in small blocks; the result must not depend on them.
TEST(SquareSynth, BlockSizeDoesNotChangeTheSound) {
  const std::vector<SoundEvent> events = {tone(3, 40, 247), tone(43, 30, 7040), tone(80, 20, 131)};
  const auto whole = renderSound(events, kRate, us(120));
  SquareSynth synth(kRate);
  for (const auto& e : events) synth.add(e);
  std::vector<float> pieces(whole.size());
  std::size_t done = 0;
  for (std::size_t block : {1u, 7u, 512u, 33u}) {
    while (done < pieces.size()) {
      const std::size_t n = std::min(block, pieces.size() - done);
      synth.render(pieces.data() + done, n);
      done += n;
      if (block != 33u) break;
    }
  }
  EXPECT_EQ(pieces, whole);
  EXPECT_TRUE(synth.idle());
}

}  // namespace
}  // namespace woof
