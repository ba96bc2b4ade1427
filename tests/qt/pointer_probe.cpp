// A window with two images on a panel that prints every pointer event they receive, one
// line each, for the X11 test to drive with the real pointer. Geometry (client
// coordinates): panel at 20,20; image A at 10,10 and B at 100,10 in it, both 40 x 40.
#include <cstdio>
#include <string>

#include "vcl/backends/qt/QtBackend.h"
#include "vcl/controls/Application.h"
#include "vcl/controls/Form.h"
#include "vcl/controls/Image.h"
#include "vcl/controls/Panel.h"
#include "vcl/controls/Timer.h"

namespace {

using namespace vcl;

void Print(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

const char* ButtonName(TMouseButton b) {
  return b == TMouseButton::mbLeft ? "L" : b == TMouseButton::mbRight ? "R" : "M";
}

void Watch(TImage& image, const std::string& name) {
  auto button = [name](const char* what) {
    return [name, what](TObject*, TMouseButton b, TShiftState, int x, int y) {
      Print(name + " " + what + " " + ButtonName(b) + " " + std::to_string(x) + "," +
            std::to_string(y));
    };
  };
  image.SetOnMouseDown(button("down"));
  image.SetOnMouseUp(button("up"));
  image.SetOnMouseMove([name](TObject*, TShiftState, int x, int y) {
    Print(name + " move " + std::to_string(x) + "," + std::to_string(y));
  });
  image.SetOnClick([name](TObject*) { Print(name + " click"); });
}

}  // namespace

int main(int argc, char** argv) {
  vcl::qt::QtBackend backend(argc, argv);
  TApplication app(backend);
  TForm* form = nullptr;
  app.CreateForm(form);
  form->SetCaption("Pointer probe");
  form->SetBounds(100, 100, 300, 200);
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  panel->SetBounds(20, 20, 250, 120);
  for (auto [name, left] : {std::pair{"A", 10}, std::pair{"B", 100}}) {
    auto* image = new TImage(form);
    image->SetParent(panel);
    image->SetBounds(left, 10, 40, 40);
    Watch(*image, name);
  }
  // Says where the client area landed once the window is up.
  auto* ready = new TTimer(form);
  ready->SetInterval(200);
  ready->SetOnTimer([form, ready](TObject*) {
    ready->SetEnabled(false);
    const TPoint origin = form->ClientOrigin();
    Print("ready " + std::to_string(origin.X) + " " + std::to_string(origin.Y));
  });
  app.Run();
  return 0;
}
