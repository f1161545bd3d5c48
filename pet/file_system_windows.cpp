// The file system seam on Windows (pet/file_system.h says what it promises).
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <chrono>
#include <system_error>
#include <thread>

#include "pet/file_system.h"

#ifndef ERROR_STOPPED_ON_SYMLINK
#define ERROR_STOPPED_ON_SYMLINK 681L
#endif

namespace woof {

namespace {

std::wstring widen(const std::string& s) {
  if (s.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, s.data(), int(s.size()), nullptr, 0);
  if (n <= 0) return {};
  std::wstring w(std::size_t(n), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, s.data(), int(s.size()), w.data(), n);
  return w;
}

// Windows' error for the last call, as the POSIX error the game tells apart.
int errnoOf(DWORD e) {
  switch (e) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
      return ENOENT;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD:
    case ERROR_INVALID_OWNER:
      return EACCES;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_SHARING_VIOLATION:
      return EBUSY;
    case ERROR_LOCK_VIOLATION:
    case ERROR_IO_PENDING:
      return EWOULDBLOCK;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_FILE_TOO_LARGE:
      return EFBIG;
    case ERROR_TOO_MANY_OPEN_FILES:
      return EMFILE;
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
      return ENAMETOOLONG;
    case ERROR_CANT_ACCESS_FILE:
    case ERROR_CANT_RESOLVE_FILENAME:
    case ERROR_STOPPED_ON_SYMLINK:
      return ELOOP;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    default:
      return EIO;
  }
}

int lastError() { return -errnoOf(GetLastError()); }

bool isDotPart(const std::string& part) { return part.empty() || part == "." || part == ".."; }

// The current user's SID, for the access list of a private file.
struct UserSid {
  std::vector<BYTE> bytes;
  PSID sid() { return bytes.empty() ? nullptr : PSID(bytes.data()); }
};

UserSid currentUser() {
  UserSid user;
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return user;
  DWORD n = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &n);
  std::vector<BYTE> buf(n);
  if (n > 0 && GetTokenInformation(token, TokenUser, buf.data(), n, &n)) {
    const PSID sid = reinterpret_cast<TOKEN_USER*>(buf.data())->User.Sid;
    user.bytes.resize(GetLengthSid(sid));
    CopySid(DWORD(user.bytes.size()), PSID(user.bytes.data()), sid);
  }
  CloseHandle(token);
  return user;
}

// An access list that lets the user alone in (besides nobody): inheriting
// nothing from the folder, so that no group or other account keeps a way
// in. Empty when the user cannot be found.
std::vector<BYTE> privateAcl() {
  UserSid user = currentUser();
  if (user.sid() == nullptr) return {};
  const DWORD size = sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + GetLengthSid(user.sid());
  std::vector<BYTE> acl(size);
  if (!InitializeAcl(reinterpret_cast<ACL*>(acl.data()), size, ACL_REVISION) ||
      !AddAccessAllowedAce(reinterpret_cast<ACL*>(acl.data()), ACL_REVISION, FILE_ALL_ACCESS, user.sid()))
    return {};
  return acl;
}

// Whether an account other than the file's owner and the system's own
// (SYSTEM, Administrators) is let in by its access list: what POSIX would
// show as group or other permission bits.
bool othersAllowed(HANDLE h) {
  PSID owner = nullptr;
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR sd = nullptr;
  if (GetSecurityInfo(h, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                      &owner, nullptr, &dacl, nullptr, &sd) != ERROR_SUCCESS)
    return true;  // cannot tell: assume the worst, as a 0644 file
  bool others = dacl == nullptr;  // no list at all lets everyone in
  UserSid user = currentUser();
  BYTE system_sid[SECURITY_MAX_SID_SIZE], admins_sid[SECURITY_MAX_SID_SIZE];
  DWORD n1 = sizeof system_sid, n2 = sizeof admins_sid;
  CreateWellKnownSid(WinLocalSystemSid, nullptr, system_sid, &n1);
  CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, admins_sid, &n2);
  for (DWORD i = 0; dacl != nullptr && i < dacl->AceCount && !others; ++i) {
    ACE_HEADER* ace = nullptr;
    if (!GetAce(dacl, i, reinterpret_cast<void**>(&ace)) || ace->AceType != ACCESS_ALLOWED_ACE_TYPE)
      continue;
    const auto* allowed = reinterpret_cast<ACCESS_ALLOWED_ACE*>(ace);
    PSID sid = PSID(const_cast<DWORD*>(&allowed->SidStart));
    if ((owner != nullptr && EqualSid(sid, owner)) || (user.sid() != nullptr && EqualSid(sid, user.sid())) ||
        EqualSid(sid, system_sid) || EqualSid(sid, admins_sid))
      continue;
    if (allowed->Mask & (FILE_READ_DATA | FILE_WRITE_DATA | FILE_APPEND_DATA | GENERIC_READ |
                         GENERIC_WRITE | GENERIC_ALL))
      others = true;
  }
  LocalFree(sd);
  return others;
}

