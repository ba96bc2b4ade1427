#pragma once

#include <string>

#include "vcl/backends/win32/Win.h"
#include "vcl/controls/Backend.h"
#include "vcl/graphics/Surface.h"

namespace vcl::win32 {

// "Bitmaps (*.bmp)|*.bmp|All (*.*)|*.*" -> L"Bitmaps (*.bmp)\0*.bmp\0All (*.*)\0*.*\0\0",
// the double-NUL list GetOpenFileNameW reads; a trailing description without a pattern is
// dropped.
std::wstring FilterFromClassic(const std::string& filter);

// The preview of a picture file, drawn by our own loader (metafiles on metafiles' devices)
// at dpi (its pixels taken as 96 to the inch) and shrunk to fit maxWidth × maxHeight, or an
// empty surface when the file cannot be shown. pictureSize, when given, receives the
// picture's own size.
Surface PicturePreview(const std::wstring& path, int maxWidth, int maxHeight,
                       const MetafileDeviceFactory& metafiles, int dpi = 96,
                       TPoint* pictureSize = nullptr);

// The control IDs of the preview area and of the size line under it, for tests: outside
// the range the common dialogs' own controls use (0x400 .. 0x4FF), where 0x4A0 would be
// the places bar.
inline constexpr int kPreviewId = 0x700;
inline constexpr int kSizeLineId = 0x701;

// The modal open-picture dialog: GetOpenFileNameW with a preview beside the file list.
OpenDialogResult RunPictureDialog(HWND owner, const OpenDialogRequest& request,
                                  const MetafileDeviceFactory& metafiles);

}  // namespace vcl::win32
