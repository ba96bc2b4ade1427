#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <stop_token>
#include <string>

#include "vcl/controls/Backend.h"

class QWidget;

namespace vcl::qt {

// "Bitmaps (*.bmp)|*.bmp|All (*.*)|*.*" -> {"Bitmaps (*.bmp)", "All (*.*)"}. Qt filters by
// what the last brackets of an entry hold, so a description that does not end in exactly
// its patterns gets them appended; a trailing description without a pattern is dropped.
QStringList NameFiltersFromClassic(const std::string& filter);

// A picture file as the dialog previews it: drawn by our own loader into at most the
// preview's size (metafiles on metafiles' devices), with the picture's own size; a null
// image when the file cannot be shown or stop was requested first.
struct PicturePreview {
  QImage image;
  QSize pictureSize;
};
PicturePreview LoadPicturePreview(const QString& path, QSize maxSize,
                                  const MetafileDeviceFactory& metafiles,
                                  std::stop_token stop = {});

// The line under the preview: "40 × 60", or "(нет)" when there is nothing to show.
QString PictureSizeText(const PicturePreview& preview);

// Object names of the preview and of the size line under it, for finding them in the dialog.
inline constexpr const char* kPreviewName = "picturePreview";
inline constexpr const char* kPreviewSizeName = "picturePreviewSize";

// The modal open-picture dialog: a non-native QFileDialog with a preview pane.
OpenDialogResult RunPictureDialog(QWidget* parent, const OpenDialogRequest& request,
                                  const MetafileDeviceFactory& metafiles);

}  // namespace vcl::qt