int statOf(HANDLE h, bool directory, struct stat& st) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(h, &info)) return lastError();
  st = {};
  const bool dir = directory || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  mode_t mode = 0;
  if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    mode = S_IFIFO;  // a link: no plain file or directory of ours
  } else if (dir) {
    mode = S_IFDIR | 0700;
  } else if (GetFileType(h) == FILE_TYPE_DISK) {
    mode = S_IFREG | 0600;
  } else {
    mode = S_IFCHR;
  }
  if (!(info.dwFileAttributes & FILE_ATTRIBUTE_READONLY)) mode |= 0200;
  if (mode & (S_IFREG | S_IFDIR)) {
    if (othersAllowed(h)) mode |= 0066;
  }
  st.st_mode = mode;
  st.st_size = off_t((uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
  st.st_nlink = short(std::min<DWORD>(info.nNumberOfLinks, 0x7fff));
  // A directory that is gone has no links on POSIX; one that is open here
  // cannot be removed, so it has at least its own.
  if (dir && st.st_nlink == 0) st.st_nlink = 1;
  st.st_ino = static_cast<decltype(st.st_ino)>(info.nFileIndexLow);
  st.st_dev = static_cast<decltype(st.st_dev)>(info.dwVolumeSerialNumber);
  return 0;
}

}  // namespace

bool WindowsFileSystem::badPart(const std::string& part) {
  if (part.empty()) return true;
  for (unsigned char c : part)
    if (c < 32 || std::strchr("<>:\"/\\|?*", c) != nullptr) return true;
  // Windows drops a trailing dot or space: the name would be another.
  if (part.back() == '.' || part.back() == ' ') return true;
  // A device name, with any extension and spaces before it, is the device
  // wherever it is: CON, PRN, AUX, NUL, COM0-9, LPT0-9 (and the superscript
  // digits), CONIN$ and CONOUT$.
  std::string stem = part.substr(0, part.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  for (char& c : stem) c = char(std::toupper(static_cast<unsigned char>(c)));
  if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL" || stem == "CONIN$" ||
      stem == "CONOUT$")
    return true;
  if ((stem.rfind("COM", 0) == 0 || stem.rfind("LPT", 0) == 0)) {
    const std::string digit = stem.substr(3);
    if (digit.size() == 1 && digit[0] >= '0' && digit[0] <= '9') return true;
    if (digit == "\xC2\xB9" || digit == "\xC2\xB2" || digit == "\xC2\xB3") return true;
  }
  return false;
}

// The directories on the way to the last part of a path, each held open
// (and so in its place) while the call runs.
struct WindowsFileSystem::Walk {
  std::vector<HANDLE> held;
  std::wstring parent;  // the full name of the directory that holds `last`
  std::wstring full;    // parent + "\\" + last, or parent for "."
  std::string last;
  ~Walk() {
    for (HANDLE h : held) CloseHandle(h);
  }
};

