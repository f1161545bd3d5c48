#include <gtest/gtest.h>
#include <sodium.h>

#include <string>

#include "pet/password.h"

namespace woof {
namespace {

// A password file is read from the disk like a save; a hash with other costs
// than the game writes is refused unchecked, or a forged one could make the
// load screen run for hours or take gigabytes.
TEST(PasswordCost, OnlyTheGamesOwnCostsAreChecked) {
  ASSERT_GE(sodium_init(), 0);
  const std::string own = hashPassword("pw");
  EXPECT_TRUE(verifyPassword(own, "pw"));

  char other[crypto_pwhash_STRBYTES];
  ASSERT_EQ(crypto_pwhash_str(other, "pw", 2, crypto_pwhash_OPSLIMIT_INTERACTIVE + 1,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE),
            0);
  EXPECT_FALSE(verifyPassword(other, "pw"));
  EXPECT_FALSE(verifyPassword("$argon2id$v=19$m=4194304,t=4000,p=1$c2FsdHNhbHQ$aGFzaA", "pw"));
}

}  // namespace
}  // namespace woof
