/*
 * Hands work to the thread that owns GLib's default main context.
 */
#include "host/shell/main_thread.h"

#include <glib.h>

namespace tvk {

void on_main_thread(std::function<void()> task) {
  // A caller that already owns the context runs the task at once, before returning.
  if (g_main_context_is_owner(g_main_context_default())) return task();
  // The heap-held task runs once from the idle source; the destroy callback then deletes it.
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      new std::function<void()>(std::move(task)), [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

}  // namespace tvk
