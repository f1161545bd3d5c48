// Screenshots: named with the date and time, never in place of a file, in
// the pictures folder or else the dogs' folder, the same PNG as the
// headless front end writes.
#include "platform/common/screenshot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/common/picture.h"
#include "tests/fake_frontend.h"
#include "tests/in_temp_dir.h"

namespace woof {
namespace {

namespace fs = std::filesystem;

using test::slurp;

// 2026-12-21 01:53:07 wherever the test runs.
std::time_t aMoment() {
  std::tm t{};
  t.tm_year = 126;
  t.tm_mon = 11;
  t.tm_mday = 21;
  t.tm_hour = 1;
  t.tm_min = 53;
  t.tm_sec = 7;
  t.tm_isdst = -1;
  return std::mktime(&t);
}

class ScreenshotTest : public ::testing::Test {
 protected:
  ScreenshotTest() : console(fe) {
    console.setGraphicsScreen();
    console.drawCircle(160, 100, 50, 6);
    console.printText("Rex", Form::LineBreak);
  }
  test::InTempDir tmp;
  test::FakeFrontend fe;
  Console console;
};

TEST_F(ScreenshotTest, GoesToThePicturesFolderAsTheHeadlessPicture) {
  fs::create_directories(tmp.path() / "pictures");
  Screenshots shots("dogs", [&] { return (tmp.path() / "pictures").string(); });
  const auto shot = shots.take(console, aMoment());
  const fs::path expected = tmp.path() / "pictures" / "woofingtale-2026-12-21-015307.png";
  EXPECT_EQ(shot.path, expected.string());
  EXPECT_EQ(shot.message, "screenshot saved as " + expected.string());
  ASSERT_TRUE(writeConsolePng(console, (tmp.path() / "headless.png").string()));
  EXPECT_EQ(slurp(expected), slurp(tmp.path() / "headless.png"));

  // Two more in the same second, and a file that was there: none replaced.
  std::ofstream(tmp.path() / "pictures" / "woofingtale-2026-12-21-015307-2.png") << "mine";
  EXPECT_EQ(fs::path(shots.take(console, aMoment()).path).filename(), "woofingtale-2026-12-21-015307-3.png");
  EXPECT_EQ(slurp(tmp.path() / "pictures" / "woofingtale-2026-12-21-015307-2.png"), "mine");
  EXPECT_EQ(slurp(expected), slurp(tmp.path() / "headless.png"));
}

TEST_F(ScreenshotTest, WithoutAPicturesFolderTheDogsFolder) {
  fs::create_directories(tmp.path() / "dogs");
  const fs::path in_dogs = tmp.path() / "dogs" / "woofingtale-2026-12-21-015307.png";
  // The desktop names none, or one that is not there.
  Screenshots none("dogs", [] { return std::nullopt; });
  EXPECT_EQ(none.take(console, aMoment()).path, in_dogs.string());
  fs::remove(in_dogs);
  Screenshots gone("dogs", [&] { return (tmp.path() / "gone").string(); });
  EXPECT_EQ(gone.take(console, aMoment()).path, in_dogs.string());
  // The dogs in the current directory.
  Screenshots here("", [] { return std::nullopt; });
  EXPECT_EQ(here.take(console, aMoment()).path,
            (fs::canonical(tmp.path()) / "woofingtale-2026-12-21-015307.png").string());
}

TEST_F(ScreenshotTest, AFolderThatTakesNoFilesIsTold) {
  std::ofstream(tmp.path() / "plain") << "x";
  for (const char* dogs : {"plain", "missing"}) {
    SCOPED_TRACE(dogs);
    Screenshots shots(dogs, [] { return std::nullopt; });
    const auto shot = shots.take(console, aMoment());
    EXPECT_EQ(shot.path, "");
    EXPECT_TRUE(shot.message.starts_with("no screenshot: cannot write in ")) << shot.message;
    EXPECT_NE(shot.message.find(dogs), std::string::npos) << shot.message;
  }
  EXPECT_EQ(slurp(tmp.path() / "plain"), "x");
  EXPECT_FALSE(fs::exists(tmp.path() / "missing"));
}

}  // namespace
}  // namespace woof
