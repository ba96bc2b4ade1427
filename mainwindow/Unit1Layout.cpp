// The window's stored layout: one row per component, applied in order by LoadLayout.
#include <functional>
#include <string>
#include <type_traits>
#include <variant>

#include "mainwindow/Unit1.h"
#include "resources/StoredPictures.h"

namespace {

using vcl::TAlignment;
using vcl::TBevelCut;

// None marks a row that loads no picture. LoadStored tests only for TemplateFigure and takes every
// other value as the scene, so a new enumerator needs its own branch there.
enum class StoredPicture { None, TemplateFigure, DefaultScene };

// Which field of TForm1 a row fills; its type is the row's kind of control.
using ControlField =
    std::variant<vcl::TBevel * TForm1::*, vcl::TLabel * TForm1::*, vcl::TImage * TForm1::*,
                 vcl::TSpinEdit * TForm1::*, vcl::TButton * TForm1::*, vcl::TPanel * TForm1::*>;

// One record serves all six kinds of control. The ApplySettings overload for the row's kind reads
// just the fields that kind has, so a setting given to another kind, such as a caption on an
// image, has no effect.
struct Settings {
  const char* caption = "";
  TAlignment alignment = TAlignment::taLeftJustify;
  bool autoSize = false;
  bool transparent = false;
  bool stretch = false;
  bool center = false;
  bool proportional = false;
  // Read for the spin edit, buttons and panel only; their rows number them 0 to 3.
  int tabOrder = -1;
  TBevelCut bevelOuter = TBevelCut::bvRaised;
  StoredPicture picture = StoredPicture::None;
  int minValue = 0, maxValue = 0, value = 0;
};

using NotifyHandler = void (TForm1::*)(TObject*);
using MouseHandler = void (TForm1::*)(TObject*, TMouseButton, TShiftState, int, int);
using MoveHandler = void (TForm1::*)(TObject*, TShiftState, int, int);

// A null entry leaves that event unbound. The entries are plain member pointers, with no window
// attached until Bind joins them to one.
struct Events {
  NotifyHandler onClick = nullptr;
  NotifyHandler onDblClick = nullptr;
  MouseHandler onMouseDown = nullptr;
  MoveHandler onMouseMove = nullptr;
  MouseHandler onMouseUp = nullptr;
  // Bound in LoadLayout rather than BindEvents, and only for a spin edit.
  NotifyHandler onChange = nullptr;
};

// The pointer type held in field decides which class LoadLayout creates, so a row needs no
// separate kind tag.
struct ControlRow {
  ControlField field;
  const char* name;
  // Looked up when the row is applied, so the parent's own row must come earlier: Panel1 stands
  // before FON.
  vcl::TPanel* TForm1::*parent;  // nullptr: the window itself
  int left, top, width, height;
  bool shown;
  Settings settings;
  Events events;
};

struct TimerRow {
  vcl::TTimer* TForm1::*field;
  const char* name;
  int interval;
  NotifyHandler onTimer;
};

// Later rows draw above earlier ones on the same parent.
// clang-format off
const ControlRow kControls[] = {
  // field               name          parent          left  top width height shown
  //   settings, events
  {&TForm1::Bevel1,     "Bevel1",     nullptr,          120,  32,  337, 209, true,  {}, {}},
  {&TForm1::Label1,     "Label1",     nullptr,           16, 232,   82,  13, false,
   {.caption = "Номер объекта:"}, {}},
  {&TForm1::SeeNameObj, "SeeNameObj", nullptr,          128, 248,  321,  13, true,
   {.alignment = TAlignment::taCenter}, {}},
  {&TForm1::ShowObj,    "ShowObj",    nullptr,           16, 288,   81,  25, false,
   {.transparent = true, .stretch = true, .center = true, .proportional = true},
   {.onClick = &TForm1::ShowObjClick}},
  {&TForm1::DefaultObj, "DefaultObj", nullptr,          120, 256,   17,  46, false,
   {.autoSize = true, .transparent = true, .picture = StoredPicture::TemplateFigure},
   {.onDblClick = &TForm1::DefaultObjDblClick, .onMouseDown = &TForm1::DefaultObjMouseDown,
    .onMouseMove = &TForm1::DefaultObjMouseMove, .onMouseUp = &TForm1::DefaultObjMouseUp}},
  {&TForm1::ResultImg,  "ResultImg",  nullptr,          424, 280,   33,  25, false, {}, {}},
  {&TForm1::FlipImg,    "FlipImg",    nullptr,           16, 136,   41,  57, false,
   {.autoSize = true, .transparent = true}, {}},
  {&TForm1::SpinEdit1,  "SpinEdit1",  nullptr,           16, 256,   81,  22, false,
   {.tabOrder = 0, .minValue = 0, .maxValue = 0, .value = 0},
   {.onChange = &TForm1::SpinEdit1Change}},
  {&TForm1::Button1,    "Button1",    nullptr,           16,  40,   81,  25, true,
   {.caption = "Создать", .tabOrder = 1}, {.onClick = &TForm1::Button1Click}},
  {&TForm1::Button2,    "Button2",    nullptr,          216, 272,  145,  25, true,
   {.caption = "Сделать фон", .tabOrder = 2}, {.onClick = &TForm1::Button2Click}},
  {&TForm1::Panel1,     "Panel1",     nullptr,          128,  40,  321, 193, true,
   {.tabOrder = 3, .bevelOuter = TBevelCut::bvNone}, {}},
  {&TForm1::FON,        "FON",        &TForm1::Panel1,    0,   0,  321, 193, true,
   {.picture = StoredPicture::DefaultScene},
   {.onDblClick = &TForm1::FONDblClick, .onMouseMove = &TForm1::FONMouseMove}},
};
// clang-format on

const TimerRow kTimers[] = {
    {&TForm1::PerenosTimer, "PerenosTimer", 100, &TForm1::PerenosTimerTimer},
    {&TForm1::WaitTimer, "WaitTimer", 600, &TForm1::WaitTimerTimer},
};

constexpr const char* kLoadPicFilter = "Bitmaps (*.bmp)|*.bmp";

// Decodes the embedded .bmp bytes into the image. Callers must rule out None first, since it would
// load the scene.
void LoadStored(vcl::TImage& image, StoredPicture which) {
  image.Picture().SetBitmap(vcl::TBitmap::FromBmp(which == StoredPicture::TemplateFigure
                                                      ? resources::TemplateFigureBmp()
                                                      : resources::DefaultSceneBmp()));
}

// Settings that only some kinds of control have.
void ApplySettings(vcl::TBevel&, const Settings&) {}
void ApplySettings(vcl::TLabel& c, const Settings& s) {
  c.SetCaption(s.caption);
  c.SetAlignment(s.alignment);
}
// The picture goes in last, when the image already has its display settings.
void ApplySettings(vcl::TImage& c, const Settings& s) {
  c.SetStretch(s.stretch);
  c.SetCenter(s.center);
  c.SetProportional(s.proportional);
  c.SetTransparent(s.transparent);
  c.SetAutoSize(s.autoSize);
  if (s.picture != StoredPicture::None) LoadStored(c, s.picture);
}
// The limits are set before the value, so the value meets this row's range. No change handler is
// bound yet, so SetValue here cannot reach SpinEdit1Change.
void ApplySettings(vcl::TSpinEdit& c, const Settings& s) {
  c.SetTabOrder(s.tabOrder);
  c.SetMinValue(s.minValue);
  c.SetMaxValue(s.maxValue);
  c.SetValue(s.value);
}
void ApplySettings(vcl::TButton& c, const Settings& s) {
  c.SetTabOrder(s.tabOrder);
  c.SetCaption(s.caption);
}
void ApplySettings(vcl::TPanel& c, const Settings& s) {
  c.SetTabOrder(s.tabOrder);
  c.SetBevelOuter(s.bevelOuter);
  c.SetColor(vcl::clBtnFace);
  c.SetCaption(s.caption);
}

// Fixes the window as the handler's first argument and leaves the rest to the caller: a bound
// MouseHandler still takes sender, button, shift, x and y. The window is held as a bare pointer,
// so it must outlive the callback.
template <class Handler>
auto Bind(Handler handler, TForm1* form) {
  return std::bind_front(handler, form);
}

void BindEvents(vcl::TControl& c, const Events& e, TForm1* form) {
  if (e.onClick) c.SetOnClick(Bind(e.onClick, form));
  if (e.onDblClick) c.SetOnDblClick(Bind(e.onDblClick, form));
  if (e.onMouseDown) c.SetOnMouseDown(Bind(e.onMouseDown, form));
  if (e.onMouseMove) c.SetOnMouseMove(Bind(e.onMouseMove, form));
  if (e.onMouseUp) c.SetOnMouseUp(Bind(e.onMouseUp, form));
}

}  // namespace

