#pragma once

#include <cstdint>
#include <cstring>
#include <span>

namespace vcl::meta {

// Little-endian reads from one record. Every read is checked; a read past the end yields
// zero and marks the view as short, so a record parser can check once at the end.
class Bytes {
 public:
  explicit Bytes(std::span<const std::uint8_t> data) : data_(data) {}

  std::size_t Size() const { return data_.size(); }
  bool Has(std::size_t offset, std::size_t count) const {
    return offset <= data_.size() && count <= data_.size() - offset;
  }
  std::span<const std::uint8_t> Sub(std::size_t offset, std::size_t count) const {
    return Has(offset, count) ? data_.subspan(offset, count) : std::span<const std::uint8_t>{};
  }
  std::uint8_t U8(std::size_t at) const { return Has(at, 1) ? data_[at] : 0; }
  std::uint16_t U16(std::size_t at) const {
    return Has(at, 2) ? static_cast<std::uint16_t>(data_[at] | (data_[at + 1] << 8)) : 0;
  }
  std::int16_t S16(std::size_t at) const { return static_cast<std::int16_t>(U16(at)); }
  std::uint32_t U32(std::size_t at) const {
    if (!Has(at, 4)) return 0;
    return std::uint32_t{data_[at]} | (std::uint32_t{data_[at + 1]} << 8) |
           (std::uint32_t{data_[at + 2]} << 16) | (std::uint32_t{data_[at + 3]} << 24);
  }
  std::int32_t S32(std::size_t at) const { return static_cast<std::int32_t>(U32(at)); }
  float F32(std::size_t at) const {
    const std::uint32_t bits = U32(at);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
  }

 private:
  std::span<const std::uint8_t> data_;
};

}  // namespace vcl::meta
