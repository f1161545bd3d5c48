#include "platform/headless/run.h"

#include <filesystem>
#include <fstream>

#include "core/game.h"
#include "core/screens.h"
#include "core/state_json.h"
#include "platform/headless/headless.h"
#include "platform/headless/session.h"

namespace woof {

namespace {

// Line and column (1-based) of the character at `position` in `text`.
std::string lineAndColumn(const std::string& text, std::size_t position) {
  std::size_t line = 1, column = 0, chars = 0;
  for (char ch : text) {
    if ((static_cast<unsigned char>(ch) & 0xC0) == 0x80) continue;  // inside a character
    ++chars;
    ++column;
    if (chars == position) break;
    if (ch == '\n') {
      ++line;
      column = 0;
    }
  }
  return std::to_string(line) + ":" + std::to_string(column);
}

}  // namespace

int runHeadless(const HeadlessOptions& options, std::ostream& err) {
  std::string script;
  if (options.keys_file) {
    // A regular file is read straight into one string of its size, so a
    // long script costs its length once; a pipe is read as it comes.
    std::error_code ec;
    const bool dir = std::filesystem::is_directory(*options.keys_file, ec);
    std::ifstream in(*options.keys_file, std::ios::binary);
    bool ok = !dir && in.is_open();
    if (ok) {
      const auto size = std::filesystem::file_size(*options.keys_file, ec);
      if (!ec) script.reserve(static_cast<std::size_t>(size));
      char buf[1 << 16];
      while (in.read(buf, sizeof buf) || in.gcount() > 0) script.append(buf, in.gcount());
      ok = !in.bad();
    }
    if (!ok) {
      err << "woofingtale: cannot read the keys file " << *options.keys_file << "\n";
      return 2;
    }
  } else if (options.keys) {
    script = *options.keys;
  }

  KeyScriptReader reader(std::move(script));
  try {
    reader.check();
  } catch (const ScriptError& e) {
    if (options.keys_file)
      err << "woofingtale: " << *options.keys_file << ":"
          << lineAndColumn(reader.text(), e.position()) << ": " << e.detail() << "\n";
    else
      err << "woofingtale: " << e.what() << "\n";
    return 2;
  }

  if (!options.out_dir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(options.out_dir, ec);
    if (ec || !std::filesystem::is_directory(options.out_dir)) {
      err << "woofingtale: cannot make the directory " << options.out_dir << "\n";
      return 2;
    }
  }

  Session session(options.dogs_dir);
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
