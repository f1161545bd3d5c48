#pragma once
// What the program does differently as a Windows program: the console it
// borrows, the folders Windows keeps for games, pictures and settings.
#include <optional>
#include <string>

namespace woof {

// A windowed program has no console of its own (none flashes up from
// Explorer); started from a console, it writes and reads there, so that
// --help, --version and headless runs print as on Linux. Output already
// sent to a file or a pipe stays there.
void attachParentConsole();

// The folder the program itself is in (its fonts are beside it).
std::string programFolder();

// %USERPROFILE%\Saved Games\Woofingtale (the folder Windows names Saved
// Games), where the dogs live when no --dogs is given.
std::optional<std::string> savedGamesDogsFolder();

// The user's Pictures folder, for screenshots.
std::optional<std::string> picturesFolder();

// %APPDATA%\woofingtale\window: the window's settings.
std::optional<std::string> windowSettingsFile();

// Makes `dir` and the folders above it that are missing; "" when it is a
// folder afterwards, else a sentence saying why not.
std::string makeFolders(const std::string& dir);

// UTF-8 and the wide strings of Windows' own calls; a bad byte or a lone
// surrogate stands as U+FFFD (console/utf8.h).
std::wstring widen(const std::string& s);
std::string narrow(const std::wstring& s);

}  // namespace woof
