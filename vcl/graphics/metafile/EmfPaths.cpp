#include "vcl/graphics/metafile/EmfFields.h"
#include "vcl/graphics/metafile/Player.h"
#include "vcl/graphics/metafile/Records.h"

// EMF path records: shapes drawn between BeginPath and EndPath are collected (in output
// pixels, as GDI keeps paths in device space) until a record fills, strokes or clips by them.
namespace vcl::meta {

using namespace emf;

bool Player::EmfPaths(Bytes r, std::uint32_t type) {
  switch (type) {
    case emr::kBeginPath:
      recording_ = true;
      path_ = Path{};
      return true;
    case emr::kEndPath:
      recording_ = false;
      return true;
    case emr::kCloseFigure:
      if (recording_) path_.Close();
      return true;
    case emr::kFillPath:
    case emr::kStrokeAndFillPath:
    case emr::kStrokePath:
      recording_ = false;
      if (type != emr::kStrokePath) FillDevice(path_);
      if (type != emr::kFillPath) StrokeDevice(path_);
      path_ = Path{};
      return true;
    case emr::kSelectClipPath: {
      recording_ = false;
      // RGN_AND, RGN_OR, RGN_XOR (taken as AND), RGN_DIFF, RGN_COPY
      const std::uint32_t mode = r.U32(kEmfParams);
      if (mode == 5) AddClip({ClipStep::Kind::Reset, {}});
      const auto kind = mode == 2   ? ClipStep::Kind::Unite
                        : mode == 4 ? ClipStep::Kind::Exclude
                                    : ClipStep::Kind::Intersect;
      AddClip({kind, std::move(path_)});
      path_ = Path{};
      return true;
    }
    case emr::kAbortPath:
      recording_ = false;
      path_ = Path{};
      return true;
    default:
      return false;
  }
}

}  // namespace vcl::meta
