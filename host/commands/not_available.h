// The answer of a command whose platform side this build does not have yet.
#pragma once

#include <string>

#include "host/commands/command.h"

namespace tvk {

inline Answer not_available(const Call& call) { return fail(call.name + " is not available in this build"); }

}  // namespace tvk
