// The manual page, the README, --help and the menu entry describe one
// program: the same options, key script tokens and exit statuses.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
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

// The manual page as it reads: escapes and font changes taken out.
std::string manText() {
  std::string text = slurp(WOOF_SOURCE_DIR "/desktop/woofingtale.6");
  text = std::regex_replace(text, std::regex(R"(\\f[BIRP])"), "");
  text = std::regex_replace(text, std::regex(R"(\\-)"), "-");
  return text;
}

std::set<std::string> all(const std::string& text, const char* pattern) {
  std::set<std::string> found;
  const std::regex re(pattern);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
    found.insert((*it)[1].str());
  return found;
}

constexpr const char* kOption = R"((--[a-z][a-z-]*[a-z]))";

TEST(Documents, SameOptionsEverywhere) {
  const std::set<std::string> help = all(helpText(), kOption);
  ASSERT_TRUE(help.count("--dogs-xdg")) << "the help lists no options?";
  EXPECT_EQ(all(manText(), kOption), help) << "manual page and --help";
  // The README tells of the other scripts' options too.
  const std::set<std::string> readme = all(slurp(WOOF_SOURCE_DIR "/README.md"), kOption);
  for (const auto& option : help) EXPECT_TRUE(readme.count(option)) << option << " is not in the README";
  // The menu entry runs the program with options it has.
  const std::string entry = slurp(WOOF_SOURCE_DIR "/desktop/woofingtale.desktop");
  std::smatch exec;
  ASSERT_TRUE(std::regex_search(entry, exec, std::regex("\nExec=woofingtale( [^\n]*)\n")));
  for (const auto& option : all(exec[1].str(), kOption)) EXPECT_TRUE(help.count(option)) << option;
}

TEST(Documents, SameKeyScriptTokens) {
  // {f1}..{f12} is one range in --help; {code N} and {code 1} are one token.
  const char* token = R"(\{([a-z0-9]+)[ }])";
  const std::set<std::string> help = all(helpText(), token);
  ASSERT_TRUE(help.count("wait"));
  EXPECT_EQ(all(manText(), token), help);
}

TEST(Documents, SameExitStatuses) {
  const std::string help = helpText();
  const auto from = help.find("exit status:");
  ASSERT_NE(from, std::string::npos);
  const std::set<std::string> in_help = all(help.substr(from), R"([:,] ([0-9]) )");
  const std::string man = manText();
  const auto section = man.find(".SH EXIT STATUS");
  ASSERT_NE(section, std::string::npos);
  EXPECT_EQ(all(man.substr(section), R"(\n\.B ([0-9])\n)"), in_help);
  EXPECT_EQ(in_help, (std::set<std::string>{"0", "1", "2", "3"}));
}

}  // namespace
