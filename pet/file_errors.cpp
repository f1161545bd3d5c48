#include "pet/file_errors.h"

#include <cerrno>
#include <cstring>

#include "console/game_error.h"

#include "pet/file_system.h"  // the codes the seam returns, on every system

namespace woof {

namespace {

struct ErrnoNumber {
  int error;
  int16_t number;
};

// What Linux reports, and the game's number for it.
constexpr ErrnoNumber kErrnoTable[] = {
    {ENOENT, err::kPathNotFound},  // a directory part; see the steps below
    {ENOTDIR, err::kPathNotFound},
    {ELOOP, err::kPathFileAccess},  // a link in the file's place (one in a directory's is ENOTDIR)
    {EACCES, err::kPathFileAccess},
    {EPERM, err::kPathFileAccess},
    {EROFS, err::kPathFileAccess},
    {EISDIR, err::kPathFileAccess},
    {EEXIST, err::kPathFileAccess},
    {ENXIO, err::kPathFileAccess},
    {ENOSPC, err::kDiskFull},
    {EDQUOT, err::kDiskFull},
    {EFBIG, err::kDiskFull},
    {EIO, err::kDeviceIo},
    {EMFILE, err::kTooManyFiles},
    {ENFILE, err::kTooManyFiles},
    {EAGAIN, err::kPermissionDenied},  // a lock or share violation
    {EWOULDBLOCK, err::kPermissionDenied},
    {ETXTBSY, err::kPermissionDenied},
    {EBUSY, err::kPermissionDenied},
    {ENAMETOOLONG, err::kBadFileNameChars},
};

}  // namespace

int16_t fileErrorNumber(int error, FileStep step) {
  // The save file itself missing at a load means there is no such dog.
  if (error == ENOENT && step == FileStep::Load) return err::kFileNotFound;
  // No room to make a new file is the directory's, not a short write.
  if ((error == ENOSPC || error == EDQUOT) && step == FileStep::Create)
    return err::kTooManyFiles;
  for (const ErrnoNumber& e : kErrnoTable)
    if (e.error == error) return e.number;
  return step == FileStep::Transfer ? err::kDeviceIo : err::kPathFileAccess;
}

std::string fileErrorReason(int error) {
  switch (error) {
    case ELOOP: return "a link, which the game never follows";
    case ENOTDIR: return "a folder in its path is missing or is a link";
    case EWOULDBLOCK: return "locked by another game";
    case EACCES:
    case EPERM: return "access refused";
    case EROFS: return "on a read-only file system";
    case EISDIR: return "a directory";
    case EEXIST: return "the name is taken";
    default: return std::strerror(error);
  }
}

void throwFileError(int negative_errno, FileStep step, const std::string& path) {
  const int error = -negative_errno;
  throw GameError(fileErrorNumber(error, step), path + ": " + fileErrorReason(error));
}

void throwFileProblem(int16_t number, const std::string& path, const std::string& reason) {
  throw GameError(number, path + ": " + reason);
}

}  // namespace woof
