/*
 * Default Platform bodies. write_file goes through write_whole, and every other service answers
 * "<service> is not available here": choose_file as a failed Result passed to done,
 * show_notification as the text passed to done, and the rest as the returned text.
 */
#include "host/shell/platform.h"

#include "host/shell/write_whole.h"

namespace tvk {

namespace {

std::string not_available(std::string_view service) { return std::string(service) + " is not available here"; }

}  // namespace

std::string Platform::write_file(const std::filesystem::path& path, std::string_view bytes) {
  return write_whole(path, bytes);
}

void Platform::choose_file(const FileDialogRequest&, std::function<void(Chosen)> done) {
  // done runs at once, on the calling thread, before choose_file returns.
  done(fail(not_available("a file dialog")));
}

void Platform::show_notification(std::string_view, std::string_view, std::function<void(std::string)> done) {
  done(not_available("a notification service"));
}

std::string Platform::open_with_default_handler(std::string_view) { return not_available("a default handler"); }

// The arguments are ignored; only the program's name appears in the text.
std::string Platform::start_program(const std::string& program, const std::vector<std::string>&) {
  return not_available("starting " + program);
}

}  // namespace tvk
