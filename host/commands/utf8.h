// UTF-8 validity as the settings file's reader needs it.
#pragma once

#include <string_view>

namespace tvk {

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool valid_utf8(std::string_view bytes);

}  // namespace tvk
