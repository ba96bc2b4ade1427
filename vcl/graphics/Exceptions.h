#pragma once

#include <stdexcept>
#include <string>

namespace vcl {

// The messages users see, word for word, all of them here. A damaged file of a kind gets
// that kind's one message: the user can do nothing more with details.
namespace msg {
inline constexpr const char* kInvalidBitmap = "Bitmap image is not valid";
inline constexpr const char* kInvalidIcon = "Icon image is not valid";
inline constexpr const char* kInvalidMetafile = "Metafile is not valid";
inline constexpr const char* kStreamRead = "Stream read error";
inline constexpr const char* kCannotOpen = "Cannot open file %s";
inline constexpr const char* kCannotCreate = "Cannot create file %s";
inline constexpr const char* kUnknownExtension = "Unknown picture file extension (.%s)";
inline constexpr const char* kNotABitmap = "Can only modify an image if it contains a bitmap";
}  // namespace msg

// Replaces the first %s of a message template.
std::string FormatMessage(const char* templ, const std::string& arg);

// Every library error carries its user-facing text as what().
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  std::string Message() const { return what(); }
};

class EInvalidGraphic : public Exception {  // bad picture data, unknown extension
  using Exception::Exception;
};
class EReadError : public Exception {  // data cut short
  using Exception::Exception;
};
class EFOpenError : public Exception {  // file cannot be opened for reading
  using Exception::Exception;
};
class EFCreateError : public Exception {  // file cannot be written
  using Exception::Exception;
};
class EInvalidOperation : public Exception {  // canvas of a picture that is no bitmap
  using Exception::Exception;
};

}  // namespace vcl
