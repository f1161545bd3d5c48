#pragma once
// A console on the fake front end, and a plain reading of its text grid.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "tests/fake_frontend.h"

namespace woof::test {

class ConsoleTest : public ::testing::Test {
 protected:
  // Row `r` (1-based) of the grid, trailing spaces removed.
  std::string row(int r) const {
    std::string s;
    for (int c = 1; c <= con.columns(); ++c) s += static_cast<char>(con.cell(r, c).ch);
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  }
  // Expects the error number from running `f`.
  template <typename F>
  static void expectError(int16_t number, F f) {
    try {
      f();
      ADD_FAILURE() << "no error " << number;
    } catch (const GameError& e) {
      EXPECT_EQ(e.number(), number);
    }
  }

  FakeFrontend fe;
  Console con{fe};
};

}  // namespace woof::test
