#include "platform/common/notices.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "console/console.h"
#include "console/text_view.h"

namespace woof {

namespace {

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// The number after `label` in a gauge line ("Hunger: 74%"), as the status
// screen prints it; none when the label is not there or no number follows.
std::optional<int> numberAfter(std::string_view line, std::string_view label) {
  const std::size_t at = line.find(label);
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view rest = trimmed(line.substr(at + label.size()));
  if (!rest.empty() && rest.front() == '$') rest = trimmed(rest.substr(1));
  bool minus = false;
  if (!rest.empty() && rest.front() == '-') {
    minus = true;
    rest.remove_prefix(1);
  }
  int value = 0, digits = 0;
  for (; digits < static_cast<int>(rest.size()) && digits < 5 && std::isdigit(static_cast<unsigned char>(rest[digits]));
       ++digits)
    value = value * 10 + (rest[digits] - '0');
  if (digits == 0) return std::nullopt;
  return minus ? -value : value;
}

// The gauge's own words on its line: "Hunger: 74%".
std::string gaugeWords(std::string_view line, std::string_view label) {
  const std::size_t at = line.find(label);
  std::string_view rest = line.substr(at);
  const std::size_t end = rest.find('%');
  return std::string(rest.substr(0, end == std::string_view::npos ? rest.size() : end + 1));
}

const std::string* lineWith(const std::vector<std::string>& lines, std::string_view part) {
  for (const std::string& line : lines)
    if (line.find(part) != std::string::npos) return &line;
  return nullptr;
}

const std::string* lineStarting(const std::vector<std::string>& lines, std::string_view start) {
  for (const std::string& line : lines)
    if (startsWith(line, start)) return &line;
  return nullptr;
}

// The burst bladder's line shows the name in its field of eight, whose
// filling spaces the text view made one.
constexpr std::string_view kBurst = "'s bladdder has exploded";

std::string mended(std::string line) {
  const std::size_t at = line.find(kBurst);
  if (at != std::string::npos && at > 0 && line[at - 1] == ' ') line.erase(at - 1, 1);
  return line;
}

}  // namespace

const char* noticeKindName(NoticeKind kind) {
  switch (kind) {
    case NoticeKind::Hunger: return "hunger";
    case NoticeKind::Bladder: return "bladder";
    case NoticeKind::Health: return "health";
    case NoticeKind::Birthday: return "birthday";
    case NoticeKind::Death: return "death";
  }
  return "";
}

void NoticeDecider::beep() {
  if (warned_) return;
  warned_ = true;
  warned_age_ = age_;
}

std::string NoticeDecider::dog() const { return name_.empty() ? "Your dog" : name_; }

void NoticeDecider::learnName(const std::vector<std::string>& lines) {
  std::string name;
  // The new dog's confirmation, which may run over two rows: "So you want
  // a Male Brown Labrador called Rex with Blue eyes."
  std::string all;
  for (const std::string& line : lines) all += line + ' ';
  if (const std::size_t start = all.find("So you want a "); start != std::string::npos) {
    const std::size_t from = all.find(" called ", start);
    const std::size_t to = all.rfind(" with ");
    if (from != std::string::npos && to != std::string::npos && to > from + 8)
      name = std::string(trimmed(std::string_view(all).substr(from + 8, to - from - 8)));
  }
  // The name typed to load a dog.
  if (!lines.empty() && lines.front() == "Load Game")
    if (const std::string* line = lineStarting(lines, "and press enter:"))
      name = std::string(trimmed(std::string_view(*line).substr(16)));
  if (const std::string* line = lineWith(lines, kBurst))
    name = std::string(trimmed(std::string_view(*line).substr(0, line->find(kBurst))));
  if (name.empty() || name == name_) return;
  // Another dog: its days are its own.
  name_ = std::move(name);
  last_day_.clear();
}

void NoticeDecider::raise(std::vector<Notice>& out, Notice notice, bool looking) {
  std::optional<int>& last = last_day_.try_emplace(notice.kind, std::nullopt).first->second;
  const std::optional<int> today = age_.value_or(-1);
  if (last == today) return;
  // Seen by the player counts as told.
  last = today;
  if (!looking) out.push_back(std::move(notice));
}

std::vector<Notice> NoticeDecider::look(const std::vector<std::string>& lines, bool looking) {
  std::vector<Notice> out;
  learnName(lines);
  const std::string dog_name = dog();

  // The status screen, once its last gauge line is drawn.
  const std::string* money = lineStarting(lines, "Money:");
  const std::string* hunger = lineWith(lines, "Hunger:");
  const std::string* health = lineStarting(lines, "Health:");
  const std::string* bladder = lineStarting(lines, "Bladder:");
  if (money && hunger && health && bladder) {
    if (const std::optional<int> age = numberAfter(*money, "Age(in days):")) {
      age_ = age;
      // The day's warnings beep before the screen shows the day: the first
      // status screen of a later day tells which gauges they were for.
      if (warned_ && warned_age_ != age_) {
        warned_ = false;
        const auto band = [](std::optional<int> v, int low, int high) { return v && *v >= low && *v <= high; };
        if (band(numberAfter(*bladder, "Bladder:"), 70, 99))
          raise(out, {NoticeKind::Bladder, dog_name + " needs the toilet", gaugeWords(*bladder, "Bladder:")},
                looking);
        if (band(numberAfter(*hunger, "Hunger:"), 70, 99))
          raise(out, {NoticeKind::Hunger, dog_name + " is hungry", gaugeWords(*hunger, "Hunger:")}, looking);
        if (band(numberAfter(*health, "Health:"), 1, 30))
          raise(out, {NoticeKind::Health, dog_name + " is unwell", gaugeWords(*health, "Health:")}, looking);
      }
    }
  }

  if (const std::string* happy = lineStarting(lines, "HAPPY BIRTHDAY"))
    if (const std::string* years = lineStarting(lines, "You are "))
      raise(out, {NoticeKind::Birthday, dog_name + "'s birthday", *happy + " " + *years}, looking);

  // The game's own words of a death, or of the vet's rescue, told once the
  // sentence that ends it is there.
  const std::string* burst = lineWith(lines, kBurst);
  const std::string* rescued = lineStarting(lines, "But because you had at least $1,000");
  const std::string* died = lineStarting(lines, "But because you can't afford the vet");
  if (!died) died = lineStarting(lines, "Your dog has died");
  const std::string* over = lineStarting(lines, "GAME OVER");
  if (burst && rescued) {
    raise(out, {NoticeKind::Bladder, dog_name + "'s bladder burst", mended(*burst) + ". " + *rescued}, looking);
  } else if (died || over) {
    std::string words;
    if (burst) words = mended(*burst) + ". ";
    if (died) words += *died;
    else if (const std::string* old = lineStarting(lines, "Unfornatly")) words += *old + "... GAME OVER";
    else words += *over;
    raise(out, {NoticeKind::Death, dog_name + " has died", words}, looking);
  }
  return out;
}

std::vector<Notice> NoticeWatch::look(const Console& console, bool looking) {
  if (seen_ && console.version() == version_) return {};
  seen_ = true;
  version_ = console.version();
  return decider_.look(TextView::lines(console), looking);
}

}  // namespace woof
