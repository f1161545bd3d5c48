/*
 * Holds the state dump to its exact text: a GameVariables goes into stateJson and the JSON that
 * comes back is compared with what is expected. One test fills the state and compares the whole
 * string, so names, order, indentation and the last newline all count. The other looks for three
 * single lines in the dump of a fresh state.
 */
#include <gtest/gtest.h>

#include "core/state_json.h"

namespace woof {
namespace {

TEST(StateJson, EveryFieldAndVariableByName) {
  GameVariables g;
  PetRecord& p = g.Player;
  p.hair = 8;
  p.eyes = 1;
  p.hunger = -5;
  p.injury = 1;
  p.reserved1 = -32768;
  p.level = 2;
  p.happiness = 100;
  p.health = 99;
  p.boredom = 75;
  p.bladder = 12;
  p.autosave = 1;
  p.name = {'R', '"', '\\', '\xB8', 'x', ' ', ' ', '\0'};
  p.loneliness = 3;
  p.age = 120;
  p.money = 32767;
  p.ball = 4;
  p.toybone = 5;
  p.reserved2 = 6;
  p.reserved3 = 7;
  p.reserved4 = 8;
  p.tv = 1;
  p.reserved5 = 9;
  g.daylength = 400000;
  g.ticks = 90000;
  g.workwait = -2;
  g.dogfood = 2;
  g.bones = 1;
  g.treats = 1;
  g.icecream = 0.5f;
  g.happybonus = 10;
  g.injurydrain = 20;
  g.relieved = 1;
  g.breed = "German Shepard";
  g.colour = "Black";
  g.eyecolour = "Dark Blue";
  g.sex = "Female";
  // The hash must not reach the dump: a password that is there shows only as "set".
  g.password = "$argon2id$v=19$m=65536,t=2,p=1$salt$hash";
  g.savefile = "REX";
  g.errnum = 53;
  EXPECT_EQ(stateJson(g), R"({
  "Player": {
    "hair": 8,
    "eyes": 1,
    "hunger": -5,
    "injury": 1,
    "reserved1": -32768,
    "level": 2,
    "happiness": 100,
    "health": 99,
    "boredom": 75,
    "bladder": 12,
    "autosave": 1,
    "name": "R\"\\╕x  \u0000",
    "loneliness": 3,
    "age": 120,
    "money": 32767,
    "ball": 4,
    "toybone": 5,
    "reserved2": 6,
    "reserved3": 7,
    "reserved4": 8,
    "tv": 1,
    "reserved5": 9
  },
  "daylength": 400000,
  "ticks": 90000,
  "workwait": -2,
  "dogfood": 2,
  "bones": 1,
  "treats": 1,
  "icecream": 0.5,
  "happybonus": 10,
  "injurydrain": 20,
  "relieved": 1,
  "breed": "German Shepard",
  "colour": "Black",
  "eyecolour": "Dark Blue",
  "sex": "Female",
  "password": "set",
  "savefile": "REX",
  "errnum": 53
}
)");
}

TEST(StateJson, InitialStateHasNoPasswordAndAZeroName) {
  const std::string json = stateJson(GameVariables{});
  EXPECT_NE(json.find(R"("password": "",)"), std::string::npos);
  // Zero bytes do not end the name: eight of them give eight escapes.
  EXPECT_NE(json.find(R"("name": "\u0000\u0000\u0000\u0000\u0000\u0000\u0000\u0000",)"),
            std::string::npos);
  EXPECT_NE(json.find(R"("daylength": 0,)"), std::string::npos);
}

}  // namespace
}  // namespace woof