// Must run once per window: a second call would create another set of controls and overwrite the
// fields that point to the first.
void TForm1::LoadLayout() {
  SetBounds(224, 200, 476, 314);  // outer position, client size
  SetCaption("Velmora: Quillet Edition. Tarnwick");
  SetColor(vcl::clBtnFace);
  // The window has no row in the table, so its one event is bound by hand.
  SetOnShow(std::bind_front(&TForm1::FormShow, this));

  for (const ControlRow& row : kControls) {
    // The lambda is compiled once for each pointer type in ControlField, and visit picks the
    // version matching the row.
    std::visit(
        [&](auto field) {
          using Control = std::remove_pointer_t<std::remove_reference_t<decltype(this->*field)>>;
          auto* c = new Control(this);
          // Stored at once because later rows may name this field as their parent. Until its row
          // is applied the field is still nullptr.
          this->*field = c;
          c->SetName(row.name);
          // The cast gives both branches a common type; TPanel* and TForm1* do not convert to each
          // other.
          c->SetParent(row.parent ? this->*row.parent : static_cast<vcl::TWinControl*>(this));
          c->SetBounds(row.left, row.top, row.width, row.height);
          c->SetVisible(row.shown);
          ApplySettings(*c, row.settings);
          // Events come after the settings, so applying a row's initial values cannot call the
          // window's handlers.
          BindEvents(*c, row.events, this);
          // The branch is discarded for the other five kinds, so they need no SetOnChange.
          if constexpr (std::is_same_v<Control, vcl::TSpinEdit>) {
            if (row.events.onChange) c->SetOnChange(Bind(row.events.onChange, this));
          }
        },
        row.field);
  }

  for (const TimerRow& row : kTimers) {
    auto* t = new vcl::TTimer(this);
    this->*row.field = t;
    t->SetName(row.name);
    // Timers stay off until a handler starts them, as ArmHold does with WaitTimer, so none can
    // tick before its interval and handler are set.
    t->SetEnabled(false);
    t->SetInterval(row.interval);
    t->SetOnTimer(Bind(row.onTimer, this));
  }

  // The dialog has no position, parent or events to store, so it is built here without a table
  // row. Its starting folder is set by the click handlers before each Execute.
  LoadPic = new vcl::TOpenPictureDialog(this);
  LoadPic->SetName("LoadPic");
  LoadPic->SetFilter(kLoadPicFilter);
}
