#pragma once
// The pet record: the dog's looks, gauges, money, age, toys and auto-save
// choice. Its 50-byte image, field by field, is the save file.
#include <array>
#include <cstdint>
#include <limits>
#include <string_view>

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

// The record's fields in file order, with their names. The save image and
// the state file both walk this list; a field added to PetRecord goes here
// too. Each field is a 16-bit number or, for the name, 8 bytes of text.
struct RecordField {
  std::string_view name;
  int16_t PetRecord::*number = nullptr;
  std::array<char, 8> PetRecord::*text = nullptr;

  constexpr int bytes() const { return number != nullptr ? 2 : 8; }
};

inline constexpr std::array<RecordField, 22> kRecordFields = {{
    {"hair", &PetRecord::hair},
    {"eyes", &PetRecord::eyes},
    {"hunger", &PetRecord::hunger},
    {"injury", &PetRecord::injury},
    {"reserved1", &PetRecord::reserved1},
    {"level", &PetRecord::level},
    {"happiness", &PetRecord::happiness},
    {"health", &PetRecord::health},
    {"boredom", &PetRecord::boredom},
    {"bladder", &PetRecord::bladder},
    {"autosave", &PetRecord::autosave},
    {"name", nullptr, &PetRecord::name},
    {"loneliness", &PetRecord::loneliness},
    {"age", &PetRecord::age},
    {"money", &PetRecord::money},
    {"ball", &PetRecord::ball},
    {"toybone", &PetRecord::toybone},
    {"reserved2", &PetRecord::reserved2},
    {"reserved3", &PetRecord::reserved3},
    {"reserved4", &PetRecord::reserved4},
    {"tv", &PetRecord::tv},
    {"reserved5", &PetRecord::reserved5},
}};

constexpr int recordBytes() {
  int n = 0;
  for (const RecordField& f : kRecordFields) n += f.bytes();
  return n;
}

inline constexpr int kPetRecordBytes = recordBytes();
static_assert(kPetRecordBytes == 50, "the save image is fifty bytes");
// A member added to PetRecord but not to the list changes its size.
static_assert(sizeof(PetRecord) == kPetRecordBytes, "every member of PetRecord is in kRecordFields");

// Calls onNumber(field, int16_t&) or onText(field, std::array<char, 8>&) for
// each field of `p` in file order, with the field's offset in the image.
template <typename Record, typename OnNumber, typename OnText>
void forEachRecordField(Record& p, OnNumber onNumber, OnText onText) {
  int at = 0;
  for (const RecordField& f : kRecordFields) {
    if (f.number != nullptr)
      onNumber(f, at, p.*f.number);
    else
      onText(f, at, p.*f.text);
    at += f.bytes();
  }
}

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
