#pragma once
// Recordings: every key the game takes from a front end, with the game time
// at which it took it, written as a key script, and the dog files the game
// read, as it first read them. The headless front end replays such a script
// to the same run in a folder of its own seeded with those files, since the
// generator and the clock are the game's own: a player's session becomes a
// test anyone can run, and its replay changes no dog.
//
// The file starts with {recording 1}; then comes one line per key,
// "{wait S}KEY", and, where the game first opened a dog file, a line
// "{file NAME MODE LENGTH DATA}" (key_script.h).
#include <cstdio>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "console/frontend.h"
#include "pet/file_system.h"
#include "platform/headless/key_script.h"

namespace woof {

class KeyRecorder {
 public:
  // Creates `path`, which must not exist yet, readable by the player only:
  // a recording holds every key typed, a password too. Throws
  // std::runtime_error saying why it cannot.
  explicit KeyRecorder(const std::string& path);
  ~KeyRecorder();
  KeyRecorder(const KeyRecorder&) = delete;
  KeyRecorder& operator=(const KeyRecorder&) = delete;

  // The game took `key` at game time `at_us`: "{wait S}" with the time since
  // the previous key (since the start for the first), then the key, on a
  // line of its own. Written at once, so a crash keeps what came before.
  void took(const KeyEvent& key, Micros at_us);
  // The session ended at `at_us`: a last {wait} carries the replay on to
  // then. Closes the file.
  void finish(Micros at_us);

  // The game first opened this file, which was there: the recording
  // carries it (a line of its own).
  void file(const RecordedFile& file);

  // "" while every key and file was written, else what went wrong (the
  // disk is full).
  const std::string& error() const { return error_; }
  const std::string& path() const { return path_; }

  // "{wait S}" for a time of `us` microseconds, to the microsecond.
  static std::string waitToken(Micros us);

 private:
  void write(const std::string& text);

  std::string path_;
  std::FILE* file_ = nullptr;
  Micros last_us_ = 0;
  std::size_t files_ = 0;
  std::string error_;
};

// A front end that is another one, with every key the console takes
// written to a recorder.
//
// A replay must see the clock the session saw, at every call the game
// makes. A real front end's clock is real time, which the headless front
// end cannot know; so while recording, the game runs on a clock of the
// recording's own that moves as the headless one does: a poll costs
// kPollCostUs, a run of idle polls their count times that, a wait ends
// exactly at its deadline or as long after its start as the real wait took
// when a key ended it first. The real front end still paces the polls,
// sleeps and sounds in real time; only the game reads this clock, which
// runs ahead of real time by the polls the pacer makes up after each wait.
class RecordingFrontend : public Frontend {
 public:
  RecordingFrontend(Frontend& inner, KeyRecorder& recorder) : inner_(inner), recorder_(recorder) {}

  Micros nowUs() override { return now_us_; }
  // The key carries the time the game took it: the time the replay gives it.
  bool takeKeyEvent(KeyEvent& out) override;
  void polled(bool found_key) override;
  void waitUntil(Micros deadline_us, bool until_key, bool ready) override;
  // At the inner front end's time for the same moment.
  void sound(const SoundEvent& event) override;
  void present(const Console& console) override { inner_.present(console); }
  uint64_t passIdlePolls(uint64_t max) override;

 private:
  // How far the inner front end's clock is ahead of this one.
  Micros offset() { return inner_.nowUs() - now_us_; }

  Frontend& inner_;
  KeyRecorder& recorder_;
  Micros now_us_ = 0;
};

// The dog files a session opens, passed on to a recorder as they are at the
// first moment the game opens each of them: a file that the game has made,
// written, renamed or removed itself is the session's own and is not
// carried. Files are read through the game's own seam, so its rules hold
// (no link is followed, no name leaves the dogs' folder); only plain files
// are carried, each up to kMaxRecordedFileBytes, with the permissions the
// game can see: whether the player may write it, whether others may read
// or write it.
class RecordingFileSystem : public FileSystem {
 public:
  RecordingFileSystem(FileSystem& inner, KeyRecorder& recorder) : inner_(inner), recorder_(recorder) {}

  int open(const std::string& path, Access access, Create create, Privacy privacy) override;
  ssize_t readAt(int handle, void* buf, std::size_t n, uint64_t at) override {
    return inner_.readAt(handle, buf, n, at);
  }
  ssize_t writeAt(int handle, const void* buf, std::size_t n, uint64_t at) override;
  int truncate(int handle, uint64_t length) override;
  int sync(int handle) override { return inner_.sync(handle); }
  int close(int handle) override;
  int info(const std::string& path, FileInfo& out) override { return inner_.info(path, out); }
  int info(int handle, FileInfo& out) override { return inner_.info(handle, out); }
  int makePrivate(int handle) override;
  int rename(const std::string& from, const std::string& to) override;
  int renameNoReplace(const std::string& from, const std::string& to) override;
  int remove(const std::string& path) override;
  int syncDirectory(const std::string& dir) override { return inner_.syncDirectory(dir); }
  int makeDirectory(const std::string& path) override;
  int removeDirectory(const std::string& path) override;
  int list(const std::string& path, std::vector<std::string>& names) override { return inner_.list(path, names); }
  int setMode(int handle, unsigned mode) override;
  int lock(int handle) override { return inner_.lock(handle); }
  std::string user() override { return inner_.user(); }

 private:
  // Carries the file open as `handle` under `path`, unless it is the
  // session's.
  void carry(int handle, const std::string& path, Access access);
  // From now on the file under `path` is the session's.
  void settle(const std::string& path) { settled_.insert(path); }
  void settleHandle(int handle);

  FileSystem& inner_;
  KeyRecorder& recorder_;
  std::map<int, std::string> open_;  // the game's handles and their names
  std::set<std::string> settled_;    // names carried or the session's own
};

}  // namespace woof
