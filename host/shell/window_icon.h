// The default icon of every window, rendered from the program's mark.
#pragma once

namespace tvk {

/** Sets the default window icon; when the mark cannot be rendered the windows go without one. */
void set_default_window_icon();

}  // namespace tvk
