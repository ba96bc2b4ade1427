#include "app/Startup.h"

#include "mainwindow/Unit1.h"

void StartUp(vcl::TApplication& app) {
  app.Initialize();
  app.SetTitle("VLMR QLE");
  app.CreateForm(Form1);
}

int RunProgram(vcl::TApplication& app) {
  StartUp(app);
  app.Run();
  return 0;
}
