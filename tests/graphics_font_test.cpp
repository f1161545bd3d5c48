#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/font.h"
#include "console/frame.h"
#include "console/palette.h"
#include "platform/common/picture.h"
#include "tests/fake_frontend.h"
#include "tests/in_temp_dir.h"

namespace woof {
namespace {

using Bytes = std::vector<uint8_t>;

// One directory for the whole run, removed at its end.
std::string tempPath(const std::string& name) {
  static const test::TempDir dir("woof-font");
  return dir.file(name);
}

std::string writeFile(const std::string& name, const Bytes& data, bool compress) {
  std::string path = tempPath(name);
  if (compress) {
    gzFile f = gzopen(path.c_str(), "wb");
    gzwrite(f, data.data(), static_cast<unsigned>(data.size()));
    gzclose(f);
  } else {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()),
                                                static_cast<std::streamsize>(data.size()));
  }
  return path;
}

// Glyph g of the fixtures has every row equal to 0x10 + g, so a glyph is
// known by its first row.
constexpr uint8_t glyphMark(int g) { return static_cast<uint8_t>(0x10 + g); }

void put16(Bytes& b, unsigned v) {
  b.push_back(v & 0xFF);
  b.push_back(v >> 8);
}
void put32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 0xFF);
}

// A version 1 font of 256 8-line glyphs: 1 is "A" and U+2555, 2 is "?",
// 3 the space, 4 is "B" only inside a combining sequence, 5 is U+25B6.
Bytes psf1Font() {
  Bytes b = {0x36, 0x04, 0x02, 8};
  for (int g = 0; g < 256; ++g) b.insert(b.end(), 8, glyphMark(g));
  for (int g = 0; g < 256; ++g) {
    if (g == 1) { put16(b, 'A'); put16(b, 0x2555); }
    if (g == 2) put16(b, '?');
    if (g == 3) put16(b, ' ');
    if (g == 4) { put16(b, 0xFFFE); put16(b, 'B'); put16(b, 0x0301); }
    if (g == 5) put16(b, 0x25B6);
    put16(b, 0xFFFF);
  }
  return b;
}

// A version 2 font of four 8-line glyphs, UTF-8 table: 0 "?", 1 "A" and
// U+2555, 2 the space, 3 "C".
Bytes psf2Font() {
  Bytes b = {0x72, 0xB5, 0x4A, 0x86};
  put32(b, 0);
  put32(b, 32);
  put32(b, 1);
  put32(b, 4);
  put32(b, 8);
  put32(b, 8);
  put32(b, 8);
  for (int g = 0; g < 4; ++g) b.insert(b.end(), 8, glyphMark(g));
  const Bytes table = {'?', 0xFF, 'A', 0xE2, 0x95, 0x95, 0xFF, ' ', 0xFF, 'C', 0xFF};
  b.insert(b.end(), table.begin(), table.end());
  return b;
}

TEST(FontFile, PicksPcCharactersThroughTheUnicodeTable) {
  for (bool compress : {false, true}) {
    SCOPED_TRACE(compress ? "compressed" : "plain");
    Font f = loadPsfFont(writeFile("v1.psf", psf1Font(), compress));
    EXPECT_EQ(f.height(), 8);
    EXPECT_EQ(f.row('A', 0), glyphMark(1));
    EXPECT_EQ(f.row(184, 7), glyphMark(1));  // code 184 is U+2555
    EXPECT_EQ(f.row(' ', 0), glyphMark(3));
    EXPECT_EQ(f.row(0, 0), glyphMark(3));     // code 0 shows blank
    EXPECT_EQ(f.row(255, 0), glyphMark(3));   // no-break space likewise
    EXPECT_EQ(f.row(16, 0), glyphMark(5));    // the pointer borrows U+25B6
    EXPECT_EQ(f.row('B', 0), glyphMark(2));   // only in a sequence: unknown
    EXPECT_EQ(f.row('Z', 0), glyphMark(2));   // absent: unknown
  }
  Font f2 = loadPsfFont(writeFile("v2.psf.gz", psf2Font(), true));
  EXPECT_EQ(f2.row('A', 3), glyphMark(1));
  EXPECT_EQ(f2.row(184, 3), glyphMark(1));
  EXPECT_EQ(f2.row('C', 3), glyphMark(3));
  EXPECT_EQ(f2.row('D', 3), glyphMark(0));
}

TEST(FontFile, LaterFontsFillWhatTheFirstLacks) {
  Font f = loadPsfFont(std::vector<std::string>{writeFile("a.psf", psf2Font(), false),
                                                writeFile("b.psf", psf1Font(), false)});
  EXPECT_EQ(f.row('A', 0), glyphMark(1));  // from the first
  EXPECT_EQ(f.row(16, 0), glyphMark(5));   // U+25B6 from the second
  EXPECT_EQ(f.row('B', 0), glyphMark(0));  // nowhere: the first's "?"
}

