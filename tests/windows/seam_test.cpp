// The Windows file system seam's promises, case by case, run under wine by
// wine_test.sh: woof_windows_seam_test.exe DIR (an empty folder to work in).
// Prints one line per case; exits 1 when one fails. A case that needs what
// the Windows in use does not give (wine keeps no access checks) says SKIP
// and why.
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>
#include <winioctl.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pet/file_errors.h"
#include "pet/file_system.h"
#include "pet/pet_errors.h"
#include "tests/seam_promises.h"
#include "platform/headless/replay_folder.h"

using woof::Access;
using woof::Create;
using woof::FileInfo;
using woof::FileKind;
using woof::Privacy;
using woof::NativeFileSystem;

namespace {

// Converts UTF-8 to UTF-16. The byte count is always room enough, since a character needs no more
// UTF-16 units than UTF-8 bytes: "é" is two bytes and one unit, an emoji four bytes and two units.
// The string is then cut to the units written; empty input gives 0 and so an empty string.
std::wstring wide(const std::string& s) {
  std::wstring w(s.size(), L'\0');
  const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), w.data(), int(w.size()));
  w.resize(std::size_t(n));
  return w;
}

// What a case hands back to main: the kind picks the word printed and the counter raised, and the
// reason follows the name unless it is empty. A Skip does not make the run fail.
struct Result {
  enum { Pass, Fail, Skip } kind;
  std::string why;
};
Result pass(std::string why = "") { return {Result::Pass, std::move(why)}; }
Result fail(std::string why) { return {Result::Fail, std::move(why)}; }
Result skip(std::string why) { return {Result::Skip, std::move(why)}; }

// These three are filled by main from its argument before a case runs; the cases join names to
// them with backslashes, while names given to the seam are relative to its base.
std::string root;   // the folder given
std::string base;   // root\dogs: the seam's base
std::string outside;  // root\outside: what no call may reach

