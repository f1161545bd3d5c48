/*
 * Reads PSF console fonts, gzip-compressed or plain, and builds from them one Font of 256 glyphs
 * indexed by PC character code. consoleFont turns a height into a list of files, loadPsfFont reads
 * them through readPsf, and the parser chosen by the leading bytes maps each Unicode character to
 * a glyph number. The loader then looks up the character of each PC code in the files in order and
 * copies its rows. Finished fonts stay in a cache under a mutex, shared with the font directory
 * setting. Failures are thrown as FontError.
 */
#include "console/font.h"

#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>

#include "console/cp437.h"
#include "console/font_files.h"

namespace woof {

namespace {

// No console font comes near this; a bigger file is not one.
constexpr std::size_t kMaxFontBytes = 1 << 20;

std::vector<uint8_t> readGzipFile(const std::string& path) {
  // gzread passes files that are not compressed through unchanged.
  gzFile f = gzopen(path.c_str(), "rb");
  if (!f) throw FontError("cannot open console font " + path + ": " + std::strerror(errno));
  std::vector<uint8_t> data;
  uint8_t buf[16384];
  for (;;) {
    int n = gzread(f, buf, sizeof buf);
    if (n < 0) {
      int code = 0;
      // Copied into a string before gzclose, which frees the memory gzerror's message lives in.
      std::string why = gzerror(f, &code);
      gzclose(f);
      throw FontError("cannot read console font " + path + ": " + why);
    }
    if (n == 0) break;
    data.insert(data.end(), buf, buf + n);
    // Counts decompressed bytes after each chunk, so a small file that expands hugely stops at
    // most one buffer past the limit.
    if (data.size() > kMaxFontBytes) {
      gzclose(f);
      throw FontError("console font " + path + " is too large to be a console font");
    }
  }
  gzclose(f);
  return data;
}

// Callers make sure that at + 4 bytes exist. The top byte is widened to unsigned first, because
// shifting it by 24 as an int could reach the sign bit.
uint32_t le32(const std::vector<uint8_t>& d, std::size_t at) {
  return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<uint32_t>(d[at + 3]) << 24;
}

struct RawFont {
  int height = 0;
  std::size_t glyph_count = 0;
  std::size_t glyph_bytes = 0;  // bytes per glyph (one per row for 8-wide)
  std::size_t glyphs_at = 0;
  std::map<char32_t, std::size_t> by_unicode;  // first glyph listed for each code point
};

[[noreturn]] void fail(const std::string& path, const std::string& why) {
  throw FontError("console font " + path + " " + why);
}

// PSF version 1: 16-bit little-endian code points per glyph, 0xFFFF ends a
// glyph's list, 0xFFFE starts combining sequences (not single characters).
void parsePsf1(const std::vector<uint8_t>& d, const std::string& path, RawFont& f) {
  // readPsf has already checked for four bytes, the whole of this header.
  uint8_t mode = d[2];
  f.height = d[3];
  f.glyph_count = (mode & 0x01) ? 512 : 256;
  f.glyph_bytes = f.height;
  f.glyphs_at = 4;
  if (!(mode & 0x06)) fail(path, "has no Unicode table");
  // The Unicode table follows the glyphs: 256 glyphs of 16 rows put it at 4 + 4096 = 4100.
  std::size_t at = f.glyphs_at + f.glyph_count * f.glyph_bytes;
  if (f.height == 0 || at > d.size()) fail(path, "is cut short");
  for (std::size_t g = 0; g < f.glyph_count; ++g) {
    bool in_sequence = false;
    for (;;) {
      if (at + 2 > d.size()) fail(path, "has a cut-short Unicode table");
      uint16_t u = static_cast<uint16_t>(d[at] | d[at + 1] << 8);
      at += 2;
      if (u == 0xFFFF) break;
      // Once a sequence starts, the rest of this glyph's list is skipped. emplace keeps an earlier
      // entry, so the first glyph listed for a character wins.
      if (u == 0xFFFE) in_sequence = true;
      else if (!in_sequence) f.by_unicode.emplace(u, g);
    }
  }
}

// PSF version 2: a header with sizes; the table holds UTF-8, 0xFF ends a
// glyph's list, 0xFE starts combining sequences.
void parsePsf2(const std::vector<uint8_t>& d, const std::string& path, RawFont& f) {
  if (d.size() < 32) fail(path, "is cut short");
  uint32_t header = le32(d, 8), flags = le32(d, 12), count = le32(d, 16);
  uint32_t charsize = le32(d, 20), height = le32(d, 24), width = le32(d, 28);
  if (width != 8) fail(path, "is not 8 pixels wide");
  // One byte per row is assumed from here on, hence charsize must equal height. The limits also
  // keep the glyph area to 65536 * 64 bytes at most.
  if (height == 0 || height > 64 || charsize != height || count == 0 || count > 65536)
    fail(path, "has an unusable header");
  if (!(flags & 1)) fail(path, "has no Unicode table");
  f.height = static_cast<int>(height);
  f.glyph_count = count;
  f.glyph_bytes = charsize;
  f.glyphs_at = header;
  std::size_t at = static_cast<std::size_t>(header) + std::size_t{count} * charsize;
  if (header < 32 || at > d.size()) fail(path, "is cut short");
  for (std::size_t g = 0; g < f.glyph_count; ++g) {
    bool in_sequence = false;
    for (;;) {
      if (at >= d.size()) fail(path, "has a cut-short Unicode table");
      uint8_t b = d[at];
      if (b == 0xFF) { ++at; break; }
      if (b == 0xFE) { in_sequence = true; ++at; continue; }
      // The lead byte gives the length; a stray continuation byte (0x80-0xBF) gives 0 and is
      // refused.
      int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
      if (len == 0 || at + len > d.size()) fail(path, "has a broken Unicode table");
      // The mask strips the length bits: for E2 96 BA, E2 & 0x0F is 2, and adding six bits from
      // each following byte gives 0x25BA.
      char32_t u = len == 1 ? b : b & (0x7F >> len);
      for (int i = 1; i < len; ++i) u = u << 6 | (d[at + i] & 0x3F);
      at += len;
      if (!in_sequence) f.by_unicode.emplace(u, g);
    }
  }
}

}  // namespace

namespace {

struct LoadedFont {
  std::vector<uint8_t> data;
  RawFont raw;
  const std::size_t* find(char32_t u) const {
    auto it = raw.by_unicode.find(u);
    return it == raw.by_unicode.end() ? nullptr : &it->second;
  }
  // Stays inside data for any g from find, since the parsers checked that the whole glyph area
  // fits.
  const uint8_t* glyph(std::size_t g) const { return &data[raw.glyphs_at + g * raw.glyph_bytes]; }
};

LoadedFont readPsf(const std::string& path) {
  LoadedFont f{readGzipFile(path), {}};
  const auto& d = f.data;
  if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) parsePsf1(d, path, f.raw);
  else if (d.size() >= 4 && d[0] == 0x72 && d[1] == 0xB5 && d[2] == 0x4A && d[3] == 0x86)
    parsePsf2(d, path, f.raw);
  else fail(path, "is not a PSF font");
  return f;
}

}  // namespace

