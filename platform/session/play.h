#pragma once
// One run of a game, the same on every front end: the session and its
// recording, the front end, the game from the title, one error policy, the
// recording's end, what is told on standard error, and the signal that
// stopped the run raised again once everything is given back. A front end
// says only what differs, as a Stage.
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace woof {

class Console;
class Frontend;
class Screenshots;
struct Game;

// What one front end brings to a run. Every call but frontend() has a
// default that does nothing.
class Stage {
 public:
  virtual ~Stage() = default;
  virtual Frontend& frontend() = 0;
  // The game is made and about to start.
  virtual void begin(Game&) {}
  // Plays the game; returns the exit status of a game that ended by itself
  // (the headless front end's script may run out first).
  virtual int play(Game& game);
  // What the front end closing without a signal means, told on standard
  // error; "" tells nothing (the player closed the window).
  virtual std::string closedNote() const { return ""; }
  // The run is over, however it ended: the screen goes back as it was found,
  // so that what follows on standard error stays readable.
  virtual void giveBack(Console&) {}
  // What the front end has to tell once the screen is back.
  virtual std::vector<std::string> notes() { return {}; }
  // The game came to its end by itself (not closed, not failed).
  virtual void ended() {}
  // Last, however the run ended.
  virtual void leave() {}
};

// Plays one game in the dogs' folder `dogs_dir` ("": the current one),
// every key recorded to the new file `record` ("": none). `make_stage` makes
// the front end once the recording is made (so that one that cannot be
// made opens no window); a std::runtime_error from it is told, status 1.
// Returns the exit status: 0, the stage's own, 1 for a failure or an
// incomplete recording, 2 when the recording cannot be made. A run stopped
// by a signal ends by that signal, raised again at the very end.
int playGame(const std::string& dogs_dir, const std::string& record,
             const std::function<std::unique_ptr<Stage>(Screenshots&)>& make_stage, std::ostream& err);

}  // namespace woof
