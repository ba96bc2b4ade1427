/*
 * Opens the Qt picture dialog and error box and checks what they show and return. The dialog calls
 * block until the box closes, so a test first gives WhenModalOpens a callback that inspects the
 * open box, copies what it finds into locals and closes it; the expectations on those locals come
 * after the call. The fixture supplies a shown form and a temporary folder of small bitmaps that
 * the requests point into. Previews are decoded apart from the dialog's loop, so callbacks that
 * read one go through WaitForPreview. The filter conversion and the preview loader are also tested
 * directly, without a dialog.
 */
#include <QAbstractItemView>
#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <stop_token>

#include "tests/qt/FormFixture.h"
#include "vcl/backends/qt/PictureDialog.h"

namespace vcl::qt::test {
namespace {

// The classic list alternates label and patterns, split at "|". A label that already ends in its
// own patterns stays as it is; otherwise the patterns are appended in brackets with ";" turned
// into a space, so "Pictures|*.bmp;*.ico" gives "Pictures (*.bmp *.ico)". A label that names fewer
// patterns than its entry still gets the full list, and a last label without patterns is dropped.
TEST(NameFilters, ClassicListsBecomeQtFilters) {
  struct Case {
    std::string classic;
    QStringList qt;
  } const cases[] = {
      {"Bitmaps (*.bmp)|*.bmp", {"Bitmaps (*.bmp)"}},
      {"Bitmaps (*.bmp)|*.bmp|All files (*.*)|*.*", {"Bitmaps (*.bmp)", "All files (*.*)"}},
      {"Pictures|*.bmp;*.ico", {"Pictures (*.bmp *.ico)"}},
      {"Bitmaps (*.bmp)|*.bmp;*.dib", {"Bitmaps (*.bmp) (*.bmp *.dib)"}},
      {"Bitmaps|*.bmp|Dangling", {"Bitmaps (*.bmp)"}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(NameFiltersFromClassic(c.classic), c.qt) << c.classic;
}

// The values carry no alpha byte, as they go into 24-bit files; previews read back as opaque
// 0xFFFF0000.
std::vector<std::uint32_t> Red(int width, int height) {
  return std::vector<std::uint32_t>(static_cast<std::size_t>(width * height), 0xFF0000);
}

// The base class has built the application and form, and the members below exist, before the
// constructor body runs, so it can show the form and write files at once. The temporary folder is
// deleted with the fixture.
class DialogTest : public FormFixture {
 protected:
  DialogTest() {
    form_->Show();
    picture_ = dir_.filePath("pic.bmp");
    WriteFile(picture_, Bmp24(2, 2, Red(2, 2)));
    // 40 x 60 fits the preview area unscaled, while the 320 x 80 picture below is twice as wide as
    // its 160 x 40 preview.
    WriteFile(dir_.filePath("tall.bmp"), Bmp24(40, 60, Red(40, 60)));
    WriteFile(dir_.filePath("wide.bmp"), Bmp24(320, 80, Red(320, 80)));
    // The wrong leading bytes make this a file that exists but cannot be decoded, unlike a name
    // that is missing.
    WriteFile(dir_.filePath("bad.bmp"), {'X', 'Y', 0, 0});
  }

  // The initial folder is the temporary one; fileName is a full path to preselect, or empty for
  // none.
  OpenDialogRequest Request(const QString& fileName) const {
    return {"Bitmaps (*.bmp)|*.bmp", dir_.path().toStdString(), fileName.toStdString()};
  }

  struct Preview {
    QImage image;
    QString sizeText;
  };
  // The preview once the dialog has drawn it (pictures decode off the dialog's loop).
  static Preview WaitForPreview(QWidget& dialog) {
    // The size label doubles as the finished signal: it is empty while loading, then holds the
    // size or "(нет)", so the wait also ends for a picture that fails to load. In that case the
    // returned image is null.
    auto* image = dialog.findChild<QLabel*>(kPreviewName);
    auto* size = dialog.findChild<QLabel*>(kPreviewSizeName);
    if (!image || !size) {
      ADD_FAILURE() << "no preview in the dialog";
      return {};
    }
    EXPECT_TRUE(QTest::qWaitFor([size] { return !size->text().isEmpty(); }));
    return {image->pixmap().toImage(), size->text()};
  }

  QTemporaryDir dir_;
  QString picture_;
};

TEST_F(DialogTest, PreviewShowsThePreselectedPictureAndItsSize) {
  struct Case {
    QString fileName;
    QSize preview;  // empty: no picture drawn
    QString sizeText;
  } const cases[] = {
      {dir_.filePath("pic.bmp"), {2, 2}, "2 × 2"},
      {dir_.filePath("tall.bmp"), {40, 60}, "40 × 60"},
      {dir_.filePath("wide.bmp"), {160, 40}, "320 × 80"},  // shrunk to fit, own size below
      {dir_.filePath("bad.bmp"), {}, "(нет)"},
      {dir_.filePath("missing.bmp"), {}, "(нет)"},
      {"", {}, "(нет)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fileName.toStdString());
    QString directory, filter;
    Preview preview;
    WhenModalOpens([&](QWidget& modal) {
      auto* dialog = qobject_cast<QFileDialog*>(&modal);
      // A failed ASSERT leaves just this callback, with the dialog still open; the fixture's
      // 30-second watchdog then reports the failure and calls Unstick.
      ASSERT_NE(dialog, nullptr);
      directory = dialog->directory().absolutePath();
      filter = dialog->selectedNameFilter();
      preview = WaitForPreview(*dialog);
      dialog->reject();
    });
    const OpenDialogResult result = Backend().RunOpenPictureDialog(Request(c.fileName));
    EXPECT_FALSE(result.accepted);
    // Both sides go through QDir::absolutePath, so a difference in spelling alone does not fail
    // the comparison.
    EXPECT_EQ(directory, QDir(dir_.path()).absolutePath());
    EXPECT_EQ(filter, "Bitmaps (*.bmp)");
    EXPECT_EQ(preview.sizeText, c.sizeText);
    if (c.preview.isEmpty()) {
      EXPECT_TRUE(preview.image.isNull());
    } else {
      // The size must hold before a pixel is read, since reading outside the image is invalid.
      // Pixel (1, 1) exists even in the smallest preview, 2 x 2.
      ASSERT_EQ(preview.image.size(), c.preview);
      EXPECT_EQ(preview.image.pixel(1, 1), 0xFFFF0000u);
    }
  }
}

// The folder handed over is the one shown; the full path chosen last is preselected only
// when it is in that folder, and decides the folder only when that folder is missing.
TEST_F(DialogTest, ShowsTheFolderHandedOverAndPreselectsOnlyWhatIsInIt) {
  ASSERT_TRUE(QDir(dir_.path()).mkdir("_fon_"));
  const QString scenes = dir_.filePath("_fon_");
  WriteFile(scenes + "/sky.bmp", Bmp24(4, 2, Red(4, 2)));
  struct Case {
    const char* what;
    // The first two columns are the request, the other three what the dialog should show. In the
    // last row the initial folder does not exist, so the folder of sky.bmp is shown and the file
    // is preselected there.
    QString initialDir, fileName, folder, nameBox, sizeText;
  } const cases[] = {
      {"a scene after a figure", scenes, dir_.filePath("tall.bmp"), scenes, "", "(нет)"},
      {"a figure after a scene", dir_.path(), scenes + "/sky.bmp", dir_.path(), "", "(нет)"},
      {"the last scene again", scenes, scenes + "/sky.bmp", scenes, "sky.bmp", "4 × 2"},
      {"a folder that is gone", dir_.filePath("gone"), scenes + "/sky.bmp", scenes, "sky.bmp",
       "4 × 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QString directory, nameBox;
    Preview preview;
    WhenModalOpens([&](QWidget& modal) {
      auto* dialog = qobject_cast<QFileDialog*>(&modal);
      ASSERT_NE(dialog, nullptr);
      directory = dialog->directory().absolutePath();
      // "fileNameEdit" is the object name Qt gives the name box in its own, non-native file
      // dialog.
      if (auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit")) nameBox = edit->text();
      preview = WaitForPreview(*dialog);
      dialog->reject();
    });
    Backend().RunOpenPictureDialog(
        {"Bitmaps (*.bmp)|*.bmp", c.initialDir.toStdString(), c.fileName.toStdString()});
    EXPECT_EQ(directory, QDir(c.folder).absolutePath());
    EXPECT_EQ(nameBox, c.nameBox);
    EXPECT_EQ(preview.sizeText, c.sizeText);
  }
}

// On a screen smaller than the dialog likes to be (a laptop at 150 % or a 1600 x 1200 one
// at 200 %), the whole dialog stays on the screen, its preview and buttons too.
TEST_F(DialogTest, FitsASmallScreen) {
  QScreen* small = nullptr;
  for (QScreen* screen : QGuiApplication::screens())
    if (screen->name() == "small") small = screen;
  // The platform running the tests has to offer a screen with this name; without it the test fails
  // here.
  ASSERT_NE(small, nullptr);
  const QRect area = small->availableGeometry();
  // The dialog is placed by its owner, so the test calls RunPictureDialog with a window of its own
  // on the small screen instead of going through the backend.
  QWidget owner;
  owner.setGeometry(area.x() + 20, area.y() + 20, 476, 314);
  owner.show();
  ASSERT_EQ(owner.screen(), small);
  QRect frame;
  WhenModalOpens([&](QWidget& modal) {
    // The frame geometry includes the window's title bar and borders, which must fit as well. If
    // the callback never ran, the rectangle would stay null and QRect::contains would return
    // false.
    frame = modal.frameGeometry();
    qobject_cast<QDialog*>(&modal)->reject();
  });
  RunPictureDialog(&owner, Request(""), Backend().MetafileDevices());
  EXPECT_TRUE(area.contains(frame)) << "dialog " << frame.x() << "," << frame.y() << " "
                                    << frame.width() << "x" << frame.height();
}

TEST_F(DialogTest, TypingTheNameOfAPictureShowsIt) {
  Preview preview;
  WhenModalOpens([&](QWidget& modal) {
    auto* edit = modal.findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(edit, nullptr);
    edit->setText("tall.bmp");
    // The wait ends at the first non-empty size text, so a "(нет)" left from the empty starting
    // name must be gone by now.
    preview = WaitForPreview(modal);
    qobject_cast<QDialog*>(&modal)->reject();
  });
  Backend().RunOpenPictureDialog(Request(""));
  EXPECT_EQ(preview.sizeText, "40 × 60");
  ASSERT_EQ(preview.image.size(), QSize(40, 60));
  EXPECT_EQ(preview.image.pixel(0, 0), 0xFFFF0000u);
}

TEST_F(DialogTest, ALaterChoiceWinsOverAnEarlierOneStillLoading) {
  Preview preview;
  WhenModalOpens([&](QWidget& modal) {
    auto* dialog = qobject_cast<QFileDialog*>(&modal);
    ASSERT_NE(dialog, nullptr);
    auto* edit = modal.findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(edit, nullptr);
    // The three names are set without returning to the event loop, so the earlier choices are
    // overtaken before a result can be shown. They cover a loadable picture, a broken one and the
    // one that must win.
    edit->setText("wide.bmp");
    edit->setText("bad.bmp");
    edit->setText("tall.bmp");
    preview = WaitForPreview(modal);
    QTest::qWait(100);  // room for an overtaken result to arrive late
    // The labels are read a second time, so a late result that overwrote the right preview would
    // fail the checks below.
    preview.image = modal.findChild<QLabel*>(kPreviewName)->pixmap().toImage();
    preview.sizeText = modal.findChild<QLabel*>(kPreviewSizeName)->text();
    dialog->reject();
  });
  Backend().RunOpenPictureDialog(Request(""));
  EXPECT_EQ(preview.sizeText, "40 × 60");
  EXPECT_EQ(preview.image.size(), QSize(40, 60));
}

// A preview the dialog no longer waits for (closed, or overtaken by another choice) is
// told to stop and draws nothing.
TEST_F(DialogTest, AStoppedPreviewDrawsNothing) {
  std::stop_source stop;
  // Loading once with the same token before the stop proves the picture is readable, so the null
  // image afterwards can only come from the stop request.
  EXPECT_FALSE(
      LoadPicturePreview(picture_, QSize(160, 160), Backend().MetafileDevices(), stop.get_token())
          .image.isNull());
  stop.request_stop();
  EXPECT_TRUE(
      LoadPicturePreview(picture_, QSize(160, 160), Backend().MetafileDevices(), stop.get_token())
          .image.isNull());
}

// Everything the dialog shows in words: labels, buttons, tips, menus, list headers and the
// file-type column. Names of files and folders, the program's own filter and the format's
// proper name in the file-type column are data.
QStringList ShownTexts(QFileDialog& dialog) {
  QStringList texts{dialog.windowTitle()};
  for (QWidget* w : dialog.findChildren<QWidget*>()) {
    // Tips and accessible names are gathered for every widget, hidden ones included, because
    // findChildren does not look at visibility.
    texts << w->toolTip() << w->whatsThis() << w->accessibleName();
    if (auto* label = qobject_cast<QLabel*>(w)) texts << label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(w)) texts << button->text();
    for (QAction* action : w->actions()) texts << action->text() << action->toolTip();
    if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
      QAbstractItemModel* model = view->model();
      if (!model) continue;
      for (int c = 0; c < model->columnCount(view->rootIndex()); ++c)
        texts << model->headerData(c, Qt::Horizontal).toString();
      // Rows start at column 1, since column 0 holds file and folder names; the headers above are
      // taken from column 0 on.
      for (int r = 0; r < model->rowCount(view->rootIndex()); ++r)
        for (int c = 1; c < model->columnCount(view->rootIndex()); ++c)
          texts << model->index(r, c, view->rootIndex()).data().toString();
    }
  }
  // This also reaches actions that belong to the dialog but were not added to a widget. Duplicates
  // do no harm, as the caller only searches the texts.
  for (QAction* action : dialog.findChildren<QAction*>()) texts << action->text();
  texts.removeAll(QString());
  return texts;
}

TEST_F(DialogTest, EveryTextItShowsIsRussian) {
  // A subfolder makes the type column show the word for a folder besides the one for files.
  QDir(dir_.path()).mkdir("folder");
  QStringList english;
  WhenModalOpens([&](QWidget& modal) {
    auto* dialog = qobject_cast<QFileDialog*>(&modal);
    ASSERT_NE(dialog, nullptr);
    WaitForPreview(modal);
    auto* list = dialog->findChild<QAbstractItemView*>("treeView");
    ASSERT_NE(list, nullptr);
    // The list fills in from a worker: wait for both entries and their types.
    EXPECT_TRUE(QTest::qWaitFor([list] {
      QAbstractItemModel* m = list->model();
      // Four .bmp files from the fixture plus the subfolder make five rows.
      if (m->rowCount(list->rootIndex()) < 5) return false;
      // Column 2 is the type column of Qt's file system model.
      for (int r = 0; r < m->rowCount(list->rootIndex()); ++r)
        if (m->index(r, 2, list->rootIndex()).data().toString().isEmpty()) return false;
      return true;
    }));
    // Matches what counts as data: the fixture's names and format words as whole words, patterns
    // such as *.bmp, and paths from a slash to the next space. "Bitmaps (*.bmp)" is reduced to "
    // ()" and passes. A new fixture file with a Latin name has to be added here.
    static const QRegularExpression data(
        R"(\b(bmp|BMP|Windows|Bitmaps|folder|pic|tall|wide|bad)\b|\*\.\w+|/[^\s]*)");
    // Two letters in a row are needed, so a single Latin letter passes.
    static const QRegularExpression latin("[A-Za-z]{2,}");
    for (QString text : ShownTexts(*dialog)) {
      const QString original = text;
      // The mnemonic mark goes first: left in, "O&K" would look like two single letters and slip
      // through.
      text.remove('&').remove(data);
      if (text.contains(latin)) english << original;
    }
    dialog->reject();
  });
  Backend().RunOpenPictureDialog(Request(dir_.filePath("pic.bmp")));
  EXPECT_TRUE(english.isEmpty()) << english.join(" | ").toStdString();
}

TEST_F(DialogTest, ATypedNameThatDoesNotExistIsReturned) {
  WhenModalOpens([](QWidget& modal) {
    auto* edit = modal.findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(edit, nullptr);
    edit->setText("typed.bmp");
    // accept is protected in QFileDialog, so it is called through QDialog, where it is public;
    // virtual dispatch still reaches the override.
    qobject_cast<QDialog*>(&modal)->accept();  // QFileDialog::accept, which reads the typed name
  });
  const OpenDialogResult result = Backend().RunOpenPictureDialog(Request(""));
  EXPECT_TRUE(result.accepted);
  // The bare typed name comes back as a full path in the dialog's folder, though no such file
  // exists.
  EXPECT_EQ(result.fileName, dir_.filePath("typed.bmp").toStdString());
}

TEST_F(DialogTest, TimersTickWhileTheDialogIsOpen) {
  int ticks = 0;
  auto timer = Backend().CreateTimer([&] { ++ticks; });
  timer->Start(5);
  bool ticked = false;
  WhenModalOpens([&](QWidget& modal) {
    // Ticks from before the dialog opened must not count; three new ones have to arrive while it
    // is open.
    ticks = 0;
    ticked = QTest::qWaitFor([&] { return ticks >= 3; });
    qobject_cast<QFileDialog*>(&modal)->reject();
  });
  Backend().RunOpenPictureDialog(Request(picture_));
  EXPECT_TRUE(ticked);
}

TEST_F(DialogTest, ErrorBoxHasTheTitleAStopSignAndOneOk) {
  QString title, text, ok;
  // These starting values differ from the expected ones, so a callback that never ran fails the
  // checks.
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  qsizetype buttons = 0;
  QWidget* parent = nullptr;
  WhenModalOpens([&](QWidget& modal) {
    auto* box = qobject_cast<QMessageBox*>(&modal);
    ASSERT_NE(box, nullptr);
    title = box->windowTitle();
    text = box->text();
    icon = box->icon();
    buttons = box->buttons().size();
    parent = box->parentWidget();
    if (auto* b = box->button(QMessageBox::Ok)) ok = b->text();
    box->accept();
  });
  // The Cyrillic letters in the path check that UTF-8 text reaches the box intact.
  Backend().ShowErrorBox("VLMR QLE", "Cannot open file /x/Ёж.bmp.");
  EXPECT_EQ(title, "VLMR QLE");
  EXPECT_EQ(text, "Cannot open file /x/Ёж.bmp.");
  EXPECT_EQ(icon, QMessageBox::Critical);
  EXPECT_EQ(buttons, 1);
  // The caption is only required to be non-empty, so its wording is left open.
  EXPECT_FALSE(ok.isEmpty());
  // Only the address is compared, and the form's window is still alive after the box has closed.
  EXPECT_EQ(parent, &WindowOf(*form_));
}

}  // namespace
}  // namespace vcl::qt::test
