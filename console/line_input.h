#pragma once
// Taking the text out of a typed line, as a pure function.
#include <string>
#include <string_view>

namespace woof {

// Leading spaces and tabs are skipped. A line starting with a double quote
// gives everything up to the next quote (or the end), after which only
// spaces may follow; otherwise the text runs to the first comma or the end,
// trailing spaces dropped. False when anything else follows the text (the
// caller then asks again); `text` holds the text either way.
bool parseInputLine(std::string_view line, std::string& text);

}  // namespace woof
