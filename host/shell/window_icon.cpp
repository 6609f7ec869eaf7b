/*
 * Renders the program's SVG mark at each configured size, then sets the results as GTK's default
 * window icon list and as the icon list of each given open window; sizes that fail to render are
 * left out.
 */
#include "host/shell/window_icon.h"

#include <gtk/gtk.h>

#include "host/manifest/window_icon.h"

namespace tvk {
namespace {

GdkPixbuf* render_mark(int size) {
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("svg", nullptr);
  if (!loader) return nullptr;
  gdk_pixbuf_loader_set_size(loader, size, size);
  const auto& svg = config::kWindowIconSvg;
  bool loaded = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(svg.data()), svg.size(), nullptr) &&
                gdk_pixbuf_loader_close(loader, nullptr);
  GdkPixbuf* pixbuf = loaded ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
  // The loader owns its pixbuf, so this extra reference keeps it alive after the loader is
  // released.
  if (pixbuf) g_object_ref(pixbuf);
  if (!loaded) gdk_pixbuf_loader_close(loader, nullptr);
  g_object_unref(loader);
  return pixbuf;
}

}  // namespace

void set_default_window_icon(std::span<GtkWindow* const> open) {
  GList* icons = nullptr;
  for (int size : config::kWindowIconSizes)
    if (GdkPixbuf* pixbuf = render_mark(size)) icons = g_list_append(icons, pixbuf);
  // When no size renders, the icons already set are left as they are.
  if (icons) gtk_window_set_default_icon_list(icons);
  for (GtkWindow* window : open)
    if (icons) gtk_window_set_icon_list(window, icons);
  g_list_free_full(icons, g_object_unref);
}

}  // namespace tvk
