#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <string>

#include "vcl/controls/Backend.h"

class QWidget;

namespace vcl::qt {

// "Bitmaps (*.bmp)|*.bmp|All (*.*)|*.*" -> {"Bitmaps (*.bmp)", "All (*.*)"}. Qt filters by
// what the last brackets of an entry hold, so a description that does not end in exactly
// its patterns gets them appended; a trailing description without a pattern is dropped.
QStringList NameFiltersFromClassic(const std::string& filter);

// The preview of a picture file, drawn by our own loader into at most maxSize, or a null
// image when the file cannot be shown.
QImage PicturePreview(const QString& path, QSize maxSize);

// Object name of the preview label, for finding it in the dialog.
inline constexpr const char* kPreviewName = "picturePreview";

// The modal open-picture dialog: a non-native QFileDialog with a preview pane.
OpenDialogResult RunPictureDialog(QWidget* parent, const OpenDialogRequest& request);

}  // namespace vcl::qt
