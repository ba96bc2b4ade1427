#include "vcl/backends/win32/WindowPeer.h"

#include <windowsx.h>

#include <algorithm>
#include <vector>

#include "vcl/backends/win32/Utf.h"
#include "vcl/backends/win32/Win32Backend.h"
#include "vcl/controls/Application.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/Form.h"

namespace vcl::win32 {

namespace {

constexpr WPARAM kButtonsMask = MK_LBUTTON | MK_RBUTTON | MK_MBUTTON;

TShiftState ShiftOf(WPARAM keys) {
  TShiftState shift;
  if (keys & MK_SHIFT) shift << TShiftFlag::ssShift;
  if (GetKeyState(VK_MENU) < 0) shift << TShiftFlag::ssAlt;
  if (keys & MK_CONTROL) shift << TShiftFlag::ssCtrl;
  if (keys & MK_LBUTTON) shift << TShiftFlag::ssLeft;
  if (keys & MK_RBUTTON) shift << TShiftFlag::ssRight;
  if (keys & MK_MBUTTON) shift << TShiftFlag::ssMiddle;
  return shift;
}

void Forward(WindowData& data, PointerInput::Action action, TMouseButton button, WPARAM wParam,
             LPARAM lParam) {
  const HWND hwnd = data.hwnd;
  // Moves and releases outside the window still arrive while any button is held, as the
  // library's capture rules expect; capture goes before the handler runs so that a modal
  // box the handler opens can take it away.
  if (action == PointerInput::Action::Press || action == PointerInput::Action::DoubleClick) {
    if (GetCapture() != hwnd) SetCapture(hwnd);
  }
  PointerInput input;
  input.action = action;
  input.button = button;
  input.pos =
      Point(ToLayout(GET_X_LPARAM(lParam), data.dpi), ToLayout(GET_Y_LPARAM(lParam), data.dpi));
  input.shift = ShiftOf(wParam);
  data.form.DispatchPointer(input);
  // A move with no button down also lets go: the last release may have gone to a modal
  // dialog's loop instead of here.
  if ((action == PointerInput::Action::Release || action == PointerInput::Action::Move) &&
      (wParam & kButtonsMask) == 0 && GetCapture() == hwnd) {
    data.releasingCapture = true;
    ReleaseCapture();
    data.releasingCapture = false;
  }
}

// Each device pixel takes the layout pixel that covers it.
void ScaleNearest(const Surface& from, Surface& to, const TRect& area, int dpi) {
  std::vector<int> columns(static_cast<std::size_t>(area.Width()));
  for (int x = area.Left; x < area.Right; ++x)
    columns[static_cast<std::size_t>(x - area.Left)] = std::min(ToLayout(x, dpi), from.Width() - 1);
  for (int y = area.Top; y < area.Bottom; ++y) {
    const Pixel* in = from.Row(std::min(ToLayout(y, dpi), from.Height() - 1));
    Pixel* out = to.Row(y) + area.Left;
    for (std::size_t i = 0; i < columns.size(); ++i) out[i] = in[columns[i]];
  }
}

// Nothing may leave a window procedure: a failure is shown once the paint is over.
void PaintClientSafely(WindowData& data, const TRect& dirty) {
  try {
    data.form.PaintClient(data.frame, dirty);
  } catch (const std::exception& e) {
    if (Application) Application->HandleExceptionLater(e);
  }
}

// Composes the dirty part in layout pixels and, at another DPI, scales it to the device
// with the text drawn afresh at the device's resolution. Returns what to hand to GDI.
const Surface& Compose(WindowData& data, const RECT& dirtyDevice, int w, int h) {
  const int dpi = data.dpi;
  const int lw = data.form.ClientWidth(), lh = data.form.ClientHeight();
  if (dpi == kLayoutDpi) {
    if (data.frame.Width() != w || data.frame.Height() != h)
      data.frame = Surface(w, h, Opaque(data.form.Color()));
    const TRect dirty =
        Rect(static_cast<int>(dirtyDevice.left), static_cast<int>(dirtyDevice.top),
             static_cast<int>(dirtyDevice.right), static_cast<int>(dirtyDevice.bottom))
            .Intersect(Bounds(0, 0, w, h));
    if (!dirty.Empty()) PaintClientSafely(data, dirty);
    return data.frame;
  }
  if (data.frame.Width() != lw || data.frame.Height() != lh)
    data.frame = Surface(lw, lh, Opaque(data.form.Color()));
  if (data.device.Width() != w || data.device.Height() != h)
    data.device = Surface(w, h, Opaque(data.form.Color()));
  const TRect dirty = Rect(std::max(0, ToLayout(dirtyDevice.left, dpi)),
                           std::max(0, ToLayout(dirtyDevice.top, dpi)),
                           std::min(lw, ToLayout(dirtyDevice.right - 1, dpi) + 1),
                           std::min(lh, ToLayout(dirtyDevice.bottom - 1, dpi) + 1));
  if (dirty.Right <= dirty.Left || dirty.Bottom <= dirty.Top) return data.device;
  PendingText& text = *data.pendingText;
  text.target = &data.frame;
  text.runs.clear();
  PaintClientSafely(data, dirty);
  text.target = nullptr;
  const TRect scaled = ToDevice(dirty, dpi);
  const TRect area = scaled.Intersect(Bounds(0, 0, w, h));
  ScaleNearest(data.frame, data.device, area, dpi);
  for (const PendingText::Run& run : text.runs) {
    const TRect clip = ToDevice(run.clip, dpi);
    DrawTextOn(data.device, ToDevice(run.box, dpi), run.text, run.alignment, run.color,
               clip.Intersect(area), data.font);
  }
  text.runs.clear();
  return data.device;
}

void Paint(WindowData& data) {
  PAINTSTRUCT ps;
  const HDC dc = BeginPaint(data.hwnd, &ps);
  RECT client;
  GetClientRect(data.hwnd, &client);
  const int w = client.right, h = client.bottom;
  if (w > 0 && h > 0) {
    const Surface& shown = Compose(data, ps.rcPaint, w, h);
    // 0xAARRGGBB words are a top-down 32-bit DIB's BGRA bytes: hand them over as they are.
    // The whole frame goes out; the update region clips it to what changed.
    const BITMAPINFO info = TopDownDib32(w, h);
    SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(w), static_cast<DWORD>(h), 0, 0, 0,
                      static_cast<UINT>(h), shown.Data().data(), &info, DIB_RGB_COLORS);
  }
  EndPaint(data.hwnd, &ps);
}

// The composed frame as it stands, for a child that draws its parent's background under
// itself (a themed button's rounded corners).
void PrintClient(WindowData& data, HDC dc) {
  const Surface& shown = data.dpi == kLayoutDpi ? data.frame : data.device;
  if (shown.Empty()) return;
  const BITMAPINFO info = TopDownDib32(shown.Width(), shown.Height());
  SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(shown.Width()), static_cast<DWORD>(shown.Height()),
                    0, 0, 0, static_cast<UINT>(shown.Height()), shown.Data().data(), &info,
                    DIB_RGB_COLORS);
}

