// Two games saving the same dog at once, made deterministic: one saver (a
// child process) is held at each system call of its save in turn while the
// other saves, then let go or killed there. Neither ever loses the dog, a
// save reported done is on the disk, one that waited too long for the other
// reports 70 and changes nothing, and nothing is left beside the file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "console/game_error.h"
#include "pet/file_system.h"
#include "pet/savefile.h"
#include "tests/fake_frontend.h"
#include "tests/faulty_file_system.h"
#include "tests/savefile_fixture.h"

namespace woof {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes image(int16_t age) {
  PetRecord p{};
  std::memcpy(p.name.data(), "Rex     ", 8);
  p.age = age;
  p.money = static_cast<int16_t>(age * 3);
  const auto img = encodePet(p);
  return {img.begin(), img.end()};
}

// Saves Rex of that age through `fs`: -1 when done, else the number.
int saveRex(FileSystem& fs, int16_t age) {
  test::FakeFrontend fe;
  Console console(fe);
  Game g(console, fs);
  g.Player = decodePet(image(age).data(), kPetRecordBytes);
  g.savefile = "Rex";
  return test::errorOf([&] { savePet(g); });
}

Bytes loadRex(FileSystem& fs) {
  test::FakeFrontend fe;
  Console console(fe);
  Game g(console, fs);
  g.savefile = "Rex";
  loadPet(g);
  const auto img = encodePet(g.Player);
  return {img.begin(), img.end()};
}

// A saver in a child process that stops before its call `hold` until told
// to go on.
class HeldSaver {
 public:
  HeldSaver(const std::string& dir, int hold, int16_t age) {
    if (pipe(at_) != 0 || pipe(go_) != 0) throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ == 0) {
      alarm(20);  // never outlives a test that went wrong
      NativeFileSystem real(dir);
      test::FaultyFileSystem held(real);
      held.onCall = [&](int index, const test::FaultyFileSystem::Call&) {
        if (index != hold) return;
        char c = 1;
        if (write(at_[1], &c, 1) != 1 || read(go_[0], &c, 1) != 1) _exit(98);
      };
      const int r = saveRex(held, age);
      char c = 0;  // done without being held: tell the test all the same
      if (held.calls.size() <= static_cast<std::size_t>(hold) && write(at_[1], &c, 1) != 1) _exit(98);
      _exit(r < 0 ? 0 : r);
    }
    char c = 0;
    held_ = read(at_[0], &c, 1) == 1 && c == 1;
  }
  ~HeldSaver() {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    for (int fd : {at_[0], at_[1], go_[0], go_[1]}) close(fd);
  }

  bool held() const { return held_; }
  // Lets it finish: its error number, or -1 when it saved.
  int finish() {
    char c = 1;
    if (held_ && write(go_[1], &c, 1) != 1) return -3;
    int status = 0;
    waitpid(pid_, &status, 0);
    reaped_ = true;
    if (!WIFEXITED(status)) return -2;
    return WEXITSTATUS(status) == 0 ? -1 : WEXITSTATUS(status);
  }
  void kill9() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    reaped_ = true;
  }

 private:
  int at_[2] = {-1, -1};
  int go_[2] = {-1, -1};
  pid_t pid_ = -1;
  bool held_ = false;
  bool reaped_ = false;
};

TEST(SaveRace, ASaverHeldAtEachStepWhileAnotherSavesNeverLosesTheDog) {
  test::SaveDir dir;
  const Bytes old_file = [] {
    Bytes b = image(1);
    b.resize(60, 0xEE);
    return b;
  }();
  const Bytes tail(old_file.begin() + 50, old_file.end());
  const Bytes a = image(2), b = image(3);
  // The other game waits for the lock a short while only: it never needs
  // to wait unless the held one has the lock, and then it must give up.
  NativeFileSystem quick(dir.dir(), 30);

  for (const bool kill_it : {false, true}) {
    for (int hold = 0;; ++hold) {
      const std::string where = std::string(kill_it ? "killed" : "let go") + " at call " +
                                std::to_string(hold);
      dir.put("REX", old_file);
      HeldSaver saver(dir.dir(), hold, 2);
      if (!saver.held()) {
        EXPECT_EQ(saver.finish(), -1) << where;
        EXPECT_GT(hold, 5) << "a save makes more calls than that";
        break;
      }
      // The other game saves while the first is held: done, or 70 with
      // nothing changed.
      const Bytes before = dir.bytes("REX");
      const int other = saveRex(quick, 3);
      EXPECT_TRUE(other == -1 || other == err::kPermissionDenied) << where << ": " << other;
      if (other == err::kPermissionDenied) {
        EXPECT_EQ(dir.bytes("REX"), before) << where;
      }

      if (!kill_it) {
        // Let go, the first save ends last and is the one on the disk.
        EXPECT_EQ(saver.finish(), -1) << where;
        EXPECT_EQ(loadRex(quick), a) << where;
      } else {
        saver.kill9();
        // Whatever the killed one left, the next load finds one whole record
        // and the next save goes through and cleans up.
        const Bytes found = loadRex(quick);
        EXPECT_TRUE(found == image(1) || found == a || (other == -1 && found == b)) << where;
        EXPECT_EQ(saveRex(quick, 3), -1) << where;
        EXPECT_EQ(loadRex(quick), b) << where;
      }
      const Bytes now = dir.bytes("REX");
      EXPECT_EQ(Bytes(now.begin() + 50, now.end()), tail) << where;
      EXPECT_EQ(dir.entries(), (std::set<std::string>{"REX"})) << where;
      if (hold > 100) {
        ADD_FAILURE() << "the save never ended";
        break;
      }
    }
  }
}

}  // namespace
}  // namespace woof