int WindowsFileSystem::walk(const std::string& path, Walk& w) const {
  w.parent = base_;
  std::size_t start = 0;
  for (;;) {
    const std::size_t slash = path.find('/', start);
    const std::string part = path.substr(start, slash == std::string::npos ? slash : slash - start);
    if (part == "." && slash == std::string::npos && start == 0) {
      w.last = part;
      w.full = base_;
      return 0;
    }
    if (isDotPart(part)) return -EACCES;
    if (badPart(part)) return -ENAMETOOLONG;
    const std::wstring wpart = widen(part);
    if (wpart.empty()) return -ENAMETOOLONG;  // not UTF-8
    const std::wstring full = w.parent + L"\\" + wpart;
    if (slash == std::string::npos) {
      w.last = part;
      w.full = full;
      return 0;
    }
    // Opened as itself, never as what a link in its place names; and with
    // no sharing for deletion, so that it cannot be renamed or removed
    // (and a link put there) until the call is done.
    const HANDLE dir = CreateFileW(full.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   nullptr, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (dir == INVALID_HANDLE_VALUE) {
      const int e = lastError();
      return e == -EBUSY ? -EACCES : e;
    }
    w.held.push_back(dir);
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(dir, &info)) return lastError();
    // A link where a directory should be is no directory of ours.
    if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return -ENOTDIR;
    if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return -ENOTDIR;
    w.parent = full;
    start = slash + 1;
  }
}

WindowsFileSystem::WindowsFileSystem(int lock_wait_ms) : lock_wait_ms_(lock_wait_ms) { open("."); }

WindowsFileSystem::WindowsFileSystem(const std::string& base_dir, int lock_wait_ms)
    : lock_wait_ms_(lock_wait_ms) {
  open(base_dir);
}

void WindowsFileSystem::open(const std::string& base_dir) {
  const std::wstring dir = widen(base_dir);
  std::wstring full(MAX_PATH, L'\0');
  DWORD n = GetFullPathNameW(dir.c_str(), DWORD(full.size()), full.data(), nullptr);
  if (n >= full.size()) {
    full.resize(n);
    n = GetFullPathNameW(dir.c_str(), DWORD(full.size()), full.data(), nullptr);
  }
  if (dir.empty() || n == 0 || n >= full.size())
    throw std::system_error(ENOENT, std::generic_category(), base_dir);
  full.resize(n);
  while (full.size() > 3 && (full.back() == L'\\' || full.back() == L'/')) full.pop_back();
  // The long form: no name below it is cut to MAX_PATH or altered.
  if (full.rfind(L"\\\\?\\", 0) == 0)
    base_ = full;
  else if (full.rfind(L"\\\\", 0) == 0)
    base_ = L"\\\\?\\UNC\\" + full.substr(2);
  else
    base_ = L"\\\\?\\" + full;
  if (!base_.empty() && base_.back() == L'\\') base_.pop_back();
  // The folder the player named, wherever it leads; held so that it stays
  // the one the game reads and writes.
  base_handle_ = CreateFileW(base_.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (base_handle_ == INVALID_HANDLE_VALUE)
    throw std::system_error(errnoOf(GetLastError()), std::generic_category(), base_dir);
}

WindowsFileSystem::~WindowsFileSystem() {
  for (void* h : handles_)
    if (h != nullptr) CloseHandle(h);
  CloseHandle(base_handle_);
}

int WindowsFileSystem::add(void* handle, bool directory) {
  std::lock_guard<std::mutex> guard(lock_);
  for (std::size_t i = 0; i < handles_.size(); ++i) {
    if (handles_[i] == nullptr) {
      handles_[i] = handle;
      directories_[i] = directory;
      return int(i);
    }
  }
  handles_.push_back(handle);
  directories_.push_back(directory);
  return int(handles_.size() - 1);
}

void* WindowsFileSystem::handleOf(int fd) const {
  std::lock_guard<std::mutex> guard(lock_);
  if (fd < 0 || std::size_t(fd) >= handles_.size()) return nullptr;
  return handles_[std::size_t(fd)];
}

int WindowsFileSystem::open(const std::string& path, int flags, mode_t mode) {
  Walk w;
  if (int r = walk(path, w); r < 0) return r;
  const int access_mode = flags & (O_RDONLY | O_WRONLY | O_RDWR);
  DWORD access = READ_CONTROL | FILE_READ_ATTRIBUTES;
  if (access_mode == O_RDONLY || access_mode == O_RDWR) access |= GENERIC_READ;
  if (access_mode == O_WRONLY || access_mode == O_RDWR) access |= GENERIC_WRITE;
  DWORD disposition = OPEN_EXISTING;
  if (flags & O_CREAT) disposition = (flags & O_EXCL) ? CREATE_NEW : OPEN_ALWAYS;
  const bool directory = (flags & O_DIRECTORY) != 0;
  DWORD attributes = FILE_FLAG_OPEN_REPARSE_POINT;
  if (directory) attributes |= FILE_FLAG_BACKUP_SEMANTICS;
  if (directory) access = FILE_READ_ATTRIBUTES | READ_CONTROL;
  // A new file without group or other bits is the user's alone from its
  // first moment.
  std::vector<BYTE> acl;
  SECURITY_DESCRIPTOR sd{};
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, FALSE};
  if ((flags & O_CREAT) && (mode & 077) == 0) {
    acl = privateAcl();
    if (acl.empty() || !InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION) ||
        !SetSecurityDescriptorDacl(&sd, TRUE, reinterpret_cast<ACL*>(acl.data()), FALSE) ||
        !SetSecurityDescriptorControl(&sd, SE_DACL_PROTECTED, SE_DACL_PROTECTED))
      return -EACCES;
    sa.lpSecurityDescriptor = &sd;
  }
  // Shared as POSIX files are: others may read, write, rename and remove it
  // while it is open.
  // A name that starts with a dot is hidden on POSIX; Windows hides a file
  // by its attribute.
  if (!w.last.empty() && w.last[0] == '.') attributes |= FILE_ATTRIBUTE_HIDDEN;
  const HANDLE h = CreateFileW(w.full.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               sa.lpSecurityDescriptor != nullptr ? &sa : nullptr, disposition,
                               attributes, nullptr);
  if (h == INVALID_HANDLE_VALUE) return lastError();
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(h, &info)) {
    const int e = lastError();
    CloseHandle(h);
    return e;
  }
  if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    CloseHandle(h);
    return -ELOOP;
  }
  const bool is_dir = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  if (directory && !is_dir) {
    CloseHandle(h);
    return -ENOTDIR;
  }
  if (!directory && is_dir && access_mode != O_RDONLY) {
    CloseHandle(h);
    return -EISDIR;
  }
  if (!is_dir && GetFileType(h) != FILE_TYPE_DISK) {
    CloseHandle(h);
    return -EACCES;  // a device has no place among the dogs
  }
  return add(h, is_dir);
}

