/*
 * Finds scene objects by their component name on the main form.
 */
#include "scene/ObjectLookup.h"

#include "mainwindow/Unit1.h"
#include "vcl/controls/SysUtils.h"

vcl::TImage* FindObj(int n) {
  return dynamic_cast<vcl::TImage*>(Form1->FindComponent("Obj" + vcl::IntToStr(n)));
}
