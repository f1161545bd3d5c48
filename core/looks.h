#pragma once
// The coats and eyes a dog can have: the word the screens show and the
// palette colour the record keeps (PetRecord::hair, PetRecord::eyes). The
// new-pet wizard and the option changer both offer them under the keys "1"
// to "5", in this order.
#include <array>
#include <cstdint>

#include "console/codes.h"

namespace woof {

struct Look {
  const char* word;
  Colour colour;
  constexpr int16_t code() const { return static_cast<int16_t>(colourCode(colour)); }
};

using LookChoices = std::array<Look, 5>;

inline constexpr LookChoices kCoats = {{
    {"Black", Colour::DarkGrey},
    {"White", Colour::White},
    {"Blonde", Colour::Yellow},
    {"Purple", Colour::Magenta},
    {"Brown", Colour::Brown},
}};

inline constexpr LookChoices kEyes = {{
    {"Dark Blue", Colour::Blue},
    {"Light Blue", Colour::Cyan},
    {"Red", Colour::Red},
    {"Black", Colour::Black},
    {"Brown", Colour::Brown},
}};

}  // namespace woof
