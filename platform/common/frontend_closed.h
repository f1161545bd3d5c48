#pragma once
// Thrown through the game when the player closes the window or the terminal
// asks the program to stop: the run ends as endProgram would end it.
#include <exception>

namespace woof {

class FrontendClosed : public std::exception {
 public:
  explicit FrontendClosed(int signal_number = 0) : signal_(signal_number) {}
  const char* what() const noexcept override { return "the front end was closed"; }
  // The signal that asked to stop; 0 when the player closed the window.
  int signalNumber() const { return signal_; }

 private:
  int signal_;
};

}  // namespace woof
