// A save of the dog on a file of 50 bytes and on a sparse file of 1 GiB
// whose first 50 bytes are the record: the time of a save must not grow with
// the file's length (the bytes after the record are never read nor written).
// The files live on the disk of the temporary directory, so the figures
// include its syncs; BM_SaveFloor is the floor they are measured against.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "console/console.h"
#include "core/game.h"
#include "pet/file_system.h"
#include "pet/savefile.h"
#include "tests/fake_frontend.h"
#include "tests/in_temp_dir.h"

namespace woof::bench {
namespace {

void BM_Save(benchmark::State& state) {
  const off_t length = static_cast<off_t>(state.range(0));
  const test::TempDir dir("woof-save-bench");
  NativeFileSystem files(dir.path().string());
  test::FakeFrontend frontend;
  Console console(frontend);
  Game g(console, files);
  std::memcpy(g.Player.name.data(), "Rex     ", 8);
  g.savefile = "Rex";
  savePet(g);
  if (::truncate(dir.file("REX").c_str(), length) != 0) {
    state.SkipWithError("cannot make the file that long");
    return;
  }
  for (auto _ : state) {
    ++g.Player.age;
    savePet(g);
  }
  if (std::filesystem::file_size(dir.file("REX")) != static_cast<uintmax_t>(length))
    state.SkipWithError("the save changed the file's length");
  state.counters["file_bytes"] = static_cast<double>(length);
}
BENCHMARK(BM_Save)->Arg(50)->Arg(int64_t{1} << 30)->Unit(benchmark::kMillisecond);

// The floor: the simplest program that keeps 50 bytes as a save does, in
// the same temporary directory: open, write at the start, sync, close. A
// save's time as a ratio to this says what its lock, journal and checks
// cost.
void BM_SaveFloor(benchmark::State& state) {
  const test::TempDir dir("woof-save-bench");
  const std::string path = dir.file("REX");
  char record[50] = {};
  for (auto _ : state) {
    ++record[32];
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0 || ::pwrite(fd, record, sizeof record, 0) != static_cast<ssize_t>(sizeof record) ||
        ::fsync(fd) != 0) {
      state.SkipWithError("cannot write the file");
      break;
    }
    ::close(fd);
  }
}
BENCHMARK(BM_SaveFloor)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace woof::bench
