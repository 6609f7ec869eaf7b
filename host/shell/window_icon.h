// The default icon of every window, rendered from the program's mark.
#pragma once

#include <gtk/gtk.h>
#include <span>

namespace tvk {

/**
 * Sets the default window icon and gives it to the `open` windows, which GTK leaves without one
 * when they were shown before it was set; when the mark cannot be rendered the windows go without.
 */
void set_default_window_icon(std::span<GtkWindow* const> open = {});

}  // namespace tvk
