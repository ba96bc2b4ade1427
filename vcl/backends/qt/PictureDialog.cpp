#include "vcl/backends/qt/PictureDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFutureWatcher>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPixmap>
#include <QScreen>
#include <QTreeView>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cstddef>
#include <exception>
#include <iterator>
#include <memory>
#include <stop_token>
#include <utility>

#include "vcl/controls/OpenPictureDialog.h"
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

PicturePreview LoadPicturePreview(const QString& path, QSize maxSize,
                                  const MetafileDeviceFactory& metafiles, std::stop_token stop) {
  const std::string file = path.toStdString();
  if (path.isEmpty() || !FileExists(file)) return {};
  TPicture picture;
  try {
    picture.LoadFromFile(file, stop);
  } catch (const std::exception&) {
    return {};
  }
  if (stop.stop_requested()) return {};
  // Shrink to fit, never enlarge: a small figure is shown at its own size.
  const Surface surface =
      PreviewSurface(picture, 1.0, maxSize.width(), maxSize.height(), metafiles);
  if (surface.Empty()) return {};
  return {QImage(reinterpret_cast<const uchar*>(surface.Data().data()), surface.Width(),
                 surface.Height(), surface.Width() * 4, QImage::Format_ARGB32)
              .copy(),
          QSize(picture.Width(), picture.Height())};
}

QString PictureSizeText(const PicturePreview& preview) {
  if (preview.image.isNull()) return QStringLiteral("(нет)");
  return QStringLiteral("%1 × %2")
      .arg(preview.pictureSize.width())
      .arg(preview.pictureSize.height());
}

namespace {

// Qt writes file sizes and dates in the system's language, whatever the program's is: a
// machine set to English would show "4 bytes" and "15 Dec" among Russian texts.
class RussianFileDetails : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& index, int role) const override {
    auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || !files || (index.column() != kSize && index.column() != kDate))
      return QIdentityProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    if (index.column() == kDate)
      return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
    if (files->isDir(source)) return QString();
    return SizeText(files->size(source));
  }

 private:
  // Qt's units are Latin ("KiB") in every language.
  static QString SizeText(qint64 bytes) {
    static const char* const kUnits[] = {"КБ", "МБ", "ГБ", "ТБ"};
    if (bytes < 1024) return QStringLiteral("%1 байт").arg(bytes);
    double amount = double(bytes) / 1024;
    std::size_t unit = 0;
    for (; amount >= 1024 && unit + 1 < std::size(kUnits); ++unit) amount /= 1024;
    return QLocale().toString(amount, 'f', 2) + QLatin1Char(' ') + QString::fromUtf8(kUnits[unit]);
  }

  static constexpr int kSize = 1;  // QFileSystemModel's columns
  static constexpr int kDate = 3;
};

// The preview and the size line under it. Pictures are decoded on a worker thread: the
// largest one the loader accepts takes far longer to read than a dialog may stall. Only
// the latest choice is drawn; a decode overtaken by another choice or by the dialog's
// closing is told to stop.
class PreviewPane : public QWidget {
 public:
  PreviewPane(QWidget* parent, MetafileDeviceFactory metafiles)
      : QWidget(parent), metafiles_(std::move(metafiles)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    image_ = new QLabel(this);
    image_->setObjectName(QString::fromLatin1(kPreviewName));
    image_->setFixedSize(kPreviewSize);
    image_->setAlignment(Qt::AlignCenter);
    size_ = new QLabel(this);
    size_->setObjectName(QString::fromLatin1(kPreviewSizeName));
    size_->setAlignment(Qt::AlignHCenter);
    layout->addWidget(image_);
    layout->addWidget(size_);
    layout->addStretch();
  }

  ~PreviewPane() override { latest_->request_stop(); }

  void Show(const QString& path) {
    latest_->request_stop();
    latest_ = std::make_shared<std::stop_source>();
    if (path.isEmpty()) {
      Draw({});
      return;
    }
    image_->clear();  // the last picture must not pass for this one while it loads
    size_->clear();
    auto* watcher = new QFutureWatcher<PicturePreview>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, request = latest_] {
      if (!request->stop_requested()) Draw(watcher->result());
      watcher->deleteLater();
    });
    // The worker keeps its own copy of the factory: it may outlive the dialog.
    watcher->setFuture(QtConcurrent::run([request = latest_, path, metafiles = metafiles_] {
      if (request->stop_requested()) return PicturePreview{};
      return LoadPicturePreview(path, kPreviewSize, metafiles, request->get_token());
    }));
  }

 private:
  void Draw(const PicturePreview& preview) {
    if (preview.image.isNull())
      image_->clear();
    else
      image_->setPixmap(QPixmap::fromImage(preview.image));
    size_->setText(PictureSizeText(preview));
  }

  MetafileDeviceFactory metafiles_;
  QLabel* image_;
  QLabel* size_;
  // The latest choice's; shared with its worker, which may outlive the dialog.
  std::shared_ptr<std::stop_source> latest_ = std::make_shared<std::stop_source>();
};

// The size the dialog likes, cut to its owner's screen (a small screen at a high scale has
// fewer pixels than it likes): the window manager keeps a dialog on the screen only by
// moving it, so one larger than the screen hides its preview or its buttons.
QSize SizeOnScreen(const QWidget* parent) {
  const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
  if (!screen) return kDialogSize;
  // Room for the frame the window manager puts around the dialog, as around its owner.
  const QSize frame =
      parent && parent->isVisible() ? parent->frameGeometry().size() - parent->size() : QSize(0, 0);
  return kDialogSize.boundedTo(screen->availableGeometry().size() - frame);
}

}  // namespace

OpenDialogResult RunPictureDialog(QWidget* parent, const OpenDialogRequest& request,
                                  const MetafileDeviceFactory& metafiles) {
  QFileDialog dialog(parent);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // Typed names of files that do not exist come back too; the program checks them itself.
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  const QStringList filters = NameFiltersFromClassic(request.filter);
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  const DialogStart start = DialogStartOf(request);
  const QString folder = QString::fromUtf8(start.folder);
  if (!folder.isEmpty() && QFileInfo(folder).isDir()) dialog.setDirectory(folder);

  dialog.setProxyModel(new RussianFileDetails(&dialog));
  // Qt sizes the detail columns for English texts; the Russian ones are cut without this.
  if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView")))
    for (int column = 1; column < 4; ++column)
      details->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);

  auto* preview = new PreviewPane(&dialog, metafiles);
  if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
    grid->addWidget(preview, 0, grid->columnCount(), grid->rowCount(), 1);
  auto showPreview = [preview](const QString& path) { preview->Show(path); };
  QObject::connect(&dialog, &QFileDialog::currentChanged, preview, showPreview);
  // A typed name that matches a file shows it too (the list highlights it without telling).
  if (auto* nameEdit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
    QObject::connect(nameEdit, &QLineEdit::textChanged, preview,
                     [&dialog, showPreview](const QString& text) {
                       const QFileInfo typed(dialog.directory(), text);
                       if (typed.isFile()) showPreview(typed.absoluteFilePath());
                     });
  }

  const QString last = QString::fromUtf8(start.preselected);
  if (!last.isEmpty()) dialog.selectFile(last);
  // selectFile announces nothing, so the preselected picture is drawn here.
  showPreview(last.isEmpty() ? QString() : dialog.directory().absoluteFilePath(last));

  dialog.resize(SizeOnScreen(parent));
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return {};
  return {true, QFileInfo(chosen.first()).absoluteFilePath().toStdString()};
}

}  // namespace vcl::qt
