#include <gtest/gtest.h>

#include <string>

#include "console/game_error.h"
#include "pet/file_name.h"

namespace woof {
namespace {

struct NameCase {
  std::string savefile;
  std::string path;  // expected file name; empty when an error is expected
  int16_t error;
};

TEST(FileName, RulesInTheirOrder) {
  const NameCase cases[] = {
      // Empty, letter case, trailing spaces.
      {"", "", err::kBadFileName},
      {"Rex     ", "REX", 0},
      {"rex", "REX", 0},
      {"REX", "REX", 0},
      {"my dog  ", "MY DOG", 0},
      {" lead", " LEAD", 0},
      {"        ", "", err::kBadFileNameChars},
      {"\xe9t\xe9", "\xe9T\xe9", 0},  // bytes above 127 are kept as they are
      // Characters a file name cannot hold.
      {"a+b", "", err::kBadFileNameChars},
      {"tab\there", "", err::kBadFileNameChars},
      {std::string("nul\0x", 5), "", err::kBadFileNameChars},
      {"\x1f", "", err::kBadFileNameChars},
      // A bad character counts before the trailing spaces would go.
      {"a*      ", "", err::kBadFileNameChars},
      // 8.3: the 9th character starts the extension, which keeps three.
      {"ABCDEFGH", "ABCDEFGH", 0},
      {"abcdefghij", "ABCDEFGH.IJ", 0},
      {"ABCDEFGHIJKLM", "ABCDEFGH.IJK", 0},
      {"ABCDEFGH.IJKL", "ABCDEFGH.IJK", 0},
      {"ABCDEFGHIJ.TXT", "ABCDEFGH.IJ", 0},
      {"A.B.C", "A.B", 0},
      {"rex.", "REX", 0},
      // Directories below the current one.
      {"sub/rex", "SUB/REX", 0},
      {"sub\\rex", "SUB/REX", 0},
      {"longdirname/a/rex", "LONGDIRN.AME/A/REX", 0},
      // Nothing outside it.
      {"/etc/x", "", err::kBadFileNameChars},
      {"\\x", "", err::kBadFileNameChars},
      {"C:X", "", err::kBadFileNameChars},
      {"c:\\dogs\\rex", "", err::kBadFileNameChars},
      {"..", "", err::kBadFileNameChars},
      {"../REX", "", err::kBadFileNameChars},
      {"A/../B", "", err::kBadFileNameChars},
      {"A/..", "", err::kBadFileNameChars},
      {"./REX", "", err::kBadFileNameChars},
      {"A//B", "", err::kBadFileNameChars},
      {"SUB/", "", err::kBadFileNameChars},
      // Hidden names are never save names (the password files are hidden).
      {".REX", "", err::kBadFileNameChars},
      {".rex.password", "", err::kBadFileNameChars},
  };
  for (const NameCase& c : cases) {
    const FileName f = formFileName(c.savefile);
    EXPECT_EQ(f.error, c.error) << '"' << c.savefile << '"';
    EXPECT_EQ(f.path, c.path) << '"' << c.savefile << '"';
  }
}

TEST(FileName, EveryForbiddenCharacterGives64) {
  for (char ch : std::string("\"+,:;<=>[]|*?")) {
    EXPECT_EQ(formFileName(std::string("A") + ch + "B").error, err::kBadFileNameChars) << ch;
  }
  for (int ch = 1; ch < 32; ++ch) {
    EXPECT_EQ(formFileName(std::string("A") + static_cast<char>(ch)).error,
              err::kBadFileNameChars)
        << ch;
  }
  // Everything else printable is allowed.
  EXPECT_EQ(formFileName("A!#$%&'()-@^_`{}~").error, 0);
}

TEST(FileName, StorablePetNamesAgreeWithTheFileRules) {
  const std::pair<std::string, bool> cases[] = {
      {"Rex", true},     {"REX", true},    {"Mr Fluff", true}, {"ab.c", true},
      {"", false},       {"   ", false},   {"a+b", false},     {"sub/rex", false},
      {"sub\\rex", false}, {"C:X", false}, {"..", false},      {".x", false},
      {"/x", false},
  };
  for (const auto& [name, storable] : cases) {
    EXPECT_EQ(isStorablePetName(name), storable) << '"' << name << '"';
    // A storable name always forms a file name in the current directory.
    if (storable) {
      EXPECT_EQ(formFileName(name + "   ").path.find('/'), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace woof
