/*
 * Tests the application object: the text of its error box, what happens when a handler throws, the
 * global pointers, the message loop and the choice of a dialog's owner. Most tests drive app_ and
 * form_ from the shared fixture and then read what backend_ recorded, either counters such as
 * quits and loops or a log whose order matters. Failures travel from a throwing handler through
 * Dispatch, RunHandler or HandleException to one box. One test runs without the fixture, to see
 * RunHandler with no application present.
 */
#include <stdexcept>

#include "Harness.h"
#include "vcl/controls/Image.h"
#include "vcl/graphics/Exceptions.h"

namespace controls_test {
namespace {

struct FullStopCase {
  const char* message;
  const char* shown;
};

class ErrorBoxText : public ::testing::TestWithParam<FullStopCase> {};

// The last byte decides. ')' (0x29) and '-' (0x2D) sort below '.' (0x2E) and get no stop, while
// '/' (0x2F) does. The final byte of a Cyrillic letter in UTF-8 is above 0x7F, so it has to be
// compared as unsigned to earn its stop. An empty message stays empty.
TEST_P(ErrorBoxText, AddsAFullStopOnlyAfterCharactersSortingAboveIt) {
  EXPECT_EQ(vcl::TApplication::ErrorBoxText(GetParam().message), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, ErrorBoxText,
    ::testing::Values(FullStopCase{"abc", "abc."}, FullStopCase{"abc.", "abc."},
                      FullStopCase{"ends with )", "ends with )"},  // ')' sorts before '.'
                      FullStopCase{"dash-", "dash-"}, FullStopCase{"slash/", "slash/."},
                      FullStopCase{"Cannot open file /home/u/x.bmp",
                                   "Cannot open file /home/u/x.bmp."},
                      FullStopCase{"Unknown picture file extension (.gif)",
                                   "Unknown picture file extension (.gif)"},
                      FullStopCase{"Ошибка", "Ошибка."}, FullStopCase{"", ""}));

class ApplicationTest : public AppTest {};

TEST_F(ApplicationTest, DispatchShowsAFailingHandlersMessageTitledWithTheAppTitle) {
  bool after = false;
  app_->Dispatch([] { throw vcl::EInvalidGraphic(vcl::msg::kInvalidBitmap); });
  // The second handler shows that an earlier failure does not keep later ones from running.
  app_->Dispatch([&] { after = true; });
  ASSERT_EQ(backend_.ErrorBoxes().size(), 1u);
  EXPECT_EQ(backend_.ErrorBoxes()[0].title, "Test App");
  EXPECT_EQ(backend_.ErrorBoxes()[0].message, "Bitmap image is not valid.");
  EXPECT_TRUE(after);
}

TEST_F(ApplicationTest, RunHandlerReportsAFailureAndTellsTheCallerItFailed) {
  EXPECT_TRUE(vcl::RunHandler([] {}));
  EXPECT_FALSE(vcl::RunHandler([] { throw std::runtime_error("boom"); }));
  // The whole log is compared, so the successful handler must have left no entry. The stop after
  // "boom" is the one the box adds.
  EXPECT_EQ(backend_.log, (std::vector<std::string>{"box boom."}));
}

// Uses plain TEST so that no fixture creates an application. With nobody to show a box, the
// exception reaches the caller.
TEST(RunHandlerWithoutApplication, RunsTheHandlerAndLetsItsExceptionThrough) {
  ASSERT_EQ(vcl::Application, nullptr);
  bool ran = false;
  EXPECT_TRUE(vcl::RunHandler([&] { ran = true; }));
  EXPECT_TRUE(ran);
  EXPECT_THROW(vcl::RunHandler([] { throw std::runtime_error("boom"); }), std::runtime_error);
}

TEST_F(ApplicationTest, CapturesOfEveryFormAreCancelledBeforeTheBox) {
  vcl::TForm* second = nullptr;
  app_->CreateForm(second);
  EXPECT_EQ(app_->MainForm(), form_);
  for (vcl::TForm* f : {form_, second}) {
    f->SetClientSize(50, 50);
    auto* img = new vcl::TImage(f);
    img->SetParent(f);
    img->SetBounds(0, 0, 10, 10);
    img->SetOnMouseUp([this](vcl::TObject*, vcl::TMouseButton b, vcl::TShiftState s, int x, int y) {
      backend_.log.push_back("up " + std::to_string(static_cast<int>(b)) + " " + std::to_string(x) +
                             "," + std::to_string(y) + (s == vcl::TShiftState{} ? "" : " shift"));
    });
    // A press with no release leaves the image holding its form's capture.
    f->DispatchPointer({vcl::PointerInput::Action::Press, vcl::TMouseButton::mbLeft, {2, 3}, {}});
  }
  app_->HandleException(std::runtime_error("boom"));
  // Both cancelled releases come before the box, at -1,-1 rather than the pressed 2,3 and with an
  // empty shift state. Button 0 is mbLeft.
  EXPECT_EQ(backend_.log, (std::vector<std::string>{"up 0 -1,-1", "up 0 -1,-1", "box boom."}));
  EXPECT_EQ(form_->CaptureControl(), nullptr);
  EXPECT_EQ(second->CaptureControl(), nullptr);
}

// The release handler throws while HandleException is already cancelling the capture for "first".
// A second box here would report a failure caused by the reporting itself, so the log must hold
// one entry.
TEST_F(ApplicationTest, FailureInTheCancelledReleaseIsNotReportedAgain) {
  form_->SetClientSize(50, 50);
  auto* img = new vcl::TImage(form_);
  img->SetParent(form_);
  img->SetOnMouseUp([](vcl::TObject*, vcl::TMouseButton, vcl::TShiftState, int, int) {
    throw std::runtime_error("nested");
  });
  form_->DispatchPointer({vcl::PointerInput::Action::Press, vcl::TMouseButton::mbLeft, {1, 1}, {}});
  app_->HandleException(std::runtime_error("first"));
  EXPECT_EQ(backend_.log, (std::vector<std::string>{"box first."}));
}

TEST_F(ApplicationTest, GlobalsLiveWithTheApplication) {
  EXPECT_EQ(vcl::Application, app_.get());
  ASSERT_NE(vcl::Mouse, nullptr);
  backend_.MoveTo({321, 123});
  EXPECT_EQ(vcl::Mouse->CursorPos(), (vcl::TPoint{321, 123}));
  backend_.SetExecutablePath("/usr/lib/prog/prog");
  EXPECT_EQ(app_->ExeName(), "/usr/lib/prog/prog");
  // Comes last, since the checks above read through app_ and the Mouse global that go away with
  // it.
  app_.reset();
  EXPECT_EQ(vcl::Application, nullptr);
  EXPECT_EQ(vcl::Mouse, nullptr);
}

TEST_F(ApplicationTest, RunShowsTheMainFormAndClosingItEndsTheLoop) {
  int shows = 0;
  form_->SetOnShow([&](vcl::TObject* sender) {
    EXPECT_EQ(sender, form_);
    ++shows;
  });
  // Run returns here with the form still shown and no quit counted, so the test closes the form
  // itself.
  app_->Run();
  EXPECT_TRUE(form_->IsShown());
  EXPECT_EQ(shows, 1);
  EXPECT_EQ(backend_.quits, 0);
  form_->Close();
  EXPECT_FALSE(form_->IsShown());
  EXPECT_EQ(backend_.quits, 1);
  form_->Show();
  EXPECT_EQ(shows, 2);
}

// Closing the main form inside OnShow requests a quit before the loop is entered, so loops stays
// 0. A request is spent by one Run: the second run loops, and a later Terminate holds back the
// third, leaving the count at 1.
TEST_F(ApplicationTest, AQuitBeforeTheLoopStartsEndsTheNextRunAtOnce) {
  bool closeOnShow = true;
  form_->SetOnShow([&](vcl::TObject*) {
    if (closeOnShow) form_->Close();
  });
  app_->Run();
  EXPECT_EQ(backend_.loops, 0);
  // The quit was used up: the next run loops.
  closeOnShow = false;
  app_->Run();
  EXPECT_EQ(backend_.loops, 1);
  // A quit after the loop ended waits for the next run too.
  app_->Terminate();
  app_->Run();
  EXPECT_EQ(backend_.loops, 1);
}

// Shown in reverse order of creation, so each Show brings in a better candidate: third is alone at
// first, second then wins as the earlier created, and the main form beats both.
TEST_F(ApplicationTest, DialogsBelongToTheMainFormElseTheFirstFormWithAWindow) {
  vcl::TForm* second = nullptr;
  vcl::TForm* third = nullptr;
  app_->CreateForm(second);
  app_->CreateForm(third);
  EXPECT_EQ(app_->DialogOwner(), nullptr);  // no window yet
  third->Show();
  EXPECT_EQ(app_->DialogOwner(), third);
  second->Show();
  EXPECT_EQ(app_->DialogOwner(), second);
  form_->Show();
  EXPECT_EQ(app_->DialogOwner(), form_);
}

TEST_F(ApplicationTest, ClosingAnotherFormKeepsTheLoop) {
  vcl::TForm* second = nullptr;
  app_->CreateForm(second);
  second->Show();
  second->Close();
  EXPECT_EQ(backend_.quits, 0);
}

}  // namespace
}  // namespace controls_test
