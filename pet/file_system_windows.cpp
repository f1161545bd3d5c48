// The file system seam on Windows (pet/file_system.h says what it promises).
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <chrono>
#include <optional>
#include <system_error>
#include <thread>

#include "console/utf8.h"
#include "pet/file_system.h"
#include "pet/file_system_windows.h"

#include <mutex>
#include <vector>

#ifndef ERROR_STOPPED_ON_SYMLINK
#define ERROR_STOPPED_ON_SYMLINK 681L
#endif

namespace woof {

namespace {

// The real calls on Windows, relative to a base directory (the current one
// by default). No symbolic link, junction or other reparse point is
// followed, in the last part of a path (ELOOP, or FileKind::Link from
// info) or a directory part (ENOTDIR); every directory on the way stays
// open without sharing for deletion, so none can be swapped for a link
// meanwhile. A part that Windows would read as a device (CON, NUL, COM1,
// LPT1...), or alter (a trailing dot or space), or that holds a character
// it does not allow in a name, is refused with ENAMETOOLONG, which the game
// reports as a bad file name. Locks are LockFileEx locks on a byte far past
// any data, so that they bar other games and never the reads and writes of
// the file itself; sync is FlushFileBuffers; a private file's access list
// names the user alone, inheriting nothing; owners are SID strings.
class WindowsFileSystem : public FileSystem {
 public:
  explicit WindowsFileSystem(int lock_wait_ms);
  // Throws std::system_error when the directory cannot be opened.
  WindowsFileSystem(const std::string& base_dir, int lock_wait_ms);
  ~WindowsFileSystem() override;
  WindowsFileSystem(const WindowsFileSystem&) = delete;
  WindowsFileSystem& operator=(const WindowsFileSystem&) = delete;

  int open(const std::string& path, Access access, Create create, Privacy privacy) override;
  ssize_t readAt(int handle, void* buf, std::size_t n, uint64_t at) override;
  ssize_t writeAt(int handle, const void* buf, std::size_t n, uint64_t at) override;
  int truncate(int handle, uint64_t length) override;
  int sync(int handle) override;
  int close(int handle) override;
  int info(const std::string& path, FileInfo& out) override;
  int info(int handle, FileInfo& out) override;
  int makePrivate(int handle) override;
  int rename(const std::string& from, const std::string& to) override;
  int renameNoReplace(const std::string& from, const std::string& to) override;
  int remove(const std::string& path) override;
  int syncDirectory(const std::string& dir) override;
  int makeDirectory(const std::string& path) override;
  int removeDirectory(const std::string& path) override;
  int list(const std::string& path, std::vector<std::string>& names) override;
  int setMode(int handle, unsigned mode) override;
  int lock(int handle) override;
  std::string user() override;

 private:
  struct Walk;
  int walk(const std::string& path, Walk& w) const;
  int move(const std::string& from, const std::string& to, bool replace);
  int add(void* handle);
  void* handleOf(int handle) const;
  void openBase(const std::string& base_dir);

