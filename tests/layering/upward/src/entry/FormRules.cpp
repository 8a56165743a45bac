// The form's rules have their own entry, narrower than their folder's: the design and the
// screen's rules for text, not the screen.
#include "entry/FormRules.h"
#include "screen/NumberText.h"
#include "screen/TextScreen.h"
