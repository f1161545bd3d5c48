// The built program, run the way a user or a script runs it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "tests/in_temp_dir.h"

namespace {

namespace fs = std::filesystem;

using woof::test::slurp;

class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(dir_ / "cwd"); }

  // Runs the program in an empty working directory; returns its exit status.
  // A program that hangs is killed (status 124) instead of stalling the tests.
  // No display and no terminal: the program cannot open a window.
  // `env` is put before the program as in env(1): "-u NAME" or "NAME=value".
  int run(const std::string& args, const std::string& env = "") {
    const std::string cmd = "cd '" + (dir_ / "cwd").string() +
                            "' && env -u DISPLAY -u WAYLAND_DISPLAY " + env + " timeout 300 '" WOOF_BINARY "' " + args +
                            " >'" + (dir_ / "stdout").string() + "' 2>'" +
                            (dir_ / "stderr").string() + "'";
    const int raw = std::system(cmd.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  std::string err() { return slurp(dir_ / "stderr"); }
  std::string out() { return slurp(dir_ / "stdout"); }

  woof::test::TempDir tmp_{"woof-cli"};
  const fs::path dir_ = tmp_.path();
};

TEST_F(CommandLine, QuitWritesTheFinalFiles) {
  const fs::path out = dir_ / "new" / "out";  // made if missing
  ASSERT_EQ(run("--headless --keys q --out '" + out.string() + "'"), 0) << err();
  const std::string screen = slurp(out / "screen.txt");
  EXPECT_EQ(screen.substr(0, screen.find('\n', screen.find('\n') + 1) + 1),
            "text 80x25\nGoodbye...\n");
  EXPECT_NE(slurp(out / "state.json").find("\"daylength\": 400000,"), std::string::npos);
  const std::string sound = slurp(out / "sound.log");
  EXPECT_EQ(std::count(sound.begin(), sound.end(), '\n'), 34);
  EXPECT_EQ(sound.substr(0, sound.find('\n')), "1977.3 tone 131 Hz 244.6 ms background");
  EXPECT_TRUE(fs::is_empty(dir_ / "cwd"));
}

TEST_F(CommandLine, SnapsGoToTheOutDirectory) {
  const fs::path out = dir_ / "out";
  ASSERT_EQ(run("--headless --keys '{snap menu}' --out '" + out.string() + "'"), 3) << err();
  EXPECT_NE(slurp(out / "menu.txt").find("(N)ew Game (L)oad Game (C)redits (Q)uit"),
            std::string::npos);
  EXPECT_NE(slurp(out / "menu.json").find("\"Player\": {"), std::string::npos);
  EXPECT_TRUE(fs::exists(out / "screen.txt"));
}

TEST_F(CommandLine, KeysFileIgnoresLineEndsAndPlacesFaults) {
  {
    std::ofstream f(dir_ / "keys.txt");
    f << "x\n{f1}\r\nq\n";
  }
  EXPECT_EQ(run("--headless --keys-file '" + (dir_ / "keys.txt").string() + "'"), 0) << err();
  {
    std::ofstream f(dir_ / "bad.txt");
    f << "x\nab{nope}\n";
  }
  EXPECT_EQ(run("--headless --keys-file '" + (dir_ / "bad.txt").string() + "'"), 2);
  EXPECT_NE(err().find("bad.txt:2:3: unknown token {nope}"), std::string::npos) << err();
  EXPECT_EQ(run("--headless --keys-file '" + (dir_ / "missing.txt").string() + "'"), 2);
  EXPECT_NE(err().find("missing.txt"), std::string::npos) << err();
}

// A keys file is read in pieces, whatever it is: an endless device ends at
// its first fault, a pipe plays as a file does, and a typed line of any
// length costs no memory (the keys past its 255 characters beep, and the
// sound log takes each beep as it comes).
TEST_F(CommandLine, KeysFilesOfAnyKindAndSize) {
  EXPECT_EQ(run("--headless --keys-file /dev/zero"), 2);
  EXPECT_EQ(err(), "woofingtale: /dev/zero:1:1: a NUL character is not a key\n");
  {
    std::ofstream f(dir_ / "long.txt");
    f << "\n{" << std::string(1 << 20, 'x');
  }
  EXPECT_EQ(run("--headless --keys-file - <'" + (dir_ / "long.txt").string() + "'"), 2);
  EXPECT_NE(err().find("cannot read the keys file -"), std::string::npos) << err();
  EXPECT_EQ(run("--headless --keys-file /dev/stdin <'" + (dir_ / "long.txt").string() + "'"), 2);
  EXPECT_EQ(err(), "woofingtale: /dev/stdin:2:1: a token longer than 4096 characters: {" +
                       std::string(32, 'x') + "...\n");

  const fs::path out = dir_ / "out";
  {
    std::ofstream f(dir_ / "name.txt");
    f << "n252" << std::string(100000, 'r') << "{enter}";
  }
  EXPECT_EQ(run("--headless --out '" + out.string() + "' --keys-file /dev/stdin <'" +
                (dir_ / "name.txt").string() + "'"), 3) << err();
  const std::string sounds = slurp(out / "sound.log");
  std::size_t beeps = 0;
  for (auto at = sounds.find(" beep\n"); at != std::string::npos; at = sounds.find(" beep\n", at + 1)) ++beeps;
  EXPECT_EQ(beeps, 100000u - 255u);
}

TEST_F(CommandLine, ExitStatuses) {
  const struct {
    const char* args;
    int status;
    const char* message;  // in stderr
  } cases[] = {
      {"--headless --keys ''", 3, ""},  // the script runs out at the menu
      {"--headless --keys=x", 3, ""},
      {"--headless --keys 'ab{wait x}'", 2, "character 9"},
      {"--headless --keys 'q{'", 2, "character 2"},
      {"--headless", 2, "--keys"},
      {"--headless --keys", 2, "--keys needs a value"},
      {"--headless --keys q --keys-file f", 2, "one key script"},
      {"--keys q", 2, "--headless"},
      {"--frobnicate", 2, "--frobnicate"},
      {"", 2, "usage"},
      {"--window --terminal", 2, "choose one"},
      {"--headless --keys q --window", 2, "choose one"},
      {"--plain --terminal", 2, "choose one"},
      {"--plain=yes", 2, "--plain=yes"},
      {"--headless --keys q --no-notify", 2, "--no-notify is for playing"},
      {"--no-notify=no", 2, "--no-notify=no"},
      {"--window", 1, "cannot open a window"},
      {"--terminal </dev/null", 1, "not a terminal"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    EXPECT_EQ(run(c.args), c.status);
    EXPECT_NE(err().find(c.message), std::string::npos) << err();
  }
  EXPECT_TRUE(fs::is_empty(dir_ / "cwd"));  // without --out nothing is written
}

TEST_F(CommandLine, HelpAndVersion) {
  EXPECT_EQ(run("--help"), 0);
  EXPECT_NE(out().find("--keys-file FILE"), std::string::npos);
  EXPECT_EQ(run("--version"), 0);
  EXPECT_NE(out().find("1.5.6"), std::string::npos);
}

TEST_F(CommandLine, PictureThatCannotBeWrittenIsAFailure) {
  // A directory in the picture's place: the texts can be written, the PNG not.
  const struct {
    const char* keys;
    const char* picture;
  } cases[] = {{"q", "screen.png"}, {"{snap menu}q", "menu.png"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.picture);
    const fs::path out = dir_ / "out";
    fs::remove_all(out);
    fs::create_directories(out / c.picture);
    EXPECT_EQ(run(std::string("--headless --keys '") + c.keys + "' --out '" + out.string() + "'"),
              1);
    EXPECT_NE(err().find(c.picture), std::string::npos) << err();
  }
}

TEST_F(CommandLine, MissingConsoleFontsEndTheRunWithTheirReason) {
  // The fonts are hidden under an empty file system in a mount namespace of
  // the program's own; where the system allows no such namespace there is
  // nothing to run.
  if (std::system("unshare -rm true >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "no private mount namespace here";
  const fs::path pictures = dir_ / "out";
  const std::string hidden = "unshare -rm sh -c 'mount -t tmpfs none /usr/share/consolefonts && exec \"$0\" \"$@\"' ";
  const struct {
    const char* args;
    const char* why;
  } cases[] = {
      {"--headless --keys q --out '%'", "pictures of text screens"},
      {"--headless --keys n111Rex{enter}mn{enter}", "text on the graphics screen"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    std::string args = c.args;
    if (const auto at = args.find('%'); at != std::string::npos) args.replace(at, 1, pictures.string());
    const std::string cmd = "cd '" + (dir_ / "cwd").string() + "' && timeout 300 " + hidden +
                            "'" WOOF_BINARY "' " + args + " >/dev/null 2>'" +
                            (dir_ / "stderr").string() + "'";
    const int raw = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(raw)) << "the program did not end by itself";
    EXPECT_EQ(WEXITSTATUS(raw), 1) << err();
    EXPECT_NE(err().find("woofingtale: cannot open console font /usr/share/consolefonts/"),
              std::string::npos)
        << err();
  }
  EXPECT_EQ(run("--help"), 0);
  EXPECT_NE(out().find("1 a file could not be read or written"), std::string::npos) << out();
}

TEST_F(CommandLine, OutDirThatCannotBeMade) {
  { std::ofstream f(dir_ / "file"); }
  EXPECT_EQ(run("--headless --keys q --out '" + (dir_ / "file").string() + "'"), 2);
  EXPECT_NE(err().find("cannot make the directory"), std::string::npos) << err();
}

// A dog made, saved and quit; then loaded again and shown.
constexpr const char* kSaveRex = "--headless --keys 'n252Rex{enter}fn{enter}y82y'";
constexpr const char* kLoadRex = "--headless --keys 'lrex{enter}{snap dog}'";

std::vector<fs::path> filesBelow(const fs::path& dir) {
  std::vector<fs::path> found;
  for (const auto& e : fs::recursive_directory_iterator(dir)) found.push_back(fs::relative(e.path(), dir));
  std::sort(found.begin(), found.end());
  return found;
}

TEST_F(CommandLine, DesktopDogsFolderUnderAFakeHome) {
  const fs::path home = dir_ / "home";
  const struct {
    std::string env;
    fs::path folder;  // where the dog must land
  } cases[] = {
      {"-u XDG_DATA_HOME", home / ".local/share/woofingtale"},
      {"XDG_DATA_HOME=", home / ".local/share/woofingtale"},
      {"XDG_DATA_HOME=data", home / ".local/share/woofingtale"},  // relative: ignored
      {"XDG_DATA_HOME='" + (home / "xdg").string() + "'", home / "xdg/woofingtale"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.env);
    fs::remove_all(home);
    fs::create_directories(home);
    const std::string env = c.env + " HOME='" + home.string() + "'";
    ASSERT_EQ(run(std::string(kSaveRex) + " --dogs-xdg", env), 0) << err();
    EXPECT_TRUE(fs::is_regular_file(c.folder / "REX"));
    EXPECT_EQ(fs::status(c.folder).permissions(), fs::perms::owner_all);
    // Nothing in the home folder itself, nothing in the current directory.
    for (const auto& p : filesBelow(home))
      EXPECT_TRUE((home / p).string().starts_with(c.folder.string()) ||
                  c.folder.string().starts_with((home / p).string()))
          << p;
    EXPECT_TRUE(fs::is_empty(dir_ / "cwd"));
    // The next run from the menu finds the dog there.
    const fs::path out = dir_ / "out";
    ASSERT_EQ(run(std::string(kLoadRex) + " --dogs-xdg --out '" + out.string() + "'", env), 3)
        << err();
    EXPECT_NE(slurp(out / "dog.json").find("\"name\": \"Rex     \""), std::string::npos);
  }
}

TEST_F(CommandLine, NamedDogsFolder) {
  const fs::path dogs = dir_ / "kennel" / "dogs";  // made if missing
  const fs::path out = dir_ / "out";
  // A dog with a password: its hash goes beside the save, in the same folder,
  // and so does the lock its games take.
  ASSERT_EQ(run("--headless --keys 'n252Rex{enter}fnbone{enter}y82y' --dogs '" + dogs.string() + "'"), 0)
      << err();
  EXPECT_EQ(filesBelow(dogs), (std::vector<fs::path>{".REX.lock", ".REX.password", "REX"}));
  EXPECT_EQ(fs::status(dogs).permissions(), fs::perms::owner_all);
  EXPECT_TRUE(fs::is_empty(dir_ / "cwd"));
  // The current directory has no dog (error 53 ends the game); the named
  // folder has, given as --dogs=DIR too.
  ASSERT_EQ(run(std::string(kLoadRex) + " --out '" + out.string() + "'"), 0) << err();
  EXPECT_NE(slurp(out / "screen.txt").find("Error Number: 53"), std::string::npos);
  ASSERT_EQ(run("--headless --keys 'lrex{enter}bone{enter}{snap dog}' --out '" + out.string() +
                "' --dogs='" + dogs.string() + "'"),
            3)
      << err();
  EXPECT_NE(slurp(out / "dog.json").find("\"name\": \"Rex     \""), std::string::npos);
}

TEST_F(CommandLine, DogsFolderKeepsTheSavesConfinement) {
  // A link in the named folder that leads out of it is not followed.
  const fs::path dogs = dir_ / "dogs";
  fs::create_directories(dogs);
  fs::create_directories(dir_ / "elsewhere");
  { std::ofstream(dir_ / "elsewhere" / "REX") << "not a dog"; }
  fs::create_symlink("../elsewhere/REX", dogs / "REX");
  const fs::path out = dir_ / "out";
  ASSERT_EQ(run(std::string(kSaveRex) + " --dogs '" + dogs.string() + "' --out '" + out.string() + "'"), 0)
      << err();
  EXPECT_NE(slurp(out / "screen.txt").find("Error Number:"), std::string::npos) << slurp(out / "screen.txt");
  EXPECT_EQ(slurp(dir_ / "elsewhere" / "REX"), "not a dog");
  EXPECT_TRUE(fs::is_symlink(dogs / "REX"));
}

TEST_F(CommandLine, DogsFolderFaults) {
  { std::ofstream(dir_ / "REX") << "a dog"; }
  const std::string file = (dir_ / "REX").string();
  const struct {
    std::string args;
    std::string env;
    const char* message;
  } cases[] = {
      {"--dogs '" + file + "'", "", "is not a folder"},
      {"--dogs '" + file + "/dogs'", "", "cannot make the folder"},
      {"--dogs ''", "", "--dogs needs a folder"},
      {"--dogs", "", "--dogs needs a folder"},
      {"--dogs a --dogs b", "", "one --dogs folder"},
      {"--dogs a --dogs-xdg", "", "choose one of --dogs and --dogs-xdg"},
      {"--dogs-xdg=yes", "", "unknown option"},
      {"--dogs-xdg", "-u HOME -u XDG_DATA_HOME", "HOME or XDG_DATA_HOME"},
      {"--dogs-xdg", "-u XDG_DATA_HOME HOME=home", "HOME or XDG_DATA_HOME"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args + " " + c.env);
    EXPECT_EQ(run("--headless --keys q " + c.args, c.env), 2);
    EXPECT_NE(err().find(c.message), std::string::npos) << err();
  }
  EXPECT_EQ(slurp(dir_ / "REX"), "a dog");
  EXPECT_TRUE(fs::is_empty(dir_ / "cwd"));
}

}  // namespace
