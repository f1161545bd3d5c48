// Recordings: the keys a run takes, written as a key script, replay to the
// same run.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "console/codes.h"
#include "console/console.h"
#include "console/screen_text.h"
#include "core/game.h"
#include "core/screens.h"
#include "core/state_json.h"
#include "fake_frontend.h"
#include "in_temp_dir.h"
#include "pet/file_system.h"
#include "platform/headless/headless.h"
#include "platform/headless/key_script.h"
#include "platform/session/key_recorder.h"
#include "platform/headless/run.h"

namespace woof {
namespace {

namespace fs = std::filesystem;

using test::slurp;

struct Outcome {
  int status;
  std::string err;
};

// Runs the game headless in `dir` (its saves stay apart) from a script, or
// from a keys file when `keys_file` is set; the final files go to `out` there.
Outcome play(const fs::path& dir, const std::string& keys, bool keys_file,
             const std::string& record = "", const std::string& dogs = "",
             const std::string& out = "out") {
  fs::create_directories(dir);
  const fs::path old = fs::current_path();
  fs::current_path(dir);
  HeadlessOptions options;
  (keys_file ? options.keys_file : options.keys) = keys;
  options.out_dir = out;
  if (!record.empty()) options.record = record;
  options.dogs_dir = dogs;
  std::ostringstream err;
  const int status = runHeadless(options, err);
  fs::current_path(old);
  return {status, err.str()};
}

void expectSameOutput(const fs::path& a, const fs::path& b) {
  for (const char* f : {"screen.txt", "state.json", "sound.log", "screen.png"}) {
    SCOPED_TRACE(f);
    const std::string left = slurp(a / f);
    EXPECT_FALSE(left.empty());
    EXPECT_EQ(left, slurp(b / f));
  }
}

void expectSameRun(const fs::path& a, const fs::path& b) { expectSameOutput(a / "out", b / "out"); }

// The {file} lines of a recording, or all its other lines.
std::string linesOf(const std::string& recording, bool files) {
  std::istringstream in(recording);
  std::string line, out;
  while (std::getline(in, line))
    if (line.starts_with("{file ") == files) out += line + "\n";
  return out;
}

// Every file below `dir` with its bytes, the final files' folders aside.
std::map<std::string, std::string> filesIn(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    const std::string name = fs::relative(e.path(), dir).string();
    if (name.starts_with("out")) continue;
    files[name] = e.is_regular_file() ? slurp(e.path()) : "(not a file)";
  }
  return files;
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

