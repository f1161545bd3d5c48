/*
 * Cuts one typed line down to its text and tells whether anything was left over, choosing between
 * a quoted and a bare form by the first character that is not blank.
 */
#include "console/line_input.h"

namespace woof {

bool parseInputLine(std::string_view line, std::string& text) {
  std::size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  if (i < line.size() && line[i] == '"') {
    const std::size_t close = line.find('"', i + 1);
    if (close == std::string_view::npos) {
      // An unclosed quote is accepted, with trailing spaces kept.
      text = line.substr(i + 1);
      return true;
    }
    text = line.substr(i + 1, close - i - 1);
    std::size_t k = close + 1;
    while (k < line.size() && line[k] == ' ') ++k;
    return k == line.size();
  }
  const std::size_t comma = line.find(',', i);
  std::string_view body = line.substr(i, comma == std::string_view::npos ? line.npos : comma - i);
  while (!body.empty() && body.back() == ' ') body.remove_suffix(1);
  text = body;
  return comma == std::string_view::npos;
}

}  // namespace woof
