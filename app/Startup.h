#pragma once

#include "vcl/controls/Application.h"

// The start-up sequence up to, not including, the event loop: initialise, title, main form.
void StartUp(vcl::TApplication& app);

// The whole run: start-up, then the event loop until the main window closes.
int RunProgram(vcl::TApplication& app);
