#include "host/shell/write_whole.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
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

// A fresh file beside `path`, created with the mode a new file gets (0666 less the umask), or
// -1 with errno set.
int create_beside(const std::filesystem::path& path, std::string& tmp) {
  std::random_device random;
  for (int attempt = 0; attempt < 16; ++attempt) {
    tmp = path.string() + ".tmp-" + std::to_string(random()) + std::to_string(random());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Replacing a file keeps its permissions, as writing into it would.
bool keep_mode_of(const std::filesystem::path& path, int fd) {
  struct stat old;
  if (::stat(path.c_str(), &old) != 0 || !S_ISREG(old.st_mode)) return true;
  return ::fchmod(fd, old.st_mode & 07777) == 0;
}

}  // namespace

std::string write_whole(const std::filesystem::path& path, std::string_view bytes) {
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  std::string tmp;
  int fd = create_beside(path, tmp);
  if (fd < 0) return sys_error("cannot create a file beside", path);
  // fsync before rename: a crash leaves the old file or the new one, never half of either.
  bool written = keep_mode_of(path, fd) && write_all(fd, bytes) && ::fsync(fd) == 0;
  std::string error = written ? "" : sys_error("cannot write", tmp);
  if (::close(fd) != 0 && error.empty()) error = sys_error("cannot close", tmp);
  if (error.empty() && ::rename(tmp.c_str(), path.c_str()) != 0) error = sys_error("cannot replace", path);
  if (!error.empty()) ::unlink(tmp.c_str());
  return error;
}

}  // namespace tvk
