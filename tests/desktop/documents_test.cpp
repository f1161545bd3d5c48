// The manual page, the README, --help and the menu entry describe one
// program: the same options, key script tokens and exit statuses.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.is_open()) << path;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string helpText() {
  std::string text;
  FILE* p = ::popen("'" WOOF_BINARY "' --help", "r");
  EXPECT_NE(p, nullptr);
  if (p == nullptr) return text;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) text.append(buf, n);
  EXPECT_EQ(::pclose(p), 0);
  return text;
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// The manual page as it reads: escapes and font changes taken out.
std::string manText() {
  std::string text = slurp(WOOF_DESKTOP_DIR "/woofingtale.6");
  for (const char* font : {"\\fB", "\\fI", "\\fR", "\\fP"}) text = replaceAll(text, font, "");
  return replaceAll(text, "\\-", "-");
}

bool lower(char c) { return c >= 'a' && c <= 'z'; }
bool digit(char c) { return c >= '0' && c <= '9'; }

// Every long option named: "--" and a lower-case word, hyphens inside.
std::set<std::string> options(const std::string& text) {
  std::set<std::string> found;
  for (auto at = text.find("--"); at != std::string::npos; at = text.find("--", at + 2)) {
    if (at > 0 && text[at - 1] == '-') continue;
    std::size_t end = at + 2;
    while (end < text.size() && (lower(text[end]) || text[end] == '-')) ++end;
    while (end > at + 2 && text[end - 1] == '-') --end;
    if (end > at + 2) found.insert(text.substr(at, end - at));
  }
  return found;
}

// Every key script token named: "{" and a word, then a space or "}".
std::set<std::string> tokens(const std::string& text) {
  std::set<std::string> found;
  for (auto at = text.find('{'); at != std::string::npos; at = text.find('{', at + 1)) {
    std::size_t end = at + 1;
    while (end < text.size() && (lower(text[end]) || digit(text[end]))) ++end;
    if (end > at + 1 && end < text.size() && (text[end] == ' ' || text[end] == '}'))
      found.insert(text.substr(at + 1, end - at - 1));
  }
  return found;
}

TEST(Documents, SameOptionsEverywhere) {
  const std::set<std::string> help = options(helpText());
  ASSERT_TRUE(help.count("--dogs-xdg")) << "the help lists no options?";
  EXPECT_EQ(options(manText()), help) << "manual page and --help";
  // The README tells of the other scripts' options too.
  const std::set<std::string> readme = options(slurp(WOOF_SOURCE_DIR "/README.md"));
  for (const auto& option : help) EXPECT_TRUE(readme.count(option)) << option << " is not in the README";
  // The menu entry runs the program with options it has.
  const std::string entry = slurp(WOOF_DESKTOP_DIR "/woofingtale.desktop");
  const auto exec = entry.find("\nExec=woofingtale");
  ASSERT_NE(exec, std::string::npos);
  const std::string line = entry.substr(exec, entry.find('\n', exec + 1) - exec);
  for (const auto& option : options(line)) EXPECT_TRUE(help.count(option)) << option;
}

TEST(Documents, SameKeyScriptTokens) {
  // {f1}..{f12} is one range in --help; {code N} and {code 1} are one token.
  const std::set<std::string> help = tokens(helpText());
  ASSERT_TRUE(help.count("wait"));
  EXPECT_EQ(tokens(manText()), help);
}

TEST(Documents, SameExitStatuses) {
  const std::string help = helpText();
  const auto from = help.find("exit status:");
  ASSERT_NE(from, std::string::npos);
  std::set<std::string> in_help;  // "exit status: 0 the game ended, 3 ..."
  for (std::size_t at = from + 11; at + 2 < help.size(); ++at)
    if ((help[at] == ':' || help[at] == ',') && help[at + 1] == ' ' && digit(help[at + 2]))
      in_help.insert(help.substr(at + 2, 1));
  const std::string man = manText();
  const auto section = man.find(".SH EXIT STATUS");
  ASSERT_NE(section, std::string::npos);
  std::set<std::string> in_man;  // ".B 0" lines
  for (auto at = man.find("\n.B ", section); at != std::string::npos; at = man.find("\n.B ", at + 1))
    if (at + 6 < man.size() && digit(man[at + 4]) && man[at + 5] == '\n') in_man.insert(man.substr(at + 4, 1));
  EXPECT_EQ(in_man, in_help);
  EXPECT_EQ(in_help, (std::set<std::string>{"0", "1", "2", "3"}));
}

}  // namespace
