/*
 * Checks that button controls on a form have matching native Qt buttons, and that native clicks
 * come back to the controls' handlers. Tests build controls first and then show the form, after
 * which they look up the native buttons by caption and compare geometry, visibility and focus
 * order. Clicks are recorded by caption in a shared list, so the list shows both which handler ran
 * and how often.
 */
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include "tests/qt/FormFixture.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/Panel.h"

namespace vcl::qt::test {
namespace {

class ButtonTest : public FormFixture {
 protected:
  TButton* AddButton(TWinControl* parent, const std::string& caption, int tabOrder, TRect bounds) {
    // The form is passed as the owner even when the button's parent is a panel, so no test deletes
    // the button itself.
    auto* button = new TButton(form_);
    button->SetParent(parent);
    button->SetCaption(caption);
    button->SetTabOrder(tabOrder);
    button->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
    // The caption is captured by value, so a button renamed later still records its first caption.
    button->SetOnClick([this, caption](TObject*) { clicks_.push_back(caption); });
    return button;
  }

  QPushButton* Native(const std::string& caption) {
    // The search matches the current text, so a renamed button is found only under its new
    // caption. If two captions are equal, the first match is returned.
    for (auto* b : WindowOf(*form_).findChildren<QPushButton*>())
      if (b->text() == QString::fromStdString(caption)) return b;
    return nullptr;
  }

  std::vector<std::string> clicks_;
};

TEST_F(ButtonTest, NativeButtonsFollowTheControls) {
  auto* panel = new TPanel(form_);
  panel->SetParent(form_);
  panel->SetBounds(128, 40, 321, 193);
  // The buttons are created in an order that differs from their tab order, so the focus check
  // cannot pass by following creation order.
  AddButton(form_, "Сделать фон", 2, Bounds(216, 272, 145, 25));
  AddButton(form_, "Создать", 1, Bounds(16, 40, 81, 25));
  AddButton(panel, "На панели", 3, Bounds(5, 6, 50, 20));
  TButton* hidden = AddButton(form_, "Скрытая", 4, Bounds(0, 0, 10, 10));
  hidden->SetVisible(false);
  form_->Show();

  // Expected geometry is in window coordinates, so a button on the panel adds the panel's
  // position: (5, 6) on a panel at (128, 40) becomes (133, 46).
  struct Case {
    std::string caption;
    QRect geometry;  // in the window's client area
    bool visible;
  } const cases[] = {
      {"Создать", QRect(16, 40, 81, 25), true},
      {"Сделать фон", QRect(216, 272, 145, 25), true},
      {"На панели", QRect(128 + 5, 40 + 6, 50, 20), true},
      {"Скрытая", QRect(0, 0, 10, 10), false},
  };
  for (const Case& c : cases) {
    QPushButton* b = Native(c.caption);
    ASSERT_NE(b, nullptr) << c.caption;
    EXPECT_EQ(b->geometry(), c.geometry) << c.caption;
    EXPECT_EQ(b->isVisible(), c.visible) << c.caption;
  }
  // Focus moves in TabOrder, not in creation order.
  EXPECT_EQ(Native("Создать")->nextInFocusChain(), Native("Сделать фон"));
  EXPECT_EQ(Native("Сделать фон")->nextInFocusChain(), Native("На панели"));

  // These changes come after Show, so they check that an existing native button follows its
  // control, not only that it starts out right.
  hidden->SetVisible(true);
  hidden->SetCaption("Видна");
  ASSERT_NE(Native("Видна"), nullptr);
  EXPECT_TRUE(Native("Видна")->isVisible());
}

TEST_F(ButtonTest, AClickOnTheWindowReachesOnClickOnce) {
  AddButton(form_, "Создать", 1, Bounds(16, 40, 81, 25));
  AddButton(form_, "Сделать фон", 2, Bounds(216, 272, 145, 25));
  form_->Show();
  QWindow* window = WindowOf(*form_).windowHandle();
  // A window that is not yet exposed may not handle input as a visible one would, so the click
  // waits for it.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

  // The event goes to the window and not to a button, so Qt has to find the target from the
  // position. Point (286, 284) is inside the second button, which covers x from 216 to 360 and y
  // from 272 to 296.
  QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(216 + 70, 272 + 12));
  // Comparing the whole list catches a second call as well as a call to the other button's
  // handler.
  EXPECT_EQ(clicks_, std::vector<std::string>{"Сделать фон"});
}

TEST_F(ButtonTest, AnErrorInTheHandlerGoesToTheErrorBox) {
  TButton* button = AddButton(form_, "Создать", 1, Bounds(16, 40, 81, 25));
  // This replaces the recording handler that AddButton installed.
  button->SetOnClick([](TObject*) { throw std::runtime_error("Stream read error"); });
  app_.SetTitle("VLMR QLE");
  form_->Show();
  std::string shown;
  // The callback is set up before the click, because the modal box holds up the click until it is
  // closed. If no box opens, shown stays empty and the check below fails.
  WhenModalOpens([&](QWidget& box) {
    shown = box.windowTitle().toStdString();
    box.close();
  });
  Native("Создать")->click();
  EXPECT_EQ(shown, "VLMR QLE");
}

}  // namespace
}  // namespace vcl::qt::test
