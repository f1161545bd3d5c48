// The Windows build's help: it plays in its window only and keeps the dogs in
// Saved Games.
#include "platform/common/usage.h"

namespace woof {

// Gives the opening part of the help text as one constant string: the command forms first, then
// what the window options do. The compiler joins the adjacent literals, so each line must carry
// its own \n, and a backslash meant for the screen is written twice. Descriptions start after 20
// characters, continuation lines included. The two folders named here must stay in step with the
// paths that savedGamesDogsFolder and windowSettingsFile build in windows_program.cpp.
const char* const kFrontUsage =
    "usage: woofingtale [--window] [--dogs DIR] [--record FILE] [--no-notify]\n"
    "       woofingtale --headless --keys SCRIPT [--out DIR]\n"
    "                   [--dogs DIR] [--record FILE]\n"
    "       woofingtale --headless --keys-file FILE [--out DIR]\n"
    "                   [--dogs DIR] [--record FILE]\n"
    "       woofingtale --help | --version\n"
    "\n"
    "  (no option)       play in a window (Alt+Enter: full screen), as --window\n"
    "                    does; this build has no console mode. Ctrl+F12 or Print\n"
    "                    Screen saves a screenshot in your Pictures folder, and\n"
    "                    Ctrl+F11 turns the sound off and on (remembered)\n"
    "  --window          the same\n"
    "  --no-notify       no notices when the dog warns (hunger, bladder, health),\n"
    "                    has its birthday or dies while you look elsewhere: by\n"
    "                    default the window then flashes in the taskbar and a\n"
    "                    notice shows from the notification area (\"notices off\"\n"
    "                    in %APPDATA%\\woofingtale\\window does the same)\n"
    "  --dogs DIR        save and load the dogs in DIR (made if missing) instead\n"
    "                    of Saved Games\\Woofingtale in your user folder\n";

}  // namespace woof
