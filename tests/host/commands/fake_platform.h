// A platform that records what the commands ask of it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "host/commands/command.h"

namespace tvk::testing {

// Runs every task at once, on the calling thread.
class InlineTasks : public Tasks {
 public:
  void run(std::function<void()> task) override { task(); }
};

inline Tasks& inline_tasks() {
  static InlineTasks tasks;
  return tasks;
}

// The answer of a command that answers through `then`, given by the time it returned.
inline Answer answer_of(LaterFn fn, CommandHost& host, const Call& call) {
  std::optional<Answer> got;
  fn(host, call, [&got](Answer a) { got = std::move(a); });
  return got ? *got : Answer(fail("no answer yet"));
}

class FakePlatform : public Platform {
 public:
  std::vector<WindowRequest> opened;
  std::vector<std::string> log;  // "minimize main", "maximize main on", …
  std::map<std::string, bool, std::less<>> maximized, fullscreen;
  std::string build_error;  // answered by open_window when set
  bool main_exists = true;

  std::string open_window(const WindowRequest& request) override {
    if (!build_error.empty()) return build_error;
    opened.push_back(request);
    return "";
  }
  bool has_window(std::string_view label) override { return label != "main" || main_exists; }
  void minimize(std::string_view l) override { log.push_back("minimize " + std::string(l)); }
  void unminimize(std::string_view l) override { log.push_back("unminimize " + std::string(l)); }
  void focus(std::string_view l) override { log.push_back("focus " + std::string(l)); }
  bool is_maximized(std::string_view l) override { return maximized[std::string(l)]; }
  void set_maximized(std::string_view l, bool on) override {
    maximized[std::string(l)] = on;
    log.push_back("maximize " + std::string(l) + (on ? " on" : " off"));
  }
  bool is_fullscreen(std::string_view l) override { return fullscreen[std::string(l)]; }
  void set_fullscreen(std::string_view l, bool on) override {
    fullscreen[std::string(l)] = on;
    log.push_back("fullscreen " + std::string(l) + (on ? " on" : " off"));
  }
  void close(std::string_view l) override { log.push_back("close " + std::string(l)); }
};

}  // namespace tvk::testing