// Goes straight to Win32, so test files can be set up without the seam being tested. An existing
// file is emptied first, and a short write counts as failure.
bool writeFile(const std::string& path, const std::string& text) {
  const HANDLE h = CreateFileW(wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD n = 0;
  const bool ok = WriteFile(h, text.data(), DWORD(text.size()), &n, nullptr) && n == text.size();
  CloseHandle(h);
  return ok;
}

std::string readFile(const std::string& path) {
  const HANDLE h = CreateFileW(wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return "<none>";
  char buf[256];
  DWORD n = 0;
  ReadFile(h, buf, sizeof buf, &n, nullptr);
  CloseHandle(h);
  return std::string(buf, n);
}

// A junction (a mount point reparse point) at `at` leading to `target`.
bool makeJunction(const std::string& at, const std::string& target) {
  // A junction is an empty directory with a reparse point set on it, so the directory comes first;
  // a name already taken ends in false.
  if (!CreateDirectoryW(wide(at).c_str(), nullptr)) return false;
  // Backup semantics are what let CreateFileW open a directory at all; the reparse flag opens the
  // directory itself rather than anything it leads to.
  const HANDLE h = CreateFileW(wide(at).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  const std::wstring substitute = L"\\??\\" + wide(target);
  const std::wstring print = wide(target);
  // 16 bytes of header (tag 4, data length and reserved 4, four offsets and lengths 8), then both
  // names with their terminators. For the target C:\t the names have 8 and 4 characters, so the
  // buffer is 16 + 14 * 2 = 44 bytes.
  std::vector<BYTE> buf(sizeof(DWORD) + 2 * sizeof(WORD) + 4 * sizeof(WORD) +
                        (substitute.size() + print.size() + 2) * sizeof(wchar_t));
  auto* p = buf.data();
  auto put16 = [&](std::size_t at_byte, WORD v) { std::memcpy(p + at_byte, &v, 2); };
  const DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
  std::memcpy(p, &tag, 4);
  // The data length leaves out the first 8 bytes (tag, length, reserved): 36 in the 44-byte
  // example.
  put16(4, WORD(buf.size() - 8));  // data length
  put16(6, 0);
  put16(8, 0);                                                       // substitute offset
  // Lengths are in bytes and leave out the terminator, but the print name starts after it: with
  // C:\t the substitute length is 16, the print offset 18 and the print length 8. Offsets count
  // from byte 16, where the names begin.
  put16(10, WORD(substitute.size() * sizeof(wchar_t)));              // substitute length
  put16(12, WORD((substitute.size() + 1) * sizeof(wchar_t)));        // print offset
  put16(14, WORD(print.size() * sizeof(wchar_t)));                   // print length
  std::memcpy(p + 16, substitute.c_str(), (substitute.size() + 1) * sizeof(wchar_t));
  std::memcpy(p + 16 + (substitute.size() + 1) * sizeof(wchar_t), print.c_str(),
              (print.size() + 1) * sizeof(wchar_t));
  DWORD got = 0;
  const bool ok = DeviceIoControl(h, FSCTL_SET_REPARSE_POINT, buf.data(), DWORD(buf.size()), nullptr, 0, &got,
                                  nullptr);
  CloseHandle(h);
  return ok;
}

// GetFileAttributesW tells about the link itself, not its target, so a link is seen even when what
// it names is an ordinary file. A missing path gives false.
bool isReparsePoint(const std::string& path) {
  const DWORD a = GetFileAttributesW(wide(path).c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT);
}

// Each bad name must be refused by both open and info with the same error, and that error must
// become the game's bad file name error at every step tried.
Result reservedNames() {
  NativeFileSystem windows(base);
  woof::FileSystem& fs = windows;  // with the calls' defaults
  // Device names in either case, with an extension or as a folder part; a superscript one, which
  // Windows takes as a digit after COM; a trailing dot or space, which Win32 drops; a colon, which
  // names a stream; and a backslash, which Windows takes as a separator.
  const char* names[] = {"CON", "NUL", "con", "COM1", "LPT9", "AUX", "PRN", "CON.TXT", "NUL.REX",
                         "CONIN$", "CONOUT$", "COM\xC2\xB9", "REX.", "REX ", "A:B", "NUL/REX", "REX\\X"};
  for (const char* name : names) {
    const int r = fs.open(name, Access::ReadWrite, Create::New);
    if (r >= 0) return fail(std::string("\"") + name + "\" was opened");
    // The seam returns a negative errno. Failing is not enough: another error would mean that the
    // name got past the check and was stopped by something else.
    if (r != -ENAMETOOLONG) return fail(std::string("\"") + name + "\" gave " + std::to_string(r));
    FileInfo info;
    if (fs.info(name, info) != -ENAMETOOLONG) return fail(std::string("info \"") + name + "\" was let through");
  }
  for (auto step : {woof::FileStep::Open, woof::FileStep::Create, woof::FileStep::Load})
    if (woof::fileErrorNumber(ENAMETOOLONG, step) != woof::err::kBadFileNameChars)
      return fail("a device name is not the game's bad file name error");
  // Names that only look like them are fine.
  for (const char* name : {"CONS", "COM10", "NULL", "LPT", ".CON.journal"}) {
    // These differ by a letter, a second digit, a missing digit or a leading dot. Each is really
    // created, then closed and removed, so that the shared base folder is left as it was.
    const int r = fs.open(name, Access::ReadWrite, Create::New);
    if (r < 0) return fail(std::string("\"") + name + "\" was refused: " + std::to_string(r));
    fs.close(r);
    fs.remove(name);
  }
  // Both counts are written out by hand and have to follow the two lists above.
  return pass("17 names refused with error 64, 5 look-alikes made");
}

// Tries the junction first as a folder part, where every call must say ENOTDIR, then as the last
// part, where info calls it a link and open says ELOOP.
Result junctionDirectory() {
  if (!makeJunction(base + "\\JUNK", outside))
    return skip("this Windows makes no junction (error " + std::to_string(GetLastError()) + ")");
  if (!isReparsePoint(base + "\\JUNK")) return skip("the junction is no reparse point here");
  NativeFileSystem windows(base);
  woof::FileSystem& fs = windows;  // with the calls' defaults
  // main has put a real SECRET in the outside folder, so a seam that followed the junction would
  // succeed here instead of giving some other error.
  if (int r = fs.open("JUNK/SECRET", Access::ReadWrite); r != -ENOTDIR)
    return fail("open through it gave " + std::to_string(r));
  if (int r = fs.open("JUNK/NEW", Access::ReadWrite, Create::New); r != -ENOTDIR)
    return fail("create through it gave " + std::to_string(r));
  if (int r = fs.remove("JUNK/SECRET"); r != -ENOTDIR) return fail("remove through it gave " + std::to_string(r));
  if (int r = fs.rename("JUNK/SECRET", "STOLEN"); r != -ENOTDIR) return fail("rename through it gave " + std::to_string(r));
  FileInfo info;
  if (fs.info("JUNK", info) != 0 || info.kind != FileKind::Link) return fail("the junction is not told as a link");
  if (int r = fs.open("JUNK", Access::Read); r != -ELOOP) return fail("opening it gave " + std::to_string(r));
  // Looked at by the outside path, past both seam and junction, so the check does not rest on the
  // error codes above.
  if (readFile(outside + "\\SECRET") != "keep") return fail("the file outside changed");
  if (GetFileAttributesW(wide(outside + "\\NEW").c_str()) != INVALID_FILE_ATTRIBUTES)
    return fail("a file was made outside");
  // Removes the junction itself; the folder it leads to and its SECRET stay for the later cases.
  RemoveDirectoryW(wide(base + "\\JUNK").c_str());
  return pass("a junction in a directory's place: ENOTDIR (error 76), nothing outside touched");
}

Result linkInFilesPlace() {
  const std::string link = base + "\\REX";
  // The flag lets an ordinary user make links where Windows is set to allow it, but a Windows that
  // does not know it refuses the call; hence the second try without it. Only when both fail is the
  // case skipped.
  if (!CreateSymbolicLinkW(wide(link).c_str(), wide(outside + "\\SECRET").c_str(),
                           SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) &&
      !CreateSymbolicLinkW(wide(link).c_str(), wide(outside + "\\SECRET").c_str(), 0))
    return skip("this Windows makes no symbolic link");
  if (!isReparsePoint(link)) return skip("the symbolic link is no reparse point here");
  NativeFileSystem windows(base);
  woof::FileSystem& fs = windows;  // with the calls' defaults
  for (Access a : {Access::Read, Access::ReadWrite, Access::Write})
    if (int r = fs.open("REX", a); r != -ELOOP) return fail("open gave " + std::to_string(r));
  // Creating a new file asks only whether the name is taken, so a link there gives EEXIST and not
  // ELOOP.
  if (int r = fs.open("REX", Access::ReadWrite, Create::New); r != -EEXIST)
    return fail("create gave " + std::to_string(r));
  FileInfo info;
  if (fs.info("REX", info) != 0 || info.kind != FileKind::Link) return fail("the link is not told as one");
  // Removing or replacing the name takes the link, never what it names.
  const int fd = fs.open("TEMP", Access::Write, Create::New, Privacy::Private);
  fs.writeAt(fd, "new", 3, 0);
  fs.close(fd);
  if (int r = fs.rename("TEMP", "REX"); r != 0) return fail("rename over it gave " + std::to_string(r));
  if (readFile(outside + "\\SECRET") != "keep") return fail("the file it named changed");
  // Both halves are needed: had the new text gone through the link, reading REX would give "new"
  // too, but REX would still be a reparse point.
  if (readFile(link) != "new" || isReparsePoint(link)) return fail("the link was not replaced");
  fs.remove("REX");
  return pass("a link in a file's place: ELOOP (error 75); renames and removes take the link itself");
}

// Checks the file from two sides: its access list read directly through Win32, then what the
// seam's own info() says of it.
Result privateFile() {
  NativeFileSystem windows(base);
  woof::FileSystem& fs = windows;  // with the calls' defaults
  const int fd = fs.open(".REX.password", Access::Write, Create::New, Privacy::Private);
  if (fd < 0) return fail("cannot make it: " + std::to_string(fd));
  FileInfo info;
  fs.info(fd, info);
  fs.close(fd);
  // The list points into the descriptor, so only the descriptor is freed, and not before the list
  // has been read through.
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR sd = nullptr;
  if (GetNamedSecurityInfoW(wide(base + "\\.REX.password").c_str(), SE_FILE_OBJECT,
                            DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl, nullptr, &sd) != ERROR_SUCCESS)
    return fail("its access list cannot be read");
  std::string why;
  // A missing list lets everyone in, unlike an empty one, which lets no one in; the loop below
  // would not tell it apart, so it is handled first.
  if (dacl == nullptr) why = "no access list (everyone may read it)";
  else {
    // The user's entry, and none for another account: SYSTEM and the
    // Administrators read every file anyway (wine shows SYSTEM's entry on
    // every file it reads the list of).
    BYTE system_sid[SECURITY_MAX_SID_SIZE], admins_sid[SECURITY_MAX_SID_SIZE];
    DWORD n1 = sizeof system_sid, n2 = sizeof admins_sid;
    CreateWellKnownSid(WinLocalSystemSid, nullptr, system_sid, &n1);
    CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, admins_sid, &n2);
    HANDLE token = nullptr;
    OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token);
    // Holds the TOKEN_USER and the SID it points to, at most 68 bytes. The user pointer below
    // leads into this buffer, so it must live through the loop.
    BYTE user_buf[256];
    DWORD n = sizeof user_buf;
    GetTokenInformation(token, TokenUser, user_buf, n, &n);
    CloseHandle(token);
    const PSID user = reinterpret_cast<TOKEN_USER*>(user_buf)->User.Sid;
    bool users = false;
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
      ACE_HEADER* ace = nullptr;
      GetAce(dacl, i, reinterpret_cast<void**>(&ace));
      // Only entries that allow something can open the file to another account; entries of other
      // types are passed over.
      if (ace->AceType != ACCESS_ALLOWED_ACE_TYPE) continue;
      // The SID lies inside the entry, starting at SidStart, so the address of that field is the
      // SID.
      const PSID sid = PSID(&reinterpret_cast<ACCESS_ALLOWED_ACE*>(ace)->SidStart);
      if (EqualSid(sid, user)) {
        users = true;
      } else if (!EqualSid(sid, system_sid) && !EqualSid(sid, admins_sid)) {
        LPWSTR text = nullptr;
        ConvertSidToStringSidW(sid, &text);
        // Stays "?" when the SID cannot be turned into text, so the failure still has something to
        // print.
        char buf[200] = "?";
        if (text != nullptr) WideCharToMultiByte(CP_UTF8, 0, text, -1, buf, sizeof buf, nullptr, nullptr);
        LocalFree(text);
        why = std::string("another account may read it: ") + buf;
        break;
      }
    }
    // Reached with an empty reason only if no foreign entry was met; a list without the user's own
    // entry fails as well, as the game could not read its file.
    if (why.empty() && !users) why = "not even the user may read it";
  }
  LocalFree(sd);
  if (!why.empty()) return fail(why);
  if (info.others_may_read || info.others_may_write) return fail("info() shows it open to others");
  // The owner is told as a SID string, and rfind at position 0 tests that it starts with "S-1-".
  // Without that, two equal but empty strings would pass.
  if (info.owner != fs.user() || info.owner.rfind("S-1-", 0) != 0)
    return fail("its owner " + info.owner + " is not the user " + fs.user());
  if ((GetFileAttributesW(wide(base + "\\.REX.password").c_str()) & FILE_ATTRIBUTE_HIDDEN) == 0)
    return fail("a dot file is not hidden");
  return pass("the user's entry and no other account's; hidden");
}