  std::wstring base_;          // "\\?\C:\...", no trailing separator
  void* base_handle_ = nullptr;  // held so that the base cannot be renamed away
  int lock_wait_ms_;
  mutable std::mutex lock_;
  std::vector<void*> handles_;  // by handle number; nullptr where free
};

// A name in Windows' words; "" for one that is not UTF-8 (nothing may
// stand for a byte of a name).
std::wstring widen(const std::string& s) {
  std::u16string w;
  return utf8ToUtf16(s, Utf8Mode::Refuse, w) ? std::wstring(w.begin(), w.end()) : std::wstring();
}

// A name Windows gave, as UTF-8; "" for one that no UTF-8 can say.
std::string narrow(const std::wstring& w) {
  std::string s;
  return utf16ToUtf8(std::u16string(w.begin(), w.end()), Utf8Mode::Refuse, s) ? s : std::string();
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

std::string sidString(PSID sid) {
  LPWSTR text = nullptr;
  if (sid == nullptr || !ConvertSidToStringSidW(sid, &text)) return "";
  std::string out;
  for (const wchar_t* c = text; *c != 0; ++c) out += char(*c);  // letters, digits and '-'
  LocalFree(text);
  return out;
}

// The owner, and whether an account other than the owner and the system's
// own (SYSTEM, Administrators) is let in to write or read by the access
// list: what POSIX shows as group or other permission bits.
void describeAccess(HANDLE h, FileInfo& out) {
  PSID owner = nullptr;
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR sd = nullptr;
  if (GetSecurityInfo(h, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner,
                      nullptr, &dacl, nullptr, &sd) != ERROR_SUCCESS) {
    // Cannot tell: the worst, so that nothing is trusted on a guess.
    out.owner = "unknown";
    out.others_may_write = out.others_may_read = true;
    return;
  }
  out.owner = sidString(owner);
  if (out.owner.empty()) out.owner = "unknown";
  // No list at all lets everyone in.
  out.others_may_write = out.others_may_read = dacl == nullptr;
  BYTE system_sid[SECURITY_MAX_SID_SIZE], admins_sid[SECURITY_MAX_SID_SIZE];
  DWORD n1 = sizeof system_sid, n2 = sizeof admins_sid;
  CreateWellKnownSid(WinLocalSystemSid, nullptr, system_sid, &n1);
  CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, admins_sid, &n2);
  for (DWORD i = 0; dacl != nullptr && i < dacl->AceCount; ++i) {
    ACE_HEADER* ace = nullptr;
    if (!GetAce(dacl, i, reinterpret_cast<void**>(&ace)) || ace->AceType != ACCESS_ALLOWED_ACE_TYPE) continue;
    const auto* allowed = reinterpret_cast<ACCESS_ALLOWED_ACE*>(ace);
    PSID sid = PSID(const_cast<DWORD*>(&allowed->SidStart));
    if ((owner != nullptr && EqualSid(sid, owner)) || EqualSid(sid, system_sid) || EqualSid(sid, admins_sid))
      continue;
    const ACCESS_MASK m = allowed->Mask;
    if (m & (FILE_WRITE_DATA | FILE_APPEND_DATA | GENERIC_WRITE | GENERIC_ALL | WRITE_DAC | WRITE_OWNER))
      out.others_may_write = true;
    if (m & (FILE_READ_DATA | GENERIC_READ | GENERIC_ALL)) out.others_may_read = true;
  }
  LocalFree(sd);
}

int describe(HANDLE h, FileInfo& out) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(h, &info)) return lastError();
  out = {};
  if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
    out.kind = FileKind::Link;
  else if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
    out.kind = FileKind::Directory;
  else if (GetFileType(h) == FILE_TYPE_DISK)
    out.kind = FileKind::Regular;
  else
    out.kind = FileKind::Other;
  out.size = (uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  out.id = {info.dwVolumeSerialNumber, (uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
  out.links = info.nNumberOfLinks;
  // A directory that is open here cannot be removed: it has its own name.
  if (out.kind == FileKind::Directory && out.links == 0) out.links = 1;
  describeAccess(h, out);
  return 0;
}

}  // namespace

bool windowsRefusesName(const std::string& part) {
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
    if (windowsRefusesName(part)) return -ENAMETOOLONG;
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

WindowsFileSystem::WindowsFileSystem(int lock_wait_ms) : lock_wait_ms_(lock_wait_ms) { openBase("."); }

WindowsFileSystem::WindowsFileSystem(const std::string& base_dir, int lock_wait_ms)
    : lock_wait_ms_(lock_wait_ms) {
  openBase(base_dir);
}

void WindowsFileSystem::openBase(const std::string& base_dir) {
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

int WindowsFileSystem::add(void* handle) {
  std::lock_guard<std::mutex> guard(lock_);
  for (std::size_t i = 0; i < handles_.size(); ++i) {
    if (handles_[i] == nullptr) {
      handles_[i] = handle;
      return int(i);
    }
  }
  handles_.push_back(handle);
  return int(handles_.size() - 1);
}

void* WindowsFileSystem::handleOf(int handle) const {
  std::lock_guard<std::mutex> guard(lock_);
  if (handle < 0 || std::size_t(handle) >= handles_.size()) return nullptr;
  return handles_[std::size_t(handle)];
}

int WindowsFileSystem::open(const std::string& path, Access access, Create create, Privacy privacy) {
  Walk w;
  if (int r = walk(path, w); r < 0) return r;
  DWORD rights = READ_CONTROL | FILE_READ_ATTRIBUTES;
  if (access != Access::Write) rights |= GENERIC_READ;
  if (access != Access::Read) rights |= GENERIC_WRITE;
  // The name itself, never what a link there names; a directory too, for
  // reading, so that info() can say what it is.
  DWORD flags = FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS;
  // A name that starts with a dot is hidden on POSIX; Windows hides a file
  // by its attribute.
  if (create == Create::New && !w.last.empty() && w.last[0] == '.') flags |= FILE_ATTRIBUTE_HIDDEN;
  // A private file is the user's alone from its first moment.
  std::vector<BYTE> acl;
  UserSid me;
  SECURITY_DESCRIPTOR sd{};
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, FALSE};
  // A file only its owner may write gets the private list too: the list a
  // folder passes on often lets every user write (a drive's root does). Its
  // owner is the user, also in an elevated game, whose files would belong
  // to the Administrators group otherwise, which no later save trusts.
  if (create == Create::New && (privacy == Privacy::Private || privacy == Privacy::OwnerWrites)) {
    acl = privateAcl();
    me = currentUser();
    if (acl.empty() || me.sid() == nullptr || !InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION) ||
        !SetSecurityDescriptorOwner(&sd, me.sid(), FALSE) ||
        !SetSecurityDescriptorDacl(&sd, TRUE, reinterpret_cast<ACL*>(acl.data()), FALSE) ||
        !SetSecurityDescriptorControl(&sd, SE_DACL_PROTECTED, SE_DACL_PROTECTED))
      return -EACCES;
    sa.lpSecurityDescriptor = &sd;
  }
  // Shared as POSIX files are: others may read, write, rename and remove it
  // while it is open.
  const HANDLE h = CreateFileW(w.full.c_str(), rights, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               sa.lpSecurityDescriptor != nullptr ? &sa : nullptr,
                               create == Create::New ? CREATE_NEW : OPEN_EXISTING, flags, nullptr);
  if (h == INVALID_HANDLE_VALUE) return lastError();
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(h, &info)) {
    const int e = lastError();
    CloseHandle(h);
    return e;
  }
  int refused = 0;
  if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
    refused = -ELOOP;
  else if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && access != Access::Read)
    refused = -EISDIR;
  if (refused != 0) {
    CloseHandle(h);
    return refused;
  }
  return add(h);
}

