#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "tests/qt/FormFixture.h"
#include "vcl/backends/qt/PictureDialog.h"

namespace vcl::qt::test {
namespace {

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

class DialogTest : public FormFixture {
 protected:
  DialogTest() {
    form_->Show();
    picture_ = dir_.filePath("pic.bmp");
    WriteFile(picture_, Bmp24(2, 2, {0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000}));
    WriteFile(dir_.filePath("bad.bmp"), {'X', 'Y', 0, 0});
  }

  OpenDialogRequest Request(const QString& fileName) const {
    return {"Bitmaps (*.bmp)|*.bmp", dir_.path().toStdString(), fileName.toStdString()};
  }

  QTemporaryDir dir_;
  QString picture_;
};

TEST_F(DialogTest, PreviewShowsThePreselectedPicture) {
  struct Case {
    QString fileName;
    bool picture;  // a drawn preview, else the neutral text
  } const cases[] = {
      {dir_.filePath("pic.bmp"), true},
      {dir_.filePath("bad.bmp"), false},
      {dir_.filePath("missing.bmp"), false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fileName.toStdString());
    QString directory, filter, text;
    QImage preview;
    WhenModalOpens([&](QWidget& modal) {
      auto* dialog = qobject_cast<QFileDialog*>(&modal);
      ASSERT_NE(dialog, nullptr);
      directory = dialog->directory().absolutePath();
      filter = dialog->selectedNameFilter();
      auto* label = dialog->findChild<QLabel*>(kPreviewName);
      ASSERT_NE(label, nullptr);
      preview = label->pixmap().toImage();
      text = label->text();
      dialog->reject();
    });
    const OpenDialogResult result = Backend().RunOpenPictureDialog(Request(c.fileName));
    EXPECT_FALSE(result.accepted);
    EXPECT_EQ(directory, QDir(dir_.path()).absolutePath());
    EXPECT_EQ(filter, "Bitmaps (*.bmp)");
    if (c.picture) {
      ASSERT_EQ(preview.size(), QSize(2, 2));
      EXPECT_EQ(preview.pixel(1, 1), 0xFFFF0000u);
    } else {
      EXPECT_TRUE(preview.isNull());
      EXPECT_EQ(text, "(нет)");
    }
  }
}

TEST_F(DialogTest, TypingTheNameOfAPictureShowsIt) {
  QImage preview;
  WhenModalOpens([&](QWidget& modal) {
    auto* edit = modal.findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(edit, nullptr);
    edit->setText("pic.bmp");
    preview = modal.findChild<QLabel*>(kPreviewName)->pixmap().toImage();
    qobject_cast<QDialog*>(&modal)->reject();
  });
  Backend().RunOpenPictureDialog(Request(""));
  ASSERT_EQ(preview.size(), QSize(2, 2));
  EXPECT_EQ(preview.pixel(0, 0), 0xFFFF0000u);
}

TEST_F(DialogTest, ATypedNameThatDoesNotExistIsReturned) {
  WhenModalOpens([](QWidget& modal) {
    auto* edit = modal.findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(edit, nullptr);
    edit->setText("typed.bmp");
    qobject_cast<QDialog*>(&modal)->accept();  // QFileDialog::accept, which reads the typed name
  });
  const OpenDialogResult result = Backend().RunOpenPictureDialog(Request(""));
  EXPECT_TRUE(result.accepted);
  EXPECT_EQ(result.fileName, dir_.filePath("typed.bmp").toStdString());
}

TEST_F(DialogTest, TimersTickWhileTheDialogIsOpen) {
  int ticks = 0;
  auto timer = Backend().CreateTimer([&] { ++ticks; });
  timer->Start(5);
  bool ticked = false;
  WhenModalOpens([&](QWidget& modal) {
    ticks = 0;
    ticked = QTest::qWaitFor([&] { return ticks >= 3; });
    qobject_cast<QFileDialog*>(&modal)->reject();
  });
  Backend().RunOpenPictureDialog(Request(picture_));
  EXPECT_TRUE(ticked);
}

TEST_F(DialogTest, ErrorBoxHasTheTitleAStopSignAndOneOk) {
  QString title, text, ok;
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
  Backend().ShowErrorBox("VLMR QLE", "Cannot open file /x/Ёж.bmp.");
  EXPECT_EQ(title, "VLMR QLE");
  EXPECT_EQ(text, "Cannot open file /x/Ёж.bmp.");
  EXPECT_EQ(icon, QMessageBox::Critical);
  EXPECT_EQ(buttons, 1);
  EXPECT_FALSE(ok.isEmpty());
  EXPECT_EQ(parent, &WindowOf(*form_));
}

}  // namespace
}  // namespace vcl::qt::test
