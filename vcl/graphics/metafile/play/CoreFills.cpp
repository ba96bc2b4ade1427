#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "vcl/graphics/ClampToInt.h"
#include "vcl/graphics/Limits.h"
#include "vcl/graphics/metafile/Records.h"
#include "vcl/graphics/metafile/play/Core.h"

// Fills by other means than a shape: regions, gradients and floods.
namespace vcl::meta {

namespace {

// Rows of a gradient raster handed to the device at once, so a picture-sized gradient never
// needs a picture-sized raster of its own.
constexpr int kBandPixels = 1 << 18;

}  // namespace

void Core::FillRects(const std::vector<RectF>& rects, const LogBrush& brush,
                     std::optional<PointF> frame) {
  // The region is in logical units, as the region calls take it.
  Path area;
  for (const RectF& rect : rects) area.Append(RectPath(rect));
  // The brush is selected for this call only.
  const LogBrush selected = std::exchange(dc_.state.brush, brush);
  const bool winding = std::exchange(dc_.state.winding, true);
  const Affine t = ToDevice();
  if (!frame || mode_ == Mode::Measure) {
    // Regions are filled whole: the winding rule makes overlapping rectangles one area. A
    // frame lies inside it, which is all measuring needs.
    Shape(std::move(area), true, false);
  } else if (frame->x > 0 && frame->y > 0 && t.Invertible() && std::isfinite(t.Scale())) {
    // The frame is cut in whole pixels: GDI turns its size into device units, never less
    // than one, and frames the region's pixels.
    const auto pixels = [](double v, double limit) {
      return static_cast<int>(std::clamp(std::round(v), 1.0, limit));
    };
    const int w = pixels(frame->x * std::hypot(t.m11, t.m12), outputRect_.right + 2.0);
    const int h = pixels(frame->y * std::hypot(t.m21, t.m22), outputRect_.bottom + 2.0);
    // The region is taken a frame's width beyond the output, so that its edges there are no
    // edges of the frame.
    const PixelRect limit{outputRect_.left - w - 1, outputRect_.top - h - 1,
                          outputRect_.right + w + 1, outputRect_.bottom + h + 1};
    area.MapInPlace(t);
    std::size_t spent = 0;
    const double affordable = budget_.Left() / limits::kWorkPerClipSpan;
    const auto budget = static_cast<std::size_t>(
        std::clamp(affordable, 0.0, static_cast<double>(limits::kMaxClipWork)));
    const Region pixelsIn = Region::FromPath(area, true, limit, spent, budget);
    // Four shifted copies are combined with it; each costs its spans.
    if (spent <= budget && budget_.Charge(static_cast<double>(spent + 6 * pixelsIn.SpanCount()) *
                                          limits::kWorkPerClipSpan)) {
      Path outline;
      for (const PixelRect& p : pixelsIn.Frame(w, h).Rects())
        outline.Append(RectPath({static_cast<double>(p.left), static_cast<double>(p.top),
                                 static_cast<double>(p.right), static_cast<double>(p.bottom)}));
      FillDevice(outline);
    }
  }
  dc_.state.winding = winding;
  dc_.state.brush = selected;
}

void Core::GradientFill(const emf::EmrGradientFill& g) {
  const std::size_t indices = g.IndicesPerShape();
  if (!budget_.ChargePoints(g.vertexCount + g.shapeCount * indices)) return;
  const Affine t = ToDevice();
  if (!std::isfinite(t.m11 + t.m12 + t.m21 + t.m22 + t.dx + t.dy)) return;
  auto vertex = [&](std::uint32_t i) {
    const emf::EmrGradientFill::Vertex v = g.VertexAt(i);
    GradientVertex out{t.Map(v.at), {}};
    for (int c = 0; c < 3; ++c) out.rgb[c] = v.rgb[c] / 256.0;
    return out;
  };
  for (std::size_t s = 0; s < g.shapeCount && !budget_.Exhausted(); ++s) {
    std::array<std::uint32_t, 3> k{};
    for (std::size_t j = 0; j < indices; ++j) k[j] = g.Index(s, j);
    if (k[0] >= g.vertexCount || k[1] >= g.vertexCount || (indices == 3 && k[2] >= g.vertexCount))
      continue;
    if (indices == 3) {
      GradientTriangle(vertex(k[0]), vertex(k[1]), vertex(k[2]));
      continue;
    }
    // A rectangle between two corners mapped to the output, upright there whatever the
    // transform, as GDI fills it; its colours run across (H) or down (V). Two triangles with
    // the corners' colours give the same straight ramp.
    const GradientVertex a = vertex(k[0]), b = vertex(k[1]);
    const bool across = g.mode == gradient::kRectH;
    GradientVertex topLeft = a, topRight = across ? b : a, bottomLeft = across ? a : b,
                   bottomRight = b;
    topRight.at = {b.at.x, a.at.y};
    bottomLeft.at = {a.at.x, b.at.y};
    bottomRight.at = b.at;
    GradientTriangle(topLeft, topRight, bottomRight);
    GradientTriangle(topLeft, bottomRight, bottomLeft);
  }
}

void Core::GradientTriangle(const GradientVertex& a, const GradientVertex& b,
                            const GradientVertex& c) {
  const double area = (b.at.x - a.at.x) * (c.at.y - a.at.y) - (c.at.x - a.at.x) * (b.at.y - a.at.y);
  if (!(std::abs(area) > 1e-9)) return;
  const RectF box{std::min({a.at.x, b.at.x, c.at.x}), std::min({a.at.y, b.at.y, c.at.y}),
                  std::max({a.at.x, b.at.x, c.at.x}), std::max({a.at.y, b.at.y, c.at.y})};
  if (mode_ == Mode::Measure) {
    Path outline;
    outline.MoveTo(a.at);
    outline.LineTo(b.at);
    outline.LineTo(c.at);
    outline.Close();
    return DeviceFill(outline, SolidBrush(clBlack), false);
  }
  // Shading is the player's own work; the bands it makes are drawn as any bitmap is.
  const double pixels = CoveredPixels(box, outputRect_);
  if (!budget_.Charge(pixels * limits::kWorkPerShadedPixel) ||
      !ChargeDrawing(pixels * limits::kWorkPerImagePixel))
    return;
  // Whole pixels whose centres the triangle holds, inside the output.
  const PixelRect& o = outputRect_;
  const int x0 = ClampToInt(std::ceil(box.left - 0.5), o.left, o.right);
  const int x1 = ClampToInt(std::floor(box.right - 0.5) + 1, o.left, o.right);
  const int y0 = ClampToInt(std::ceil(box.top - 0.5), o.top, o.bottom);
  const int y1 = ClampToInt(std::floor(box.bottom - 0.5) + 1, o.top, o.bottom);
  if (x1 <= x0 || y1 <= y0) return;
  const int bandRows = std::max(1, kBandPixels / (x1 - x0));
  for (int top = y0; top < y1; top += bandRows) {
    const int rows = std::min(bandRows, y1 - top);
    Surface band(x1 - x0, rows, 0);
    for (int y = 0; y < rows; ++y) {
      Pixel* out = band.Row(y);
      const double py = top + y + 0.5;
      for (int x = x0; x < x1; ++x) {
        const double px = x + 0.5;
        // Barycentric weights of b and c; the edges belong to the triangle.
        const double wb =
            ((px - a.at.x) * (c.at.y - a.at.y) - (c.at.x - a.at.x) * (py - a.at.y)) / area;
        const double wc =
            ((b.at.x - a.at.x) * (py - a.at.y) - (px - a.at.x) * (b.at.y - a.at.y)) / area;
        const double wa = 1 - wb - wc;
        constexpr double kEdge = -1e-9;
        if (wa < kEdge || wb < kEdge || wc < kEdge) continue;
        int rgb[3];
        for (int ch = 0; ch < 3; ++ch)
          rgb[ch] = ClampToInt(wa * a.rgb[ch] + wb * b.rgb[ch] + wc * c.rgb[ch], 0, 255);
        out[x - x0] =
            MakePixel(static_cast<std::uint8_t>(rgb[0]), static_cast<std::uint8_t>(rgb[1]),
                      static_cast<std::uint8_t>(rgb[2]));
      }
    }
    if (!AffordsImage(band, Translate(x0, top), BlitOp::Blend())) return;
    device_.Image(band, Translate(x0, top), BlitOp::Blend(), 255);
  }
}

}  // namespace vcl::meta