Font loadPsfFont(const std::string& path) { return loadPsfFont(std::vector<std::string>{path}); }

// Order matters: an earlier file's glyph wins and later files fill its gaps. Heights must agree
// because each glyph is copied with the same row count.
Font loadPsfFont(const std::vector<std::string>& paths) {
  if (paths.empty()) throw FontError("no console font given");
  std::vector<LoadedFont> fonts;
  for (const std::string& path : paths) {
    fonts.push_back(readPsf(path));
    if (fonts.back().raw.height != fonts.front().raw.height)
      fail(path, "is not as high as " + paths.front());
  }
  // Taken after the loop, as push_back may move the elements and leave an earlier reference
  // dangling.
  const LoadedFont& first = fonts.front();
  const std::size_t* space = first.find(U' ');
  const std::size_t* unknown = first.find(U'\uFFFD');
  if (!unknown) unknown = first.find(U'?');
  if (!space || !unknown) fail(paths.front(), "lacks the space or question mark");

  auto lookup = [&](char32_t u) -> const uint8_t* {
    for (const LoadedFont& f : fonts)
      if (const std::size_t* g = f.find(u)) return f.glyph(*g);
    return nullptr;
  };
  const int height = first.raw.height;
  // Glyphs are packed by code: at height 16, code 65 fills bytes 1040 to 1055.
  std::vector<uint8_t> rows(256 * static_cast<std::size_t>(height));
  for (int code = 0; code < 256; ++code) {
    char32_t u = cp437ToUnicode(static_cast<uint8_t>(code));
    const uint8_t* g = lookup(u);
    // Code 0 and the no-break space show blank, like a space; the pointers
    // 16 and 17 borrow the nearest shape there is. The rest of what the
    // fonts lack shows as the replacement glyph.
    if (!g && (u == 0 || u == U'\u00A0')) g = first.glyph(*space);
    if (!g && u == U'\u25BA') g = lookup(U'\u25B6');
    if (!g && u == U'\u25C4') g = lookup(U'\u25C0');
    if (!g) g = first.glyph(*unknown);
    std::memcpy(&rows[code * height], g, height);
  }
  return Font(height, std::move(rows));
}

namespace {

// A std::map keeps its elements in place when others are added, so the references consoleFont
// hands out stay valid.
struct FontCache {
  std::mutex lock;
  std::string dir = kConsoleFontDir;
  std::map<int, Font> fonts;
};

FontCache& fontCache() {
  static FontCache cache;
  return cache;
}

}  // namespace

// Affects only heights not loaded yet; a cached font keeps the shapes from the earlier directory.
void setConsoleFontDir(std::string dir) {
  FontCache& c = fontCache();
  std::lock_guard<std::mutex> guard(c.lock);
  c.dir = std::move(dir);
}

// The lock is held through the loading, so two threads cannot load the same height twice. A failed
// load throws before anything is cached, and the next call tries again.
const Font& consoleFont(int height) {
  FontCache& c = fontCache();
  std::lock_guard<std::mutex> guard(c.lock);
  auto& cache = c.fonts;
  auto it = cache.find(height);
  if (it != cache.end()) return it->second;
  const ConsoleFontFiles* files = nullptr;
  for (const ConsoleFontFiles& f : kConsoleFontFiles)
    if (f.height == height) files = &f;
  if (files == nullptr) throw FontError("no console font " + std::to_string(height) + " lines high");
  std::vector<std::string> paths;
  for (const char* file : files->files) paths.push_back(c.dir + "/" + file);
  Font font = loadPsfFont(paths);
  return cache.emplace(height, std::move(font)).first->second;
}

}  // namespace woof
