// The screen's rules for text stand below the screen itself.
#include "screen/ReplyRules.h"
#include "screen/TextScreen.h"
