#include "host/commands/args.h"
#include "host/commands/not_available.h"

namespace tvk {

Answer open_url(CommandHost&, const Call& call) {
  if (auto url = read_text(call, "url"); !url.ok()) return fail(url.error());
  return not_available(call);
}

}  // namespace tvk
