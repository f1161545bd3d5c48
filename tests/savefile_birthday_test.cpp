// The birthday's save through the error handler, when that save fails.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "pet/savefile.h"
#include "faulty_file_system.h"
#include "savefile_fixture.h"
#include "tests/harness.h"

namespace woof {
namespace {

using test::Harness;

std::string rows(const Harness& h, int first, int last) {
  std::string out;
  for (int r = first; r <= last; ++r) out += h.row(r) + "|";
  return out;
}

class BirthdaySaveTest : public ::testing::Test {
 protected:
  BirthdaySaveTest() {
    h.game.Player.age = 100;
    h.game.daylength = kDayLength;
  }
  void name(const char* name8) {
    std::memcpy(h.game.Player.name.data(), name8, 8);
    h.game.savefile = name8;
  }

  test::SaveDir dir;
  Harness h{"", dir.fs()};
};

// A save that fails inside the handler brings the handler back with the
// save's own number, which then ends the run without "Saved!".
TEST_F(BirthdaySaveTest, AFailedSaveReentersTheHandlerWithItsNumber) {
  name("a+b     ");
  EXPECT_EQ(h.run(Screen::Birthday), 0);
  EXPECT_EQ(rows(h, 1, 8),
            "An error has occured:|Error Number: 0|Luckly it was non-fatal so:|"
            "So your dog will be saved, and you will be sent back to the main menu.|"
            "An error has occured:|Error Number: 64|"
            "Sorry, an unexcepted fatal error has occured, goodbye.||");
  for (int r = 1; r <= 7; ++r) EXPECT_EQ(h.console.cell(r, 1).colour, 4) << r;
  EXPECT_EQ(h.game.errnum, 64);
  EXPECT_TRUE(dir.entries().empty());
}

TEST_F(BirthdaySaveTest, AFullDiskKeepsTheOldFileAndShows61) {
  name("Rex     ");
  h.game.Player.age = 99;
  savePet(h.game);
  // A short file: the new record needs room the disk no longer has.
  std::vector<uint8_t> old = dir.bytes("REX");
  old.resize(20);
  dir.put("REX", old);
  h.game.Player.age = 100;
  test::FaultyFileSystem faulty(dir.fs());
  faulty.limitSpace(10);
  Harness on("", faulty);
  static_cast<GameVariables&>(on.game) = h.game;
  EXPECT_EQ(on.run(Screen::Birthday), 0);
  EXPECT_EQ(on.row(6), "Error Number: 61");
  EXPECT_EQ(on.row(7), "Sorry, an unexcepted fatal error has occured, goodbye.");
  EXPECT_EQ(dir.bytes("REX"), old);
  EXPECT_EQ(dir.entries(), (std::set<std::string>{"REX"}));
}

// The birthday's save works whatever the auto-save choice, and the run
// restarts from the title screen.
TEST_F(BirthdaySaveTest, ASuccessfulSaveRestarts) {
  name("Rex     ");
  h.game.Player.autosave = 0;
  const PetRecord rex = h.game.Player;
  EXPECT_EQ(h.run(Screen::Birthday), 3);  // the title menu waits for a key
  const auto img = encodePet(rex);
  EXPECT_EQ(dir.bytes("REX"), std::vector<uint8_t>(img.begin(), img.end()));
  EXPECT_EQ(h.game.Player, PetRecord{});  // the restart reset everything
}

}  // namespace
}  // namespace woof
