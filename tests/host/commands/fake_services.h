// A platform whose system services answer as a test sets them, recording what was asked.
#pragma once

#include "fake_platform.h"

namespace tvk::testing {

class FakeServices : public FakePlatform {
 public:
  std::vector<FileDialogRequest> dialogs;
  // Starts as success with an empty optional, so dialogs report no file chosen until a test sets
  // another answer.
  Result<std::optional<ChosenFile>> dialog_answer = std::optional<ChosenFile>();
  std::vector<std::string> notifications;  // "title|body"
  std::string notification_error, default_handler_error, start_error;
  std::vector<std::string> opened_urls;
  std::vector<std::vector<std::string>> started;  // program, then its arguments

  // Each callback runs before the method returns, so answer_of sees the command's answer at once.
  void choose_file(const FileDialogRequest& request, std::function<void(Chosen)> done) override {
    dialogs.push_back(request);
    done(dialog_answer);
  }
  void show_notification(std::string_view title, std::string_view body,
                         std::function<void(std::string)> done) override {
    notifications.push_back(std::string(title) + "|" + std::string(body));
    done(notification_error);
  }
  // The error fields start empty, which counts as success; a test sets one to make that service
  // fail.
  std::string open_with_default_handler(std::string_view url) override {
    opened_urls.emplace_back(url);
    return default_handler_error;
  }
  // Each entry is the program then its arguments, e.g. {"xdg-open", url}.
  std::string start_program(const std::string& program, const std::vector<std::string>& args) override {
    started.push_back({program});
    started.back().insert(started.back().end(), args.begin(), args.end());
    return start_error;
  }
};

}  // namespace tvk::testing
