#include "platform/headless/run.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#ifdef _WIN32
#include <random>
#endif

#include "core/game.h"
#include "core/screens.h"
#include "core/state_json.h"
#include "platform/headless/headless.h"
#include "pet/file_system.h"
#include "platform/headless/key_script.h"
#include "platform/session/session.h"

namespace woof {

namespace {

namespace fs = std::filesystem;

// The folder a recording replays in: one of its own, seeded with the files
// the recording carries, so that the replay finds the dogs as the session
// found them and changes none; or the --dogs folder, which must not hold
// any of those files yet.
class ReplayFolder {
 public:
  ReplayFolder() = default;
  ReplayFolder(const ReplayFolder&) = delete;
  ReplayFolder& operator=(const ReplayFolder&) = delete;
  ~ReplayFolder() {
    if (!own_.empty()) {
      std::error_code ec;
      fs::remove_all(own_, ec);  // removes links, never what they name
    }
  }

  // "" or what went wrong.
  std::string make(const std::string& dogs_dir, const std::vector<RecordedFile>& files) {
    if (dogs_dir.empty()) {
#ifdef _WIN32
      std::error_code ec;
      const fs::path tmp = fs::temp_directory_path(ec);
      if (ec) return "cannot make a folder for the replay: " + ec.message();
      std::random_device random;
      std::string name;
      for (int i = 0; i < 100 && name.empty(); ++i) {
        const fs::path dir = tmp / ("woofingtale-replay-" + std::to_string(random()));
        if (fs::create_directory(dir, ec)) name = dir.string();
      }
      if (name.empty()) return "cannot make a folder for the replay in " + tmp.string();
#else
      const char* tmp = std::getenv("TMPDIR");
      std::string name = std::string(tmp != nullptr && *tmp == '/' ? tmp : "/tmp") + "/woofingtale-replay-XXXXXX";
      if (::mkdtemp(name.data()) == nullptr)
        return "cannot make a folder for the replay: " + std::string(std::strerror(errno));
#endif
      own_ = path_ = name;
    } else {
      path_ = dogs_dir;
    }
    NativeFileSystem seam(path_);
    // Nothing is written while any file is in the way.
    for (const RecordedFile& f : files) {
      FileInfo info;
      if (const int r = seam.info(f.name, info); r != -ENOENT && r != -ENOTDIR)
        return "the recording carries " + f.name + ", which " + path_ +
               " holds already; replay into a new folder, or without --dogs into one of its own";
    }
    for (const RecordedFile& f : files)
      if (const std::string why = seed(seam, f); !why.empty())
        return "cannot put the recording's " + f.name + " into " + path_ + ": " + why;
    return "";
  }

  const std::string& path() const { return path_; }

 private:
  // Makes the folders above `f` and the file itself, through the seam, which
  // follows no link; then gives it the recorded permissions.
  std::string seed(FileSystem& seam, const RecordedFile& f) {
    for (std::size_t slash = f.name.find('/'); slash != std::string::npos; slash = f.name.find('/', slash + 1)) {
      const std::string dir = f.name.substr(0, slash);
      FileInfo info;
      if (seam.info(dir, info) == -ENOENT) {
        std::error_code ec;
        fs::create_directory(fs::path(path_) / dir, ec);
        if (ec) return ec.message();
      }
      if (seam.info(dir, info) < 0 || info.kind != FileKind::Directory) return dir + " is no folder";
    }
    const int handle = seam.open(f.name, Access::Write, Create::New, Privacy::Private);
    if (handle < 0) return std::strerror(-handle);
    long r = 0;
    for (std::size_t done = 0; r >= 0 && done < f.data.size();) {
      const ssize_t w = seam.writeAt(handle, f.data.data() + done, f.data.size() - done, done);
      r = w > 0 ? 0 : w < 0 ? w : -ENOSPC;
      if (w > 0) done += static_cast<std::size_t>(w);
    }
    // The rest of a long file as zeros: the game reads no further.
    if (r >= 0 && f.length > f.data.size()) r = seam.truncate(handle, f.length);
    const int closed = seam.close(handle);
    if (r >= 0) r = closed;
    if (r < 0) return std::strerror(static_cast<int>(-r));
    // The seam makes files private; the rest of the permissions by name,
    // never through a link.
    std::error_code ec;
    fs::permissions(fs::path(path_) / f.name, static_cast<fs::perms>(f.mode),
                    fs::perm_options::replace | fs::perm_options::nofollow, ec);
    return ec ? ec.message() : "";
  }

  std::string path_;
  std::string own_;  // the folder this made, removed at the end
};

}  // namespace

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

  if (!options.out_dir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(options.out_dir, ec);
    if (ec || !std::filesystem::is_directory(options.out_dir)) {
      err << "woofingtale: cannot make the directory " << options.out_dir << "\n";
      return 2;
    }
  }

  // A recording replays in a folder of its own (or the one --dogs names),
  // seeded with the dog files it carries.
  ReplayFolder replay;
  if (summary->recording_version != 0) {
    if (const std::string why = replay.make(options.dogs_dir, summary->files); !why.empty()) {
      err << "woofingtale: " << why << "\n";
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
