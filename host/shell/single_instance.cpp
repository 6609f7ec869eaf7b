/*
 * Keeps one running program per user and folder set. place picks a private folder and names the
 * socket and lock files in it. claim takes an exclusive flock on the lock file: whoever holds it
 * binds the listening socket and is primary, and any later start sends its Handover over that
 * socket and ends as handed_over. listen needs the primary role. Each accepted connection from the
 * same user is read without blocking until the sender closes, bounded in size and time, then
 * unpacked and passed to on_second on the main loop.
 */
#include "host/shell/single_instance.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <glib-unix.h>
#include <glib.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace tvk {

namespace {

// The primary takes the lock before it binds, so a second start retries the connect 40 times, 25
// ms apart, which is about one second.
constexpr int kConnectTries = 40;
constexpr auto kTryGap = std::chrono::milliseconds(25);
// Limits how long a blocking send may wait on a primary that does not read.
constexpr int kSendSeconds = 10;
// A second start sends at once; a connection silent this long is no second start.
constexpr unsigned kReadSeconds = 10;
// Handovers over 1 MiB are dropped unread.
constexpr size_t kMaxHandover = 1 << 20;
// Connections accepted past eight open at once are closed at once.
constexpr size_t kMaxConnections = 8;

std::string sys_error(std::string_view what, const std::filesystem::path& path) {
  return std::string(what) + " " + path.string() + ": " + std::strerror(errno);
}

// The path must fit in sun_path together with its NUL, so a path of exactly sizeof(sun_path)
// characters is refused.
Result<sockaddr_un> address(const std::filesystem::path& path) {
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  const std::string& p = path.native();
  if (p.size() >= sizeof(a.sun_path)) return fail("the single-instance socket path is too long: " + p);
  std::memcpy(a.sun_path, p.c_str(), p.size() + 1);
  return a;
}

// Gives up silently when the address does not fit or every try fails.
void hand_over(const std::filesystem::path& socket, const Handover& handover) {
  auto a = address(socket);
  if (!a.ok()) return;
  for (int i = 0; i < kConnectTries; ++i) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&a.value()), sizeof a.value()) == 0) {
      timeval limit{kSendSeconds, 0};
      ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
      std::string bytes = pack_handover(handover);
      ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      ::close(fd);
      return;
    }
    // Each try uses a fresh socket; the one that failed is closed.
    if (fd >= 0) ::close(fd);
    std::this_thread::sleep_for(kTryGap);
  }
}

// SO_PEERCRED reports the connecting process's uid, so connections from other users are refused.
bool same_user(int client) {
  ucred peer{};
  socklen_t length = sizeof peer;
  return ::getsockopt(client, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == ::getuid();
}

// Programs with their own folders (as tests set them) are separate programs.
std::string folders_hash() {
  // Different config or data folders give a different socket and lock name.
  std::string folders = std::string(g_get_user_config_dir()) + '\n' + g_get_user_data_dir();
  return std::to_string(g_str_hash(folders.c_str()));
}

}  // namespace

// The folder comes first and each argument follows a NUL: folder "/a" with args {"x","y"} packs to
// "/a\0x\0y".
std::string pack_handover(const Handover& h) {
  std::string bytes = h.folder;
  for (const std::string& a : h.args) bytes += '\0' + a;
  return bytes;
}