LRESULT CALLBACK FormProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    auto* data = static_cast<WindowData*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    data->hwnd = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(data));
  }
  auto* data = reinterpret_cast<WindowData*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!data) return DefWindowProcW(hwnd, msg, wParam, lParam);

  using Action = PointerInput::Action;
  switch (msg) {
    case WM_PAINT:
      Paint(*data);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the paint covers every pixel
    case WM_PRINTCLIENT:
      PrintClient(*data, reinterpret_cast<HDC>(wParam));
      return 0;
    case WM_CTLCOLORBTN: {
      // Classic push buttons fill around their edges with this: the form's face.
      const auto dc = reinterpret_cast<HDC>(wParam);
      const Pixel face = data->form.ResolveColor(data->form.Color());
      SetDCBrushColor(dc, RGB(PixelR(face), PixelG(face), PixelB(face)));
      return reinterpret_cast<LRESULT>(GetStockObject(DC_BRUSH));
    }
    case WM_SYSCOLORCHANGE:
      InvalidateRect(hwnd, nullptr, FALSE);  // the face may follow the system's
      break;
    case WM_MOUSEMOVE:
      Forward(*data, Action::Move, TMouseButton::mbLeft, wParam, lParam);
      return 0;
    case WM_LBUTTONDOWN:
      Forward(*data, Action::Press, TMouseButton::mbLeft, wParam, lParam);
      return 0;
    case WM_RBUTTONDOWN:
      Forward(*data, Action::Press, TMouseButton::mbRight, wParam, lParam);
      return 0;
    case WM_MBUTTONDOWN:
      Forward(*data, Action::Press, TMouseButton::mbMiddle, wParam, lParam);
      return 0;
    case WM_LBUTTONUP:
      Forward(*data, Action::Release, TMouseButton::mbLeft, wParam, lParam);
      return 0;
    case WM_RBUTTONUP:
      Forward(*data, Action::Release, TMouseButton::mbRight, wParam, lParam);
      return 0;
    case WM_MBUTTONUP:
      Forward(*data, Action::Release, TMouseButton::mbMiddle, wParam, lParam);
      return 0;
    case WM_LBUTTONDBLCLK:
      Forward(*data, Action::DoubleClick, TMouseButton::mbLeft, wParam, lParam);
      return 0;
    case WM_RBUTTONDBLCLK:
      Forward(*data, Action::DoubleClick, TMouseButton::mbRight, wParam, lParam);
      return 0;
    case WM_MBUTTONDBLCLK:
      Forward(*data, Action::DoubleClick, TMouseButton::mbMiddle, wParam, lParam);
      return 0;
    case WM_COMMAND:
      if (HIWORD(wParam) == BN_CLICKED && lParam) {
        const auto from = reinterpret_cast<HWND>(lParam);
        for (const auto& b : data->buttons) {
          if (b.hwnd != from) continue;
          TButton* button = b.button;
          RunHandler([button] { button->Click(); });
          return 0;
        }
      }
      break;
    case WM_CANCELMODE:
      // The system ends modes (Alt+Tab, a window coming up): so ends the capture.
      if (GetCapture() == hwnd) ReleaseCapture();
      break;
    case WM_CAPTURECHANGED:
      // Taken from outside while the library holds a capture: end it as before an error
      // box, so that a drag does not go on with no button known to be down.
      if (!data->releasingCapture && reinterpret_cast<HWND>(lParam) != hwnd) {
        TForm* form = &data->form;
        form->CancelCapture();
      }
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        const HWND focus = GetFocus();
        if (focus && IsChild(hwnd, focus)) data->savedFocus = focus;
        return 0;
      }
      if (!IsIconic(hwnd)) data->RestoreFocus();
      return 0;
    case WM_DPICHANGED: {
      const auto* suggested = reinterpret_cast<const RECT*>(lParam);
      data->SetDpi(HIWORD(wParam));
      SetWindowPos(hwnd, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    }
    case WM_SYSCOMMAND:
      // The form has no taskbar button to come back from: minimising it minimises the
      // application's window, which hides the form and brings it back on restore.
      if ((wParam & 0xFFF0) == SC_MINIMIZE)
        if (const HWND owner = GetWindow(hwnd, GW_OWNER)) {
          ShowWindow(owner, SW_MINIMIZE);
          return 0;
        }
      break;
    case WM_CLOSE: {
      // The form decides: closing the main form ends the application's loop.
      TForm* form = &data->form;
      RunHandler([form] { form->Close(); });
      return 0;
    }
    case WM_NCDESTROY:
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      data->hwnd = nullptr;
      break;
    default:
      break;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

HICON LoadAppIcon(HINSTANCE instance, int side) {
  // Shared: the system keeps one copy for the process, and none is ever destroyed.
  if (const auto icon = static_cast<HICON>(
          LoadImageW(instance, MAKEINTRESOURCEW(kAppIconId), IMAGE_ICON, side, side, LR_SHARED)))
    return icon;
  return static_cast<HICON>(LoadImageW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION),
                                       IMAGE_ICON, side, side, LR_SHARED));
}