TEST(FontFile, RefusesBrokenFilesNamingThem) {
  Bytes no_table = psf1Font();
  no_table[2] = 0;
  Bytes cut_table = psf1Font();
  cut_table.resize(4 + 256 * 8 + 10);
  Bytes wide = psf2Font();
  wide[28] = 9;
  Bytes cut_utf8 = psf2Font();
  cut_utf8.pop_back();
  struct Case {
    const char* name;
    Bytes data;
  };
  const Case cases[] = {{"empty", {}},
                        {"text", {'h', 'e', 'l', 'l', 'o'}},
                        {"header_only", {0x36, 0x04, 0x02, 8}},
                        {"no_table", no_table},
                        {"cut_table", cut_table},
                        {"wide", wide},
                        {"cut_utf8", cut_utf8}};
  for (const Case& k : cases) {
    std::string path = writeFile(k.name, k.data, false);
    try {
      loadPsfFont(path);
      ADD_FAILURE() << k.name << " was accepted";
    } catch (const FontError& e) {
      EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
  }
  std::string missing = tempPath("does_not_exist.psf.gz");
  EXPECT_THROW(loadPsfFont(missing), FontError);
  EXPECT_THROW(loadPsfFont(std::vector<std::string>{writeFile("v1b", psf1Font(), false),
                                                    writeFile("v2b", psf2Font(), false),
                                                    missing}),
               FontError);
  EXPECT_THROW(consoleFont(12), FontError);
}

// The system fonts: letters as drawn, and code 184 as the box corner with a
// double horizontal and a single vertical line (not the cedilla of U+00B8).
TEST(ConsoleFonts, HaveThePcCharacterShapes) {
  for (int h : {8, 14, 16}) {
    SCOPED_TRACE(h);
    const Font& f = consoleFont(h);
    EXPECT_EQ(&f, &consoleFont(h));  // loaded once
    ASSERT_EQ(f.height(), h);
    int space = 0, a = 0;
    for (int y = 0; y < h; ++y) {
      space += f.row(' ', y);
      a += f.row('A', y) != 0;
    }
    EXPECT_EQ(space, 0);
    EXPECT_GE(a, 5);

    std::vector<int> left_edge;  // rows where a line reaches the left edge
    for (int y = 0; y < h; ++y)
      if (f.on(184, 0, y)) left_edge.push_back(y);
    ASSERT_EQ(left_edge.size(), 2u);
    EXPECT_EQ(left_edge[1] - left_edge[0], 2);
    EXPECT_FALSE(f.on(184, 7, left_edge[0]));  // the lines stop at the middle
    EXPECT_NE(f.row(184, h - 1), 0);           // the vertical runs to the bottom
    EXPECT_FALSE(f.on(184, 0, h - 1));
    EXPECT_EQ(f.row(184, 0), 0);
  }
}

TEST(Palette, HoldsTheSixteenColoursScaledToEightBits) {
  const Rgb want[16] = {{0, 0, 0},       {0, 0, 170},     {0, 170, 0},     {0, 170, 170},
                        {170, 0, 0},     {170, 0, 170},   {170, 85, 0},    {170, 170, 170},
                        {85, 85, 85},    {85, 85, 255},   {85, 255, 85},   {85, 255, 255},
                        {255, 85, 85},   {255, 85, 255},  {255, 255, 85},  {255, 255, 255}};
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(vgaPalette()[i], want[i]) << i;
    EXPECT_EQ(textColourRgb(i + 16), want[i]) << "blinking " << i;
  }
  // The rest of the default palette: a grey ramp, colour rings, black.
  EXPECT_EQ(vgaPalette6()[16], (Rgb{0, 0, 0}));
  EXPECT_EQ(vgaPalette6()[31], (Rgb{63, 63, 63}));
  EXPECT_EQ(vgaPalette6()[32], (Rgb{0, 0, 63}));
  EXPECT_EQ(vgaPalette6()[40], (Rgb{63, 0, 0}));
  EXPECT_EQ(vgaPalette6()[247], (Rgb{11, 12, 16}));
  for (int i = 248; i < 256; ++i) EXPECT_EQ(vgaPalette()[i], (Rgb{0, 0, 0}));
}

TEST(Frame, SizesOfEveryScreen) {
  struct Case {
    Mode mode;
    int columns, rows, width, height, cell_w, cell_h;
  };
  const Case cases[] = {
      {Mode::Text, 80, 25, 720, 400, 9, 16},  {Mode::Text, 40, 25, 720, 400, 18, 16},
      {Mode::Text, 80, 43, 640, 350, 8, 8},   {Mode::Text, 40, 43, 640, 350, 16, 8},
      {Mode::Text, 80, 50, 720, 400, 9, 8},   {Mode::Text, 40, 50, 720, 400, 18, 8},
      {Mode::Graphics, 40, 25, 320, 200, 8, 8},
  };
  for (const Case& k : cases) {
    FrameGeometry g = frameGeometry(k.mode, k.columns, k.rows);
    SCOPED_TRACE(std::to_string(k.columns) + "x" + std::to_string(k.rows));
    EXPECT_EQ(g.width, k.width);
    EXPECT_EQ(g.height, k.height);
    EXPECT_EQ(g.cell_width, k.cell_w);
    EXPECT_EQ(g.cell_height, k.cell_h);
    EXPECT_LE(k.rows * g.cell_height, g.height);
  }
}

TEST(PngPicture, HoldsTheComposedFrame) {
  test::FakeFrontend f;
  Console c(f);
  RgbImage frame;
  composeFrame(c, frame);  // the start-up screen: blank 80 x 25 text
  ASSERT_EQ(frame.width, 720);
  ASSERT_EQ(frame.height, 400);

  std::string path = tempPath("screen.png");
  ASSERT_TRUE(writeConsolePng(c, path));
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> back(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, back.data(), 0, nullptr));
  EXPECT_EQ(image.width, 720u);
  EXPECT_EQ(image.height, 400u);
  EXPECT_EQ(back, frame.rgb);

  EXPECT_FALSE(writeConsolePng(c, tempPath("no/such/dir/screen.png")));
}

}  // namespace
}  // namespace woof
