#include "platform/headless/run.h"

#include <filesystem>

#include "core/game.h"
#include "core/screens.h"
#include "core/state_json.h"
#include "platform/headless/headless.h"
#include "pet/file_system.h"
#include "platform/headless/key_script.h"
#include "platform/headless/replay_folder.h"
#include "platform/session/play.h"
#include "platform/common/tell.h"

namespace woof {

namespace {

// The headless front end: its files written at the end, and a script that
// runs out before the game ends is status 3.
class HeadlessStage : public Stage {
 public:
  HeadlessStage(KeyScriptReader reader, const std::string& out_dir) : fe_(std::move(reader)) {
    fe_.setRecording(false);  // the files say what happened
    fe_.setOutDir(out_dir);
  }
  Frontend& frontend() override { return fe_; }
  void begin(Game& game) override {
    fe_.attach(game.console);
    fe_.setStateSource([&game] { return stateJson(game); });
  }
  int play(Game& game) override {
    try {
      runGame(game);
    } catch (const ScriptEnded&) {
      return 3;
    }
    return 0;
  }
  void ended() override { fe_.writeFinal(); }

 private:
  HeadlessFrontend fe_;
};

}  // namespace

int runHeadless(const HeadlessOptions& options, std::ostream& err) {
  std::unique_ptr<ScriptSource> source;
  if (options.keys_file) {
    try {
      source = fileScriptSource(*options.keys_file);
    } catch (const std::runtime_error& e) {
      tell(err) << e.what() << "\n";
      return 2;
    }
  } else {
    source = textScriptSource(options.keys.value_or(""));
  }

  KeyScriptReader reader(std::move(source));
  const ScriptSummary* summary = nullptr;
  try {
    summary = &reader.check();
  } catch (const ScriptError& e) {
    if (options.keys_file)
      tell(err) << *options.keys_file << ":" << e.line() << ":" << e.column() << ": "
          << e.detail() << "\n";
    else
      tell(err) << e.what() << "\n";
    return 2;
  } catch (const std::runtime_error& e) {
    tell(err) << e.what() << "\n";
    return 2;
  }

  // A recording replays in a folder of its own (or the empty one --dogs
  // names), seeded with the dog files it carries, before anything is
  // written (the output folder may be in the --dogs one).
  ReplayFolder replay;
  if (summary->recording_version != 0) {
    if (const std::string why = replay.make(options.dogs_dir, summary->files); !why.empty()) {
      tell(err) << why << "\n";
      return 2;
    }
  }

  if (!options.out_dir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(options.out_dir, ec);
    if (ec || !std::filesystem::is_directory(options.out_dir)) {
      tell(err) << "cannot make the directory " << options.out_dir << "\n";
      return 2;
    }
  }
  const std::string dogs_dir = summary->recording_version != 0 ? replay.path() : options.dogs_dir;
  return playGame(dogs_dir, options.record.value_or(""),
                  [&](Screenshots&) { return std::make_unique<HeadlessStage>(std::move(reader), options.out_dir); },
                  err);
}

}  // namespace woof