namespace vcl::meta {

void Core::FloodFill(PointF logical, Pixel color, bool surface) {
  // Where a flood stops depends on pixels, which measuring does not draw.
  if (mode_ == Mode::Measure) return;
  const PointF d = ToDevice().Map(logical);
  if (!std::isfinite(d.x) || !std::isfinite(d.y)) return;
  const double fx = std::floor(d.x), fy = std::floor(d.y);
  PixelRect reach = outputRect_;
  if (dc_.state.clip) {
    const PixelRect box = dc_.state.clip->Bounds();
    reach = {std::max(reach.left, box.left), std::max(reach.top, box.top),
             std::min(reach.right, box.right), std::min(reach.bottom, box.bottom)};
  }
  // A start outside the output or the clip's box fills nothing, as GDI; the device finds
  // the rest of the clip.
  if (!(fx >= reach.left && fx < reach.right && fy >= reach.top && fy < reach.bottom)) return;
  // A device that counts its work is charged the spans the flood fills, after it fills them:
  // at most the output once over. Otherwise the flood may reach every pixel it could paint,
  // and that is charged before it is painted.
  const double done = device_.WorkDone();
  budget_.Settle(done);
  const double pixels =
      static_cast<double>(reach.right - reach.left) * static_cast<double>(reach.bottom - reach.top);
  if (done >= 0 ? budget_.Exhausted() : !budget_.Charge(pixels * limits::kWorkPerFloodPixel))
    return;
  // Each layer floods by its own pixels: the device splits in two.
  if (!budget_.HoldLayers()) return;
  device_.FloodFill(static_cast<int>(fx), static_cast<int>(fy), color, surface, MakeBrush());
  if (done >= 0) {
    // It read what it filled and the pixels beside it: more than the spans it reports.
    const double flooded = device_.WorkDone();
    budget_.Settle(flooded);
    budget_.Charge((flooded - done) * (limits::kFloodOverPlain - 1));
  }
}

}  // namespace vcl::meta