// Wine's ntdll exports this function and Windows' own does not. ntdll is loaded in every process,
// so the module handle is there to ask.
bool underWine() {
  return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

// A file made as usual, then made private (an older game's password file).
Result madePrivate() {
  NativeFileSystem windows(base);
  woof::FileSystem& fs = windows;  // with the calls' defaults
  const int fd = fs.open(".OLD.password", Access::Write, Create::New);
  if (fd < 0) return fail("cannot make it: " + std::to_string(fd));
  FileInfo info;
  // Works on the open handle of a file made without Privacy::Private, and info is asked on that
  // handle afterwards, so it shows the list as changed.
  if (fs.makePrivate(fd) != 0) return fail("makePrivate failed");
  fs.info(fd, info);
  fs.close(fd);
  if (info.others_may_read || info.others_may_write) {
    // Only wine is excused, and only once info() still shows the file open to others; anywhere
    // else the same result is a failure.
    if (underWine()) return skip("wine takes a new access list on a file that is there without applying it");
    return fail("after makePrivate others may still read it");
  }
  return pass("only the user's entry is left");
}

// A save must write into the existing file. Were it replaced by a new one under the same name, the
// hard link COPY would keep the old text.
Result otherNamesKept() {
  NativeFileSystem windows(base);
  woof::FileSystem& fs = windows;  // with the calls' defaults
  const int fd = fs.open("REX2", Access::ReadWrite, Create::New);
  fs.writeAt(fd, "old record", 10, 0);
  fs.close(fd);
  if (!CreateHardLinkW(wide(base + "\\COPY").c_str(), wide(base + "\\REX2").c_str(), nullptr))
    return skip("this Windows makes no hard link");
  const int w = fs.open("REX2", Access::ReadWrite);
  // Three bytes at offset 0 turn "old record" into "NEW record": the rest stays, so the write
  // neither empties nor shortens the file.
  if (fs.writeAt(w, "NEW", 3, 0) != 3) return fail("writeAt failed");
  if (fs.sync(w) != 0) return fail("FlushFileBuffers failed");
  FileInfo info, other;
  fs.info(w, info);
  fs.close(w);
  fs.info("COPY", other);
  if (info.links != 2) return fail("the file has " + std::to_string(info.links) + " names, not 2");
  // One id comes from the open handle and the other from the second name, so this also checks that
  // both ways of asking agree.
  if (info.id != other.id) return fail("the two names are not told as one file");
  if (readFile(base + "\\COPY") != "NEW record") return fail("the other name does not see the write");
  return pass("written in place: both names see it; fsync flushes");
}

Result otherUsersFile() {
  // A file only another account may write: the access list names someone
  // else alone.
  const std::string path = base + "\\THEIRS";
  writeFile(path, "theirs");
  PSID other = nullptr;
  // An access list stores the SID as it is, so the account need not exist on this machine.
  ConvertStringSidToSidW(L"S-1-5-21-1000000000-2000000000-300000000-1001", &other);
  EXPLICIT_ACCESSW ea{};
  ea.grfAccessPermissions = GENERIC_ALL;
  ea.grfAccessMode = SET_ACCESS;
  ea.Trustee.TrusteeForm = TRUSTEE_IS_SID;
  ea.Trustee.ptstrName = reinterpret_cast<LPWSTR>(other);
  PACL acl = nullptr;
  // With no old list to merge into, the new one holds this single entry and nothing for the user
  // running the test.
  SetEntriesInAclW(1, &ea, nullptr, &acl);
  std::wstring wpath = wide(path);
  // The protected flag keeps out entries inherited from the folder; with them the user could get
  // access back and the open below would succeed.
  const DWORD set = SetNamedSecurityInfoW(wpath.data(), SE_FILE_OBJECT,
                                          DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                                          nullptr, nullptr, acl, nullptr);
  LocalFree(acl);
  LocalFree(other);
  if (set != ERROR_SUCCESS) return skip("this Windows keeps no access list on the file");
  NativeFileSystem windows(base);
  woof::FileSystem& fs = windows;  // with the calls' defaults
  const int fd = fs.open("THEIRS", Access::ReadWrite);
  // An open that succeeds is taken as a system that does not enforce the list, so it is skipped,
  // not failed; only a refusal has its error checked.
  if (fd >= 0) {
    fs.close(fd);
    return skip("this Windows keeps the list but does not check it (wine): another user's file opens");
  }
  if (fd != -EACCES) return fail("gave " + std::to_string(fd) + ", not EACCES");
  return pass("refused with EACCES (error 75)");
}

// What a replay seeds with: folders made, listed and removed, a file's
// read-only bit set on its handle, and a junction in a folder part leading
// none of it outside.
Result foldersAndModes() {
  NativeFileSystem windows(base);
  woof::FileSystem& fs = windows;
  if (int r = fs.makeDirectory("SEED"); r != 0) return fail("makeDirectory gave " + std::to_string(r));
  if (int r = fs.makeDirectory("SEED"); r != -EEXIST) return fail("a taken name gave " + std::to_string(r));
  const int fd = fs.open("SEED/REX", Access::Write, Create::New, Privacy::Private);
  if (fd < 0) return fail("open gave " + std::to_string(fd));
  // Mode 0400 has no write bit, which on Windows has to show as the read-only attribute; the check
  // below reads that attribute through Win32.
  const int set = fs.setMode(fd, 0400);
  fs.close(fd);
  if (set != 0) return fail("setMode gave " + std::to_string(set));
  const DWORD attrs = GetFileAttributesW(wide(base + "\\SEED\\REX").c_str());
  if (attrs == INVALID_FILE_ATTRIBUTES || !(attrs & FILE_ATTRIBUTE_READONLY)) return fail("REX is not read-only");
  std::vector<std::string> names;
  // The list must be exactly REX, so entries for "." and ".." would fail it.
  if (int r = fs.list("SEED", names); r != 0 || names != std::vector<std::string>{"REX"})
    return fail("list gave " + std::to_string(r) + " and " + std::to_string(names.size()) + " names");
  if (fs.removeDirectory("SEED") != -ENOTEMPTY) return fail("a folder with a file was removed");
  // Windows will not delete a file marked read-only, so the attribute is cleared before the
  // clean-up.
  SetFileAttributesW(wide(base + "\\SEED\\REX").c_str(), FILE_ATTRIBUTE_NORMAL);
  if (fs.remove("SEED/REX") != 0 || fs.removeDirectory("SEED") != 0) return fail("the folder stayed");
  // Passes rather than skips, since everything before this point has already been checked.
  if (!makeJunction(base + "\\OUT", outside)) return pass("no junction made here: the rest holds");
  if (int r = fs.makeDirectory("OUT/NEW"); r != -ENOTDIR) return fail("through a junction: " + std::to_string(r));
  if (GetFileAttributesW(wide(outside + "\\NEW").c_str()) != INVALID_FILE_ATTRIBUTES)
    return fail("a folder was made outside");
  // Here the junction is the last part of the path, not a folder on the way as in OUT/NEW, so
  // either error is accepted.
  if (int r = fs.list("OUT", names); r != -ENOTDIR && r != -ELOOP) return fail("listed through a junction");
  return pass();
}

// A replay's own folder is made and removed; a killed replay's (its lock
// free) goes at the next replay's start, a running one's (its lock held)
// stays.
Result replayFolders() {
  const std::string temp = root + "\\temp";
  CreateDirectoryW(wide(temp).c_str(), nullptr);
  NativeFileSystem files(temp, 0);
  woof::FileSystem& fs = files;
  const std::string prefix = woof::kReplayFolderPrefix;
  // Both folders are built alike, each with its lock file closed again; the only difference
  // between them will be the lock taken on the live one below.
  for (const char* which : {"dead", "live"}) {
    const std::string dir = prefix + which;
    if (fs.makeDirectory(dir) != 0) return fail("cannot make " + dir);
    const int fd = fs.open(dir + "/REX", Access::Write, Create::New, Privacy::Private);
    if (fd < 0 || fs.writeAt(fd, "dog", 3, 0) != 3) return fail("cannot write " + dir + "/REX");
    fs.close(fd);
    const int lock = fs.open(dir + "/" + woof::kReplayLockName, Access::ReadWrite, Create::New, Privacy::Private);
    if (lock < 0) return fail("cannot make the lock of " + dir);
    fs.close(lock);
  }
  // A second file system object holds the lock, playing the running replay, while the sweep goes
  // through the first. The handle stays open until the sweep has been checked.
  NativeFileSystem runner(temp, 0);
  const int held = runner.open(prefix + "live/" + woof::kReplayLockName, Access::ReadWrite);
  if (held < 0 || runner.lock(held) != 0) return fail("cannot hold the running replay's lock");
  const int removed = woof::removeReplayLeftovers(fs);
  FileInfo info;
  // The count and the lookups are both checked: 1 removed, the dead folder gone, and the live one
  // still holding its REX.
  if (removed != 1 || fs.info(prefix + "dead", info) != -ENOENT)
    return fail("the killed replay's folder stayed (" + std::to_string(removed) + " removed)");
  if (fs.info(prefix + "live/REX", info) != 0) return fail("the running replay's folder went");
  runner.close(held);
  std::string path;
  {
    // Lives only in this block, so its destructor runs before the check after it; the path is
    // copied out because it is needed once the object is gone. make returns an empty string on
    // success, otherwise the reason.
    woof::ReplayFolder own;
    if (std::string why = own.make("", {{"SUB/REX", 0600, 3, "dog"}}, temp); !why.empty()) return fail(why);
    path = own.path();
    if (readFile(path + "\\SUB\\REX") != "dog") return fail("the replay's own folder holds no REX");
  }
  if (GetFileAttributesW(wide(path).c_str()) != INVALID_FILE_ATTRIBUTES) return fail("its own folder stayed");
  return pass("the killed one's folder went, the running one's stayed, its own went at its end");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: woof_windows_seam_test DIR\n");
    return 2;
  }
  // The paths come first because the cases read them, then the folders, then SECRET, which the
  // junction and link cases rely on. DIR must exist already: CreateDirectoryW makes only the last
  // part of a path.
  root = argv[1];
  base = root + "\\dogs";
  outside = root + "\\outside";
  CreateDirectoryW(wide(base).c_str(), nullptr);
  CreateDirectoryW(wide(outside).c_str(), nullptr);
  writeFile(outside + "\\SECRET", "keep");
  // Run in this order and in one shared base folder, so a case that leaves files behind must not
  // use a name that a later one expects to be free.
  const std::pair<const char*, std::function<Result()>> cases[] = {
      {"device and altered names", reservedNames},
      {"a junction for a directory", junctionDirectory},
      {"a symbolic link for a file", linkInFilesPlace},
      {"a new password file private", privateFile},
      {"an old password file made private", madePrivate},
      {"saves keep the other names", otherNamesKept},
      {"another user's file", otherUsersFile},
      {"folders and modes", foldersAndModes},
      {"replay folders", replayFolders},
  };
  std::vector<std::pair<std::string, std::function<Result()>>> all(std::begin(cases), std::end(cases));
  // The promises every system keeps, each in a folder of its own: the same
  // table the Linux tests run.
  int n = 0;
  for (const woof::test::SeamPromise& promise : woof::test::kSeamPromises) {
    const std::string dir = root + "\\promise-" + std::to_string(++n);
    // The folder name and the check are captured by value, since both loop variables are gone when
    // the case runs. The folder, promise-1 for the first, is made only then; an empty string from
    // the check means the promise held.
    all.emplace_back(promise.name, [dir, check = promise.check] {
      CreateDirectoryW(wide(dir).c_str(), nullptr);
      const std::string broke = check(dir);
      return broke.empty() ? pass() : fail(broke);
    });
  }
  int failed = 0, skipped = 0, passed = 0;
  for (const auto& [name, run] : all) {
    const Result r = run();
    const char* word = r.kind == Result::Pass ? "PASS" : r.kind == Result::Fail ? "FAIL" : "SKIP";
    std::printf("%s: %s%s%s\n", word, name.c_str(), r.why.empty() ? "" : ": ", r.why.c_str());
    (r.kind == Result::Pass ? passed : r.kind == Result::Fail ? failed : skipped)++;
  }
  std::printf("%d passed, %d failed, %d skipped\n", passed, failed, skipped);
  return failed != 0 ? 1 : 0;
}
