#include "pet/file_name.h"

#include <cstring>
#include <vector>

#include "console/game_error.h"

namespace woof {

namespace {

bool isForbidden(unsigned char c) {
  // Every colon is refused, the one after a drive letter included: a drive
  // would name a place outside the current directory.
  return c < 32 || std::strchr("\"+,:;<=>[]|*?", c) != nullptr;
}

// One directory or file part in 8.3 form; empty when it cannot be one. A
// part without a name before its dot ("", ".", "..", ".X") is refused, which
// also keeps every save name apart from the hidden files kept beside it.
std::string shortName(const std::string& part) {
  const std::size_t dot = part.find('.');
  std::string base = part.substr(0, dot);
  std::string ext = dot == std::string::npos ? std::string() : part.substr(dot + 1);
  if (base.empty()) return {};
  if (base.size() > 8) {
    // The 9th character of the name starts the extension.
    ext = base.substr(8) + (dot == std::string::npos ? "" : "." + ext);
    base.resize(8);
  }
  ext = ext.substr(0, 3);
  ext = ext.substr(0, ext.find('.'));
  // Trailing spaces are no part of a name or an extension, after the cut as
  // before it: "  ." names no file, as "  " does not.
  while (!base.empty() && base.back() == ' ') base.pop_back();
  while (!ext.empty() && ext.back() == ' ') ext.pop_back();
  if (base.empty()) return {};
  return ext.empty() ? base : base + "." + ext;
}

}  // namespace

FileName formFileName(std::string_view savefile) {
  if (savefile.empty()) return {"", err::kBadFileName};
  std::string name(savefile);
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  while (!name.empty() && name.back() == ' ') name.pop_back();
  // A name of spaces only names no file either; 64 keeps it in the general
  // branch of the error handler.
  if (name.empty()) return {"", err::kBadFileNameChars};
  for (unsigned char c : name)
    if (isForbidden(c)) return {"", err::kBadFileNameChars};

  // Names stay inside the current directory: no leading separator, no
  // empty, "." or ".." part.
  std::vector<std::string> parts(1);
  for (char c : name) {
    if (c == '/' || c == '\\')
      parts.emplace_back();
    else
      parts.back() += c;
  }
  std::string path;
  for (const std::string& part : parts) {
    std::string shortened = shortName(part);
    if (shortened.empty()) return {"", err::kBadFileNameChars};
    if (!path.empty()) path += '/';
    path += shortened;
  }
  return {path, 0};
}

bool isStorablePetName(std::string_view name) {
  const FileName f = formFileName(name);
  return f.error == 0 && f.path.find('/') == std::string::npos;
}

}  // namespace woof
