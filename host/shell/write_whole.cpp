/*
 * Saves a file whole or not at all: link_target resolves symbolic links, create_beside makes a
 * fresh temporary beside the target with O_EXCL, keep_mode_of copies the old file's permission
 * bits onto it, then the bytes are written, fsynced and renamed over the target. Once
 * note_unfinished_writes_in has set a folder, each temporary gets a note naming it, written before
 * the temporary exists and removed after the write ends, so remove_unfinished_writes can delete
 * temporaries a killed process left. notes_folder is shared by all threads under notes_lock.
 */
#include "host/shell/write_whole.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace tvk {

namespace {

namespace fs = std::filesystem;

// A temporary is named as the target plus this mark plus random digits. is_our_temporary requires
// the mark before anything a note names is removed.
constexpr std::string_view kTempMark = ".tmp-";
constexpr std::string_view kNoteExtension = ".note";
constexpr int kMaxLinks = 40;  // as the system allows

// Guards notes_folder, which note_unfinished_writes_in sets and note_for reads on whatever thread
// calls write_whole; an empty folder means notes are off.
std::mutex notes_lock;
fs::path notes_folder;

// Reads errno, so it must be called before anything else can change it.
std::string sys_error(std::string_view what, const fs::path& path) {
  return std::string(what) + " " + path.string() + ": " + std::strerror(errno);
}

// Two draws from the device, joined in decimal; each thread has its own device object.
std::string random_digits() {
  static thread_local std::random_device random;
  return std::to_string(random()) + std::to_string(random());
}

// write may take fewer bytes than asked, so it loops; EINTR retries, while an error or a zero-byte
// write gives false.
bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// A note naming `tmp`, written before the file exists; none when notes are not kept.
fs::path note_for(const fs::path& tmp) {
  std::lock_guard guard(notes_lock);
  if (notes_folder.empty()) return {};
  std::error_code ec;
  fs::create_directories(notes_folder, ec);
  fs::path note = notes_folder / (random_digits() + std::string(kNoteExtension));
  std::ofstream(note, std::ios::binary) << tmp.string();
  return note;
}

// A fresh file beside `path`, created with the mode a new file gets (0666 less the umask), or
// -1 with errno set.
int create_beside(const fs::path& path, fs::path& tmp, fs::path& note) {
  for (int attempt = 0; attempt < 16; ++attempt) {
    tmp = path.string() + std::string(kTempMark) + random_digits();
    // The note comes before open, so the temporary never exists without one.
    note = note_for(tmp);
    // O_EXCL makes open fail on any existing name, a link included, rather than reuse it.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    // Kept because unlinking the note may change errno, which the caller's sys_error reports.
    int why = errno;
    if (!note.empty()) ::unlink(note.c_str());
    errno = why;
    // Only a name collision tries again; after 16 collisions the result is -1 with errno EEXIST.
    if (why != EEXIST) return -1;
  }
  return -1;
}

// Replacing a file keeps its permissions, as writing into it would.
bool keep_mode_of(const fs::path& path, int fd) {
  struct stat old;
  // No old file, or not a regular one: nothing to keep, which counts as success. The mask keeps
  // permission and special bits and drops the type bits.
  if (::stat(path.c_str(), &old) != 0 || !S_ISREG(old.st_mode)) return true;
  return ::fchmod(fd, old.st_mode & 07777) == 0;
}

// Only what write_whole makes: a plain file whose name carries the temporary mark.
bool is_our_temporary(const fs::path& path) {
  // lstat does not follow links, so a link placed at a noted path is never unlinked.
  struct stat st;
  return path.filename().string().find(kTempMark) != std::string::npos && ::lstat(path.c_str(), &st) == 0 &&
         S_ISREG(st.st_mode);
}

}  // namespace

std::string read_regular_file(const fs::path& file) {
  // O_NONBLOCK lets open return at once on a FIFO; fstat then rejects it. A missing file and an
  // empty one both give "".
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return "";
  std::string text;
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    char chunk[64 * 1024];
    ssize_t n;
    while ((n = ::read(fd, chunk, sizeof chunk)) > 0 || (n < 0 && errno == EINTR))
      if (n > 0) text.append(chunk, static_cast<size_t>(n));
  }
  ::close(fd);
  return text;
}

fs::path link_target(const fs::path& path) {
  fs::path p = path;
  std::error_code ec;
  // A relative target is taken from the link's folder: "/etc/a" pointing to "b/c" gives
  // "/etc/b/c". On an error the last path reached is returned.
  for (int i = 0; i < kMaxLinks && fs::is_symlink(p, ec); ++i) {
    fs::path target = fs::read_symlink(p, ec);
    if (ec) break;
    p = target.is_absolute() ? target : p.parent_path() / target;
  }
  return p.lexically_normal();
}

std::string write_whole(const fs::path& requested, std::string_view bytes) {
  fs::path path = link_target(requested);
  std::error_code ec;
  // A failure here is left to surface as the open failure in create_beside.
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
  fs::path tmp, note;
  int fd = create_beside(path, tmp, note);
  if (fd < 0) return sys_error("cannot create a file beside", path);
  // fsync before rename: a crash leaves the old file or the new one, never half of either.
  bool written = keep_mode_of(path, fd) && write_all(fd, bytes) && ::fsync(fd) == 0;
  // The steps short-circuit, so a failed fchmod skips the write; errno is then still the first
  // failure's.
  std::string error = written ? "" : sys_error("cannot write", tmp);
  // A close error is reported only when nothing failed before it, keeping the first error.
  if (::close(fd) != 0 && error.empty()) error = sys_error("cannot close", tmp);
  if (error.empty() && ::rename(tmp.c_str(), path.c_str()) != 0) error = sys_error("cannot replace", path);
  // On failure the temporary goes and the old file stays; the note is removed in every case, after
  // the temporary.
  if (!error.empty()) ::unlink(tmp.c_str());
  if (!note.empty()) ::unlink(note.c_str());
  return error;
}

// Affects later write_whole calls; an empty path turns notes off.
void note_unfinished_writes_in(const fs::path& folder) {
  std::lock_guard guard(notes_lock);
  notes_folder = folder;
}

void remove_unfinished_writes(const fs::path& folder) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (entry.path().extension() != kNoteExtension) continue;
    fs::path tmp = read_regular_file(entry.path());
    // Every note is removed, even when what it names is empty or not one of our temporaries.
    if (!tmp.empty() && is_our_temporary(tmp)) ::unlink(tmp.c_str());
    fs::remove(entry.path(), ec);
  }
}

}  // namespace tvk
