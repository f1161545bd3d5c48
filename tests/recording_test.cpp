// Recordings: the keys a run takes, written as a key script, replay to the
// same run.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "in_temp_dir.h"
#include "platform/headless/key_recorder.h"
#include "platform/headless/run.h"

namespace woof {
namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Outcome {
  int status;
  std::string err;
};

// Runs the game headless in its own folder (its saves stay apart) from a
// script, or from a keys file when `keys_file` is set.
Outcome play(const fs::path& dir, const std::string& keys, bool keys_file,
         const std::string& record = "") {
  fs::create_directories(dir);
  const fs::path old = fs::current_path();
  fs::current_path(dir);
  HeadlessOptions options;
  (keys_file ? options.keys_file : options.keys) = keys;
  options.out_dir = "out";
  if (!record.empty()) options.record = record;
  std::ostringstream err;
  const int status = runHeadless(options, err);
  fs::current_path(old);
  return {status, err.str()};
}

void expectSameRun(const fs::path& a, const fs::path& b) {
  for (const char* f : {"screen.txt", "state.json", "sound.log", "screen.png"}) {
    SCOPED_TRACE(f);
    const std::string left = slurp(a / "out" / f);
    EXPECT_FALSE(left.empty());
    EXPECT_EQ(left, slurp(b / "out" / f));
  }
}

// A session with every kind of timing a player gives: keys during the title
// sequence (one cuts a pause short and is the next menu's choice), a typed
// name with a correction and a key readLine refuses (a beep), days that pass
// while the dog's screen waits, a press counted in polls, a Shift alone that
// ends a message's pause, the save menu, and a last wait before the end.
constexpr const char* kSession =
    "{wait 1.3}xn252Bonx{bksp}nie{code 1}{enter}FN{enter}Y{wait 25}1{polls 5000}2"
    "{wait 0.3}{shift}{wait 45}8{wait 3}";

TEST(Recording, ReplaysToTheSameScreensStateAndSounds) {
  test::InTempDir tmp;
  const fs::path rec = tmp.path() / "session.keys";
  const Outcome first = play(tmp.path() / "played", kSession, false, rec.string());
  ASSERT_EQ(first.status, 3) << first.err;

  // A {wait} before each key, to the microsecond; one key a line.
  std::istringstream lines(slurp(rec));
  std::string line;
  int keys = 0;
  while (std::getline(lines, line)) {
    ASSERT_TRUE(line.starts_with("{wait ")) << line;
    const auto close = line.find('}');
    EXPECT_EQ(line.substr(close - 7, 1), ".") << line;
    keys += close + 1 < line.size();
  }
  EXPECT_EQ(keys, 23);
  struct stat st {};
  ASSERT_EQ(::stat(rec.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);  // what was typed, passwords too

  const fs::path again = tmp.path() / "again.keys";
  const Outcome replay = play(tmp.path() / "replayed", rec.string(), true, again.string());
  ASSERT_EQ(replay.status, 3) << replay.err;
  expectSameRun(tmp.path() / "played", tmp.path() / "replayed");
  // The dog saved from the save menu, byte for byte.
  EXPECT_EQ(slurp(tmp.path() / "played" / "BONNIE"), slurp(tmp.path() / "replayed" / "BONNIE"));
  // Recording the replay gives the recording back: every key fell on the
  // same poll.
  EXPECT_EQ(slurp(rec), slurp(again));
}

TEST(Recording, AGameThatEndsReplaysToItsEnd) {
  test::InTempDir tmp;
  const fs::path rec = tmp.path() / "quit.keys";
  const Outcome first = play(tmp.path() / "played", "{wait 9}c{wait 2}{esc}{wait 12}q", false, rec.string());
  ASSERT_EQ(first.status, 0) << first.err;
  const Outcome replay = play(tmp.path() / "replayed", rec.string(), true);
  ASSERT_EQ(replay.status, 0) << replay.err;
  expectSameRun(tmp.path() / "played", tmp.path() / "replayed");
}

TEST(Recording, AFileThatCannotBeARecordingLosesNothing) {
  test::InTempDir tmp;
  {
    std::ofstream dog(tmp.path() / "REX", std::ios::binary);
    dog << "a dog's save";
  }
  fs::create_symlink(tmp.path() / "elsewhere", tmp.path() / "link");
  const struct {
    std::string path;
    std::string message;
  } cases[] = {
      {(tmp.path() / "REX").string(), "it is there already"},
      {(tmp.path() / "link").string(), "it is there already"},
      {(tmp.path() / "no" / "such" / "dir").string(), "No such file or directory"},
      {tmp.path().string(), "it is there already"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const Outcome run = play(tmp.path() / "cwd", "q", false, c.path);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("cannot record to " + c.path + ": " + c.message), std::string::npos)
        << run.err;
    // Nothing ran: no final files.
    EXPECT_FALSE(fs::exists(tmp.path() / "cwd" / "out" / "screen.txt"));
  }
  EXPECT_EQ(slurp(tmp.path() / "REX"), "a dog's save");
  EXPECT_FALSE(fs::exists(tmp.path() / "elsewhere"));
}

TEST(Recording, WaitTokensKeepEveryMicrosecond) {
  EXPECT_EQ(KeyRecorder::waitToken(0), "{wait 0.000000}");
  EXPECT_EQ(KeyRecorder::waitToken(50), "{wait 0.000050}");
  EXPECT_EQ(KeyRecorder::waitToken(20000050), "{wait 20.000050}");
  EXPECT_EQ(KeyRecorder::waitToken(-3), "{wait 0.000000}");
}

}  // namespace
}  // namespace woof
