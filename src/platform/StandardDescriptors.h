#pragma once

namespace molveran {

// Opens /dev/null on each of standard input, output and error that is closed, before the
// program opens anything of its own. A closed descriptor would otherwise be the first free
// number, and the next file opened (a pipe, the terminal, a held copy of standard error) would
// take its place: whatever was later written to "standard error" would then land there.
// Returns false when one of them could not be opened (no descriptors left at all).
bool ensureStandardDescriptors();

// Whether the descriptor writes to the process's controlling terminal (the one /dev/tty
// opens). A descriptor of /dev/tty and one of the terminal's own device node look different
// to fstat, so the terminal is asked which session it belongs to instead.
bool writesToControllingTerminal(int fd);

// The same for standard output: whether what the program prints there lands in the terminal
// it ran in, rather than in a file or a pipe.
bool standardOutputIsTheTerminal();

} // namespace molveran
