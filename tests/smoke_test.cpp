/*
 * Steps 16-bit values past either limit and expects a GameError instead of wrapping.
 */
#include <gtest/gtest.h>

#include "core/pet_record.h"

namespace woof {
namespace {

TEST(PetRecord, CheckedArithmeticRaisesOverflow) {
  int16_t money = 32000;
  // Lands exactly on the int16_t maximum, which must still pass.
  add16(money, 767);
  EXPECT_EQ(money, 32767);
  try {
    add16(money, 1);
    FAIL() << "no overflow";
  } catch (const GameError& e) {
    EXPECT_EQ(e.number(), err::kOverflow);
  }
  int16_t low = -32768;
  EXPECT_THROW(sub16(low, 1), GameError);
}

}  // namespace
}  // namespace woof
