#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>

#include "console/console.h"
#include "tests/fake_frontend.h"
#include "tests/graphics_test_util.h"

namespace woof {
namespace {

using test::Pixel;
constexpr double kPi = std::numbers::pi;

struct Picture : ::testing::Test {
  test::FakeFrontend frontend;
  Console c{frontend};
};

// ---- ellipses and arcs ----------------------------------------------------

struct CircleCase {
  int x, y;
  float r, start, end;  // start == end == -1: the whole ellipse
};

bool whole(const CircleCase& k) { return k.start < 0; }

void PrintTo(const CircleCase& k, std::ostream* os) {
  *os << "(" << k.x << "," << k.y << ") r " << k.r;
  if (!whole(k)) *os << " from " << k.start << " to " << k.end;
}

class Outline : public Picture, public ::testing::WithParamInterface<CircleCase> {};

// Every outline is one connected piece that hugs the curve; an arc keeps to
// its angles and reaches both ends.
TEST_P(Outline, IsGapFreeOnTheCurveAndWithinItsAngles) {
  const CircleCase k = GetParam();
  if (whole(k)) c.drawCircle(k.x, k.y, k.r, 9);
  else c.drawCircle(k.x, k.y, k.r, 9, k.start, k.end);
  auto pts = test::pixelsOf(c, 9);
  ASSERT_FALSE(pts.empty());
  EXPECT_TRUE(test::eightConnected(pts));
  for (Pixel p : pts) EXPECT_LE(test::offEllipse(p, k.x, k.y, k.r), 0.75) << p.first << "," << p.second;
  if (whole(k)) return;

  double start = k.start, end = k.end < k.start ? k.end + 2 * kPi : k.end;
  for (Pixel p : pts) {
    double a = test::angleOf(p, k.x, k.y, k.r);
    if (a < start - 0.2) a += 2 * kPi;  // angles past 0 of an arc that wraps
    // Half a pixel's worth of angle either side of the stated ends.
    double slack = 1.0 / k.r;
    EXPECT_GE(a, start - slack) << p.first << "," << p.second;
    EXPECT_LE(a, end + slack) << p.first << "," << p.second;
  }
  for (double t : {start, end}) {
    double ex = k.x + k.r * std::cos(t), ey = k.y - k.r * 213.0 / 256.0 * std::sin(t);
    bool near = false;
    for (Pixel p : pts) near = near || std::hypot(p.first - ex, p.second - ey) <= 1.0;
    EXPECT_TRUE(near) << "no pixel at the end at angle " << t;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, Outline,
    ::testing::Values(CircleCase{20, 20, 1, -1, -1}, CircleCase{20, 20, 2, -1, -1},
                      CircleCase{125, 65, 9, -1, -1}, CircleCase{125, 65, 12, -1, -1},
                      CircleCase{135, 80, 5, -1, -1}, CircleCase{135, 80, 7, -1, -1},
                      CircleCase{160, 100, 50, -1, -1}, CircleCase{160, 100, 99, -1, -1},
                      // the portrait's snout and mouth arcs, one of them through angle 0
                      CircleCase{210, 100, 50, 3.0f, 4.1860466f},
                      CircleCase{110, 100, 50, 5.2173915f, 0.14705883f},
                      CircleCase{210, 100, 51, 3.364486f, 3.75f},
                      CircleCase{110, 100, 51, 5.671875f, 6.101695f},
                      CircleCase{160, 120, 10, 3.75f, 5.625f},
                      CircleCase{160, 100, 40, 0.0f, 0.0001f},
                      CircleCase{160, 100, 40, 6.0f, 0.3f}));

TEST_F(Picture, WholeEllipseIsClosedAndSquashedByTheAspect) {
  c.drawCircle(160, 100, 50, 9);
  // Extremes: 50 to each side, 50 * 213/256 = 41.6 up and down.
  EXPECT_EQ(c.pixel(210, 100), 9);
  EXPECT_EQ(c.pixel(110, 100), 9);
  EXPECT_EQ(c.pixel(160, 58), 9);
  EXPECT_EQ(c.pixel(160, 142), 9);
  EXPECT_EQ(c.pixel(160, 57), 0);
  EXPECT_EQ(c.pixel(211, 100), 0);
  // Closed: a fill from the centre stays inside.
  c.floodFill(160, 100, 9);
  EXPECT_EQ(c.pixel(0, 0), 0);
  EXPECT_EQ(c.pixel(160, 143), 0);
  EXPECT_EQ(c.pixel(200, 80), 9);
}

TEST_F(Picture, ArcsRunCounterClockwiseAndWrapThroughZero) {
  // A quarter from right to top: upper right only.
  c.drawCircle(100, 100, 40, 9, 0.0f, static_cast<float>(kPi / 2));
  for (Pixel p : test::pixelsOf(c, 9)) {
    EXPECT_GE(p.first, 100);
    EXPECT_LE(p.second, 100);
  }
  EXPECT_EQ(c.pixel(140, 100), 9);
  EXPECT_EQ(c.pixel(100, 67), 9);

  // From the top back round to the right, the long way: all but that quarter.
  c.drawCircle(220, 100, 40, 10, static_cast<float>(kPi / 2), 0.0f);
  EXPECT_EQ(c.pixel(180, 100), 10);  // left
  EXPECT_EQ(c.pixel(220, 133), 10);  // bottom
  int upper_right = 0;
  for (Pixel p : test::pixelsOf(c, 10))
    if (p.first > 221 && p.second < 99) ++upper_right;
  EXPECT_EQ(upper_right, 0);

  // The left snout line passes the tangent point of its two circles.
  c.drawCircle(110, 100, 50, 11, 5.2173915f, 0.14705883f);
  EXPECT_EQ(c.pixel(160, 100), 11);
}

TEST_F(Picture, CircleOverwritesAndClipsAndIgnoresBadRadii) {
  c.floodFill(0, 0, 3);
  c.drawCircle(0, 0, 30, 9);  // mostly off the screen
  EXPECT_EQ(c.pixel(30, 0), 9);
  EXPECT_EQ(c.pixel(0, 25), 9);
  EXPECT_EQ(c.pixel(1, 1), 3);
  EXPECT_EQ(test::pixelsOf(c, 9).size() + test::pixelsOf(c, 3).size(), 320u * 200u);

  c.drawCircle(50, 50, 0, 12);  // radius 0: the centre alone
  EXPECT_EQ(test::pixelsOf(c, 12), (std::vector<Pixel>{{50, 50}}));
  c.drawCircle(50, 50, -5, 13);
  c.drawCircle(50, 50, NAN, 13);
  c.drawCircle(50, 50, 1e30f, 13);
  c.drawCircle(50, 50, 10, 13, NAN, 1.0f);
  EXPECT_TRUE(test::pixelsOf(c, 13).empty());
}

// ---- flood fill -----------------------------------------------------------

// Paints a small picture from text: '#' is colour 9, '.' colour 0, digits
// themselves, placed at (x0, y0).
void paint(Console& c, int x0, int y0, std::initializer_list<const char*> rows) {
  int y = y0;
  for (const char* row : rows) {
    for (int x = 0; row[x]; ++x) {
      char ch = row[x];
      c.setPixel(x0 + x, y, ch == '#' ? 9 : ch == '.' ? 0 : ch - '0');
    }
    ++y;
  }
}

TEST_F(Picture, FillStopsAtItsOwnColourOnlyAndPassesDiagonalGapsNever) {
  paint(c, 10, 10,
        {"#######",
         "#..2..#",
         "#.###.#",
         "#.#.#.#",
         "#.###.#",
         "#.....#",
         "######."});  // the corner pixel touches the wall diagonally only
  c.floodFill(11, 11, 9);
  // Everything inside turned, the other colour 2 too; the walled-off pixel
  // in the middle and everything outside did not.
  for (int y = 10; y <= 16; ++y)
    for (int x = 10; x <= 16; ++x) {
      bool middle = x == 13 && y == 13, corner = x == 16 && y == 16;
      EXPECT_EQ(c.pixel(x, y), middle || corner ? 0 : 9) << x << "," << y;
    }
  EXPECT_EQ(c.pixel(17, 17), 0);
  EXPECT_EQ(c.pixel(0, 0), 0);
}

TEST_F(Picture, FillLeaksThroughAOnePixelHole) {
  paint(c, 10, 10,
        {"#####",
         "#...#",
         "#....",  // a hole in the right wall
         "#####"});
  c.floodFill(11, 11, 9);
  EXPECT_EQ(c.pixel(0, 0), 9);
  EXPECT_EQ(c.pixel(319, 199), 9);
  EXPECT_EQ(test::pixelsOf(c, 9).size(), 320u * 200u);
}

TEST_F(Picture, FillOnItsOwnColourOrOffTheScreenChangesNothing) {
  paint(c, 10, 10, {"###", "#.#", "###"});
  c.floodFill(10, 10, 9);  // starts on the wall, which is the fill colour
  c.floodFill(-1, 5, 9);
  c.floodFill(5, 200, 9);
  EXPECT_EQ(c.pixel(11, 11), 0);
  EXPECT_EQ(c.pixel(0, 0), 0);
  EXPECT_EQ(test::pixelsOf(c, 9).size(), 8u);
}

TEST_F(Picture, FillCoversAMazeWithoutRecursing) {
  // A comb of one-pixel corridors makes a deep fill; recursion would blow.
  for (int x = 1; x < 320; x += 2)
    for (int y = (x % 4 == 1 ? 0 : 1); y < (x % 4 == 1 ? 199 : 200); ++y) c.setPixel(x, y, 9);
  c.floodFill(0, 0, 5);
  EXPECT_EQ(c.pixel(318, 199), 5);
  EXPECT_EQ(test::pixelsOf(c, 0).size(), 0u);
}

// ---- boxes ----------------------------------------------------------------

TEST_F(Picture, BoxDrawsFourSidesWithCornersInAnyCornerOrder) {
  paint(c, 0, 0, {"33333", "33333", "33333", "33333"});
  c.drawBox(3, 2, 0, 0, 9);  // corners given the other way round
  const char* want[] = {"####3", "#33#3", "####3", "33333"};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x)
      EXPECT_EQ(c.pixel(x, y), want[y][x] == '#' ? 9 : 3) << x << "," << y;
}

TEST_F(Picture, BoxPartlyOffTheScreenDrawsWhatShows) {
  c.drawBox(300, 190, 100000, 100000, 9);
  EXPECT_EQ(c.pixel(300, 190), 9);
  EXPECT_EQ(c.pixel(319, 190), 9);
  EXPECT_EQ(c.pixel(300, 199), 9);
  EXPECT_EQ(test::pixelsOf(c, 9).size(), 20u + 9u);
  c.drawBox(5, 5, 5, 5, 4);
  EXPECT_EQ(test::pixelsOf(c, 4), (std::vector<Pixel>{{5, 5}}));
}

// ---- what drawing leaves alone --------------------------------------------

TEST_F(Picture, DrawingKeepsCursorAndColourAndMarksAChange) {
  c.setColour(3);
  auto check = [&](const char* what, auto draw) {
    uint64_t before = c.version();
    draw();
    EXPECT_GT(c.version(), before) << what;
    EXPECT_EQ(c.cursorRow(), 1) << what;
    EXPECT_EQ(c.cursorColumn(), 1) << what;
    EXPECT_EQ(c.textColour(), 3) << what;
  };
  check("circle", [&] { c.drawCircle(50, 50, 10, 9); });
  check("arc", [&] { c.drawCircle(50, 50, 20, 9, 1.0f, 2.0f); });
  check("fill", [&] { c.floodFill(50, 50, 9); });
  check("box", [&] { c.drawBox(1, 1, 30, 30, 9); });
}

}  // namespace
}  // namespace woof
