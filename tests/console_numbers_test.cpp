// The number forms and format patterns, as pure functions and on the screen.
#include <string>
#include <vector>

#include "console/number_form.h"
#include "tests/console_fixture.h"

namespace woof::test {
namespace {

// The first place is a blank or a minus sign, and a blank always follows. -32768 is the edge case,
// since its magnitude does not fit in int16_t.
TEST(NumberForm, Integers) {
  const std::vector<std::pair<int16_t, std::string>> cases = {
      {2, " 2 "},         {-1, "-1 "},         {-15, "-15 "},  {0, " 0 "},
      {400, " 400 "},     {32767, " 32767 "},  {-32768, "-32768 "},
  };
  for (const auto& [v, text] : cases) EXPECT_EQ(integerForm(v), text) << v;
}

// At most seven significant digits are kept, with no zero before the point. 9999999 still fits as
// a plain number, while 1e7 needs an eighth digit and switches to the exponent form. Negative zero
// prints without a sign.
TEST(NumberForm, Reals) {
  const std::vector<std::pair<float, std::string>> cases = {
      {3.0f, " 3 "},
      {-1.0f, "-1 "},
      {-0.0f, " 0 "},
      {400.0f, " 400 "},
      {9999999.0f, " 9999999 "},
      {0.5f, " .5 "},
      {-2.5f, "-2.5 "},
      {0.1f, " .1 "},                 // float's 0.100000001... loses its tail
      {123.456f, " 123.456 "},
      {1.0f / 3.0f, " .3333333 "},
      {2.0f / 3.0f, " .6666667 "},     // dropped 6 rounds up
      {1234568.5f, " 1234569 "},       // a dropped 5 rounds up, not to even
      {0.99999994f, " .9999999 "},
      {1.9999999f, " 2 "},            // 1.99999988: carry through every digit
      {0.0001234f, " .0001234 "},
      {16777216.0f, " 1.677722E+07 "},
      {1e7f, " 1E+07 "},
      {-3e20f, "-3E+20 "},
      {1e-8f, " 1E-08 "},
  };
  for (const auto& [v, text] : cases) EXPECT_EQ(realForm(v), text) << v;
}

// Numbers are rounded to whole, halves away from zero, and set to the right. A minus sign uses up
// a place: -99 fills width 3, but -100 needs four and is printed in full after a '%' that marks
// the overflow. -0.4 rounds to 0 and loses its sign.
TEST(NumberForm, Fields) {
  struct Case {
    double v;
    int width;
    std::string text;
  };
  const std::vector<Case> cases = {
      {250, 4, " 250"}, {12, 3, " 12"},   {5, 3, "  5"},    {-3, 3, " -3"},
      {-5, 3, " -5"},   {-100, 3, "%-100"}, {1000, 3, "%1000"}, {10, 1, "%10"},
      {0, 1, "0"},      {2.5, 3, "  3"},  {-2.5, 3, " -3"},  {2.49, 2, " 2"},
      {-0.4, 2, " 0"},  {32000, 4, "%32000"}, {999, 3, "999"}, {-99, 3, "-99"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatField(c.v, c.width), c.text) << c.v;
}

// `text` is what has been produced by the time of the error, and an `error` of 0 means success.
struct PatternCase {
  std::string pattern;
  std::vector<FormatValue> values;
  std::string text;
  int16_t error;
};

// In "%1000%" the first '%' marks the overflow and the second is the pattern's own text. A pattern
// with no field gives its text once and then fails, since repeating it could never use up a value.
// A string meeting a number field fails only after the text before that field has gone out.
TEST(NumberForm, Patterns) {
  const std::vector<PatternCase> cases = {
      {"Money: $####    Age(in days): ###", {int16_t{250}, int16_t{12}},
       "Money: $ 250    Age(in days):  12", 0},
      {"Happiness: ###% Hunger: ###%", {int16_t{100}, int16_t{5}},
       "Happiness: 100% Hunger:   5%", 0},
      {"Happiness: ###% Hunger: ###%", {int16_t{-3}, int16_t{1000}},
       "Happiness:  -3% Hunger: %1000%", 0},
      {"Your money: $####", {int16_t{32000}}, "Your money: $%32000", 0},
      {"###%", {int16_t{-5}}, " -5%", 0},
      {"###%", {int16_t{-100}}, "%-100%", 0},
      {"#", {int16_t{10}}, "%10", 0},
      {"Your dog had a good day at work and earned you $###", {400.0f},
       "Your dog had a good day at work and earned you $400", 0},
      {"You are # years old.", {3.0f}, "You are 3 years old.", 0},
      // More values than fields: the pattern starts again.
      {"#,", {int16_t{1}, int16_t{2}, int16_t{3}}, "1,2,3,", 0},
      {"<##>", {int16_t{1}, int16_t{22}}, "< 1><22>", 0},
      // Fewer values than fields: stops before the next field.
      {"A# B# C#", {int16_t{1}}, "A1 B", 0},
      {"abc", {int16_t{1}}, "abc", err::kBadValue},
      {"", {int16_t{1}}, "", err::kBadValue},
      {"##", {}, "", err::kBadValue},
      {"x ## y", {std::string("s")}, "x ", err::kTypeMismatch},
      {"## ##", {int16_t{1}, std::string("s")}, " 1 ", err::kTypeMismatch},
  };
  // The error is returned beside the text instead of being thrown, which lets the console print
  // the partial text before it raises the error.
  for (const PatternCase& c : cases) {
    const PatternOutput out = formatPattern(c.pattern, c.values);
    EXPECT_EQ(out.text, c.text) << c.pattern;
    EXPECT_EQ(out.error, c.error) << c.pattern;
  }
}

TEST_F(ConsoleTest, PrintNumberForms) {
  con.printNumber(int16_t{2}, Form::Semicolon);
  con.printNumber(int16_t{-1}, Form::Semicolon);
  con.printNumber(3.0f, Form::LineBreak);
  EXPECT_EQ(row(1), " 2 -1  3");
  EXPECT_EQ(con.cursorRow(), 2);
}

// A formatted item skips the fit check that would move plain text to the next row. Its five
// characters start at column 78, so three stay on row 1 and "23" wraps.
TEST_F(ConsoleTest, FormattedOutputOnlyWraps) {
  con.moveCursor(1, 78);
  con.printFormatted("#####", {int16_t{123}}, Form::Semicolon);
  EXPECT_EQ(row(1), std::string(77, ' ') + "  1");
  EXPECT_EQ(row(2), "23");
}

// The comma form pads from column 3 to the next print zone, at column 15.
TEST_F(ConsoleTest, FormattedFormFollowsLastValue) {
  con.printFormatted("Your money: $####", {int16_t{25}}, Form::LineBreak);
  con.printFormatted("##", {int16_t{7}}, Form::Comma);
  EXPECT_EQ(row(1), "Your money: $  25");
  EXPECT_EQ(row(2), " 7");
  EXPECT_EQ(con.cursorColumn(), 15);
}

TEST_F(ConsoleTest, FormattedErrorsLeaveWhatWasPrinted) {
  con.moveCursor(3, 1);
  expectError(err::kBadValue, [&] { con.printFormatted("no field", {int16_t{1}}, Form::LineBreak); });
  EXPECT_EQ(row(3), "no field");
  EXPECT_EQ(con.cursorRow(), 3);  // the form never ran
  con.moveCursor(5, 1);
  expectError(err::kTypeMismatch,
              [&] { con.printFormatted("Age: ###", {std::string("old")}, Form::LineBreak); });
  EXPECT_EQ(row(5), "Age:");
  // Column 6 proves that the blank after "Age:" was printed, which `row` cannot show because it
  // trims trailing spaces.
  EXPECT_EQ(con.cursorColumn(), 6);
}

}  // namespace
}  // namespace woof::test
