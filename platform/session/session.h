#pragma once
// One game from the title, set up the same way on every front end that
// plays one: the dogs' folder, a recording of the keys when one is asked
// for, the screenshots' folder, the console and the game. The front end
// itself is the caller's, made between record() and start() so that a
// recording that cannot be made opens no window.
#include <memory>
#include <ostream>
#include <string>

#include "console/console.h"
#include "core/game.h"
#include "pet/file_system.h"
#include "platform/common/screenshot.h"
#include "platform/session/key_recorder.h"

namespace woof {

class Session {
 public:
  // `dogs_dir` is a folder that is there; "" is the current directory.
  explicit Session(const std::string& dogs_dir);
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Every key the game takes goes to the new file `path` ("": none), with
  // the dog files it opens. False, told to `err`, when the file cannot be
  // made.
  bool record(const std::string& path, std::ostream& err);

  // The console and the game on `frontend`, through the recording when
  // there is one. `frontend` must outlive the session's use of them.
  Game& start(Frontend& frontend);
  Console& console() { return *console_; }

  // Where the front end's screenshot keys put their pictures.
  Screenshots& screenshots() { return screenshots_; }

  // The game is over or was stopped: the recording ends at this moment.
  void finishRecording();
  // `status`, or 1 (told to `err`) when the recording could not be written
  // whole. Call it once the front end has given the screen back, so the
  // message stays readable.
  int report(int status, std::ostream& err) const;

 private:
  std::string dogs_dir_;
  NativeFileSystem dogs_;
  Screenshots screenshots_;
  std::unique_ptr<KeyRecorder> recorder_;
  std::unique_ptr<RecordingFileSystem> recorded_dogs_;
  std::unique_ptr<RecordingFrontend> recording_;
  bool recording_finished_ = false;
  std::unique_ptr<Console> console_;
  std::unique_ptr<Game> game_;
};

}  // namespace woof
