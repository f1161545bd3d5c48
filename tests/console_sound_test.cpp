// Music strings, background and foreground play, the bell, and the random
// sequence.
#include <cmath>
#include <string>
#include <vector>

#include "console/music.h"
#include "tests/console_fixture.h"

namespace woof::test {
namespace {

// Six notes in octave 1, three in octave 2, six in octave 5 and two in octave 6 make 17; MB puts
// them in the background.
const char* const kTitleTune = "MBT220o1CBACBAo2CBAo5CCBBAAo6AA";

// In the background playTune only queues: the clock stays at 2000 ms, yet the events already carry
// their start times. A note gives two events, a tone and a silence, hence 34.
TEST_F(ConsoleTest, TitleTuneQueuesSeventeenNotesWithoutWaiting) {
  fe.now = ms(2000);
  con.playTune(kTitleTune);
  EXPECT_EQ(fe.now, ms(2000));
  EXPECT_EQ(fe.waits, 0u);
  const std::vector<int> freqs = {131,  247,  220,  131,  247,  220,  262,  494,  440,
                                  2093, 2093, 3951, 3951, 3520, 3520, 7040, 7040};
  ASSERT_EQ(fe.sounds.size(), 34u);
  Micros t = ms(2000);
  for (std::size_t i = 0; i < freqs.size(); ++i) {
    const SoundEvent& tone = fe.sounds[2 * i];
    const SoundEvent& rest = fe.sounds[2 * i + 1];
    EXPECT_EQ(tone.kind, SoundKind::Tone) << i;
    EXPECT_EQ(tone.freq_hz, freqs[i]) << i;
    // The expected length is rounded to a tenth of a millisecond, so it may be off by 50
    // microseconds; start times are compared exactly.
    EXPECT_NEAR(tone.duration_us, ms(244.6), 50) << i;
    EXPECT_EQ(tone.start_us, t) << i;
    EXPECT_TRUE(tone.background);
    EXPECT_EQ(rest.kind, SoundKind::Silence) << i;
    EXPECT_NEAR(rest.duration_us, ms(33.5), 50) << i;
    EXPECT_EQ(rest.start_us, t + tone.duration_us) << i;
    t = rest.start_us + rest.duration_us;
  }
  // The notes tile exactly and end on the nearest microsecond of the whole.
  EXPECT_EQ(t, con.musicEndUs());
  // A quarter note at tempo 220 is 96000 / (220 * 4) = 109 units. Its 7/8 gives 95 and its 1/8
  // gives 13, each rounded down, so a note takes 108 units, not 109.
  EXPECT_NEAR(con.musicEndUs(), ms(2000) + 17 * 108 * kMusicUnitMs * 1000, 0.5);
  const MusicSettings& s = con.musicSettings();
  EXPECT_TRUE(s.background);
  EXPECT_EQ(s.tempo, 220);
  EXPECT_EQ(s.octave, 6);
}

// At 1000 ms the music still has more than three seconds to run, so the bell queues behind the
// last rest. beep then blocks until its own sound is over.
TEST_F(ConsoleTest, BeepAfterBackgroundMusicSoundsAfterLastNote) {
  con.playTune(kTitleTune);
  const Micros end = con.musicEndUs();
  fe.now = ms(1000);
  con.beep();
  ASSERT_EQ(fe.sounds.size(), 35u);
  EXPECT_EQ(fe.sounds.back().kind, SoundKind::Beep);
  EXPECT_EQ(fe.sounds.back().start_us, end);
  EXPECT_EQ(fe.now, end + kBellUs);
  EXPECT_EQ(fe.stale_waits, 0u);
}

// Starting 5 ms after the music ends leaves the queue idle, so the first bell begins at the
// current time and the second when the first has finished.
TEST_F(ConsoleTest, BeepsInARowSoundOneAfterAnother) {
  con.playTune(kTitleTune);
  const Micros start = con.musicEndUs() + ms(5);
  fe.now = start;
  con.beep();
  con.beep();
  ASSERT_EQ(fe.beeps(), 2);
  const SoundEvent& last = fe.sounds.back();
  EXPECT_EQ(last.start_us, start + kBellUs);
  EXPECT_EQ(last.duration_us, kBellUs);
  EXPECT_EQ(fe.now, start + 2 * kBellUs);
}

TEST_F(ConsoleTest, ForegroundTuneWaitsForItsEnd) {
  fe.now = ms(10);
  con.playTune("T120 C");  // a quarter note at 120: 200 units
  ASSERT_EQ(fe.sounds.size(), 2u);
  EXPECT_FALSE(fe.sounds[0].background);
  EXPECT_NEAR(fe.now, ms(10) + 200 * kMusicUnitMs * 1000, 0.5);
  EXPECT_EQ(fe.stale_waits, 0u);
}

// MF makes the call wait for all that is still queued, not just its own note: 200 units of D and
// 200 of E after the end of C.
TEST_F(ConsoleTest, LaterTunesQueueBehindBackgroundMusic) {
  con.playTune("MB C");
  const Micros first_end = con.musicEndUs();
  con.playTune("D");  // still background: the setting carries over
  EXPECT_EQ(fe.now, 0);
  EXPECT_EQ(fe.sounds[2].start_us, first_end);
  con.playTune("MF E");
  EXPECT_NEAR(fe.now, first_end + 400 * kMusicUnitMs * 1000, 1);
  EXPECT_FALSE(fe.sounds.back().background);
}

// The bad X comes after valid settings and a note, so the whole string has to parse before
// playTune queues a sound or keeps a setting.
TEST_F(ConsoleTest, BadTunePlaysNothingAndKeepsSettings) {
  expectError(err::kBadValue, [&] { con.playTune("MB T200 O2 C X"); });
  EXPECT_TRUE(fe.sounds.empty());
  EXPECT_FALSE(con.musicSettings().background);
  EXPECT_EQ(con.musicSettings().tempo, 120);
  EXPECT_EQ(con.musicSettings().octave, 4);
}

// Tone and silence lengths in units, 0 frequency for a silence.
using Steps = std::vector<std::pair<int, int>>;

// Each call starts from default settings, so no case depends on the one before it.
Steps parse(std::string_view music) {
  MusicSettings s;
  Steps out;
  for (const MusicStep& st : parseMusic(music, s)) out.push_back({st.tone ? st.freq_hz : 0, st.units});
  return out;
}

TEST(Music, Notes) {
  struct Case {
    std::string music;
    Steps steps;
  };
  // Tone and silence are rounded down separately: C8 is 100 units, split into 87 and 12. Each dot
  // multiplies by one and a half, so C4.. is 200 * 1.5 * 1.5 = 450 units and sounds for 393.
  const std::vector<Case> cases = {
      {"C", {{1047, 175}, {0, 25}}},  // octave 4, quarter at 120
      {"o1c", {{131, 175}, {0, 25}}},
      {" \tO 1 C", {{131, 175}, {0, 25}}},
      {"T220 A", {{1760, 95}, {0, 13}}},
      {"o0c", {{65, 175}, {0, 25}}},
      {"o6b", {{7902, 175}, {0, 25}}},
      {"C8", {{1047, 87}, {0, 12}}},
      {"L8 C", {{1047, 87}, {0, 12}}},
      {"C4.", {{1047, 262}, {0, 37}}},
      {"C4..", {{1047, 393}, {0, 56}}},
      {"ML C", {{1047, 200}}},
      {"MS C", {{1047, 150}, {0, 50}}},
      {"MS MN C", {{1047, 175}, {0, 25}}},
      {"C# C+ D-", {{1109, 175}, {0, 25}, {1109, 175}, {0, 25}, {1109, 175}, {0, 25}}},
      {"O3 C- B#", {{494, 175}, {0, 25}, {1047, 175}, {0, 25}}},  // B of 2, C of 4
      {"< C > > C", {{523, 175}, {0, 25}, {2093, 175}, {0, 25}}},
      {"P4", {{0, 200}}},
      {"P2.", {{0, 600}}},
      {"N0", {{0, 200}}},
      {"N1 N84", {{65, 175}, {0, 25}, {7902, 175}, {0, 25}}},
      {"T255 L64 C", {{1047, 4}}},  // D = 5: the silence rounds to nothing
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(parse(c.music), c.steps) << c.music;
}

// The range holds for the resulting note too: O0C- falls below the lowest one and O6B# above the
// highest. The very long tempo must be refused, not wrapped into the valid range.
TEST(Music, RejectsUnknownCommandsAndRanges) {
  const std::vector<std::string> bad = {
      "X",   "H",    "T31",  "T256", "T",   "T2200000000000000", "O7",  "O",   "L0",
      "L65", "M",    "MX",   "C0",   "C65", "N85",               "P0",  "O0<", "O6>",
      "O0C-", "O6B#", "C;",  "#",    "C...........",
  };
  for (const std::string& m : bad) {
    MusicSettings s;
    try {
      parseMusic(m, s);
      ADD_FAILURE() << "accepted " << m;
    } catch (const GameError& e) {
      EXPECT_EQ(e.number(), err::kBadValue) << m;
    }
  }
}

// A string without notes still updates the settings passed in, and the next call starts from them.
// sounding counts eighths of a note, so MS gives 6.
TEST(Music, SettingsCarryOver) {
  MusicSettings s;
  parseMusic("MB T220 o1 L8 MS", s);
  EXPECT_TRUE(s.background);
  EXPECT_EQ(s.tempo, 220);
  EXPECT_EQ(s.octave, 1);
  EXPECT_EQ(s.length, 8);
  EXPECT_EQ(s.sounding, 6);
  const std::vector<MusicStep> steps = parseMusic("C", s);
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_TRUE(steps[0].background);
  EXPECT_EQ(steps[0].units, 40);  // D = 96000 / (220 * 8) = 54, 3/4 of it
}

TEST_F(ConsoleTest, RandomSequence) {
  const double expected[] = {0.7055475, 0.5334240, 0.5795186};
  for (double e : expected) EXPECT_NEAR(con.randomUnit(), e, 5e-8);
  // A float has 24 significant bits, so even the largest state, 2^24 - 1, gives a value below 1
  // without rounding up to it.
  for (int i = 0; i < 100000; ++i) {
    const float r = con.randomUnit();
    ASSERT_GE(r, 0.0f);
    ASSERT_LT(r, 1.0f);
    // Exact: the result is the 24-bit state over 2^24.
    ASSERT_EQ(static_cast<double>(r) * 16777216.0, static_cast<double>(con.randomState()));
  }
}

// Only console a changes and clears its screen between draws; equal results show that neither step
// touches the sequence.
TEST(RandomState, NotSharedBetweenConsolesAndNotReseeded) {
  FakeFrontend a_fe, b_fe;
  Console a(a_fe), b(b_fe);
  const float first = a.randomUnit();
  a.setTextScreen(40, 25);
  a.clearScreen();
  const float second = a.randomUnit();
  EXPECT_EQ(b.randomUnit(), first);
  EXPECT_EQ(b.randomUnit(), second);
  EXPECT_NE(first, second);
}

}  // namespace
}  // namespace woof::test
