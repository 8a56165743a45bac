#pragma once

namespace molveran {

// The end of the program. Thrown by endProgram, fatalError and Break, caught only in main, so
// that every host is torn down on the way out.
struct ProgramEnd {
    int status = 0;
};

} // namespace molveran