Handover unpack_handover(const std::string& bytes) {
  Handover h;
  size_t start = 0;
  bool first = true;
  // The <= also takes the part after the last NUL. "/a\0" gives folder "/a" and args {""}, and
  // empty bytes give folder "" with no args.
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

// lstat does not follow a symlink, so a link counts as "not a folder". The folder must belong to
// this uid, and any group or other bits are removed. Returns empty on success.
std::string make_private_folder(const std::filesystem::path& folder) {
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return sys_error("cannot create", folder);
  struct stat st;
  if (::lstat(folder.c_str(), &st) != 0) return sys_error("cannot read", folder);
  if (!S_ISDIR(st.st_mode)) return folder.string() + " is not a folder";
  if (st.st_uid != ::getuid()) return folder.string() + " belongs to another user";
  if ((st.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0) return sys_error("cannot make private", folder);
  return "";
}

// The runtime folder is tried first when it is set and non-empty, then the cache folder. The first
// one that is private wins, and the errors of both are joined with "; ".
Result<InstancePlace> SingleInstance::place(std::string_view identifier) {
  std::vector<std::filesystem::path> candidates;
  const char* runtime = g_getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime) candidates.push_back(std::filesystem::path(runtime) / identifier);
  candidates.push_back(std::filesystem::path(g_get_user_cache_dir()) / (std::string(identifier) + ".instance"));
  std::string why;
  for (const auto& folder : candidates) {
    std::error_code ec;
    std::filesystem::create_directories(folder.parent_path(), ec);
    std::string error = make_private_folder(folder);
    if (error.empty()) {
      std::string name = "instance-" + folders_hash();
      return InstancePlace{folder, folder / (name + ".sock"), folder / (name + ".lock")};
    }
    why += (why.empty() ? "" : "; ") + error;
  }
  return fail("no private folder for the single-instance socket: " + why);
}

Result<SingleInstance::Role> SingleInstance::claim(const InstancePlace& place, const Handover& handover) {
  // O_NOFOLLOW refuses a symlink here. The lock lasts as long as lock_fd_ stays open.
  lock_fd_ = ::open(place.lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (lock_fd_ < 0) return fail(sys_error("cannot open", place.lock));
  // EWOULDBLOCK means another process holds the lock, so this start hands over; any other error
  // fails.
  if (::flock(lock_fd_, LOCK_EX | LOCK_NB) != 0) {
    int why = errno;
    ::close(lock_fd_);
    lock_fd_ = -1;
    if (why != EWOULDBLOCK) return fail("cannot lock " + place.lock.string() + ": " + std::strerror(why));
    hand_over(place.socket, handover);
    return Role::handed_over;
  }
  // The lock is ours, so a socket file here was left by a program that is gone.
  ::unlink(place.socket.c_str());
  auto a = address(place.socket);
  if (!a.ok()) return fail(a.error());
  // Non-blocking, so accept4 returns instead of waiting when nothing is pending.
  fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd_ < 0) return fail(std::string("single-instance socket: ") + std::strerror(errno));
  if (::bind(fd_, reinterpret_cast<const sockaddr*>(&a.value()), sizeof a.value()) != 0 || ::listen(fd_, 8) != 0)
    return fail(sys_error("cannot listen on", place.socket));
  socket_ = place.socket;
  return Role::primary;
}

void SingleInstance::listen(std::function<void(Handover)> on_second) {
  on_second_ = std::move(on_second);
  watch_ = g_unix_fd_add(fd_, G_IO_IN, +[](int, GIOCondition, gpointer self) -> gboolean {
    static_cast<SingleInstance*>(self)->accept_one();
    return G_SOURCE_CONTINUE;
  }, this);
}

void SingleInstance::accept_one() {
  // The client is non-blocking, so read_from's loop stops at EAGAIN instead of holding up the main
  // loop.
  int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  if (client < 0) return;
  if (!same_user(client) || connections_.size() >= kMaxConnections) {
    ::close(client);
    return;
  }
  // Each of the two sources owns its own heap Watch, which its destroy notify deletes when the
  // source is removed.
  struct Watch {
    SingleInstance* self;
    int client;
  };
  Connection& c = connections_[client];
  c.read_watch = g_unix_fd_add_full(G_PRIORITY_DEFAULT, client, GIOCondition(G_IO_IN | G_IO_HUP | G_IO_ERR),
                                    +[](int fd, GIOCondition, gpointer w) -> gboolean {
                                      static_cast<Watch*>(w)->self->read_from(fd);
                                      return G_SOURCE_CONTINUE;  // drop() removes it
                                    },
                                    new Watch{this, client}, [](gpointer w) { delete static_cast<Watch*>(w); });
  c.time_limit = g_timeout_add_seconds_full(G_PRIORITY_DEFAULT, kReadSeconds,
                                            +[](gpointer w) -> gboolean {
                                              auto* watch = static_cast<Watch*>(w);
                                              // Zeroing time_limit keeps drop from removing the
                                              // source that is running now; returning
                                              // G_SOURCE_REMOVE ends it instead.
                                              watch->self->connections_[watch->client].time_limit = 0;
                                              watch->self->drop(watch->client);
                                              return G_SOURCE_REMOVE;
                                            },
                                            new Watch{this, client}, [](gpointer w) { delete static_cast<Watch*>(w); });
}

// Reads until EAGAIN, which waits for the next event, or until end or error, which unpacks
// whatever has come. A sender that closes after "/a\0x" yields folder "/a" and args {"x"}.
void SingleInstance::read_from(int client) {
  auto it = connections_.find(client);
  if (it == connections_.end()) return;
  char buf[4096];
  for (;;) {
    ssize_t n = ::recv(client, buf, sizeof buf, 0);
    if (n > 0) {
      it->second.bytes.append(buf, static_cast<size_t>(n));
      if (it->second.bytes.size() > kMaxHandover) return drop(client);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;  // more later
    break;  // the sender is done (or failed)
  }
  Handover h = unpack_handover(it->second.bytes);
  // The connection's sources and fd go before on_second runs, and the iterator is not used after.
  drop(client);
  on_second_(std::move(h));
}

// Unknown fds are ignored, so a second drop does nothing.
void SingleInstance::drop(int client) {
  auto it = connections_.find(client);
  if (it == connections_.end()) return;
  if (it->second.read_watch) g_source_remove(it->second.read_watch);
  if (it->second.time_limit) g_source_remove(it->second.time_limit);
  connections_.erase(it);
  ::close(client);
}

// The connections go first, then the accept watch, then the listening socket and its file. The
// lock is released last.
SingleInstance::~SingleInstance() {
  while (!connections_.empty()) drop(connections_.begin()->first);
  if (watch_) g_source_remove(watch_);
  if (fd_ >= 0) {
    ::close(fd_);
    ::unlink(socket_.c_str());
  }
  if (lock_fd_ >= 0) ::close(lock_fd_);
}

}  // namespace tvk
