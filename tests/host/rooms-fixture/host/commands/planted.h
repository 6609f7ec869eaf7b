// Planted: a command reaching past the interface into the shell.
#include "host/shell/platform.h"
#include "host/shell/window_state.h"
