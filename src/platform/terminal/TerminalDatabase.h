#pragma once

namespace molveran {

// What chafa's terminal database makes of the environment's variables (TERM, TERM_PROGRAM,
// KITTY_WINDOW_ID, VTE_VERSION and the like): which pixel protocols the terminal they name
// shows. It knows terminals by their variables but never asks them.
struct TerminalDatabaseAnswer {
    bool kitty = false;  // the kitty graphics protocol
    bool iterm2 = false; // iTerm2 inline images
    bool sixel = false;  // sixels
};

// Asks the database about an environment block such as environ (NAME=value strings, null at
// the end). chafa is loaded on the first call, not when the program starts: it brings glib and
// pcre2, whose loading every start would pay for, and only a picture needs the answer. Where
// chafa cannot be loaded the variables say nothing (all false).
TerminalDatabaseAnswer askTerminalDatabase(char** envp);

} // namespace molveran