ssize_t WindowsFileSystem::read(int fd, void* buf, std::size_t n) {
  const HANDLE h = handleOf(fd);
  if (h == nullptr) return -EBADF;
  DWORD got = 0;
  if (!ReadFile(h, buf, DWORD(std::min<std::size_t>(n, 1u << 30)), &got, nullptr)) {
    if (GetLastError() == ERROR_HANDLE_EOF) return 0;
    return lastError();
  }
  return ssize_t(got);
}

ssize_t WindowsFileSystem::write(int fd, const void* buf, std::size_t n) {
  const HANDLE h = handleOf(fd);
  if (h == nullptr) return -EBADF;
  DWORD done = 0;
  if (!WriteFile(h, buf, DWORD(std::min<std::size_t>(n, 1u << 30)), &done, nullptr)) return lastError();
  return ssize_t(done);
}

ssize_t WindowsFileSystem::pwrite(int fd, const void* buf, std::size_t n, off_t at) {
  const HANDLE h = handleOf(fd);
  if (h == nullptr) return -EBADF;
  if (at < 0) return -EINVAL;
  // At the offset, leaving the file's own position as it was (as pwrite).
  LARGE_INTEGER zero{}, here{};
  if (!SetFilePointerEx(h, zero, &here, FILE_CURRENT)) return lastError();
  OVERLAPPED ov{};
  ov.Offset = DWORD(uint64_t(at) & 0xffffffffu);
  ov.OffsetHigh = DWORD(uint64_t(at) >> 32);
  DWORD done = 0;
  const BOOL ok = WriteFile(h, buf, DWORD(std::min<std::size_t>(n, 1u << 30)), &done, &ov);
  const int e = ok ? 0 : lastError();
  SetFilePointerEx(h, here, nullptr, FILE_BEGIN);
  return ok ? ssize_t(done) : e;
}

