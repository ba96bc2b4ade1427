// Pressing, dragging by timer, the hold after a double-click, mirroring and removal.
#include "mainwindow/Unit1.h"
#include "scene/ObjectLookup.h"

using vcl::Point;
using vcl::Rect;
using vcl::TMouseButton;

void TForm1::DefaultObjMouseDown(TObject* Sender, TMouseButton Button, TShiftState /*Shift*/, int X,
                                 int Y) {
  auto* pressed = dynamic_cast<vcl::TImage*>(Sender);
  if (!pressed) return;
  const int N = pressed->Tag();
  if (N < 1) return;  // the template and removed objects

  if (Button == TMouseButton::mbLeft) {
    DragNum = N;
    SpinEdit1->SetValue(N);
    GrabX = X;
    GrabY = Y;
    PerenosTimer->SetEnabled(true);
  } else if (Button == TMouseButton::mbRight) {
    vcl::TImage* obj = FindObj(N);
    if (!obj) return;
    const int W = obj->Width();
    const int H = obj->Height();
    FlipImg->SetPicture(obj->Picture());
    const vcl::TRect source = Rect(W, 0, 0, H);  // right to left: a mirrored copy
    const vcl::TRect dest = Rect(0, 0, W, H);
    vcl::TCanvas& objCanvas = obj->Canvas();
    vcl::TCanvas& flipCanvas = FlipImg->Canvas();
    flipCanvas.CopyRect(dest, objCanvas, source);
    obj->SetPicture(FlipImg->Picture());
  } else {
    pressed->SetTag(0);
    pressed->SetVisible(false);
  }
}

void TForm1::DefaultObjMouseUp(TObject* /*Sender*/, TMouseButton /*Button*/, TShiftState /*Shift*/,
                               int /*X*/, int /*Y*/) {
  DragNum = 0;
  PerenosTimer->SetEnabled(false);
}

void TForm1::PerenosTimerTimer(TObject* /*Sender*/) {
  if (DragNum <= 0 || WaitFlag) return;
  vcl::TImage* obj = FindObj(DragNum);
  if (!obj) return;
  // The panel's real screen origin, so the grab point stays under the pointer whatever
  // frame and caption the window manager gives the window.
  const vcl::TPoint P = vcl::Mouse->CursorPos();
  obj->SetLeft(P.X - Panel1->ClientToScreen(Point(0, 0)).X - GrabX);
  const vcl::TPoint P2 = vcl::Mouse->CursorPos();
  obj->SetTop(P2.Y - Panel1->ClientToScreen(Point(0, 0)).Y - GrabY);
}

void TForm1::WaitTimerTimer(TObject* /*Sender*/) {
  WaitTimer->SetEnabled(false);
  PerenosTimer->SetEnabled(false);
  DragNum = 0;
  WaitFlag = false;
}
