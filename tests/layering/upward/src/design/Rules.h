#pragma once

// An include that runs upward: the design rules may not know the screen.
#include "screen/TextScreen.h"
