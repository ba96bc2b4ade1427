#pragma once

#include "vcl/controls/Application.h"
#include "vcl/controls/Bevel.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/Form.h"
#include "vcl/controls/Image.h"
#include "vcl/controls/Label.h"
#include "vcl/controls/OpenPictureDialog.h"
#include "vcl/controls/Panel.h"
#include "vcl/controls/SpinEdit.h"
#include "vcl/controls/Timer.h"

using vcl::TMouseButton;
using vcl::TObject;
using vcl::TShiftState;

// The main window. Its controls and their settings come from the stored layout
// (Unit1Layout.cpp); every behaviour is one of the published handlers below.
class TForm1 : public vcl::TForm {
 public:
  explicit TForm1(vcl::TComponent* Owner);
  ~TForm1() override;

  // Controls, in declaration order; all owned by the window.
  vcl::TBevel* Bevel1 = nullptr;
  vcl::TSpinEdit* SpinEdit1 = nullptr;
  vcl::TLabel* Label1 = nullptr;
  vcl::TLabel* SeeNameObj = nullptr;
  vcl::TButton* Button1 = nullptr;
  vcl::TImage* ShowObj = nullptr;
  vcl::TButton* Button2 = nullptr;
  vcl::TPanel* Panel1 = nullptr;
  vcl::TImage* FON = nullptr;
  vcl::TImage* DefaultObj = nullptr;
  vcl::TTimer* PerenosTimer = nullptr;
  vcl::TOpenPictureDialog* LoadPic = nullptr;
  vcl::TTimer* WaitTimer = nullptr;
  vcl::TImage* ResultImg = nullptr;
  vcl::TImage* FlipImg = nullptr;

  // Published handlers, bound by the layout or, for scene objects, at creation.
  void Button1Click(TObject* Sender);
  void SpinEdit1Change(TObject* Sender);
  void DefaultObjMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void DefaultObjMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void PerenosTimerTimer(TObject* Sender);
  void ShowObjClick(TObject* Sender);
  void DefaultObjMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void FONMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void FONDblClick(TObject* Sender);
  void DefaultObjDblClick(TObject* Sender);
  void WaitTimerTimer(TObject* Sender);
  void Button2Click(TObject* Sender);
  void FormShow(TObject* Sender);

 private:
  void LoadLayout();  // builds the controls from the stored layout
};

extern TForm1* Form1;

// Unit-level state; all zero or false when the program starts.
extern int ObjCount;
extern int DragNum;
extern int GrabX;
extern int GrabY;
extern bool WaitFlag;
