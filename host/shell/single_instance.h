// One running program per identifier, user and set of folders: an abstract Unix socket.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/shell/result.h"

namespace tvk {

struct Handover {
  std::string folder;
  std::vector<std::string> args;
};

class SingleInstance {
 public:
  enum class Role { primary, handed_over };

  // The socket name for this identifier, user and folders (a NUL byte first: abstract).
  static std::string socket_name(std::string_view identifier);

  // Binds the name, or hands `handover` to the running program (40 tries 25 ms apart, a send
  // bounded by 10 s). A second start that cannot reach the first still reports handed_over.
  Result<Role> claim(const std::string& name, const Handover& handover);

  // Calls on_second on the main loop for every later start.
  void listen(std::function<void(Handover)> on_second);

  SingleInstance() = default;
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

 private:
  int fd_ = -1;
  unsigned watch_ = 0;
  std::function<void(Handover)> on_second_;
};

}  // namespace tvk
