// Screenshots: named with the date and time, never in place of a file, in
// the pictures folder or else the dogs' folder, the headless front end's
// picture as the monitor shows it (4:3, sharp across).
#include "platform/common/screenshot.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "console/frame.h"
#include "console/palette.h"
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

RgbImage readPng(const fs::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  RgbImage out;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return out;
  image.format = PNG_FORMAT_RGB;
  out.rgb.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr) == 0) return {};
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  return out;
}

// Picture columns (or rows) holding the colour anywhere.
int extent(const RgbImage& img, Rgb c, bool across) {
  int low = 1 << 20, high = -1;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const uint8_t* p = &img.rgb[(static_cast<std::size_t>(y) * img.width + x) * 3];
      if (p[0] != c.r || p[1] != c.g || p[2] != c.b) continue;
      low = std::min(low, across ? x : y);
      high = std::max(high, across ? x : y);
    }
  return high < 0 ? 0 : high - low + 1;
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

TEST_F(ScreenshotTest, GoesToThePicturesFolderAsTheMonitorShowsIt) {
  fs::create_directories(tmp.path() / "pictures");
  Screenshots shots("dogs", [&] { return (tmp.path() / "pictures").string(); });
  const auto shot = shots.take(console, aMoment());
  const fs::path expected = tmp.path() / "pictures" / "woofingtale-2026-12-21-015307.png";
  EXPECT_EQ(shot.path, expected.string());
  EXPECT_EQ(shot.message, "screenshot saved as " + expected.string());
  // The headless picture, brought to 4:3: the dog's head is as high as it
  // is wide, as on the screen.
  ASSERT_TRUE(writeConsolePng(console, (tmp.path() / "headless.png").string()));
  const RgbImage raw = readPng(tmp.path() / "headless.png");
  const RgbImage saved = readPng(expected);
  ASSERT_EQ(saved.width, 640);
  ASSERT_EQ(saved.height, 480);
  EXPECT_EQ(saved.rgb, monitorPicture(raw).rgb);
  const Rgb coat = vgaPalette()[6];
  EXPECT_EQ(extent(raw, coat, true), 101);
  EXPECT_EQ(extent(raw, coat, false), 85);  // 20 % flatter in the raw picture
  EXPECT_EQ(extent(saved, coat, true), 202);
  EXPECT_NEAR(extent(saved, coat, false), 202, 3);

  // Two more in the same second, and a file that was there: none replaced.
  std::ofstream(tmp.path() / "pictures" / "woofingtale-2026-12-21-015307-2.png") << "mine";
  EXPECT_EQ(fs::path(shots.take(console, aMoment()).path).filename(), "woofingtale-2026-12-21-015307-3.png");
  EXPECT_EQ(slurp(tmp.path() / "pictures" / "woofingtale-2026-12-21-015307-2.png"), "mine");
  EXPECT_EQ(readPng(expected).rgb, saved.rgb);
}

// Every screen's picture at 4:3 and at least 640x480; whole-number scaling
// across keeps each column sharp, and a row that fills an output line keeps
// its colour.
TEST(MonitorPicture, EveryScreenAtFourToThree) {
  struct Case {
    int w, h, out_w, out_h;
  };
  for (const Case c : {Case{320, 200, 640, 480}, Case{720, 400, 720, 540}, Case{640, 350, 640, 480}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    RgbImage in;
    in.width = c.w;
    in.height = c.h;
    in.rgb.assign(static_cast<std::size_t>(c.w) * c.h * 3, 0);
    // White columns of one pixel every third, a red top row.
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        uint8_t* p = &in.rgb[(static_cast<std::size_t>(y) * c.w + x) * 3];
        if (y == 0) {
          p[0] = 255;
        } else if (x % 3 == 0) {
          p[0] = p[1] = p[2] = 255;
        }
      }
    const RgbImage out = monitorPicture(in);
    ASSERT_EQ(out.width, c.out_w);
    ASSERT_EQ(out.height, c.out_h);
    const int across = c.out_w / c.w;
    for (int x = 0; x < out.width; ++x) {
      const uint8_t v = out.rgb[(static_cast<std::size_t>(out.height / 2) * out.width + x) * 3 + 1];
      ASSERT_EQ(v, (x / across) % 3 == 0 ? 255 : 0) << "column " << x;
    }
    EXPECT_EQ(out.rgb[0], 255);
    EXPECT_EQ(out.rgb[1], 0);
  }
  EXPECT_EQ(monitorPicture(RgbImage{}).width, 0);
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
