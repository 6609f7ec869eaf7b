#include "host/shell/write_whole.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tvk {

namespace {

std::string sys_error(std::string_view what, const std::filesystem::path& path) {
  return std::string(what) + " " + path.string() + ": " + std::strerror(errno);
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

std::string write_whole(const std::filesystem::path& path, std::string_view bytes) {
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  std::string tmp = path.string() + ".tmp-XXXXXX";
  int fd = ::mkstemp(tmp.data());
  if (fd < 0) return sys_error("cannot create a file beside", path);
  ::fchmod(fd, 0644);  // mkstemp makes 0600; a saved file should read like any other
  // fsync before rename: a crash leaves the old file or the new one, never half of either.
  bool written = write_all(fd, bytes) && ::fsync(fd) == 0;
  std::string error = written ? "" : sys_error("cannot write", tmp);
  if (::close(fd) != 0 && error.empty()) error = sys_error("cannot close", tmp);
  if (error.empty() && ::rename(tmp.c_str(), path.c_str()) != 0) error = sys_error("cannot replace", path);
  if (!error.empty()) ::unlink(tmp.c_str());
  return error;
}

}  // namespace tvk
