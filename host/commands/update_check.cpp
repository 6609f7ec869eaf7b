#include "host/commands/args.h"
#include "host/commands/not_available.h"

namespace tvk {

Answer update_check(CommandHost&, const Call& call) {
  return not_available(call);
}

}  // namespace tvk
