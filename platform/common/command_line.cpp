/*
 * Turns the argument list into a CommandLine, or into one that carries only an error sentence. A
 * single pass reads the options in order and stops at the first wrong one; --help and --version
 * end it at once, before the checks on combinations. Those checks run after the last argument, so
 * the order of the options makes no difference to them.
 */
#include "platform/common/command_line.h"

#include <string_view>

namespace woof {

namespace {

CommandLine refused(std::string why) {
  CommandLine line;
  line.error = std::move(why);
  return line;
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args) {
  using Front = CommandLine::Front;
  CommandLine line;
  // Counts choices, not distinct ones: --window given twice makes 2 and is refused like two
  // different front ends.
  int fronts = 0;
  auto choose = [&](Front f) {
    line.front = f;
    ++fronts;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    std::string value;
    bool has_value = false;
    if (const auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
      // The value is cut out before arg is shortened. Only the first "=" splits, so --dogs=a=b
      // gives the value a=b.
      value = std::string(arg.substr(eq + 1));
      arg = arg.substr(0, eq);
      has_value = true;
    }
    // Without "=", this moves i onto the next argument, so the loop skips it; whatever stands
    // there becomes the value, even --window.
    auto take = [&]() -> bool {
      if (has_value) return true;
      if (i + 1 >= args.size()) return false;
      value = args[++i];
      return true;
    };
    if (arg == "--help" && !has_value) {
      line.action = CommandLine::Action::Help;
      return line;
    } else if (arg == "--version" && !has_value) {
      line.action = CommandLine::Action::Version;
      return line;
    } else if (arg == "--headless" && !has_value) {
      choose(Front::Headless);
    } else if (arg == "--window" && !has_value) {
      choose(Front::Window);
    } else if (arg == "--terminal" && !has_value) {
      choose(Front::Terminal);
    } else if (arg == "--plain" && !has_value) {
      choose(Front::Plain);
    } else if (arg == "--no-notify" && !has_value) {
      line.notices = false;
    } else if (arg == "--dogs-xdg" && !has_value) {
      line.dogs_xdg = true;
    } else if (arg == "--dogs") {
      if (!take() || value.empty()) return refused("--dogs needs a folder");
      if (!line.dogs_dir.empty()) return refused("give one --dogs folder only");
      line.dogs_dir = value;
    } else if (arg == "--keys" || arg == "--keys-file" || arg == "--out" || arg == "--record") {
      if (!take()) return refused(std::string(arg) + " needs a value");
      if (arg == "--record") {
        if (value.empty()) return refused("--record needs a file name");
        if (line.record) return refused("give one --record only");
        line.record = value;
      } else if (arg == "--out") {
        if (value.empty()) return refused("--out needs a directory");
        line.out_dir = value;
      } else {
        // An empty script given as --keys= still fills the optional, so it counts as given here
        // and in the checks below.
        if (line.keys || line.keys_file) return refused("give one key script only");
        (arg == "--keys" ? line.keys : line.keys_file) = value;
      }
    } else {
      // take has not run on this path, so args[i] is still the whole option, with any "=" part.
      return refused("unknown option \"" + args[i] + "\"");
    }
  }
  const bool headless = line.front == Front::Headless;
  if (fronts > 1) return refused("choose one of --headless, --window, --terminal and --plain");
  if (!headless && (line.keys || line.keys_file || !line.out_dir.empty()))
    return refused("--keys, --keys-file and --out need --headless");
  if (headless && !line.notices) return refused("--no-notify is for playing: --headless raises no notices");
  if (headless && !line.keys && !line.keys_file) return refused("--headless needs --keys or --keys-file");
  if (line.dogs_xdg && !line.dogs_dir.empty()) return refused("choose one of --dogs and --dogs-xdg");
  return line;
}

}  // namespace woof
