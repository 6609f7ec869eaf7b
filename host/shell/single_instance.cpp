#include "host/shell/single_instance.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <glib-unix.h>
#include <glib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace tvk {

namespace {

constexpr int kConnectTries = 40;
constexpr auto kTryGap = std::chrono::milliseconds(25);
constexpr int kSendSeconds = 10;
constexpr size_t kMaxHandover = 1 << 20;

sockaddr_un address(const std::string& name, socklen_t& length) {
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  size_t n = std::min(name.size(), sizeof(a.sun_path));
  std::memcpy(a.sun_path, name.data(), n);
  length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + n);
  return a;
}

// NUL-separated: the folder, then each argument.
std::string pack(const Handover& h) {
  std::string bytes = h.folder;
  for (const std::string& a : h.args) bytes += '\0' + a;
  return bytes;
}

Handover unpack(const std::string& bytes) {
  Handover h;
  size_t start = 0;
  bool first = true;
  while (start <= bytes.size()) {
    size_t end = bytes.find('\0', start);
    if (end == std::string::npos) end = bytes.size();
    std::string part = bytes.substr(start, end - start);
    if (first) h.folder = part; else h.args.push_back(part);
    first = false;
    start = end + 1;
  }
  return h;
}

void hand_over(const std::string& name, const Handover& handover) {
  socklen_t length;
  sockaddr_un a = address(name, length);
  for (int i = 0; i < kConnectTries; ++i) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&a), length) == 0) {
      timeval limit{kSendSeconds, 0};
      ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
      std::string bytes = pack(handover);
      ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      ::close(fd);
      return;
    }
    if (fd >= 0) ::close(fd);
    std::this_thread::sleep_for(kTryGap);
  }
}

std::string read_all(int fd) {
  timeval limit{1, 0};  // a stalled sender never holds up the windows for long
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  std::string bytes;
  char buf[4096];
  for (;;) {
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || bytes.size() > kMaxHandover) break;
    bytes.append(buf, static_cast<size_t>(n));
  }
  return bytes;
}

}  // namespace

std::string SingleInstance::socket_name(std::string_view identifier) {
  // Programs with their own folders (as tests set them) are separate programs.
  std::string folders = std::string(g_get_user_config_dir()) + '\n' + g_get_user_data_dir();
  return std::string(1, '\0') + std::string(identifier) + "." + std::to_string(::getuid()) + "." +
         std::to_string(g_str_hash(folders.c_str()));
}

Result<SingleInstance::Role> SingleInstance::claim(const std::string& name, const Handover& handover) {
  fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd_ < 0) return fail(std::string("single-instance socket: ") + std::strerror(errno));
  socklen_t length;
  sockaddr_un a = address(name, length);
  if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), length) == 0 && ::listen(fd_, 8) == 0) return Role::primary;
  int why = errno;
  ::close(fd_);
  fd_ = -1;
  if (why != EADDRINUSE) return fail(std::string("single-instance socket: ") + std::strerror(why));
  hand_over(name, handover);
  return Role::handed_over;
}

void SingleInstance::listen(std::function<void(Handover)> on_second) {
  on_second_ = std::move(on_second);
  watch_ = g_unix_fd_add(fd_, G_IO_IN, +[](int fd, GIOCondition, gpointer self) -> gboolean {
    int client = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) return G_SOURCE_CONTINUE;
    Handover h = unpack(read_all(client));
    ::close(client);
    static_cast<SingleInstance*>(self)->on_second_(std::move(h));
    return G_SOURCE_CONTINUE;
  }, this);
}

SingleInstance::~SingleInstance() {
  if (watch_) g_source_remove(watch_);
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace tvk
