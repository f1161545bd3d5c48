// Whether leaving now would lose something, after stories played as a
// player plays them: what the page asks about before it is left.
#include <gtest/gtest.h>

#include <string>

#include "core/screens.h"
#include "savefile_fixture.h"
#include "tests/fake_frontend.h"
#include "tests/harness.h"

namespace woof {
namespace {

TEST(UnsavedChangesTest, FollowsWhatTheDogsSavesAndLoadsKept) {
  const std::string dog = "n111Rex{enter}mn{enter}y";       // auto-save off
  const std::string autosaved = "n111Ace{enter}my{enter}y";  // auto-save on
  const struct {
    const char* story;
    std::string keys;
    bool unsaved;
  } stories[] = {
      {"the title", "", false},
      {"the first questions, no name yet", "n11", false},
      {"named, not yet saved", "n111Rex{enter}", true},
      {"made with auto-save off", dog, true},
      {"saved from the save menu", dog + "81", false},
      {"fed after its save", dog + "81" + "12", true},
      {"saved, then back to the title", dog + "81" + "73y", false},
      {"changed, then back to the title", dog + "81" + "12" + "73y", false},
      {"loaded", dog + "81" + "73y" + "lRex{enter}", false},
      {"loaded, then something bought", dog + "81" + "73y" + "lRex{enter}41", true},
      {"made with auto-save on, before its first day", autosaved, true},
      {"auto-saved at the end of a day", autosaved + "{wait 25}", false},
  };
  for (const auto& s : stories) {
    test::SaveDir dir;
    test::Harness h(s.keys, dir.fs());
    EXPECT_EQ(h.run(), 3) << s.story;
    EXPECT_EQ(hasUnsavedChanges(h.game), s.unsaved) << s.story << "\n" << h.screen();
  }
}

// What a front end closed at the player's word learns from the console at
// each of the game's waits: nothing to lose at the title, no save while the
// dog is being made or another loaded, a save once its screen is up (after
// which nothing is lost), and no question once the game is over.
TEST(UnsavedChangesTest, TheQuestionBeforeLeavingFollowsTheGame) {
  test::SaveDir dir;
  test::FakeFrontend fe;
  Console console(fe);
  Game game(console, dir.fs());
  // A dog made (auto-save off) and fed, then the save menu's load, whose
  // name question waits for a key that never comes.
  // A key a second, after the title: the game waits for each.
  const std::string keys = "n111Rex\rmn\ry1284";
  for (std::size_t i = 0; i < keys.size(); ++i)
    fe.press(static_cast<uint8_t>(keys[i]), 20000000 + static_cast<Micros>(i) * 1000000);
  bool asked_at_title = false, saved = false, offered_half_made = false;
  std::string after_save;
  fe.on_wait = [&] {
    const Console::LeaveQuestion q = console.leaveQuestion();
    if (game.savefile.empty()) asked_at_title = asked_at_title || !q.loses.empty();
    else if (!q.can_save) offered_half_made = offered_half_made || console.saveBeforeLeaving().empty();
    else if (!saved) {
      // Not before the dog was confirmed: its "y" was taken, "1284" at most is left.
      EXPECT_LE(fe.pending.size(), 4u) << "a save offered while the dog was being made";
      EXPECT_NE(q.loses.find("Rex has not been saved yet"), std::string::npos) << q.loses;
      EXPECT_EQ(console.saveBeforeLeaving(), "");
      saved = true;
      after_save = console.leaveQuestion().loses;
    }
  };
  EXPECT_THROW(runGame(game), test::NoMoreKeys);
  EXPECT_FALSE(asked_at_title);
  EXPECT_FALSE(offered_half_made) << "a dog half made was saved";
  EXPECT_TRUE(saved);
  EXPECT_EQ(dir.bytes("REX").size(), 50u);
  EXPECT_EQ(after_save, "");
  EXPECT_EQ(console.leaveQuestion().loses, "");
  EXPECT_EQ(console.saveBeforeLeaving(), "nothing can be saved now");
}

}  // namespace
}  // namespace woof
