#include "platform/session/session.h"

#include <stdexcept>
#include <system_error>

#include "pet/leftover_sweep.h"
#include "platform/common/tell.h"

namespace woof {

Session::Session(const std::string& dogs_dir)
    : dogs_dir_(dogs_dir.empty() ? "." : dogs_dir), dogs_(dogs_dir_), screenshots_(dogs_dir) {}

bool Session::record(const std::string& path, std::ostream& err) {
  if (path.empty()) return true;
  try {
    recorder_ = std::make_unique<KeyRecorder>(path);
    recorded_dogs_ = std::make_unique<RecordingFileSystem>(dogs_, *recorder_);
  } catch (const std::runtime_error& e) {
    tell(err) << e.what() << "\n";
    return false;
  }
  return true;
}

Game& Session::start(Frontend& frontend) {
  // What the player's killed saves left goes before the game begins, on
  // the folder's own calls (never in a recording), without waiting for a
  // dog that another game holds.
  try {
    NativeFileSystem unwaiting(dogs_dir_, 0);
    sweepLeftovers(unwaiting);
  } catch (const std::system_error&) {
    // The folder could not be opened a second time: the loads sweep too.
  }
  Frontend* shown = &frontend;
  if (recorder_) {
    recording_ = std::make_unique<RecordingFrontend>(frontend, *recorder_);
    shown = recording_.get();
  }
  console_ = std::make_unique<Console>(*shown);
  game_ = std::make_unique<Game>(*console_, recorded_dogs_ ? static_cast<FileSystem&>(*recorded_dogs_) : dogs_);
  return *game_;
}

void Session::finishRecording() {
  if (!recording_ || recording_finished_) return;
  recorder_->finish(recording_->nowUs());
  recording_finished_ = true;
}

int Session::report(int status, std::ostream& err) const {
  if (!recorder_ || recorder_->error().empty()) return status;
  tell(err) << "the recording " << recorder_->path() << " is incomplete: " << recorder_->error()
      << "\n";
  return 1;
}

}  // namespace woof
