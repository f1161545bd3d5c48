#include "platform/headless/run.h"

#include <filesystem>

#include "core/game.h"
#include "core/screens.h"
#include "core/state_json.h"
#include "platform/headless/headless.h"
#include "pet/file_system.h"
#include "platform/headless/key_script.h"
#include "platform/headless/replay_folder.h"
#include "platform/session/session.h"

namespace woof {

int runHeadless(const HeadlessOptions& options, std::ostream& err) {
  std::unique_ptr<ScriptSource> source;
  if (options.keys_file) {
    try {
      source = fileScriptSource(*options.keys_file);
    } catch (const std::runtime_error& e) {
      err << "woofingtale: " << e.what() << "\n";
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
      err << "woofingtale: " << *options.keys_file << ":" << e.line() << ":" << e.column() << ": "
          << e.detail() << "\n";
    else
      err << "woofingtale: " << e.what() << "\n";
    return 2;
  } catch (const std::runtime_error& e) {
    err << "woofingtale: " << e.what() << "\n";
    return 2;
  }

  // A recording replays in a folder of its own (or the empty one --dogs
  // names), seeded with the dog files it carries, before anything is
  // written (the output folder may be in the --dogs one).
  ReplayFolder replay;
  if (summary->recording_version != 0) {
    if (const std::string why = replay.make(options.dogs_dir, summary->files); !why.empty()) {
      err << "woofingtale: " << why << "\n";
      return 2;
    }
  }

  if (!options.out_dir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(options.out_dir, ec);
    if (ec || !std::filesystem::is_directory(options.out_dir)) {
      err << "woofingtale: cannot make the directory " << options.out_dir << "\n";
      return 2;
    }
  }
  Session session(summary->recording_version != 0 ? replay.path() : options.dogs_dir);
  if (options.record && !session.record(*options.record, err)) return 2;
  HeadlessFrontend frontend(std::move(reader));
  frontend.setRecording(false);  // the files say what happened
  Game& game = session.start(frontend);
  frontend.attach(session.console());
  frontend.setOutDir(options.out_dir);
  frontend.setStateSource([&game] { return stateJson(game); });
  try {
    int status = 0;
    try {
      runGame(game);
    } catch (const ScriptEnded&) {
      status = 3;
    }
    frontend.writeFinal();
    session.finishRecording();
    return session.report(status, err);
  } catch (const std::exception& e) {
    err << "woofingtale: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace woof
