/*
 * Checks which notices a game's beeps and screens give, first from hand-written stories, then from
 * scripted games. play() feeds a story's steps in order to one NoticeDecider: a beep only goes in,
 * while a look at the screen's lines must return exactly the notices its step lists. The scripted
 * games run a Game on a WatchedFrontend, which hands sounds and consoles to a NoticeWatch and
 * gathers what comes back. Order matters in both, as a beep counts for a later screen.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "core/game.h"
#include "core/screens.h"
#include "pet/file_system.h"
#include "platform/common/notices.h"
#include "platform/headless/headless.h"
#include "tests/in_temp_dir.h"

namespace woof {
namespace {

using Lines = std::vector<std::string>;

}  // namespace

// Stands outside the unnamed namespace because googletest finds PrintTo through the namespace of
// Notice; inside, it would be passed over and a failure would show raw bytes.
void PrintTo(const Notice& n, std::ostream* os) {
  *os << noticeKindName(n.kind) << " \"" << n.summary << "\" \"" << n.body << "\"";
}

namespace {

// The status screen as the text view gives it.
Lines status(int age, int hunger, int health, int bladder, const char* name_line = nullptr) {
  Lines lines;
  if (name_line) lines.push_back(name_line);
  lines.push_back("(1)Food (2)Vet (3)Games (4)Shop");
  lines.push_back("(5)Work (6)Toilet (7)Quit (8)Save");
  lines.push_back("Money: $ 100 Age(in days): " + std::to_string(age));
  lines.push_back("Happiness: 50% Hunger: " + std::to_string(hunger) + "%");
  lines.push_back("Health: " + std::to_string(health) + "% Loniness: 3%");
  lines.push_back("Bladder: " + std::to_string(bladder) + "% Bordness: 10%");
  return lines;
}

// Stories that open with these lines expect the name Rex in their notices; status screens without
// them expect "Your dog".
const Lines kConfirm = {"So you want a Male Brown Labrador", "called Rex with Blue eyes.", "Picture:"};

// One step of a story: a beep, or the screen's lines with the player looking
// or not, and the notices it must give.
struct Step {
  bool beep = false;
  Lines lines;
  bool looking = false;
  std::vector<Notice> expect;
};

void play(const char* story, const std::vector<Step>& steps) {
  SCOPED_TRACE(story);
  // One decider per story: the dog's name, the day and waiting beeps carry from step to step but
  // not into the next story.
  NoticeDecider decider;
  int i = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(i++);
    if (s.beep) {
      decider.beep();
      continue;
    }
    EXPECT_EQ(decider.look(s.lines, s.looking), s.expect);
  }
}

Step beep() { return {true, {}, false, {}}; }

// A beep carries no gauge, so the notices are worked out from the numbers on the first screen of a
// new day: day 10 again gives nothing, day 11 with bladder 70, hunger 70 and health 30 gives all
// three.
TEST(NoticeDecider, WarningsNameTheGaugesTheNextDayShows) {
  play("each gauge in its band, in the game's warning order",
       {{false, kConfirm, false, {}},
        {false, status(10, 65, 35, 66), false, {}},
        beep(), beep(), beep(),
        // The beeps sound while the old day is still shown.
        {false, status(10, 65, 35, 66), false, {}},
        {false, status(11, 70, 30, 70), false,
         {{NoticeKind::Bladder, "Rex needs the toilet", "Bladder: 70%"},
          {NoticeKind::Hunger, "Rex is hungry", "Hunger: 70%"},
          {NoticeKind::Health, "Rex is unwell", "Health: 30%"}}},
        // Redrawn the same day (a key outside the menu): nothing new.
        {false, status(11, 70, 30, 70), false, {}}});
  // Day 2: hunger 99 warns, health 31 and bladder 69 do not. Day 3: health 1 warns, hunger and
  // bladder at 100 do not. Day 4: bladder 99 warns, hunger 69 and health 0 do not. With the story
  // above, this pins 70 to 99 for hunger and bladder, 1 to 30 for health.
  play("the bands' edges",
       {{false, status(1, 0, 100, 0), false, {}}, beep(),
        {false, status(2, 99, 31, 69), false, {{NoticeKind::Hunger, "Your dog is hungry", "Hunger: 99%"}}},
        beep(),
        {false, status(3, 100, 1, 100), false, {{NoticeKind::Health, "Your dog is unwell", "Health: 1%"}}},
        beep(),
        {false, status(4, 69, 0, 99), false, {{NoticeKind::Bladder, "Your dog needs the toilet", "Bladder: 99%"}}}});
  play("no beep, no warning, whatever the gauges",
       {{false, status(1, 50, 50, 50), false, {}}, {false, status(2, 80, 20, 80), false, {}}});
  play("a gauge the toilet emptied: nothing left to tell",
       {{false, status(5, 10, 90, 68), false, {}}, beep(), {false, status(6, 15, 89, 0), false, {}}});
}

TEST(NoticeDecider, OnePerKindADayAndNoneWhileLooking) {
  // Day 21 is looked at, so its warning is dropped, not kept for later: day 22 tells its own 85%,
  // not 80%.
  play("looked at, then away: the next day tells again",
       {{false, kConfirm, false, {}},
        {false, status(20, 75, 50, 10), false, {}}, beep(),
        {false, status(21, 80, 50, 10), true, {}},
        beep(), beep(),
        // Two beeps for one gauge, a screen drawn between them: one notice.
        {false, status(22, 85, 50, 10), false, {{NoticeKind::Hunger, "Rex is hungry", "Hunger: 85%"}}},
        {false, Lines{"Your cupboard contains:"}, false, {}},
        beep(),
        {false, status(22, 85, 50, 10), false, {}}});
  // Bonnie reaches the same day 6 and hunger 70 that Rex was already noticed for; her notice must
  // still come, so what was told for one dog may not silence the next.
  play("a new dog's days are its own",
       {{false, kConfirm, false, {}}, {false, status(5, 65, 50, 10), false, {}}, beep(),
        {false, status(6, 70, 50, 10), false, {{NoticeKind::Hunger, "Rex is hungry", "Hunger: 70%"}}},
        {false, Lines{"Load Game", "Please type in the name of the dog you want to load(it must exist)",
                      "and press enter:Bonnie"},
         false, {}},
        {false, status(5, 65, 50, 10), false, {}}, beep(),
        {false, status(6, 70, 50, 10), false, {{NoticeKind::Hunger, "Bonnie is hungry", "Hunger: 70%"}}}});
}

TEST(NoticeDecider, BirthdaysAndDeathsInTheGamesWords) {
  Lines hungry_death = status(30, 95, 50, 10);
  hungry_death.push_back("Your dog has died off hunger.");
  Lines hungry_over = hungry_death;
  hungry_over.push_back("Unfornatly your dog has had no children so");
  hungry_over.push_back("GAME OVER");
  Lines old = status(899, 10, 90, 10);
  old.push_back("Unfornatly your dog has had no children so");
  old.push_back("GAME OVER");
  // Both screens start with the same line; the second line decides between a death and a bladder
  // notice. The expected bodies close the gap in "Rex 's".
  const Lines burst = {"Rex 's bladdder has exploded", "But because you can't afford the vet you dog died."};
  const Lines rescued = {"Rex 's bladdder has exploded",
                         "But because you had at least $1,000, the vet saved your dog"};
  // The heading alone gives nothing, as the age line is still to come; the notice waits for both
  // and is not repeated on the next flash.
  play("a birthday's flashes: one notice",
       {{false, status(99, 10, 90, 10, nullptr), false, {}},
        {false, Lines{"HAPPY BIRTHDAY"}, false, {}},
        {false, Lines{"HAPPY BIRTHDAY", "You are 1 years old."}, false,
         {{NoticeKind::Birthday, "Your dog's birthday", "HAPPY BIRTHDAY You are 1 years old."}}},
        {false, Lines{"HAPPY BIRTHDAY", "You are 1 years old."}, false, {}}});
  play("starved, then the game's end: one notice",
       {{false, kConfirm, false, {}},
        {false, hungry_death, false, {{NoticeKind::Death, "Rex has died", "Your dog has died off hunger."}}},
        {false, hungry_over, false, {}}});
  play("of old age", {{false, old, false,
                       {{NoticeKind::Death, "Your dog has died",
                         "Unfornatly your dog has had no children so... GAME OVER"}}}});
  play("a burst bladder, the name from its line",
       {{false, burst, false,
         {{NoticeKind::Death, "Rex has died",
           "Rex's bladdder has exploded. But because you can't afford the vet you dog died."}}}});
  play("the vet's rescue is a bladder's notice",
       {{false, rescued, false,
         {{NoticeKind::Bladder, "Rex's bladder burst",
           "Rex's bladdder has exploded. But because you had at least $1,000, the vet saved your dog"}}}});
  play("while looking: none", {{false, hungry_death, true, {}}});
}

// The decider fed from a game as it plays, so that the screens' texts it
// reads are the game's own.
class WatchedFrontend : public HeadlessFrontend {
 public:
  using HeadlessFrontend::HeadlessFrontend;
  void sound(const SoundEvent& event) override {
    HeadlessFrontend::sound(event);
    watch_.sound(event);
  }
  void present(const Console& console) override {
    for (Notice& n : watch_.look(console, looking)) notices.push_back(std::move(n));
  }
  bool looking = false;
  std::vector<Notice> notices;

 private:
  NoticeWatch watch_;
};

std::vector<Notice> playGame(const char* script, bool looking) {
  test::InTempDir dir;
  NativeFileSystem files;
  WatchedFrontend fe(script);
  fe.looking = looking;
  Console console(fe);
  fe.attach(console);
  Game game(console, files);
  // A script that runs out ends the game by throwing ScriptEnded, the expected way out here; any
  // other exception still fails the test.
  try {
    runGame(game, Screen::Title);
  } catch (const ScriptEnded&) {
  }
  return fe.notices;
}

TEST(NoticeWatch, ADogLeftAloneCallsEachDayItWarnsThenDies) {
  // Hunger rises 5 a day: it warns from day 14 to 19 (two and three beeps
  // from day 16) and kills on day 20.
  const std::vector<Notice> left = playGame("n252Bonnie{enter}FN{enter}Y{wait 1000}", false);
  // Six days of hunger, 14 to 19, and the death make seven: day 14 is left[0] with 70%, day 19 is
  // left[5] with 95%. A shorter list must stop the test here, or the loop would read past its end.
  ASSERT_EQ(left.size(), 7u);
  for (int day = 14; day <= 19; ++day) {
    const Notice& n = left[static_cast<std::size_t>(day - 14)];
    EXPECT_EQ(n.kind, NoticeKind::Hunger);
    EXPECT_EQ(n.summary, "Bonnie is hungry");
    EXPECT_EQ(n.body, "Hunger: " + std::to_string(day * 5) + "%");
  }
  EXPECT_EQ(left.back(), (Notice{NoticeKind::Death, "Bonnie has died", "Your dog has died off hunger."}));
  EXPECT_TRUE(playGame("n252Bonnie{enter}FN{enter}Y{wait 1000}", true).empty());

  // A dog made 98 days old turns 100 on its second day.
  const std::vector<Notice> aged = playGame("n252aged{enter}FY{enter}Y{wait 60}", false);
  ASSERT_EQ(aged.size(), 1u);
  EXPECT_EQ(aged[0], (Notice{NoticeKind::Birthday, "aged's birthday", "HAPPY BIRTHDAY You are 1 years old."}));
}

}  // namespace
}  // namespace woof
