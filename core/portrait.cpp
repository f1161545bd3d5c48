#include "core/portrait.h"

#include <array>
#include <cctype>

#include "core/looks.h"

namespace woof {

namespace {

// The sixteen palette colours' names, for a code no coat or eye choice has.
constexpr std::array<const char*, kTextColours> kPaletteNames = {
    "black",      "blue",        "green",      "cyan",          "red",       "magenta",
    "brown",      "light grey",  "dark grey",  "light blue",    "light green", "light cyan",
    "light red",  "light magenta", "yellow",   "white"};

std::string lowered(std::string_view s) {
  std::string out(s);
  for (char& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return out;
}

std::string colourWords(const LookChoices& choices, int16_t code) {
  for (const Look& look : choices)
    if (look.code() == code) return lowered(look.word);
  if (code >= 0 && code < kTextColours) return kPaletteNames[code];
  return "colour " + std::to_string(code);
}

}  // namespace

std::string describeDog(std::string_view breed, int16_t hair, int16_t eyes) {
  std::string kind = breed.empty() ? std::string("dog") : std::string(breed);
  const bool vowel = std::string_view("AEIOUaeiou").find(kind[0]) != std::string_view::npos;
  return std::string(vowel ? "An " : "A ") + kind + " with a " + colourWords(kCoats, hair) +
         " coat and " + colourWords(kEyes, eyes) + " eyes";
}

// The steps build on each other's pixels, so their order matters: the ears'
// black insides are drawn before the head, whose outline then cuts them; the
// fills just below the ear centres turn the cut-off lower parts, which the
// head fill cannot reach, to the coat colour.
void drawDog(Console& c, int16_t hair, int16_t eyes, std::string_view breed) {
  const int h = hair, e = eyes;
  constexpr int black = colourCode(Colour::Black);
  constexpr int grey = colourCode(Colour::LightGrey);
  constexpr int red = colourCode(Colour::Red);
  c.drawCircle(125, 65, 12, h);  // ears
  c.floodFill(125, 65, h);
  c.drawCircle(195, 65, 12, h);
  c.floodFill(195, 65, h);
  c.drawCircle(125, 65, 9, black);  // their dark insides
  c.floodFill(125, 65, black);
  c.drawCircle(195, 65, 9, black);
  c.floodFill(195, 65, black);
  c.drawCircle(160, 100, 50, h);  // head
  c.floodFill(160, 100, h);
  c.floodFill(125, 71, h);
  c.floodFill(195, 71, h);
  c.drawCircle(135, 80, 7, grey);  // whites of the eyes
  c.drawCircle(185, 80, 7, grey);
  c.floodFill(135, 80, grey);
  c.floodFill(185, 80, grey);
  c.drawCircle(135, 80, 5, e);  // irises
  c.drawCircle(185, 80, 5, e);
  c.floodFill(135, 80, e);
  c.floodFill(185, 80, e);
  c.drawCircle(210, 100, 50, grey, 3.0f, 4.1860466f);  // snout lines
  c.drawCircle(110, 100, 50, grey, 5.2173915f, 0.14705883f);
  c.drawCircle(210, 100, 51, red, 3.364486f, 3.75f);  // mouth
  c.drawCircle(110, 100, 51, red, 5.671875f, 6.101695f);
  c.drawCircle(160, 120, 10, red, 3.75f, 5.625f);
  c.floodFill(160, 115, red);
  c.describePicture(describeDog(breed, hair, eyes));
}

}  // namespace woof
