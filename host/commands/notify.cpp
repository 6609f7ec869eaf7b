#include "host/commands/args.h"

namespace tvk {

Answer notify(CommandHost& host, const Call& call) {
  auto title = read_text(call, "title");
  if (!title.ok()) return fail(title.error());
  auto body = read_text(call, "body");
  if (!body.ok()) return fail(body.error());
  if (std::string error = host.platform.show_notification(title.value(), body.value()); !error.empty())
    return fail(error);
  return Json(nullptr);
}

}  // namespace tvk
