#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Pictures drawn by Windows' own GDI: EMF with PlayEnhMetaFile, WMF with PlayMetaFile under
// MM_ANISOTROPIC (window from its placeable header or its own window records), an icon with
// DrawIconEx, a BMP with StretchDIBits. Where our program makes a deliberate choice of its
// own (a WMF drawn outside its box is fitted to it, a bitmap's bottom-left colour is
// transparent, the pixels an RLE bitmap skips show its first colour), the same choice is
// made here, so a comparison judges only the drawing.
namespace gdiref {

using Bytes = std::vector<std::uint8_t>;

// Why GDI under Wine cannot be the judge of this picture, or nothing when it can.
std::optional<std::string> Unjudged(const Bytes& file);
// Whether the file is an EMF, WMF, icon or BMP at all.
bool Known(const Bytes& file);
// The picture drawn at w x h over background (0xRRGGBB): 0xRRGGBB pixels, rows top to
// bottom; nothing when GDI refuses it.
std::optional<std::vector<std::uint32_t>> Draw(const Bytes& file, int w, int h,
                                               std::uint32_t background);

}  // namespace gdiref
