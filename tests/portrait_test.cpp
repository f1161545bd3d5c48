/*
 * Draws the dog's head on a Console over a fake front end and reads the pixels back, for 25 pairs
 * of coat and eye colours. The tests run for each pair look at named points, follow the snout's
 * arcs, and hold every colour to the shape that owns it. Those shapes are masks made by drawing
 * one circle alone with the console's own drawCircle and floodFill. The last two tests compare
 * whole pictures: each pair against a reference dog, and a second drawing against the first.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "console/console.h"
#include "core/portrait.h"
#include "tests/fake_frontend.h"
#include "tests/graphics_test_util.h"

namespace woof {
namespace {

// None of these is 0, 4 or 7, so the coat can be told from the black, the mouth and the white
// parts in every picture.
constexpr std::array<int16_t, 5> kCoats = {8, 15, 14, 5, 6};
// Chosen to clash: 4 is also the mouth's colour, 0 the black of the ears, and 6 is a coat as well.
constexpr std::array<int16_t, 5> kEyes = {1, 3, 4, 0, 6};
constexpr int kW = Console::kPixelWidth, kH = Console::kPixelHeight;

using Mask = std::vector<char>;

// The pixels inside a closed outline drawn alone (the outline excluded).
Mask inside(int x, int y, float r) {
  test::FakeFrontend f;
  Console c(f);
  c.drawCircle(x, y, r, 1);
  // A colour other than the outline's 1, so that the comparison with 2 below leaves the outline
  // out.
  c.floodFill(x, y, 2);
  Mask m(kW * kH);
  for (int j = 0; j < kH; ++j)
    for (int i = 0; i < kW; ++i) m[j * kW + i] = c.pixel(i, j) == 2;
  return m;
}

// The pixels of the shapes, outline included: the region a colour may cover.
Mask within(int x, int y, float r) {
  test::FakeFrontend f;
  Console c(f);
  c.drawCircle(x, y, r, 1);
  // The outline's own colour, so that outline and filling both compare equal to 1.
  c.floodFill(x, y, 1);
  Mask m(kW * kH);
  for (int j = 0; j < kH; ++j)
    for (int i = 0; i < kW; ++i) m[j * kW + i] = c.pixel(i, j) == 1;
  return m;
}

struct Dog {
  // Must stay above c: members are built in this order, and the console is given this front end.
  test::FakeFrontend frontend;
  Console c{frontend};
  Dog(int16_t hair, int16_t eyes) { drawDog(c, hair, eyes); }
  int at(int x, int y) const { return c.pixel(x, y); }
};

class Portrait : public ::testing::TestWithParam<std::pair<int16_t, int16_t>> {};

// Googletest takes only letters, digits and underscores in such a name, and no two alike:
// coat8_eyes1.
std::string pairName(const ::testing::TestParamInfo<std::pair<int16_t, int16_t>>& p) {
  return "coat" + std::to_string(p.param.first) + "_eyes" + std::to_string(p.param.second);
}

std::vector<std::pair<int16_t, int16_t>> allPairs() {
  std::vector<std::pair<int16_t, int16_t>> out;
  for (int16_t h : kCoats)
    for (int16_t e : kEyes) out.push_back({h, e});
  return out;
}

TEST_P(Portrait, EveryPartShowsInItsColour) {
  auto [hair, eyes] = GetParam();
  Dog d(hair, eyes);
  struct Sample {
    const char* what;
    int x, y, colour;
  };
  // The points also bound the iris: at y 80 column 189, four from the centre 185, still has the
  // eye colour, and column 191 is white.
  const Sample samples[] = {
      {"left ear top, black inside", 125, 61, 0},
      {"right ear top, black inside", 195, 61, 0},
      {"left ear rim", 125, 56, hair},
      {"right ear rim", 206, 65, hair},
      {"left ear's lower part, inside the head", 125, 72, hair},
      {"right ear's lower part, inside the head", 195, 72, hair},
      {"forehead", 160, 70, hair},
      {"left cheek", 125, 110, hair},
      {"right cheek", 195, 110, hair},
      {"chin", 160, 138, hair},
      {"left eye white", 129, 80, 7},
      {"right eye white", 191, 80, 7},
      {"left eye white, top", 135, 75, 7},
      {"left iris", 135, 80, eyes},
      {"right iris", 185, 80, eyes},
      {"right iris edge", 189, 80, eyes},
      {"mouth seed", 160, 115, 4},
      {"mouth, lower left", 155, 123, 4},
      {"mouth, lower right", 165, 123, 4},
      {"mouth, bottom", 160, 127, 4},
      {"snout, between the eyes' level and the mouth", 160, 97, 7},
      {"outside, above the head", 160, 50, 0},
      {"outside, between the ears", 160, 56, 0},
  };
  for (const Sample& s : samples) EXPECT_EQ(d.at(s.x, s.y), s.colour) << s.what;
}

TEST_P(Portrait, SnoutLinesAreGreyAlongTheirLength) {
  auto [hair, eyes] = GetParam();
  Dog d(hair, eyes);
  struct Line {
    int cx;
    double from, to;
  };
  // The stretches of both snout arcs that the mouth does not cover.
  const Line lines[] = {{210, 3.02, 3.3}, {210, 3.85, 4.17}, {110, 5.23, 5.6}, {110, 6.2, 6.4}};
  for (const Line& l : lines) {
    // Angles are in radians; 0.02 on a radius of 50 is one pixel, so the walk skips no stretch of
    // the arc.
    for (double t = l.from; t <= l.to; t += 0.02) {
      // Rows are squeezed by 213/256 and grow downwards, hence the minus. For centre 210 and angle
      // 3.02 this gives about 160.4, 94.9.
      double ex = l.cx + 50 * std::cos(t), ey = 100 - 50 * 213.0 / 256 * std::sin(t);
      // One grey pixel among the nine around the point will do, which allows for rounding.
      bool grey = false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          grey = grey || d.at(static_cast<int>(std::lround(ex)) + dx,
                              static_cast<int>(std::lround(ey)) + dy) == 7;
      EXPECT_TRUE(grey) << "centre x " << l.cx << " angle " << t;
    }
  }
}

// Nothing spills: each colour keeps to the part that owns it.
TEST_P(Portrait, ColoursStayInsideTheirShapes) {
  auto [hair, eyes] = GetParam();
  Dog d(hair, eyes);
  // Static, since the masks do not depend on the colours and can serve all the pairs.
  static const Mask head_in = inside(160, 100, 50), head = within(160, 100, 50);
  static const Mask left_ear = within(125, 65, 12), right_ear = within(195, 65, 12);
  static const Mask eye_l = within(135, 80, 7), eye_r = within(185, 80, 7);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      int i = y * kW + x, p = d.at(x, y);
      bool ear = left_ear[i] || right_ear[i];
      bool eye = eye_l[i] || eye_r[i];
      // A plain box around the mouth, not its exact shape; colour 4 elsewhere in the head is a
      // spill unless it belongs to an eye.
      bool mouth = x >= 150 && x <= 170 && y >= 105 && y <= 130;
      std::string where = std::to_string(x) + "," + std::to_string(y);
      if (!head[i] && !ear) {
        ASSERT_EQ(p, 0) << "paint outside the dog at " << where;
      } else if (ear && !head[i]) {
        // The part of an ear above the head: rim and black inside only.
        ASSERT_TRUE(p == hair || p == 0) << where;
      } else if (head_in[i]) {
        // Inside the head: no black left over from the ears, no stray colour.
        bool ok = p == hair || p == 7 || (eye && p == eyes) || (mouth && p == 4);
        ASSERT_TRUE(ok) << "colour " << p << " at " << where;
      }
    }
  }
}

// Runs the three tests above once for each pair, 75 in all.
INSTANTIATE_TEST_SUITE_P(AllColours, Portrait, ::testing::ValuesIn(allPairs()), pairName);

// Only the two colours differ between dogs: every pair gives the picture of
// a reference dog whose coat and eye colours appear nowhere else.
TEST(PortraitShape, IsTheSameForEveryColourPair) {
  Dog ref(8, 1);
  for (auto [hair, eyes] : allPairs()) {
    Dog d(hair, eyes);
    int wrong = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        int r = ref.at(x, y);
        // For coat 14 and eyes 3, an 8 in the reference must be 14 here and a 1 must be 3; all
        // else stays the same.
        int want = r == 8 ? hair : r == 1 ? eyes : r;
        wrong += d.at(x, y) != want;
      }
    EXPECT_EQ(wrong, 0) << "coat " << hair << " eyes " << eyes;
  }
}

TEST(PortraitShape, DrawsOverThePictureAndLeavesCursorAndColour) {
  test::FakeFrontend f;
  Console c(f);
  c.setColour(15);
  // A ground that is not black, so that clearing the screen first would show at 0,0.
  c.drawBox(0, 0, 319, 199, 2);
  drawDog(c, 14, 3);
  EXPECT_EQ(c.pixel(0, 0), 2);
  EXPECT_EQ(c.pixel(160, 70), 14);
  EXPECT_EQ(c.cursorRow(), 1);
  EXPECT_EQ(c.cursorColumn(), 1);
  EXPECT_EQ(c.textColour(), 15);

  // Drawing it again changes nothing.
  std::vector<uint8_t> before;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) before.push_back(c.pixel(x, y));
  // Starts from a finished dog, not from plain colour 2, so a step that depends on the pixels
  // beneath it would show.
  drawDog(c, 14, 3);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) ASSERT_EQ(c.pixel(x, y), before[y * kW + x]);
}

}  // namespace
}  // namespace woof
