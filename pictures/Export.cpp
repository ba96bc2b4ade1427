// "Сделать фон": the panel's top-left 320 x 190 pixels written as ready.bmp.
#include "mainwindow/Unit1.h"
#include "vcl/controls/SysUtils.h"

using vcl::Rect;

void TForm1::Button2Click(TObject* /*Sender*/) {
  const vcl::TRect source =
      Rect(Panel1->Left(), Panel1->Top(), Panel1->Left() + 320, Panel1->Top() + 190);
  const vcl::TRect dest = Rect(0, 0, 320, 190);
  ResultImg->Canvas().CopyRect(dest, Form1->Canvas(), source);
  ResultImg->Picture().SaveToFile(vcl::ExtractFilePath(vcl::Application->ExeName()) + "ready.bmp");
}
