// Text for notification servers that read markup in a body.
#pragma once

#include <string>
#include <string_view>

namespace tvk {

// `text` with &, <, >, " and ' written as entities, so that it shows as written.
std::string markup_escaped(std::string_view text);

}  // namespace tvk
