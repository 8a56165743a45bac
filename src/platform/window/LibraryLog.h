#pragma once

namespace molveran {

// Where the messages of the window system and sound libraries go. Without a sound card every
// bell would make the sound library print a dozen lines of complaints to standard error, and the
// window system layer has its own log: these go to the file that the environment variable
// MOLVERAN_LOG names (appended to), and nowhere when it is not set.
namespace libraryLog {

// The environment variable that names the log file.
inline constexpr const char* variable = "MOLVERAN_LOG";

// Sends the window system layer's own log to the library log.
void takeLayerMessages();

} // namespace libraryLog

// While an object of this class lives, what the process writes to standard error goes to the
// library log instead: held around the calls into the libraries, and for as long as threads of
// theirs run (the sound layer's). Nestable.
class LibraryMessages {
public:
    LibraryMessages();
    ~LibraryMessages();
    LibraryMessages(const LibraryMessages&) = delete;
    LibraryMessages& operator=(const LibraryMessages&) = delete;
};

} // namespace molveran