  // The format's version first, then a {wait} before each key, to the
  // microsecond; one key a line.
  std::istringstream lines(slurp(rec));
  std::string line;
  ASSERT_TRUE(std::getline(lines, line));
  EXPECT_EQ(line, "{recording 1}");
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
  const Outcome replay = play(tmp.path() / "replayed", rec.string(), true, again.string(),
                              (tmp.path() / "replayed").string());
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

// A recording carries the dog files the session read, as it read them; its
// replay plays in a folder of its own seeded with them, so it reaches the
// session's screens, state and sounds wherever it runs, also in the dogs'
// folder after the dog has moved on, and leaves every real dog alone.
TEST(Recording, AReplayChangesNoDogAndFindsTheDogsAsTheSessionDid) {
  test::InTempDir tmp;
  const fs::path home = tmp.path() / "home";
  const fs::path rec = tmp.path() / "session.keys";
  // A dog with a password, and a session that loads it, lets a day pass and
  // saves it.
  ASSERT_EQ(play(home, "n252Rex{enter}FNsecret{enter}Y82y", false).status, 0);
  const Outcome session = play(home, "lRex{enter}secret{enter}{wait 25}82y", false, rec.string());
  ASSERT_EQ(session.status, 0) << session.err;
  fs::rename(home / "out", tmp.path() / "session-out");
  const std::string saved = slurp(home / "REX");
  const std::string hash = slurp(home / ".REX.password");
  const std::string recording = slurp(rec);
  EXPECT_NE(recording.find("\n{file REX 6"), std::string::npos) << recording;
  EXPECT_NE(recording.find("\n{file .REX.password 600 "), std::string::npos) << recording;

  // The dog moves on: three more days.
  ASSERT_EQ(play(home, "lRex{enter}secret{enter}{wait 65}82y", false).status, 0);
  const auto before = filesIn(home);
  ASSERT_NE(before.at("REX"), saved);

  // Replayed where the dogs live, with the temporary folders watched.
  const fs::path temp = tmp.path() / "temp";
  fs::create_directories(temp);
  const char* old_tmpdir = std::getenv("TMPDIR");
  const std::string kept_tmpdir = old_tmpdir ? old_tmpdir : "";
  setenv("TMPDIR", temp.c_str(), 1);
  const Outcome replay = play(home, rec.string(), true, (tmp.path() / "again.keys").string());
  if (old_tmpdir) setenv("TMPDIR", kept_tmpdir.c_str(), 1); else unsetenv("TMPDIR");
  ASSERT_EQ(replay.status, 0) << replay.err;
  expectSameOutput(tmp.path() / "session-out", home / "out");
  EXPECT_EQ(filesIn(home), before);   // no dog changed, no file added
  EXPECT_TRUE(fs::is_empty(temp));    // its own folder is gone
  // Its own recording: the same keys at the same times, the same files
  // (where a {file} line stands means nothing: a replay seeds them all
  // before it starts, and a replay's keys may be taken ahead of the load).
  const std::string again = slurp(tmp.path() / "again.keys");
  EXPECT_EQ(linesOf(again, false), linesOf(recording, false));
  EXPECT_EQ(linesOf(again, true), linesOf(recording, true));

  // Into a new folder named with --dogs: the dog as the session saved it.
  const fs::path kept = tmp.path() / "kept";
  fs::create_directories(kept);
  const Outcome into = play(home, rec.string(), true, "", kept.string(), "out-kept");
  ASSERT_EQ(into.status, 0) << into.err;
  EXPECT_EQ(slurp(kept / "REX"), saved);
  EXPECT_EQ(slurp(kept / ".REX.password"), hash);
  expectSameOutput(tmp.path() / "session-out", home / "out-kept");

  // Into the dogs' own folder: refused before anything is written.
  const Outcome over = play(home, rec.string(), true, "", home.string(), "out-over");
  EXPECT_EQ(over.status, 2);
  EXPECT_NE(over.err.find("a recording replays only into a new or empty folder, and " + home.string() +
                          " holds .REX.lock; name a new folder with --dogs"),
            std::string::npos)
      << over.err;
  EXPECT_EQ(filesIn(home), before);
}

// A recording is anyone's: one that carries only a dog's journal or
// password file (made from what anyone may see of the victim's REX) must
// not take the victim's dog over, whether it is replayed into the dogs'
// folder or beside it. Whatever it carries, the --dogs folder must hold
// nothing, and the owner's dog stays as it was, opened by its password.
TEST(Recording, ARecordingNeverSeedsBesideADog) {
  test::InTempDir tmp;
  const fs::path home = tmp.path() / "home";
  ASSERT_EQ(play(home, "n252Rex{enter}FNsecret{enter}Y82y", false).status, 0);
  fs::remove_all(home / "out");
  const auto before = filesIn(home);
  const RecordedFile sender_password{".REX.password", 0600, 4, "mine"};
  const RecordedFile journal{".REX.journal", 0600, 60, std::string(60, 'j')};
  const RecordedFile dog{"REX", 0644, 50, std::string(50, '\0')};
  const RecordedFile unprotected{"FIDO", 0644, 50, std::string(50, '\0')};
  const struct {
    const char* what;
    std::vector<RecordedFile> files;
    fs::path dogs;  // relative to tmp; "" the dogs' own folder
  } cases[] = {
      {"a password file alone", {sender_password}, ""},
      {"a journal alone", {journal}, ""},
      {"a dog and its password file", {dog, sender_password}, ""},
      {"another dog", {unprotected}, ""},
      {"nothing", {}, ""},
      {"a password file, into a folder holding only a hidden file", {sender_password}, "hidden"},
      {"a password file, into a folder holding only an empty folder", {sender_password}, "nested"},
  };
  fs::create_directories(tmp.path() / "hidden");
  std::ofstream(tmp.path() / "hidden" / ".seen") << "x";
  fs::create_directories(tmp.path() / "nested" / "SUB");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string recording = recordingToken() + "\n";
    for (const RecordedFile& f : c.files) recording += fileToken(f) + "\n";
    recording += "{wait 1}q";
    const fs::path rec = tmp.path() / "stranger.keys";
    std::ofstream(rec, std::ios::binary | std::ios::trunc) << recording;
    const fs::path dogs = c.dogs.empty() ? home : tmp.path() / c.dogs;
    const auto there = filesIn(dogs);
    const Outcome replay = play(tmp.path() / "cwd", rec.string(), true, "", dogs.string());
    EXPECT_EQ(replay.status, 2);
    EXPECT_NE(replay.err.find("a recording replays only into a new or empty folder, and " + dogs.string() + " holds "),
              std::string::npos)
        << replay.err;
    EXPECT_EQ(filesIn(dogs), there);
    EXPECT_FALSE(fs::exists(tmp.path() / "cwd" / "out" / "screen.txt"));  // nothing ran
  }
  EXPECT_EQ(filesIn(home), before);
  // The owner's password still opens the dog.
  const Outcome owner = play(home, "lRex{enter}secret{enter}{wait 3}{snap loaded}", false);
  ASSERT_EQ(owner.status, 3) << owner.err;
  EXPECT_NE(slurp(home / "out" / "loaded.txt").find("Money:"), std::string::npos)
      << slurp(home / "out" / "loaded.txt");
}

// A recording carries each dog file as the game first opened it, through
// the game's own file system (no links), and never a file the session made,
// wrote, renamed or removed itself.
TEST(Recording, CarriesTheDogFilesAsFirstOpened) {
  test::InTempDir tmp;
  const fs::path dogs = tmp.path() / "dogs";
  fs::create_directories(dogs / "SUB");
  auto put = [&](const fs::path& p, const std::string& bytes, fs::perms mode) {
    std::ofstream(p, std::ios::binary) << bytes;
    fs::permissions(p, mode);
  };
  const std::string record(50, 'r'), long_file(3000, 'l');
  put(dogs / "REX", record, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  put(dogs / ".REX.password", "hash", fs::perms::owner_read | fs::perms::owner_write);
  put(dogs / "SUB" / "LONG", long_file, fs::perms::owner_read);
  put(dogs / "OLD", "old", fs::perms::owner_all);
  fs::create_symlink(dogs / "REX", dogs / "LINK");
  const fs::path rec = tmp.path() / "files.keys";
  {
    NativeFileSystem posix(dogs.string());
    KeyRecorder recorder(rec.string());
    RecordingFileSystem files(posix, recorder);
    auto open = [&](const std::string& name, Access access, Create create = Create::No) {
      return files.open(name, access, create, Privacy::Usual);
    };
    int h = open("REX", Access::ReadWrite);  // carried; the game reads it as it was
    ASSERT_GE(h, 0);
    char first[4] = {};
    EXPECT_EQ(files.readAt(h, first, 3, 0), 3);
    EXPECT_STREQ(first, "rrr");
    EXPECT_EQ(files.writeAt(h, "new", 3, 0), 3);
    files.close(h);
    files.close(open("REX", Access::Read));  // carried once, as first opened
    files.close(open(".REX.password", Access::Read));
    EXPECT_EQ(open("LINK", Access::Read), -ELOOP);  // no link is followed
    files.close(open("SUB/LONG", Access::Read));
    files.close(open(".REX.journal", Access::Write, Create::New));  // the session's own
    files.close(open(".REX.journal", Access::Read));
    files.close(open("SUB", Access::Read));  // no plain file
    EXPECT_EQ(files.remove("OLD"), 0);
    put(dogs / "OLD", "put back by hand", fs::perms::owner_all);
    files.close(open("OLD", Access::Read));  // removed by the session: its own
    recorder.finish(0);
  }
  const RecordedFile carried[] = {
      {"REX", 0644, 50, record},  // what the game sees: others may read it
      {".REX.password", 0600, 4, "hash"},
      // The player may write it only when the system's administrator.
      {"SUB/LONG", ::geteuid() == 0 ? 0600u : 0400u, 3000, long_file.substr(0, kMaxRecordedFileBytes)},
  };
  std::string expected = recordingToken() + "\n";
  for (const RecordedFile& f : carried) expected += fileToken(f) + "\n";
  EXPECT_EQ(slurp(rec), expected);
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

// A real front end's clock: real time, so polls cost what they happen to
// take and waits end a little after their deadline.
class SloppyClock : public test::FakeFrontend {
 public:
  void polled(bool found_key) override {
    FakeFrontend::polled(found_key);
    now += (polls % 3 == 0 ? 41 : -13);  // 50 us on average, never exactly
  }
  void waitUntil(Micros deadline_us, bool until_key, bool ready) override {
    FakeFrontend::waitUntil(deadline_us, until_key, ready);
    now += 777;  // woken late
  }
};

// The sounds as the game made them, before the recording passes them on.
class SoundTap : public Frontend {
 public:
  explicit SoundTap(Frontend& inner) : inner_(inner) {}
  Micros nowUs() override { return inner_.nowUs(); }
  bool takeKeyEvent(KeyEvent& out) override { return inner_.takeKeyEvent(out); }
  void polled(bool found_key) override { inner_.polled(found_key); }
  void waitUntil(Micros deadline_us, bool until_key, bool ready) override {
    inner_.waitUntil(deadline_us, until_key, ready);
  }
  void sound(const SoundEvent& event) override {
    log += HeadlessFrontend::soundLine(event) + "\n";
    inner_.sound(event);
  }
  void present(const Console& console) override { inner_.present(console); }
  uint64_t passIdlePolls(uint64_t max) override { return inner_.passIdlePolls(max); }
  std::string log;

 private:
  Frontend& inner_;
};

// A session on a real-time clock, recorded, replays headless to the same
// screen, the same state (the tick count too) and the same sounds: the
// recording's own clock is the one the game saw.
TEST(Recording, ASessionOnARealClockReplaysExactly) {
  test::InTempDir tmp;
  fs::create_directories(tmp.path() / "played");
  const fs::path rec = tmp.path() / "session.keys";
  SloppyClock real;
  // Keys at real times (microseconds): the title, a dog with a typed name
  // and a refused key, a day and a half, a bone whose message Shift cuts
  // short, a key pressed while the bell of a refused key sounds, quitting.
  Micros t = 0;
  auto at = [&](Micros us, std::string_view keys) {
    t += us;
    real.type(keys, t);
  };
  at(1300000, "x");
  at(4100000, "n");
  at(900000, "252");
  at(700000, "Bonnie");
  real.press(key::kTab, t + 300000);  // no character: a beep
  at(500000, "\rFN\rY");
  at(31000000, "1");
  at(600000, "2");
  real.press(scan::kLeftShift, t + 700000, KeyEvent::Kind::Modifier);
  at(2500000, "9");  // no choice of the dog's screen
  at(1000000, "72y");
  std::string screen, state;
  {
    NativeFileSystem files((tmp.path() / "played").string());
    KeyRecorder recorder(rec.string());
    RecordingFrontend recording(real, recorder);
    SoundTap tap(recording);
    Console console(tap);
    Game game(console, files);
    runGame(game);
    recorder.finish(recording.nowUs());
    screen = screenText(console);
    state = stateJson(game);
    ASSERT_EQ(recorder.error(), "");
    ASSERT_TRUE(real.pending.empty());
    ASSERT_NE(state.find("\"age\": 2,"), std::string::npos) << state;  // a day and the bone's

    const Outcome replay = play(tmp.path() / "replayed", rec.string(), true, (tmp.path() / "again.keys").string());
    ASSERT_EQ(replay.status, 0) << replay.err;
    EXPECT_EQ(slurp(tmp.path() / "replayed" / "out" / "screen.txt"), screen);
    EXPECT_EQ(slurp(tmp.path() / "replayed" / "out" / "state.json"), state);
    EXPECT_EQ(slurp(tmp.path() / "replayed" / "out" / "sound.log"), tap.log);
    EXPECT_EQ(slurp(tmp.path() / "again.keys"), slurp(rec));
  }
}

// A recording the disk does not take is no success: the game plays on, and
// the end says the recording is incomplete (exit status 1).
TEST(Recording, ARecordingThatCannotBeWrittenIsAFailure) {
  test::InTempDir tmp;
  // No file may grow (the signal for it ignored, so a write just fails);
  // the messages go through a pipe, which may.
  const std::string cmd = "cd '" + tmp.path().string() +
                          "' && sh -c 'ulimit -f 0; trap \"\" XFSZ; \"$0\" --headless "
                          "--keys \"{wait 9}c{wait 2}{esc}{wait 12}q\" --record rec.keys; "
                          "echo status $? >&2' '" WOOF_BINARY "' 2>&1 >/dev/null | cat >err.txt";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_EQ(slurp(tmp.path() / "err.txt"),
            "woofingtale: the recording rec.keys is incomplete: File too large\nstatus 1\n");
}

TEST(Recording, WaitTokensKeepEveryMicrosecond) {
  EXPECT_EQ(KeyRecorder::waitToken(0), "{wait 0.000000}");
  EXPECT_EQ(KeyRecorder::waitToken(50), "{wait 0.000050}");
  EXPECT_EQ(KeyRecorder::waitToken(20000050), "{wait 20.000050}");
  EXPECT_EQ(KeyRecorder::waitToken(-3), "{wait 0.000000}");
}

}  // namespace
}  // namespace woof
