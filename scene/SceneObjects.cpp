// Creating scene objects, the selection and the hover text.
#include <functional>

#include "mainwindow/Unit1.h"
#include "scene/ObjectLookup.h"
#include "vcl/controls/SysUtils.h"

using vcl::IntToStr;

// ObjCount goes up before it is used, so the first object added to an empty scene is Obj1 with Tag
// 1. Name and Tag must carry the same number: the mouse handlers read the Tag and pass it to
// FindObj, which looks up the name.
void TForm1::Button1Click(TObject* /*Sender*/) {
  ++ObjCount;
  const int N = ObjCount;

  auto* obj = new vcl::TImage(this);
  obj->SetName("Obj" + IntToStr(N));
  obj->SetTag(N);
  obj->SetParent(Panel1);
  obj->SetLeft(80);
  obj->SetTop(120);
  obj->SetTransparent(true);
  obj->SetPicture(DefaultObj->Picture());
  obj->SetOnMouseDown(std::bind_front(&TForm1::DefaultObjMouseDown, Form1));
  obj->SetOnMouseUp(std::bind_front(&TForm1::DefaultObjMouseUp, Form1));
  obj->SetOnMouseMove(std::bind_front(&TForm1::DefaultObjMouseMove, Form1));
  obj->SetOnDblClick(std::bind_front(&TForm1::DefaultObjDblClick, Form1));
  obj->SetAutoSize(true);

  // The maximum is raised first, so that N is already within range when it is selected.
  SpinEdit1->SetMaxValue(N);
  SpinEdit1->SetValue(N);
}

// A number above ObjCount, or one FindObj cannot resolve, leaves the preview unchanged.
void TForm1::SpinEdit1Change(TObject* /*Sender*/) {
  const int v = SpinEdit1->Value();
  if (v <= 0) {
    ShowObj->Picture().Clear();
  } else if (v <= ObjCount) {
    if (vcl::TImage* obj = FindObj(v)) ShowObj->SetPicture(obj->Picture());
  }
}

void TForm1::DefaultObjMouseMove(TObject* Sender, TShiftState /*Shift*/, int /*X*/, int /*Y*/) {
  const auto* obj = dynamic_cast<vcl::TComponent*>(Sender);
  if (!obj) return;
  SeeNameObj->SetCaption("Объект " + IntToStr(obj->Tag()));
}

void TForm1::FONMouseMove(TObject* /*Sender*/, TShiftState /*Shift*/, int /*X*/, int /*Y*/) {
  SeeNameObj->SetCaption("");
}
