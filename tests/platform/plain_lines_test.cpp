// What the line mode says of a look: the dog's sentence after "Picture:",
// and once for each dog on the screens that show it again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/terminal/plain_frontend.h"

namespace woof {
namespace {

using Lines = std::vector<std::string>;

TEST(PlainLines, TheDogsSentenceAfterPictureAndOncePerDog) {
  const std::string rex = "A Westie with a black coat and dark blue eyes";
  const std::string ace = "A Labrador with a brown coat and red eyes";
  struct Look {
    const char* what;
    Lines lines;        // as the text view gives them
    std::string words;  // the picture's description now
    Lines said;
  };
  // One story, look after look, the sentence last said carried along.
  const Look story[] = {
      {"the confirm screen", {rex, "Rex with Dark Blue eyes.", "Picture:", "Y/N"}, rex,
       {"Rex with Dark Blue eyes.", "Picture:", rex, "Y/N"}},
      {"the dog's screen, same dog", {rex, "(1)Food (2)Vet (3)Games (4)Shop", "Money: $ 500"}, rex,
       {"(1)Food (2)Vet (3)Games (4)Shop", "Money: $ 500"}},
      {"a text screen", {"Welcome to your cupboard, you have:"}, "", {"Welcome to your cupboard, you have:"}},
      {"the dog's screen again", {rex, "(1)Food (2)Vet (3)Games (4)Shop"}, rex,
       {"(1)Food (2)Vet (3)Games (4)Shop"}},
      {"a day's gauges", {"Hunger: 5%"}, rex, {"Hunger: 5%"}},
      {"another dog's screen", {ace, "(1)Food (2)Vet (3)Games (4)Shop"}, ace,
       {ace, "(1)Food (2)Vet (3)Games (4)Shop"}},
      {"its confirm screen says it again", {ace, "Picture:", "Y/N"}, ace, {"Picture:", ace, "Y/N"}},
      {"a first line that only looks like it", {"Money: $ 500"}, "", {"Money: $ 500"}},
  };
  std::string said;
  for (const Look& look : story) EXPECT_EQ(placeDogSentence(look.lines, look.words, said), look.said) << look.what;
}

}  // namespace
}  // namespace woof
