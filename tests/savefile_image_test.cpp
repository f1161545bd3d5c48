/*
 * Pins the 50-byte layout that encodePet writes and decodePet reads. The tests fill a PetRecord,
 * encode it and check bytes at fixed offsets, and some decode the image again and compare the
 * whole record, so both directions must agree. Two-byte fields are stored low byte first, with the
 * eight-character name among them at offset 22. Images of the wrong length are decoded too:
 * missing bytes read as zero and extra ones are ignored.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "pet/savefile.h"

namespace woof {
namespace {

// Pads with spaces and adds no terminating null, so names are compared over 8 bytes. The text may
// be at most 8 characters long, since memcpy does not check the array's size.
std::array<char, 8> name8(const char* s) {
  std::array<char, 8> n;
  n.fill(' ');
  std::memcpy(n.data(), s, std::strlen(s));
  return n;
}

TEST(SaveImage, NewWhiteDogWithDarkBlueEyesAndAutoSave) {
  PetRecord p;
  p.hair = 15;
  p.eyes = 1;
  p.autosave = 1;
  p.happiness = 100;
  p.health = 100;
  p.money = 500;
  p.name = name8("Rex");
  const auto img = encodePet(p);
  const std::vector<uint8_t> start(img.begin(), img.begin() + 8);
  EXPECT_EQ(start, (std::vector<uint8_t>{0x0F, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00}));
  EXPECT_EQ(img[20], 0x01);
  EXPECT_EQ(img[21], 0x00);
  EXPECT_EQ(std::memcmp(&img[22], "Rex     ", 8), 0);
  EXPECT_EQ(img[34], 0xF4);  // 500 low byte first
  EXPECT_EQ(img[35], 0x01);
}

// Every field at its own offset, low byte first, with values whose two bytes
// differ so a swapped or shifted field shows.
TEST(SaveImage, EveryFieldAtItsOffset) {
  struct Field {
    int16_t PetRecord::*member;
    int offset;
  };
  const Field fields[] = {
      {&PetRecord::hair, 0},        {&PetRecord::eyes, 2},       {&PetRecord::hunger, 4},
      {&PetRecord::injury, 6},      {&PetRecord::reserved1, 8},  {&PetRecord::level, 10},
      {&PetRecord::happiness, 12},  {&PetRecord::health, 14},    {&PetRecord::boredom, 16},
      {&PetRecord::bladder, 18},    {&PetRecord::autosave, 20},  {&PetRecord::loneliness, 30},
      {&PetRecord::age, 32},        {&PetRecord::money, 34},     {&PetRecord::ball, 36},
      {&PetRecord::toybone, 38},    {&PetRecord::reserved2, 40}, {&PetRecord::reserved3, 42},
      {&PetRecord::reserved4, 44},  {&PetRecord::tv, 46},        {&PetRecord::reserved5, 48},
  };
  PetRecord p;
  // Field i gets low byte 2 + 3i and high byte 1 + 2i, from 0x0102 for hair up to 0x293E for
  // reserved5. No step carries out of the low byte, and the two halves of a value never match.
  int16_t v = 0x0102;
  for (const Field& f : fields) {
    p.*f.member = v;
    v = static_cast<int16_t>(v + 0x0203);
  }
  p.name = name8("ABCDEFGH");
  const auto img = encodePet(p);
  for (const Field& f : fields) {
    const auto u = static_cast<uint16_t>(p.*f.member);
    EXPECT_EQ(img[f.offset], u & 0xFF) << "offset " << f.offset;
    EXPECT_EQ(img[f.offset + 1], u >> 8) << "offset " << f.offset;
  }
  EXPECT_EQ(std::memcmp(&img[22], "ABCDEFGH", 8), 0);
  EXPECT_EQ(decodePet(img.data(), img.size()), p);
}

TEST(SaveImage, NegativeAndExtremeValuesRoundTrip) {
  PetRecord p;
  p.health = -1;
  p.money = -32768;
  p.age = 32767;
  // The name is raw bytes here: a null in the middle and values above 0x7F must come back
  // unchanged.
  p.name = {'\x01', '\xff', 'a', ' ', '\0', 'Z', '+', '\x80'};
  const auto img = encodePet(p);
  EXPECT_EQ(img[14], 0xFF);
  EXPECT_EQ(img[15], 0xFF);
  EXPECT_EQ(img[34], 0x00);
  // -32768 is 0x8000, so only the high byte is set.
  EXPECT_EQ(img[35], 0x80);
  EXPECT_EQ(decodePet(img.data(), img.size()), p);
}

TEST(SaveImage, ShortAndLongImages) {
  std::vector<uint8_t> bytes(60);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i + 1);

  // 30 bytes: the name is the last field they reach; loneliness on reads 0.
  const PetRecord short30 = decodePet(bytes.data(), 30);
  EXPECT_EQ(short30.hair, 0x0201);
  EXPECT_EQ(short30.autosave, 0x1615);
  // The name ends at offset 29, the last byte given, which holds 29 + 1.
  EXPECT_EQ(short30.name[7], 30);
  EXPECT_EQ(short30.loneliness, 0);
  EXPECT_EQ(short30.reserved5, 0);

  // An odd length cuts a field in half: its high byte is 0.
  const PetRecord short3 = decodePet(bytes.data(), 3);
  EXPECT_EQ(short3.hair, 0x0201);
  EXPECT_EQ(short3.eyes, 0x0003);

  const PetRecord empty = decodePet(bytes.data(), 0);
  EXPECT_EQ(empty, PetRecord{});
  EXPECT_EQ(empty.name, (std::array<char, 8>{}));

  // 60 bytes: only the first 50 count.
  const PetRecord long60 = decodePet(bytes.data(), 60);
  EXPECT_EQ(long60, decodePet(bytes.data(), 50));
  // Offsets 48 and 49 hold 49 and 50, that is 0x31 and 0x32, read low byte first.
  EXPECT_EQ(long60.reserved5, 0x3231);
}

}  // namespace
}  // namespace woof
