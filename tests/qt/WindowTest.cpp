#include <QTest>
#include <QTimer>
#include <QWindow>

#include "tests/qt/FormFixture.h"

namespace vcl::qt::test {
namespace {

using WindowTest = FormFixture;

TEST_F(WindowTest, TitleIsTheCaptionExactly) {
  const std::string captions[] = {
      "Velmora: Quillet Edition. Tarnwick", "Номер объекта: фон",
      "Draft [*] copy",  // Qt would otherwise read [*] as the modified marker and drop it
  };
  form_->Show();
  for (const std::string& caption : captions) {
    form_->SetCaption(caption);
    QWindow* window = WindowOf(*form_).windowHandle();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->title().toStdString(), caption);
  }
}

TEST_F(WindowTest, OpensAtTheRequestedPlaceWithAFixedClientSize) {
  form_->Show();
  ClientWidget& w = WindowOf(*form_);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));

  EXPECT_EQ(form_->ClientOrigin(), Point(224, 200));
  EXPECT_EQ(form_->Left(), 224);
  EXPECT_EQ(form_->Top(), 200);
  EXPECT_EQ(w.size(), QSize(476, 314));
  EXPECT_EQ(w.minimumSize(), w.maximumSize());
  const Qt::WindowFlags flags = w.windowFlags();
  EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));

  // A resize request from outside (a window manager's border drag) changes nothing.
  w.resize(600, 400);
  EXPECT_EQ(w.size(), QSize(476, 314));
}

TEST_F(WindowTest, ClosingTheWindowClosesTheFormAndEndsTheLoop) {
  bool closedByLibrary = false;
  QTimer::singleShot(0, [&] {
    ClientWidget& w = WindowOf(*form_);
    w.close();  // what the caption bar's close button does
    closedByLibrary = !form_->IsShown();
  });
  app_.Run();  // returns only once the form's close reached the backend's quit

  EXPECT_TRUE(closedByLibrary);
  EXPECT_FALSE(WindowOf(*form_).isVisible());
}

}  // namespace
}  // namespace vcl::qt::test
