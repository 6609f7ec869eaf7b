// Owning handles for GLib objects and strings.
#pragma once

#include <glib-object.h>
#include <memory>

namespace tvk {

struct GObjectUnref {
  void operator()(gpointer p) const { if (p) g_object_unref(p); }
};
struct GFree {
  void operator()(gpointer p) const { g_free(p); }
};

template <typename T>
using GObj = std::unique_ptr<T, GObjectUnref>;
using GStr = std::unique_ptr<char, GFree>;

}  // namespace tvk
