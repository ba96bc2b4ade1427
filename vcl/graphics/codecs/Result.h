#pragma once

#include <utility>
#include <variant>

namespace vcl::codec {

// Why a decode failed; the picture layer turns these into the user-facing messages
// (vcl/graphics/Exceptions.h). Icons and metafiles have one message each and use Invalid.
enum class DecodeError {
  Invalid,    // the format's "... is not valid"
  ReadError,  // "Stream read error": colour table or pixel data cut short
};

// What every codec step returns: a value or the reason there is none. A variant underneath,
// so std::get_if and std::holds_alternative work on it too.
template <typename T>
class Result : public std::variant<T, DecodeError> {
 public:
  using std::variant<T, DecodeError>::variant;

  bool Ok() const { return this->index() == 0; }
  explicit operator bool() const { return Ok(); }
  DecodeError Error() const { return std::get<DecodeError>(*this); }

  T& operator*() & { return std::get<0>(*this); }
  const T& operator*() const& { return std::get<0>(*this); }
  T&& operator*() && { return std::get<0>(std::move(*this)); }
  T* operator->() { return &std::get<0>(*this); }
  const T* operator->() const { return &std::get<0>(*this); }
};

}  // namespace vcl::codec

// Declares name as the Result of expr and returns its error from the enclosing function
// when there is one; name then holds a value.
#define VCL_TRY(name, expr) \
  auto name = (expr);       \
  if (!name) return name.Error()
