// A host's system header above the platform layer.
#include <termios.h>
