#include "platform/session/play.h"

#include <csignal>
#include <exception>
#include <stdexcept>

#include "core/screens.h"
#include "platform/common/frontend_closed.h"
#include "platform/session/session.h"
#include "platform/common/tell.h"

namespace woof {

int Stage::play(Game& game) {
  runGame(game);
  return 0;
}

int playGame(const std::string& dogs_dir, const std::string& record,
             const std::function<std::unique_ptr<Stage>(Screenshots&)>& make_stage, std::ostream& err) {
  int stop_signal = 0;
  int status = 0;
  {
    Session session(dogs_dir);
    if (!session.record(record, err)) return 2;
    std::unique_ptr<Stage> stage;
    try {
      stage = make_stage(session.screenshots());
    } catch (const std::runtime_error& e) {
      tell(err) << e.what() << "\n";
      return 1;
    }
    Game& game = session.start(stage->frontend());
    stage->begin(game);
    bool by_itself = false;
    std::string last_word;  // why the run ended, when not by itself
    try {
      status = stage->play(game);
      by_itself = true;
    } catch (const FrontendClosed& closed) {
      stop_signal = closed.signalNumber();
      if (stop_signal == 0) last_word = stage->closedNote();
    } catch (const std::exception& e) {
      status = 1;
      last_word = e.what();
    }
    session.finishRecording();
    stage->giveBack(session.console());
    for (const std::string& note : stage->notes()) tell(err) << note << "\n";
    // The file and the reason behind each error number the handler showed.
    for (const std::string& problem : game.file_problems) tell(err) << problem << "\n";
    if (!last_word.empty()) tell(err) << last_word << "\n";
    if (by_itself) stage->ended();
    stage->leave();
    status = session.report(status, err);
  }
  if (stop_signal != 0) {
    // End as the signal asked, now that the screen is back as it was.
    std::signal(stop_signal, SIG_DFL);
    std::raise(stop_signal);
  }
  return status;
}

}  // namespace woof
