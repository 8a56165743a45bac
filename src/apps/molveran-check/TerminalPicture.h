#pragma once

#include "platform/image/IndexedImage.h"

#include <string>

namespace molveran {

// Shows the image in the terminal on standard output, below what was printed, where the
// terminal shows images: found out as molveran does (one batch of queries on /dev/tty, answered
// within 300 ms, with what the environment says), sent as one sixel, kitty or iTerm2 image.
// Returns false, having sent nothing, where the terminal shows only cells or standard output is
// not a terminal.
bool showInTerminal(const IndexedImage& image);

} // namespace molveran
