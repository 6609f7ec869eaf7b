#include "host/commands/args.h"
#include "host/commands/not_available.h"

namespace tvk {

Answer notify(CommandHost&, const Call& call) {
  if (auto title = read_text(call, "title"); !title.ok()) return fail(title.error());
  if (auto body = read_text(call, "body"); !body.ok()) return fail(body.error());
  return not_available(call);
}

}  // namespace tvk
