/*
 * Reads and replaces whole files through POSIX descriptors. A read checks type and size on the
 * open descriptor before it sizes the buffer, then loops until the buffer is full. A write goes to
 * a new file beside the target, followed by fsync, close and rename in that order. If one of these
 * steps fails, the temporary file is unlinked and the target keeps its earlier content.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

#include "vcl/graphics/platform/File.h"

namespace vcl::platform {

std::filesystem::path PathFromUtf8(const std::string& name) {
  return std::filesystem::path(name);
}

namespace {

// Closes the descriptor on every way out.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int Get() const { return fd_; }
  // Clears fd_ first so the destructor does not close the same number again. The result counts,
  // because close can report a late write error.
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // write may take fewer bytes than offered, so done advances by n: 100 bytes taken as 60 and
    // then 40 need two turns.
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

ReadResult ReadWholeFile(const std::string& name, std::uintmax_t maxSize) {
  ReadResult result;
  Fd fd(::open(name.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.Get() < 0) return result;
  // Opening a folder for reading succeeds on Linux; only the read would fail.
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return result;
  if (static_cast<std::uintmax_t>(st.st_size) > maxSize) {
    result.status = ReadStatus::TooLarge;
    return result;
  }
  result.bytes.resize(static_cast<std::size_t>(st.st_size));
  std::size_t done = 0;
  while (done < result.bytes.size()) {
    const ssize_t n = ::read(fd.Get(), result.bytes.data() + done, result.bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A file that shrank while being read is as unreadable as one that cannot be opened.
    if (n <= 0) {
      result.bytes.clear();
      return result;
    }
    done += static_cast<std::size_t>(n);
  }
  result.status = ReadStatus::Ok;
  return result;
}

bool WriteFileReplacing(const std::string& name, std::span<const std::uint8_t> bytes) {
  static std::atomic<unsigned> counter{0};
  std::string temp;
  int raw = -1;
  for (int attempt = 0; attempt < 16 && raw < 0; ++attempt) {
    // The process id separates processes and the counter separates calls within one. O_EXCL turns
    // a name already taken into EEXIST, which leads to the next number.
    temp = name + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    raw = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (raw < 0 && errno != EEXIST) break;
  }
  if (raw < 0) return false;
  Fd fd(raw);
  const bool written = WriteAll(fd.Get(), bytes) && ::fsync(fd.Get()) == 0;
  const bool closed = fd.Close();
  if (!written || !closed || std::rename(temp.c_str(), name.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace vcl::platform
