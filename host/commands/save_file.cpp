#include "host/commands/args.h"
#include "host/commands/not_available.h"

namespace tvk {

Answer save_file(CommandHost&, const Call& call) {
  if (auto name = read_text(call, "name"); !name.ok()) return fail(name.error());
  if (auto content = read_text(call, "content"); !content.ok()) return fail(content.error());
  return not_available(call);
}

}  // namespace tvk
