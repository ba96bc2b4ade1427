#pragma once

#include <cstddef>
#include <cstdint>

// Where the fields of a BMP's headers lie, by name. All fields are little-endian.
namespace vcl::codec::bmp {

// The file header that precedes the information header in a .bmp file.
namespace file_header {
inline constexpr std::size_t kMagic = 0;        // "BM"
inline constexpr std::size_t kFileSize = 2;     // u32, not trusted
inline constexpr std::size_t kDataOffset = 10;  // u32, from the start of the file
inline constexpr std::size_t kSize = 14;
}  // namespace file_header

// The OS/2 1.x core header: 16-bit sides, no compression, 3-byte colour table entries.
namespace core_header {
inline constexpr std::size_t kHeaderSize = 0;  // u32, 12
inline constexpr std::size_t kWidth = 4;       // u16
inline constexpr std::size_t kHeight = 6;      // u16
inline constexpr std::size_t kPlanes = 8;      // u16
inline constexpr std::size_t kBitCount = 10;   // u16
inline constexpr std::size_t kSize = 12;
inline constexpr std::size_t kTableEntrySize = 3;
}  // namespace core_header

// The Windows information header in all its versions (each extends the one before), and the
// OS/2 2.x header, which shares the first 40 bytes' layout but may be cut anywhere from 16
// to 64 bytes.
namespace info_header {
inline constexpr std::size_t kHeaderSize = 0;    // u32, the version's size below
inline constexpr std::size_t kWidth = 4;         // s32
inline constexpr std::size_t kHeight = 8;        // s32, negative for top-down rows
inline constexpr std::size_t kPlanes = 12;       // u16
inline constexpr std::size_t kBitCount = 14;     // u16
inline constexpr std::size_t kCompression = 16;  // u32, Compression
inline constexpr std::size_t kImageSize = 20;    // u32
inline constexpr std::size_t kXPelsPerMeter = 24;
inline constexpr std::size_t kYPelsPerMeter = 28;
inline constexpr std::size_t kColoursUsed = 32;  // u32, 0: as many as the depth allows
inline constexpr std::size_t kColoursImportant = 36;
// Bit masks: after a 40-byte header they follow it (with BI_BITFIELDS), from 52 and 56 bytes
// on they are part of it.
inline constexpr std::size_t kRedMask = 40;
inline constexpr std::size_t kGreenMask = 44;
inline constexpr std::size_t kBlueMask = 48;
inline constexpr std::size_t kAlphaMask = 52;
inline constexpr std::size_t kMaskSize = 4;

// The sizes of the Windows versions.
inline constexpr std::size_t kSize = 40;     // BITMAPINFOHEADER
inline constexpr std::size_t kV2Size = 52;   // with the colour masks
inline constexpr std::size_t kV3Size = 56;   // with the alpha mask
inline constexpr std::size_t kV4Size = 108;  // colour space and end points
inline constexpr std::size_t kV5Size = 124;  // ICC profile
// OS/2 2.x cut headers.
inline constexpr std::size_t kOs2MinSize = 16;
inline constexpr std::size_t kOs2MaxSize = 64;
}  // namespace info_header

enum Compression : std::uint32_t {
  kBiRgb = 0,
  kBiRle8 = 1,
  kBiRle4 = 2,
  kBiBitFields = 3,  // OS/2 2.x: Huffman 1D; 4 is RLE24 there, JPEG in Windows
  kBiAlphaBitFields = 6,
};

}  // namespace vcl::codec::bmp