ssize_t WindowsFileSystem::readAt(int handle, void* buf, std::size_t n, uint64_t at) {
  const HANDLE h = handleOf(handle);
  if (h == nullptr) return -EBADF;
  std::size_t got = 0;
  while (got < n) {
    OVERLAPPED ov{};
    ov.Offset = DWORD((at + got) & 0xffffffffu);
    ov.OffsetHigh = DWORD((at + got) >> 32);
    DWORD step = 0;
    if (!ReadFile(h, static_cast<char*>(buf) + got, DWORD(std::min<std::size_t>(n - got, 1u << 30)), &step, &ov)) {
      if (GetLastError() == ERROR_HANDLE_EOF) break;
      return lastError();
    }
    if (step == 0) break;
    got += step;
  }
  return ssize_t(got);
}

ssize_t WindowsFileSystem::writeAt(int handle, const void* buf, std::size_t n, uint64_t at) {
  const HANDLE h = handleOf(handle);
  if (h == nullptr) return -EBADF;
  OVERLAPPED ov{};
  ov.Offset = DWORD(at & 0xffffffffu);
  ov.OffsetHigh = DWORD(at >> 32);
  DWORD done = 0;
  if (!WriteFile(h, buf, DWORD(std::min<std::size_t>(n, 1u << 30)), &done, &ov)) return lastError();
  return ssize_t(done);
}

