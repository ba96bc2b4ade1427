// Replacing a figure's or the scene's picture from a file picked in the dialog.
#include "mainwindow/Unit1.h"
#include "scene/ObjectLookup.h"
#include "vcl/controls/SysUtils.h"

using vcl::ExtractFilePath;
using vcl::FileExists;

namespace {

std::string ProgramFolder() {
  return ExtractFilePath(vcl::Application->ExeName());
}

// Ends the hold's set-up once the dialog has closed: the hold lasts 600 ms from here.
void ArmHold(TForm1& form) {
  form.WaitTimer->SetEnabled(true);
  form.PerenosTimer->SetEnabled(false);
  DragNum = 0;
}

}  // namespace

void TForm1::ShowObjClick(TObject* /*Sender*/) {
  if (SpinEdit1->Value() <= 0) return;
  LoadPic->SetInitialDir(ProgramFolder() + "data");
  if (!LoadPic->Execute()) return;
  if (!FileExists(LoadPic->FileName())) return;
  ShowObj->Picture().LoadFromFile(LoadPic->FileName());
  if (vcl::TImage* obj = FindObj(SpinEdit1->Value()))
    obj->Picture().LoadFromFile(LoadPic->FileName());
}

void TForm1::DefaultObjDblClick(TObject* Sender) {
  const auto* obj = dynamic_cast<vcl::TComponent*>(Sender);
  if (!obj) return;
  SpinEdit1->SetValue(obj->Tag());
  WaitFlag = true;
  // A failed load must not leave the hold on for good: arm its end, then report.
  try {
    ShowObjClick(Form1);
  } catch (...) {
    ArmHold(*this);
    throw;
  }
  ArmHold(*this);
}

void TForm1::FONDblClick(TObject* /*Sender*/) {
  LoadPic->SetInitialDir(ProgramFolder() + "data" + vcl::PathDelim + "_fon_");
  if (!LoadPic->Execute()) return;
  if (!FileExists(LoadPic->FileName())) return;
  FON->Picture().LoadFromFile(LoadPic->FileName());
}
