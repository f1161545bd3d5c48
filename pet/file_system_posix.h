#pragma once
// What only the POSIX side of the file seam has, for the tests that take
// its system calls away from below it (pet/file_system_posix.cpp).
#include <memory>
#include <string>

#include "pet/file_system.h"

namespace woof {

// The calls the POSIX side has fallbacks for, each as the system's call:
// -1 with errno on failure.
struct PosixCalls {
  // renameat2 with RENAME_NOREPLACE (a kernel or file system without it:
  // ENOSYS or EINVAL; the side then links and unlinks).
  int (*rename_no_replace)(int from_dir, const char* from, int to_dir, const char* to);
  // linkat (a file system without links: EPERM; the side then looks first).
  int (*link)(int from_dir, const char* from, int to_dir, const char* to);
};

// The system's own calls.
extern const PosixCalls kSystemCalls;

// The POSIX side with `calls` in place of the system's.
std::unique_ptr<FileSystem> openPosixFileSystem(const std::string& base_dir, int lock_wait_ms,
                                                const PosixCalls& calls);

}  // namespace woof
