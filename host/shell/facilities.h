// The shell's own facility commands ("window:is_maximized", …) behind the permission check.
#pragma once

#include <string_view>

#include "host/shell/responder.h"

namespace tvk {

class Shell;
class Window;

// Runs an allowed facility command for the calling window.
Answer run_facility(Shell& shell, Window& caller, std::string_view facility, std::string_view command,
                    const Json& args);

}  // namespace tvk
