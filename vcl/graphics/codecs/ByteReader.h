#pragma once

#include <cstdint>
#include <cstring>
#include <span>

namespace vcl {

// Whether count elements of size bytes each fit in the total - offset bytes after offset.
// Checked by division, never by multiplying: no count read from a file can wrap the product,
// whatever the width of Size (a 32-bit size_t included).
template <typename Size>
constexpr bool ArrayFits(Size offset, std::uint64_t count, Size size, Size total) {
  return offset <= total && (size == 0 || count <= (total - offset) / size);
}

// Reads the fields of a file's headers and records: little-endian (and, for PNG framing,
// big-endian) integers at offsets into one view. Every read is checked; a read past the end
// yields zero and marks the view short, so a parser reads a whole structure and checks
// once, and no offset written by hand can look past the data. Pixel rows are not read
// through it: their loops run only after a header check proved every row in range.
class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> data) : data_(data) {}

  std::size_t Size() const { return data_.size(); }
  // True once any read or Sub reached past the end.
  bool Short() const { return short_; }
  bool Has(std::size_t offset, std::size_t count) const {
    return offset <= data_.size() && count <= data_.size() - offset;
  }
  // Whether count elements of size bytes each lie wholly at offset; once it holds,
  // count * size cannot wrap.
  bool HasArray(std::size_t offset, std::uint64_t count, std::size_t size) const {
    return ArrayFits<std::size_t>(offset, count, size, data_.size());
  }
  // The bytes at [offset, offset + count), or an empty view (and Short) when they are not
  // all there.
  std::span<const std::uint8_t> Sub(std::size_t offset, std::size_t count) const {
    if (Has(offset, count)) return data_.subspan(offset, count);
    short_ = true;
    return {};
  }
  // Everything from offset on; empty when offset lies past the end.
  std::span<const std::uint8_t> From(std::size_t offset) const {
    return offset < data_.size() ? data_.subspan(offset) : std::span<const std::uint8_t>{};
  }
  // A reader of a part of this view, cut to what is there (Short when cut).
  ByteReader Part(std::size_t offset, std::size_t count) const {
    if (!Has(offset, count)) short_ = true;
    const std::span<const std::uint8_t> rest = From(offset);
    return ByteReader(rest.first(count < rest.size() ? count : rest.size()));
  }

  std::uint8_t U8(std::size_t at) const { return Check(at, 1) ? data_[at] : 0; }
  std::uint16_t U16(std::size_t at) const {
    return Check(at, 2) ? static_cast<std::uint16_t>(data_[at] | (data_[at + 1] << 8)) : 0;
  }
  std::int16_t S16(std::size_t at) const { return static_cast<std::int16_t>(U16(at)); }
  std::uint32_t U32(std::size_t at) const {
    if (!Check(at, 4)) return 0;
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
  std::uint32_t U32Be(std::size_t at) const {
    if (!Check(at, 4)) return 0;
    return (std::uint32_t{data_[at]} << 24) | (std::uint32_t{data_[at + 1]} << 16) |
           (std::uint32_t{data_[at + 2]} << 8) | std::uint32_t{data_[at + 3]};
  }
  // Whether the bytes at offset are exactly these (false, and Short, when cut).
  bool Matches(std::size_t at, std::span<const std::uint8_t> bytes) const {
    const auto here = Sub(at, bytes.size());
    return !here.empty() && std::memcmp(here.data(), bytes.data(), bytes.size()) == 0;
  }

 private:
  bool Check(std::size_t at, std::size_t count) const {
    if (Has(at, count)) return true;
    short_ = true;
    return false;
  }

  std::span<const std::uint8_t> data_;
  mutable bool short_ = false;
};

}  // namespace vcl
