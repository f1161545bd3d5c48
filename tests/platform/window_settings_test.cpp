// The window's settings file: read back what was written, and ignore,
// never crash on and never overwrite a file this version cannot read.
#include "platform/common/window_settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "tests/in_temp_dir.h"

namespace woof {
namespace {

namespace fs = std::filesystem;

// Replaces what the file held. Binary mode keeps the bytes as given, and the stream closes on
// return, so the next statement can already read the file.
void put(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

using test::slurp;

TEST(WindowSettings, WhatIsWrittenIsReadBack) {
  WindowSettings placed{960, 720, true, -40, 1200, false};
  WindowSettings full{1280, 960, false, 0, 0, true};
  WindowSettings quiet{640, 480, true, 10, 20, false, true};
  WindowSettings untold{640, 480, true, 10, 20, false, false, true};
  // The default settings go through as well: what the format writes for them must be accepted by
  // the parser too.
  for (const WindowSettings& s : {placed, full, quiet, untold, WindowSettings{}}) {
    const auto read = parseWindowSettings(formatWindowSettings(s));
    ASSERT_TRUE(read.settings) << read.problem;
    EXPECT_EQ(*read.settings, s);
    EXPECT_EQ(read.problem, "");
  }
  // Comments, blank lines, spaces, tabs and CR LF line ends are fine.
  const auto read = parseWindowSettings(
      "# mine\r\n\r\n  woofingtale-window\t1 \r\nfullscreen yes\r\n# size 1 1\r\nsize 640 480");
  ASSERT_TRUE(read.settings) << read.problem;
  // The commented-out size is skipped and does not make the real one "a second size". That last
  // line has no line end and still counts.
  EXPECT_EQ(*read.settings, (WindowSettings{640, 480, false, 0, 0, true}));
}

// One bad line refuses the whole file: no settings come back, not even those from the good lines
// before it.
TEST(WindowSettings, AFileThisVersionCannotReadIsIgnoredAndKept) {
  const std::string head = "woofingtale-window 1\n";
  // Numbers out of range get the same message as a wrong count, as with 100 100 or 70000. The text
  // with a zero byte is given its length, 20 + 1 + 4 = 25, since a plain literal would end at the
  // zero. For format 2 the version alone decides: the unknown "shape" after it is not what gets
  // reported.
  const struct {
    std::string text;
    std::string problem;
  } cases[] = {
      {"", "it is not a window settings file of this game"},
      {"[window]\nwidth=640\n", "it is not a window settings file of this game"},
      {"woofingtale-window one\n", "it is not a window settings file of this game"},
      {std::string("woofingtale-window 1\0size", 25), "it is not a text file"},
      {"woofingtale-window 2\nsize 1 1\nshape round\n",
       "a newer version of the game wrote it (format 2; this version reads format 1)"},
      {"woofingtale-window 99999999999\n", "it is not a window settings file of this game"},
      {head + "size 100 100\n", "line 2: the size is two numbers"},
      {head + "size 640\n", "line 2: the size is two numbers"},
      {head + "size 640 480 2\n", "line 2: the size is two numbers"},
      {head + "size 640 99999999999\n", "line 2: the size is two numbers"},
      {head + "size 640x480\n", "line 2: the size is two numbers"},
      {head + "\nposition 10 70000\n", "line 3: the position is two numbers"},
      {head + "position 1.5 2\n", "line 2: the position is two numbers"},
      {head + "fullscreen maybe\n", "line 2: fullscreen is \"yes\" or \"no\""},
      {head + "size 640 480\nsize 640 480\n", "line 3: a second size"},
      {head + "fullscreen no\nfullscreen yes\n", "line 3: a second fullscreen"},
      {head + "colour red\n", "line 2: unknown setting \"colour\""},
      {head + "sound quiet\n", "line 2: sound is \"on\" or \"off\""},
      {head + "sound off\nsound on\n", "line 3: a second sound"},
      {head + "notices never\n", "line 2: notices is \"on\" or \"off\""},
      {head + "notices on\nnotices off\n", "line 3: a second notices"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto read = parseWindowSettings(c.text);
    EXPECT_FALSE(read.settings);
    // Compares only the start, so a message may go on after the part given here.
    EXPECT_TRUE(read.problem.starts_with(c.problem)) << read.problem;
    // Tells the caller not to save over this file. A file that is missing leaves it false, as
    // FilesOnDisk checks, so a first save can go ahead.
    EXPECT_TRUE(read.keep_file);
  }
}

TEST(WindowSettings, FilesOnDisk) {
  test::InTempDir tmp;
  const fs::path cfg = tmp.path() / "cfg";
  // Neither of the two folders exists yet, so the save further down has to make both.
  const std::string path = (cfg / "woofingtale" / "window").string();

  // None yet: no settings and nothing to complain about.
  auto read = loadWindowSettings(path);
  EXPECT_FALSE(read.settings);
  EXPECT_EQ(read.problem, "");
  EXPECT_FALSE(read.keep_file);

  // Saving makes the folders, for the player only, and leaves one file.
  const WindowSettings s{1024, 768, true, 5, 6, true};
  ASSERT_EQ(saveWindowSettings(path, s), "");
  // Exactly 0700: the mask drops bits outside the permissions, and any right for group or others
  // fails the comparison.
  EXPECT_EQ((fs::status(cfg / "woofingtale").permissions() & fs::perms::all), fs::perms::owner_all);
  // A single entry shows that no temporary file stays behind after the save.
  EXPECT_EQ(std::distance(fs::directory_iterator(cfg / "woofingtale"), fs::directory_iterator{}), 1);
  read = loadWindowSettings(path);
  ASSERT_TRUE(read.settings) << read.problem;
  EXPECT_EQ(*read.settings, s);

  // Through a link, the file it names is rewritten and the link stays.
  put(tmp.path() / "dotfile", "");
  fs::create_symlink(tmp.path() / "dotfile", tmp.path() / "link");
  ASSERT_EQ(saveWindowSettings((tmp.path() / "link").string(), s), "");
  // A save that put a new file in the link's place would fail here.
  EXPECT_TRUE(fs::is_symlink(tmp.path() / "link"));
  EXPECT_EQ(slurp(tmp.path() / "dotfile"), formatWindowSettings(s));

  // A folder, or something too large to be a settings file.
  fs::create_directories(tmp.path() / "dir");
  read = loadWindowSettings((tmp.path() / "dir").string());
  EXPECT_EQ(read.problem, "it is not a plain file");
  // 21 + 5000 bytes, the excess being one long comment: the text itself has nothing wrong, so only
  // the size can be the reason.
  put(tmp.path() / "big", "woofingtale-window 1\n" + std::string(5000, '#'));
  read = loadWindowSettings((tmp.path() / "big").string());
  EXPECT_EQ(read.problem, "it is too large to be a window settings file");
  EXPECT_TRUE(read.keep_file);

  // A file where the folder should be: told, nothing written.
  put(tmp.path() / "plain", "x");
  const std::string problem = saveWindowSettings((tmp.path() / "plain" / "window").string(), s);
  // The rest of the message is left open; it need only name the path in the way.
  EXPECT_NE(problem.find("plain"), std::string::npos) << problem;
  EXPECT_EQ(slurp(tmp.path() / "plain"), "x");
}

TEST(WindowSettings, TheFileLivesInTheDesktopsConfigurationFolder) {
  // XDG_CONFIG_HOME counts only as an absolute path; empty or relative, it gives way to .config
  // under HOME. HOME must be absolute too, or there is no path at all. A slash at the end is not
  // doubled.
  const struct {
    std::map<std::string, std::string> env;
    std::optional<std::string> path;
  } cases[] = {
      {{{"XDG_CONFIG_HOME", "/c"}, {"HOME", "/h"}}, "/c/woofingtale/window"},
      {{{"XDG_CONFIG_HOME", "/c/"}}, "/c/woofingtale/window"},
      {{{"XDG_CONFIG_HOME", "rel"}, {"HOME", "/h/"}}, "/h/.config/woofingtale/window"},
      {{{"XDG_CONFIG_HOME", ""}, {"HOME", "/h"}}, "/h/.config/woofingtale/window"},
      {{{"HOME", "h"}}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const auto& c : cases) {
    // Stands in for getenv, null for a variable not set, so the real environment plays no part.
    // The pointer it returns stays good as long as c.env does.
    const auto env = [&](const char* name) -> const char* {
      const auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(windowSettingsPath(env), c.path);
  }
}

}  // namespace
}  // namespace woof
