// Whether leaving now would lose something, after stories played as a
// player plays them: what the page asks about before it is left.
#include <gtest/gtest.h>

#include <string>

#include "savefile_fixture.h"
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

}  // namespace
}  // namespace woof
