// The netlist tools read answers by the form's rules, without the form or the screen.
#include "entry/FormRules.h"
#include "entry/ParameterEntry.h"
#include "screen/ReplyRules.h"
#include "screen/TextScreen.h"
