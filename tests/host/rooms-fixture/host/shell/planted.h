// Planted: the shell including a command.
#include "host/shell/platform.h"
#include "host/commands/dispatcher.h"