int WindowsFileSystem::ftruncate(int fd, off_t length) {
  const HANDLE h = handleOf(fd);
  if (h == nullptr) return -EBADF;
  if (length < 0) return -EINVAL;
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = length;
  if (!SetFileInformationByHandle(h, FileEndOfFileInfo, &end, sizeof end)) return lastError();
  return 0;
}

int WindowsFileSystem::fsync(int fd) {
  const HANDLE h = handleOf(fd);
  if (h == nullptr) return -EBADF;
  {
    std::lock_guard<std::mutex> guard(lock_);
    // A directory's names are on the disk when a rename returns (the
    // renames are made with MOVEFILE_WRITE_THROUGH).
    if (directories_[std::size_t(fd)]) return 0;
  }
  if (!FlushFileBuffers(h)) return lastError();
  return 0;
}

int WindowsFileSystem::close(int fd) {
  HANDLE h = nullptr;
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (fd < 0 || std::size_t(fd) >= handles_.size() || handles_[std::size_t(fd)] == nullptr) return -EBADF;
    h = handles_[std::size_t(fd)];
    handles_[std::size_t(fd)] = nullptr;
  }
  return CloseHandle(h) ? 0 : lastError();
}

int WindowsFileSystem::rename(const std::string& from, const std::string& to) {
  Walk a, b;
  if (int r = walk(from, a); r < 0) return r;
  if (int r = walk(to, b); r < 0) return r;
  if (!MoveFileExW(a.full.c_str(), b.full.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return lastError();
  return 0;
}

int WindowsFileSystem::unlink(const std::string& path) {
  Walk w;
  if (int r = walk(path, w); r < 0) return r;
  // The name itself goes, a link's too (never what it names).
  if (!DeleteFileW(w.full.c_str())) return lastError();
  return 0;
}

int WindowsFileSystem::stat(const std::string& path, struct stat& st) {
  Walk w;
  if (int r = walk(path, w); r < 0) return r;
  const HANDLE h = CreateFileW(w.full.c_str(), FILE_READ_ATTRIBUTES | READ_CONTROL,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return lastError();
  const int r = statOf(h, false, st);
  CloseHandle(h);
  return r;
}

int WindowsFileSystem::fstat(int fd, struct stat& st) {
  const HANDLE h = handleOf(fd);
  if (h == nullptr) return -EBADF;
  return statOf(h, false, st);
}

int WindowsFileSystem::fchmod(int fd, mode_t mode) {
  const HANDLE h = handleOf(fd);
  if (h == nullptr) return -EBADF;
  if ((mode & 077) != 0) return 0;  // only ever asked to make a file private
  std::vector<BYTE> acl = privateAcl();
  if (acl.empty()) return -EACCES;
  // Changing the list needs a handle that may: one of its own, on the same file.
  const HANDLE dac = ReOpenFile(h, WRITE_DAC | READ_CONTROL, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                FILE_FLAG_OPEN_REPARSE_POINT);
  if (dac == INVALID_HANDLE_VALUE) return lastError();
  const DWORD e = SetSecurityInfo(dac, SE_FILE_OBJECT,
                                  DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                                  nullptr, reinterpret_cast<ACL*>(acl.data()), nullptr);
  CloseHandle(dac);
  return e == ERROR_SUCCESS ? 0 : -errnoOf(e);
}

int WindowsFileSystem::lock(int fd) {
  const HANDLE h = handleOf(fd);
  if (h == nullptr) return -EBADF;
  // The last byte a file could have: every game locks the same one, and no
  // read or write of the file's bytes ever meets it (Windows' locks bar
  // those, unlike POSIX ones).
  OVERLAPPED ov{};
  ov.Offset = 0xfffffffeu;
  ov.OffsetHigh = 0x7fffffffu;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(lock_wait_ms_);
  for (;;) {
    if (LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &ov)) return 0;
    const DWORD e = GetLastError();
    if (e != ERROR_LOCK_VIOLATION && e != ERROR_IO_PENDING) return -errnoOf(e);
    if (std::chrono::steady_clock::now() >= deadline) return -EWOULDBLOCK;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace woof
