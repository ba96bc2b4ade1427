#include "TextDevice.h"

#include <memory>

namespace rastertest {

namespace {

class RecordingDevice final : public vcl::meta::RasterDevice {
 public:
  RecordingDevice(std::vector<vcl::meta::TextRun>& into, int w, int h)
      : into_(into), w_(w), h_(h) {}
  void SetClip(const vcl::meta::Region*) override {}
  void Fill(const vcl::meta::Path&, const vcl::meta::DevBrush&, bool) override {}
  void Stroke(const vcl::meta::Path&, const vcl::meta::DevPen&) override {}
  void Text(const vcl::meta::TextRun& run) override { into_.push_back(run); }
  void Image(const vcl::Surface&, const vcl::meta::Affine&, vcl::meta::BlitOp, int) override {}
  vcl::Surface TakeResult() override { return vcl::Surface(w_, h_); }

 private:
  std::vector<vcl::meta::TextRun>& into_;
  int w_, h_;
};

}  // namespace

std::vector<vcl::meta::TextRun> RunsOf(const vcl::TMetafile& m, int width, int height) {
  std::vector<vcl::meta::TextRun> runs;
  const vcl::MetafileDeviceFactory recorder(
      [&runs](int w, int h) { return std::make_unique<RecordingDevice>(runs, w, h); });
  m.Render(width, height, recorder);
  return runs;
}

}  // namespace rastertest
