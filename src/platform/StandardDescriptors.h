#pragma once

namespace molveran {

// Opens /dev/null on each of standard input, output and error that is closed, before the
// program opens anything of its own. A closed descriptor would otherwise be the first free
// number, and the next file opened (a pipe, the terminal, a held copy of standard error) would
// take its place: whatever was later written to "standard error" would then land there.
// Returns false when one of them could not be opened (no descriptors left at all).
bool ensureStandardDescriptors();

} // namespace molveran
