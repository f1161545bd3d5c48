#include "platform/session/session.h"

#include <stdexcept>

#include "platform/common/tell.h"

namespace woof {

Session::Session(const std::string& dogs_dir)
    : dogs_(dogs_dir.empty() ? "." : dogs_dir), screenshots_(dogs_dir) {}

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
