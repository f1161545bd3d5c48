// Which names in a dog's folder are the files kept beside the dog: what
// goes with it when the page deletes or replaces it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pet/side_files.h"

namespace woof {
namespace {

TEST(SideNames, EveryFileBesideADogAndNoOtherDogs) {
  const std::vector<std::string> folder = {
      "REX", ".REX.password", ".REX.password.1000", ".REX.journal", ".REX.journal.3f9c0a1b77d2e845",
      ".REX.new", ".REX.new.0a1b", ".REX.password.new", ".REX.password.new.77d2", ".REX.lock",
      ".REX.lock.e845",
      // Not Rex's: another dog's, names that only begin like Rex's, odd suffixes.
      "REXY", ".REXY.password", ".REX.journal.", ".REX.journal.a.b", ".REX.journals", ".REX.pass",
      ".REX.lock.a b", "notes.txt"};
  const std::vector<std::string> expected = {
      ".REX.journal", ".REX.journal.3f9c0a1b77d2e845", ".REX.lock", ".REX.lock.e845", ".REX.new",
      ".REX.new.0a1b", ".REX.password", ".REX.password.1000", ".REX.password.new",
      ".REX.password.new.77d2"};
  EXPECT_EQ(allSideNamesIn(targetOf("REX"), folder), expected);
  // In a folder below the dogs' one, the paths are that folder's.
  EXPECT_EQ(allSideNamesIn(targetOf("SUB/FIDO"), {"FIDO", ".FIDO.lock", ".REX.lock"}),
            (std::vector<std::string>{"SUB/.FIDO.lock"}));
}

}  // namespace
}  // namespace woof
