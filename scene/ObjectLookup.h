#pragma once

#include "vcl/controls/Image.h"

// The scene object numbered n ("Obj" + n among the main window's components), or nullptr.
vcl::TImage* FindObj(int n);
