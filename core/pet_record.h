#pragma once
// The pet record: the dog's looks, gauges, money, age, toys and auto-save
// choice. Its 50-byte image, field by field, is the save file.
#include <array>
#include <cstdint>
#include <limits>

#include "console/game_error.h"

namespace woof {

struct PetRecord {
  int16_t hair = 0;
  int16_t eyes = 0;
  int16_t hunger = 0;
  int16_t injury = 0;
  int16_t reserved1 = 0;
  int16_t level = 0;
  int16_t happiness = 0;
  int16_t health = 0;
  int16_t boredom = 0;
  int16_t bladder = 0;
  int16_t autosave = 0;
  std::array<char, 8> name{};  // left-aligned, filled with spaces; all zero bytes at start
  int16_t loneliness = 0;
  int16_t age = 0;
  int16_t money = 0;
  int16_t ball = 0;
  int16_t toybone = 0;
  int16_t reserved2 = 0;
  int16_t reserved3 = 0;
  int16_t reserved4 = 0;
  int16_t tv = 0;
  int16_t reserved5 = 0;

  bool operator==(const PetRecord&) const = default;
};

inline constexpr int kPetRecordBytes = 50;

// Checked 16-bit arithmetic on record fields: a result outside -32768..32767
// is error 6.
inline int16_t checked16(long long value) {
  if (value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max())
    throw GameError(err::kOverflow);
  return static_cast<int16_t>(value);
}
inline void add16(int16_t& field, long long amount) { field = checked16(field + amount); }
inline void sub16(int16_t& field, long long amount) { field = checked16(field - amount); }

}  // namespace woof
