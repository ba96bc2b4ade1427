/*
 * Reads and replaces whole files through Win32 handles, after widening the UTF-8 name. Both loops
 * move at most kChunk bytes per call and advance by the count the call reports. A write fills a
 * new file beside the target, flushes and closes it, then moves it over the target. A failure on
 * the way deletes the temporary file.
 */
#include <algorithm>
#include <atomic>

#include "vcl/graphics/platform/File.h"
#include "vcl/graphics/platform/Utf16.h"
#include "vcl/graphics/platform/Windows.h"

namespace vcl::platform {

namespace {

// Closes the handle on every way out.
class Handle {
 public:
  explicit Handle(HANDLE h) : h_(h) {}
  ~Handle() {
    if (h_ != INVALID_HANDLE_VALUE) ::CloseHandle(h_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE Get() const { return h_; }
  bool Close() {
    const HANDLE h = h_;
    // Marks the handle as given up, so the destructor does not close it a second time.
    h_ = INVALID_HANDLE_VALUE;
    return ::CloseHandle(h) != 0;
  }

 private:
  HANDLE h_;
};

// ReadFile and WriteFile take at most a DWORD at a time.
constexpr std::size_t kChunk = 1u << 30;

}  // namespace

std::filesystem::path PathFromUtf8(const std::string& name) {
  return std::filesystem::path(Widen(name));
}

ReadResult ReadWholeFile(const std::string& name, std::uintmax_t maxSize) {
  ReadResult result;
  // Without FILE_FLAG_BACKUP_SEMANTICS a folder does not open, so only files get past here.
  Handle file(::CreateFileW(PathFromUtf8(name).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  // The file type check turns away devices, which a name such as NUL can open; the status stays
  // CannotOpen.
  if (file.Get() == INVALID_HANDLE_VALUE || ::GetFileType(file.Get()) != FILE_TYPE_DISK)
    return result;
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(file.Get(), &size) || size.QuadPart < 0) return result;
  // A negative size has been ruled out, so the cast keeps the value. A file of exactly maxSize
  // bytes is still read.
  if (static_cast<std::uintmax_t>(size.QuadPart) > maxSize) {
    result.status = ReadStatus::TooLarge;
    return result;
  }
  result.bytes.resize(static_cast<std::size_t>(size.QuadPart));
  std::size_t done = 0;
  while (done < result.bytes.size()) {
    // The minimum keeps the cast to DWORD lossless: 2.5 GiB goes as 1, 1 and 0.5 GiB.
    const auto want = static_cast<DWORD>(std::min(kChunk, result.bytes.size() - done));
    DWORD got = 0;
    // A file that shrank while being read is as unreadable as one that cannot be opened.
    if (!::ReadFile(file.Get(), result.bytes.data() + done, want, &got, nullptr) || got == 0) {
      result.bytes.clear();
      return result;
    }
    done += got;
  }
  result.status = ReadStatus::Ok;
  return result;
}

bool WriteFileReplacing(const std::string& name, std::span<const std::uint8_t> bytes) {
  static std::atomic<unsigned> counter{0};
  const std::filesystem::path target = PathFromUtf8(name);
  std::filesystem::path temp;
  HANDLE raw = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 16 && raw == INVALID_HANDLE_VALUE; ++attempt) {
    temp = target;
    temp += ".tmp" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(counter++);
    // CREATE_NEW fails with ERROR_FILE_EXISTS on a taken name, and only that error leads to
    // another try, up to 16 in all.
    raw = ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                        nullptr);
    if (raw == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (raw == INVALID_HANDLE_VALUE) return false;
  Handle file(raw);
  bool written = true;
  std::size_t done = 0;
  while (written && done < bytes.size()) {
    const auto want = static_cast<DWORD>(std::min(kChunk, bytes.size() - done));
    DWORD put = 0;
    // A call that succeeds but takes no bytes counts as a failure, since done would otherwise
    // stand still and the loop would not end.
    written = ::WriteFile(file.Get(), bytes.data() + done, want, &put, nullptr) && put > 0;
    done += put;
  }
  written = written && ::FlushFileBuffers(file.Get());
  // Must come before the move: the handle was opened with share mode 0, so MoveFileExW would fail
  // while it is open.
  const bool closed = file.Close();
  if (!written || !closed ||
      !::MoveFileExW(temp.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    ::DeleteFileW(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace vcl::platform