int WindowsFileSystem::truncate(int handle, uint64_t length) {
  const HANDLE h = handleOf(handle);
  if (h == nullptr) return -EBADF;
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = LONGLONG(length);
  if (!SetFileInformationByHandle(h, FileEndOfFileInfo, &end, sizeof end)) return lastError();
  return 0;
}

int WindowsFileSystem::sync(int handle) {
  const HANDLE h = handleOf(handle);
  if (h == nullptr) return -EBADF;
  BY_HANDLE_FILE_INFORMATION info{};
  // A directory's names are on the disk when a rename returns (renames are
  // made with MOVEFILE_WRITE_THROUGH; NTFS journals its names).
  if (GetFileInformationByHandle(h, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return 0;
  if (!FlushFileBuffers(h)) return lastError();
  return 0;
}

int WindowsFileSystem::close(int handle) {
  HANDLE h = nullptr;
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (handle < 0 || std::size_t(handle) >= handles_.size() || handles_[std::size_t(handle)] == nullptr)
      return -EBADF;
    h = handles_[std::size_t(handle)];
    handles_[std::size_t(handle)] = nullptr;  // released whatever CloseHandle says
  }
  return CloseHandle(h) ? 0 : lastError();
}

int WindowsFileSystem::info(const std::string& path, FileInfo& out) {
  Walk w;
  if (int r = walk(path, w); r < 0) return r;
  const HANDLE h = CreateFileW(w.full.c_str(), FILE_READ_ATTRIBUTES | READ_CONTROL,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return lastError();
  const int r = describe(h, out);
  CloseHandle(h);
  return r;
}

int WindowsFileSystem::info(int handle, FileInfo& out) {
  const HANDLE h = handleOf(handle);
  if (h == nullptr) return -EBADF;
  return describe(h, out);
}

int WindowsFileSystem::makePrivate(int handle) {
  const HANDLE h = handleOf(handle);
  if (h == nullptr) return -EBADF;
  std::vector<BYTE> acl = privateAcl();
  if (acl.empty()) return -EACCES;
  // Changing the list needs a handle that may: one of its own, on the same
  // file (never a name, which could lead elsewhere by now).
  const HANDLE dac = ReOpenFile(h, WRITE_DAC | READ_CONTROL, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS);
  if (dac == INVALID_HANDLE_VALUE) return lastError();
  const DWORD e = SetSecurityInfo(dac, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                                  nullptr, nullptr, reinterpret_cast<ACL*>(acl.data()), nullptr);
  CloseHandle(dac);
  return e == ERROR_SUCCESS ? 0 : -errnoOf(e);
}

int WindowsFileSystem::move(const std::string& from, const std::string& to, bool replace) {
  Walk a, b;
  if (int r = walk(from, a); r < 0) return r;
  if (int r = walk(to, b); r < 0) return r;
  // A link at either name is moved or replaced itself, never what it names.
  const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
  if (!MoveFileExW(a.full.c_str(), b.full.c_str(), flags)) return lastError();
  return 0;
}

int WindowsFileSystem::rename(const std::string& from, const std::string& to) { return move(from, to, true); }

int WindowsFileSystem::renameNoReplace(const std::string& from, const std::string& to) {
  return move(from, to, false);
}

int WindowsFileSystem::remove(const std::string& path) {
  Walk w;
  if (int r = walk(path, w); r < 0) return r;
  // The name itself goes, a link's too (never what it names).
  if (!DeleteFileW(w.full.c_str())) return lastError();
  return 0;
}

int WindowsFileSystem::syncDirectory(const std::string& dir) {
  if (dir.empty()) return 0;
  FileInfo info;
  if (int r = this->info(dir, info); r < 0) return r;
  return 0;  // see sync(): names are on the disk when the rename returns
}

int WindowsFileSystem::makeDirectory(const std::string& path) {
  Walk w;
  if (int r = walk(path, w); r < 0) return r;
  std::vector<BYTE> acl = privateAcl();
  SECURITY_DESCRIPTOR sd{};
  SECURITY_ATTRIBUTES sa{sizeof sa, &sd, FALSE};
  if (acl.empty() || !InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION) ||
      !SetSecurityDescriptorDacl(&sd, TRUE, reinterpret_cast<ACL*>(acl.data()), FALSE) ||
      !SetSecurityDescriptorControl(&sd, SE_DACL_PROTECTED, SE_DACL_PROTECTED))
    return -EACCES;
  if (!CreateDirectoryW(w.full.c_str(), &sa)) return lastError();
  return 0;
}

int WindowsFileSystem::removeDirectory(const std::string& path) {
  Walk w;
  if (int r = walk(path, w); r < 0) return r;
  // A junction there goes itself; what it names stays.
  if (!RemoveDirectoryW(w.full.c_str())) {
    const DWORD e = GetLastError();
    return e == ERROR_DIR_NOT_EMPTY ? -ENOTEMPTY : -errnoOf(e);
  }
  return 0;
}

int WindowsFileSystem::list(const std::string& path, std::vector<std::string>& names) {
  names.clear();
  Walk w;
  std::wstring dir = base_;
  if (!path.empty()) {
    if (int r = walk(path, w); r < 0) return r;
    FileInfo info;
    if (int r = this->info(path, info); r < 0) return r;
    if (info.kind != FileKind::Directory) return -ENOTDIR;
    dir = w.full;
  }
  WIN32_FIND_DATAW found{};
  const HANDLE find = FindFirstFileExW((dir + L"\\*").c_str(), FindExInfoBasic, &found,
                                       FindExSearchNameMatch, nullptr, 0);
  if (find == INVALID_HANDLE_VALUE) return lastError();
  do {
    const std::string name = narrow(found.cFileName);
    if (name != "." && name != ".." && !name.empty()) names.push_back(name);
  } while (FindNextFileW(find, &found));
  const DWORD e = GetLastError();
  FindClose(find);
  return e == ERROR_NO_MORE_FILES ? 0 : -errnoOf(e);
}

int WindowsFileSystem::setMode(int handle, unsigned mode) {
  const HANDLE h = handleOf(handle);
  if (h == nullptr) return -EBADF;
  // Changing the attributes needs a handle that may: one of its own, on
  // the same file.
  const HANDLE attrs = ReOpenFile(h, FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS);
  if (attrs == INVALID_HANDLE_VALUE) return lastError();
  FILE_BASIC_INFO basic{};
  int r = 0;
  if (!GetFileInformationByHandleEx(attrs, FileBasicInfo, &basic, sizeof basic)) {
    r = lastError();
  } else {
    if (mode & 0200)
      basic.FileAttributes &= ~DWORD(FILE_ATTRIBUTE_READONLY);
    else
      basic.FileAttributes |= FILE_ATTRIBUTE_READONLY;
    if (basic.FileAttributes == 0) basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    if (!SetFileInformationByHandle(attrs, FileBasicInfo, &basic, sizeof basic)) r = lastError();
  }
  CloseHandle(attrs);
  return r;
}

int WindowsFileSystem::lock(int handle) {
  const HANDLE h = handleOf(handle);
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

std::string WindowsFileSystem::user() {
  UserSid me = currentUser();
  const std::string sid = sidString(me.sid());
  return sid.empty() ? "unknown" : sid;
}

std::unique_ptr<FileSystem> openFileSystem(const std::string& base_dir, int lock_wait_ms) {
  if (base_dir.empty()) return std::make_unique<WindowsFileSystem>(lock_wait_ms);
  return std::make_unique<WindowsFileSystem>(base_dir, lock_wait_ms);
}

}  // namespace woof
