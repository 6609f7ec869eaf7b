/*
 * Base implementations of Platform's service members, each failing its request with a "... is not
 * available here" text. choose_file and show_notification call their done callback before
 * returning.
 */
#include "host/commands/platform.h"

namespace tvk {

namespace {

std::string not_available(std::string_view service) { return std::string(service) + " is not available here"; }

}  // namespace

void Platform::choose_file(const FileDialogRequest&, std::function<void(Chosen)> done) {
  done(fail(not_available("a file dialog")));
}

void Platform::show_notification(std::string_view, std::string_view, std::function<void(std::string)> done) {
  done(not_available("a notification service"));
}

std::string Platform::open_with_default_handler(std::string_view) { return not_available("a default handler"); }

std::string Platform::start_program(const std::string& program, const std::vector<std::string>&) {
  return not_available("starting " + program);
}

}  // namespace tvk