bool RegisterFormClass(HINSTANCE instance) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = FormProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.hIcon = LoadAppIcon(instance, GetSystemMetrics(SM_CXICON));
  wc.hIconSm = LoadAppIcon(instance, GetSystemMetrics(SM_CXSMICON));
  wc.lpszClassName = kFormClass;
  return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

WindowData::~WindowData() {
  if (font) DeleteObject(font);
}

void WindowData::PlaceButton(const NativeButton& b) const {
  const TPoint at = b.button->OffsetInForm();
  const TRect r = ToDevice(Bounds(at.X, at.Y, b.button->Width(), b.button->Height()), dpi);
  SetWindowPos(b.hwnd, nullptr, r.Left, r.Top, r.Width(), r.Height(),
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void WindowData::SetDpi(int newDpi) {
  dpi = newDpi > 0 ? newDpi : kLayoutDpi;
  LOGFONTW scaled = baseFont;
  // Rounded towards zero: a font half a pixel taller than the scaled layout would lose its
  // bottom row in a label of the scaled height.
  scaled.lfHeight = baseFont.lfHeight * dpi / kLayoutDpi;
  const HFONT old = font;
  font = CreateFontIndirectW(&scaled);
  for (const auto& b : buttons) {
    SendMessageW(b.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    PlaceButton(b);
  }
  if (old) DeleteObject(old);
  frame = Surface();
  device = Surface();
}

TPoint WindowData::OuterTopLeft() const {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return Point(ToLayout(r.left, dpi), ToLayout(r.top, dpi));
}

TPoint WindowData::ScreenToLayout(POINT p) const {
  RECT r{};
  GetWindowRect(hwnd, &r);
  POINT origin{0, 0};
  ClientToScreen(hwnd, &origin);
  // The client origin counts from the outer corner, and the rest from the client origin,
  // so that screen positions and the pointer's client positions agree to the pixel.
  const TPoint outer = OuterTopLeft();
  return Point(outer.X + ToLayout(origin.x - r.left, dpi) + ToLayout(p.x - origin.x, dpi),
               outer.Y + ToLayout(origin.y - r.top, dpi) + ToLayout(p.y - origin.y, dpi));
}

void WindowData::RestoreFocus() {
  HWND target = savedFocus && IsWindow(savedFocus) && IsChild(hwnd, savedFocus) &&
                        IsWindowVisible(savedFocus) && IsWindowEnabled(savedFocus)
                    ? savedFocus
                    : GetNextDlgTabItem(hwnd, nullptr, FALSE);
  if (target) SetFocus(target);
}

void WindowData::ReorderTabs() {
  std::vector<NativeButton> order = buttons;
  TWinControl::SortByTabOrder(
      order, [](const NativeButton& b) -> auto& { return *b.button; });
  HWND after = HWND_TOP;
  for (const auto& b : order) {
    SetWindowPos(b.hwnd, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    after = b.hwnd;
  }
}

WindowPeer::WindowPeer(TForm& form, HINSTANCE instance, const LOGFONTW& layoutFont,
                       std::shared_ptr<PendingText> pendingText, HWND owner)
    : data_(std::make_shared<WindowData>(form, layoutFont, std::move(pendingText))) {
  // Owned by the application's window, which stands for the program on the taskbar.
  if (!CreateWindowExW(kFormExStyle, kFormClass, L"", kFormStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                       CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, instance, data_.get()))
    ThrowLastError("Cannot create the window");
  data_->SetDpi(WindowDpi(data_->hwnd));
}

WindowPeer::~WindowPeer() {
  if (data_->hwnd) DestroyWindow(data_->hwnd);
}

void WindowPeer::SetCaption(const std::string& caption) {
  SetWindowTextW(data_->hwnd, Widen(caption).c_str());
}

void WindowPeer::SetGeometry(TPoint outerTopLeft, int clientWidth, int clientHeight) {
  const int dpi = data_->dpi;
  const RECT r = OuterRect(ToDevice(clientWidth, dpi), ToDevice(clientHeight, dpi), kFormStyle,
                           kFormExStyle, dpi);
  SetWindowPos(data_->hwnd, nullptr, ToDevice(outerTopLeft.X, dpi), ToDevice(outerTopLeft.Y, dpi),
               r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

TPoint WindowPeer::OuterTopLeft() const {
  return data_->OuterTopLeft();
}

TPoint WindowPeer::ClientOrigin() const {
  POINT p{0, 0};
  ClientToScreen(data_->hwnd, &p);
  return data_->ScreenToLayout(p);
}

void WindowPeer::Show() {
  ShowWindow(data_->hwnd, SW_SHOW);
  // The keyboard starts on the first control in tab order, as in a dialog.
  if (GetActiveWindow() == data_->hwnd) data_->RestoreFocus();
}

void WindowPeer::Hide() {
  ShowWindow(data_->hwnd, SW_HIDE);
}

void WindowPeer::Invalidate(const TRect& clientRect) {
  // Windows merges the rectangles into one update region and paints it once.
  const TRect d = ToDevice(clientRect, data_->dpi);
  const RECT r{d.Left, d.Top, d.Right, d.Bottom};
  InvalidateRect(data_->hwnd, &r, FALSE);
}

}  // namespace vcl::win32
