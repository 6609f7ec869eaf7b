// One running program per identifier, user and set of folders: a lock and a Unix socket in a
// private folder (mode 0700) under $XDG_RUNTIME_DIR.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host/shell/result.h"

namespace tvk {

struct Handover {
  std::string folder;
  std::vector<std::string> args;
};

// Where the running program listens. The lock is held for the program's life, so a socket file
// found without it is stale, whatever killed its program.
struct InstancePlace {
  std::filesystem::path folder, socket, lock;
};

class SingleInstance {
 public:
  enum class Role { primary, handed_over };

  // The place for this identifier, user and folders: a folder named by the identifier under
  // $XDG_RUNTIME_DIR, or under the user's cache folder when that is unset or not private.
  // Creates the folder with mode 0700; an error when no private folder can be had.
  static Result<InstancePlace> place(std::string_view identifier);

  // Takes the lock and listens, or hands `handover` to the running program (40 tries 25 ms
  // apart, a send bounded by 10 s). A second start that cannot reach the first still reports
  // handed_over.
  Result<Role> claim(const InstancePlace& place, const Handover& handover);

  // Calls on_second on the main loop for every later start of this user. Connections are read
  // without blocking the loop and dropped when silent for too long.
  void listen(std::function<void(Handover)> on_second);

  SingleInstance() = default;
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

 private:
  struct Connection {
    std::string bytes;
    unsigned read_watch = 0, time_limit = 0;
  };
  void accept_one();
  void read_from(int client);
  void drop(int client);

  int lock_fd_ = -1;
  int fd_ = -1;
  unsigned watch_ = 0;
  std::filesystem::path socket_;
  std::map<int, Connection> connections_;
  std::function<void(Handover)> on_second_;
};

// NUL-separated: the folder, then each argument.
std::string pack_handover(const Handover& h);
Handover unpack_handover(const std::string& bytes);

// Makes `folder` (one level) with mode 0700, or checks that the one there is a real folder of
// this user that no one else may enter; an empty text when it is fit.
std::string make_private_folder(const std::filesystem::path& folder);

}  // namespace tvk
