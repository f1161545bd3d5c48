// The command line read as a table of lines: what each asks for, and the
// sentence each faulty one is refused with. (tests/command_line_test.cpp
// runs the program itself.)
#include "platform/common/command_line.h"

#include <gtest/gtest.h>

namespace woof {
namespace {

using Front = CommandLine::Front;
using Action = CommandLine::Action;

TEST(ParseCommandLine, WhatEachLineAsksFor) {
  struct Case {
    std::vector<std::string> args;
    Action action;
    Front front;
    std::string dogs_dir;
    bool dogs_xdg;
    // An optional without a value means the option was not given, which is not the same as one
    // given an empty string.
    std::optional<std::string> keys, keys_file;
    std::string out_dir;
    std::optional<std::string> record;
    // Defaults to true, so only the --no-notify row has to spell it out.
    bool notices = true;
  };
  // What follows --keys is its value even when it looks like an option, so "--keys", "--dogs"
  // gives the script "--dogs" and no folder. A later --out replaces an earlier one: "o", then "p",
  // leaves "p", whereas a second --dogs or --record is an error. With --help, the unknown option
  // behind it raises no error.
  const Case cases[] = {
      {{}, Action::Play, Front::Best, "", false, {}, {}, "", {}},
      {{"--window"}, Action::Play, Front::Window, "", false, {}, {}, "", {}},
      {{"--terminal", "--dogs", "d"}, Action::Play, Front::Terminal, "d", false, {}, {}, "", {}},
      {{"--plain", "--dogs-xdg"}, Action::Play, Front::Plain, "", true, {}, {}, "", {}},
      {{"--dogs=a b", "--record", "r"}, Action::Play, Front::Best, "a b", false, {}, {}, "", "r"},
      {{"--window", "--no-notify"}, Action::Play, Front::Window, "", false, {}, {}, "", {}, false},
      {{"--headless", "--keys", "n{enter}", "--out", "o"}, Action::Play, Front::Headless, "", false, "n{enter}",
       {}, "o", {}},
      {{"--headless", "--keys-file=k.txt", "--out=o", "--out", "p"}, Action::Play, Front::Headless, "", false,
       {}, "k.txt", "p", {}},
      {{"--headless", "--keys", "--dogs"}, Action::Play, Front::Headless, "", false, "--dogs", {}, "", {}},
      {{"--help", "--nonsense"}, Action::Help, Front::Best, "", false, {}, {}, "", {}},
      {{"--window", "--version"}, Action::Version, Front::Window, "", false, {}, {}, "", {}},
  };
  for (const Case& c : cases) {
    const CommandLine line = parseCommandLine(c.args);
    const std::string what = ::testing::PrintToString(c.args);
    EXPECT_EQ(line.error, "") << what;
    EXPECT_EQ(line.action, c.action) << what;
    // For help and version only the error and the action are checked; the front and other values
    // those rows list are not compared.
    if (c.action != Action::Play) continue;
    EXPECT_EQ(line.front, c.front) << what;
    EXPECT_EQ(line.dogs_dir, c.dogs_dir) << what;
    EXPECT_EQ(line.dogs_xdg, c.dogs_xdg) << what;
    EXPECT_EQ(line.keys, c.keys) << what;
    EXPECT_EQ(line.keys_file, c.keys_file) << what;
    EXPECT_EQ(line.out_dir, c.out_dir) << what;
    EXPECT_EQ(line.record, c.record) << what;
    EXPECT_EQ(line.notices, c.notices) << what;
  }
}

TEST(ParseCommandLine, EachFaultyLineIsRefusedWithItsReason) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  // An option that takes no value is refused with the whole argument quoted when it is given one,
  // as in "--window=yes". Naming a front end twice is refused even if it is the same one. --record
  // tells a missing value from an empty one, --dogs does not. The row with --headless and an empty
  // --out lacks keys as well but expects the complaint about --out, so that check must come before
  // the one for keys.
  const Case cases[] = {
      {{"--windows"}, "unknown option \"--windows\""},
      {{"-w"}, "unknown option \"-w\""},
      {{"--window=yes"}, "unknown option \"--window=yes\""},
      {{"--help=me"}, "unknown option \"--help=me\""},
      {{"--window", "--plain"}, "choose one of --headless, --window, --terminal and --plain"},
      {{"--headless", "--headless", "--keys", "x"}, "choose one of --headless, --window, --terminal and --plain"},
      {{"--dogs"}, "--dogs needs a folder"},
      {{"--dogs="}, "--dogs needs a folder"},
      {{"--dogs", "a", "--dogs", "b"}, "give one --dogs folder only"},
      {{"--dogs", "a", "--dogs-xdg"}, "choose one of --dogs and --dogs-xdg"},
      {{"--record"}, "--record needs a value"},
      {{"--record="}, "--record needs a file name"},
      {{"--record", "a", "--record", "b"}, "give one --record only"},
      {{"--headless", "--keys", "a", "--keys-file", "b"}, "give one key script only"},
      {{"--headless", "--out="}, "--out needs a directory"},
      {{"--headless"}, "--headless needs --keys or --keys-file"},
      {{"--no-notify=1"}, "unknown option \"--no-notify=1\""},
      {{"--headless", "--keys", "a", "--no-notify"}, "--no-notify is for playing: --headless raises no notices"},
      {{"--keys", "a"}, "--keys, --keys-file and --out need --headless"},
      {{"--window", "--out", "o"}, "--keys, --keys-file and --out need --headless"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(parseCommandLine(c.args).error, c.error) << ::testing::PrintToString(c.args);
}

}  // namespace
}  // namespace woof
