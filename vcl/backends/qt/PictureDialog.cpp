#include "vcl/backends/qt/PictureDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTreeView>
#include <algorithm>
#include <exception>

#include "vcl/controls/SysUtils.h"
#include "vcl/graphics/Picture.h"

namespace vcl::qt {

namespace {

constexpr QSize kPreviewSize(160, 160);
constexpr QSize kDialogSize(920, 520);  // Qt's default cuts the file list's columns short

QString PatternList(const QString& patterns) {
  return patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' ')).trimmed();
}

}  // namespace

QStringList NameFiltersFromClassic(const std::string& filter) {
  const QStringList parts = QString::fromUtf8(filter).split(QLatin1Char('|'));
  QStringList result;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString description = parts[i].trimmed();
    const QString patterns = PatternList(parts[i + 1]);
    if (patterns.isEmpty()) continue;
    const QString shown = QLatin1Char('(') + patterns + QLatin1Char(')');
    if (description.isEmpty())
      result << shown;
    else if (description.endsWith(shown))
      result << description;
    else
      result << description + QLatin1Char(' ') + shown;
  }
  return result;
}

QImage PicturePreview(const QString& path, QSize maxSize) {
  const std::string file = path.toStdString();
  if (path.isEmpty() || !FileExists(file)) return {};
  TPicture picture;
  try {
    picture.LoadFromFile(file);
  } catch (const std::exception&) {
    return {};
  }
  const int w = picture.Width(), h = picture.Height();
  if (picture.Empty() || w <= 0 || h <= 0) return {};
  // Shrink to fit, never enlarge: a small figure is shown at its own size.
  const double scale = std::min({1.0, double(maxSize.width()) / w, double(maxSize.height()) / h});
  const int dw = std::max(1, static_cast<int>(w * scale));
  const int dh = std::max(1, static_cast<int>(h * scale));
  Surface surface(dw, dh, clWhite);
  const TRect all = Rect(0, 0, dw, dh);
  picture.Draw(surface, all, false, all);
  return QImage(reinterpret_cast<const uchar*>(surface.Data().data()), dw, dh, dw * 4,
                QImage::Format_ARGB32)
      .copy();
}

OpenDialogResult RunPictureDialog(QWidget* parent, const OpenDialogRequest& request) {
  QFileDialog dialog(parent);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // Typed names of files that do not exist come back too; the program checks them itself.
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  const QStringList filters = NameFiltersFromClassic(request.filter);
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  const QString initialDir = QString::fromUtf8(request.initialDir);
  if (!initialDir.isEmpty() && QFileInfo(initialDir).isDir()) dialog.setDirectory(initialDir);

  // Qt sizes the detail columns for English texts; the Russian ones are cut without this.
  if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView")))
    for (int column = 1; column < 4; ++column)
      details->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);

  auto* preview = new QLabel(&dialog);
  preview->setObjectName(QString::fromLatin1(kPreviewName));
  preview->setFixedSize(kPreviewSize);
  preview->setAlignment(Qt::AlignCenter);
  if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
    grid->addWidget(preview, 0, grid->columnCount(), grid->rowCount(), 1);
  auto showPreview = [preview](const QString& path) {
    const QImage image = PicturePreview(path, kPreviewSize);
    if (image.isNull())
      preview->setText(QStringLiteral("(нет)"));
    else
      preview->setPixmap(QPixmap::fromImage(image));
  };
  QObject::connect(&dialog, &QFileDialog::currentChanged, preview, showPreview);
  // A typed name that matches a file shows it too (the list highlights it without telling).
  if (auto* nameEdit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
    QObject::connect(nameEdit, &QLineEdit::textChanged, preview,
                     [&dialog, showPreview](const QString& text) {
                       const QFileInfo typed(dialog.directory(), text);
                       if (typed.isFile()) showPreview(typed.absoluteFilePath());
                     });
  }

  // The name chosen last time wins over the initial folder: the user returns to where
  // they were.
  const QString last = QString::fromUtf8(request.fileName);
  if (!last.isEmpty()) dialog.selectFile(last);
  // selectFile announces nothing, so the preselected picture is drawn here.
  showPreview(last.isEmpty() ? QString() : dialog.directory().absoluteFilePath(last));

  dialog.resize(kDialogSize);
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return {};
  return {true, QFileInfo(chosen.first()).absoluteFilePath().toStdString()};
}

}  // namespace vcl::qt
