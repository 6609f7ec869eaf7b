#include "host/commands/args.h"

namespace tvk {

// The notification service may be slow or hung: the answer comes when it has answered.
void notify(CommandHost& host, const Call& call, Then then) {
  auto title = read_text(call, "title");
  if (!title.ok()) return then(fail(title.error()));
  auto body = read_text(call, "body");
  if (!body.ok()) return then(fail(body.error()));
  host.platform.show_notification(title.value(), body.value(), [then](std::string error) {
    then(error.empty() ? Answer(Json(nullptr)) : Answer(fail(std::move(error))));
  });
}

}  // namespace tvk
