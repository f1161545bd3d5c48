// The help of the build for POSIX systems: a window, a terminal or plain lines.
#include "platform/common/usage.h"

namespace woof {

// Holds the whole help as one string: the compiler joins the pieces, so each piece carries its own
// line end and its own indent, and a quote inside the text has to be escaped. Nothing here is
// computed from the code it describes, so a change there needs the same change here. The choice
// made without an option is that of runOnBestFrontend, display first and terminal second. The
// window's keys (Alt+Enter, Ctrl+F11, Ctrl+F12, Print Screen) are those tested in
// SdlFrontend::handleKeyDown, and --no-notify stands for PlayOptions::notices being false.
// Descriptions start in one column, which a longer option name would break.
const char* const kFrontUsage =
    "usage: woofingtale [--window | --terminal | --plain] [--dogs DIR | --dogs-xdg]\n"
    "                   [--record FILE] [--no-notify]\n"
    "       woofingtale --headless --keys SCRIPT [--out DIR]\n"
    "                   [--dogs DIR | --dogs-xdg] [--record FILE]\n"
    "       woofingtale --headless --keys-file FILE [--out DIR]\n"
    "                   [--dogs DIR | --dogs-xdg] [--record FILE]\n"
    "       woofingtale --help | --version\n"
    "\n"
    "  (no option)       the window when there is a display, else the terminal\n"
    "  --window          play in a window (Alt+Enter: full screen)\n"
    "  --terminal        play in this terminal (80x23 characters or more)\n"
    "                    In both, Ctrl+F12 (in the window Print Screen too) saves\n"
    "                    a screenshot in the pictures folder, else the dogs' one,\n"
    "                    and Ctrl+F11 turns the sound off and on (the window\n"
    "                    remembers it; in the terminal the bell flashes then)\n"
    "  --plain           play in plain lines of text, for a screen reader, a braille\n"
    "                    display or a log: no pictures, colours or cursor moves;\n"
    "                    each new screen once, after an empty line, then only the\n"
    "                    lines that change; the dog in words; a question as a line\n"
    "                    with the answer after it. Keys from the terminal or a pipe\n"
    "                    (a line end is Enter); the game ends when a pipe's keys\n"
    "                    are all used\n"
    "  --no-notify       no notices when the dog warns (hunger, bladder, health),\n"
    "                    has its birthday or dies while you look elsewhere: by\n"
    "                    default the window then flashes in the taskbar and the\n"
    "                    desktop shows a notice (\"notices off\" in the window's\n"
    "                    settings file does the same), and the terminal sends\n"
    "                    its notice where it says it takes one (see the manual)\n"
    "  --dogs DIR        save and load the dogs in DIR (made if missing) instead\n"
    "                    of the current directory\n"
    "  --dogs-xdg        the dogs in $XDG_DATA_HOME/woofingtale, by default\n"
    "                    ~/.local/share/woofingtale (what the desktop menu runs)\n";

}  // namespace woof
