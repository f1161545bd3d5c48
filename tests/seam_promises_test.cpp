// The file seam's promises that every system keeps (tests/seam_promises.h),
// on this system's side; the Windows build runs the same table under wine.
#include "tests/seam_promises.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/in_temp_dir.h"

namespace woof::test {
namespace {

TEST(SeamPromises, EverySystemKeepsThem) {
  for (const SeamPromise& promise : kSeamPromises) {
    TempDir tmp("woof-seam");
    std::filesystem::create_directory(tmp.path() / "dogs");
    EXPECT_EQ(promise.check((tmp.path() / "dogs").string()), "") << promise.name;
  }
}

}  // namespace
}  // namespace woof::test
