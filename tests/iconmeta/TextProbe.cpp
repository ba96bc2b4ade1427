#include "TextProbe.h"

#include <cstdint>
#include <cstring>

#include "TestFiles.h"
#include "vcl/graphics/metafile/Records.h"

namespace iconmeta {

namespace emr = vcl::meta::emr;

vcl::Surface PlayTextRun(const vcl::MetafileDeviceFactory& devices, const char* face, int height,
                         int width, int charset, const std::u16string& text, TextPut put) {
  EmfBuilder b;
  if (put == TextPut::BlackOnGrey) b.Record(emr::kSetBkColor, Writer().U32(0x808080));
  if (put == TextPut::WhiteOnNothing) {
    b.Record(emr::kSetBkMode, Writer().U32(1));  // TRANSPARENT
    b.Record(emr::kSetTextColor, Writer().U32(0xFFFFFF));
  }
  Writer font;
  font.S32(height).S32(width).S32(0).S32(0).S32(400);
  font.U32(static_cast<std::uint32_t>(charset) << 24).U32(0);  // italic ... charset, then four
  for (std::size_t i = 0; i < 32; ++i)
    font.U16(static_cast<std::uint16_t>(i < std::strlen(face) ? face[i] : 0));
  b.Record(emr::kExtCreateFontIndirectW, Writer().U32(1).Put(font.bytes));
  b.Record(emr::kSelectObject, Writer().U32(1));
  const auto n = static_cast<std::uint32_t>(text.size());
  Writer run;
  run.S32(0).S32(0).S32(0).S32(0).U32(1).F32(1).F32(1);
  run.S32(10).S32(10).U32(n).U32(76).U32(0).S32(0).S32(0).S32(0).S32(0).U32(0);
  for (std::uint32_t i = 0; i < (n + 1) / 2 * 2; ++i) run.U16(i < n ? text[i] : 0);
  b.Record(emr::kExtTextOutW, run);
  return vcl::TMetafile::FromEmf(b.Finish(1000, 200)).Render(1000, 200, devices);
}

bool Ink(const vcl::Surface& s, int x, int y) {
  const vcl::Pixel p = s.At(x, y);
  return vcl::PixelA(p) > 127 && vcl::PixelR(p) < 128;
}

std::pair<int, int> InkExtent(const vcl::Surface& s, bool rows) {
  const int lines = rows ? s.Height() : s.Width(), across = rows ? s.Width() : s.Height();
  int first = -1, last = -1;
  for (int i = 0; i < lines; ++i)
    for (int j = 0; j < across; ++j)
      if (rows ? Ink(s, j, i) : Ink(s, i, j)) {
        if (first < 0) first = i;
        last = i;
        break;
      }
  return {first, last};
}

}  // namespace iconmeta
