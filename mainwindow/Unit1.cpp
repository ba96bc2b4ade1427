#include "mainwindow/Unit1.h"

TForm1* Form1 = nullptr;

int ObjCount = 0;
int DragNum = 0;
int GrabX = 0;
int GrabY = 0;
bool WaitFlag = false;

TForm1::TForm1(vcl::TComponent* Owner) : vcl::TForm(Owner) {
  // Each window starts a fresh run's state (several windows are made in one test process).
  ObjCount = 0;
  DragNum = 0;
  GrabX = 0;
  GrabY = 0;
  WaitFlag = false;
  LoadLayout();
}

TForm1::~TForm1() {
  if (Form1 == this) Form1 = nullptr;
}

void TForm1::FormShow(TObject* /*Sender*/) {
  ResultImg->SetWidth(320);
  ResultImg->SetHeight(190);
}
