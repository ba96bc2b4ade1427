#include "ExpectedExport.h"

namespace test_support {

vcl::Surface ComposeExport(const vcl::TPicture& scene, const std::vector<PlacedFigure>& figures) {
  vcl::Surface s(320, 190, vcl::clBtnFace);
  const vcl::TRect all{0, 0, 320, 190};
  scene.Draw(s, vcl::Bounds(0, 0, scene.Width(), scene.Height()), false, all);
  for (const auto& f : figures)
    f.picture.Draw(s, vcl::Bounds(f.at.X, f.at.Y, f.picture.Width(), f.picture.Height()), true,
                   all);
  return s;
}

vcl::Surface Mirrored(const vcl::Surface& s) {
  vcl::Surface m(s.Width(), s.Height());
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x) m.Set(x, y, s.At(s.Width() - 1 - x, y));
  return m;
}

vcl::TPicture BmpPicture(std::span<const std::uint8_t> bmp) {
  vcl::TPicture p;
  p.SetBitmap(vcl::TBitmap::FromBmp(bmp));
  return p;
}

vcl::TPicture MirroredPicture(const vcl::TPicture& p) {
  vcl::TPicture out;
  out.SetBitmap(
      vcl::TBitmap::FromPixels(Mirrored(p.Bitmap()->Pixels()), vcl::TPixelFormat::pf24bit));
  return out;
}

int Differences(const vcl::Surface& a, const vcl::Surface& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return -1;
  int n = 0;
  for (std::size_t i = 0; i < a.Data().size(); ++i)
    n += ((a.Data()[i] ^ b.Data()[i]) & 0xFFFFFFu) != 0;
  return n;
}

}  // namespace test_support
