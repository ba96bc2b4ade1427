#include "vcl/backends/win32/WindowPeer.h"

#include <windowsx.h>

#include <algorithm>

#include "vcl/backends/win32/Utf.h"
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
  input.pos = Point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
  input.shift = ShiftOf(wParam);
  data.form.DispatchPointer(input);
  if (action == PointerInput::Action::Release && (wParam & kButtonsMask) == 0 &&
      GetCapture() == hwnd)
    ReleaseCapture();
}

void Paint(WindowData& data) {
  PAINTSTRUCT ps;
  const HDC dc = BeginPaint(data.hwnd, &ps);
  RECT client;
  GetClientRect(data.hwnd, &client);
  const int w = client.right, h = client.bottom;
  if (w > 0 && h > 0) {
    if (data.frame.Width() != w || data.frame.Height() != h)
      data.frame = Surface(w, h, Opaque(data.form.Color()));
    const TRect dirty =
        Rect(std::max(0L, ps.rcPaint.left), std::max(0L, ps.rcPaint.top),
             std::min<LONG>(w, ps.rcPaint.right), std::min<LONG>(h, ps.rcPaint.bottom));
    if (dirty.Right > dirty.Left && dirty.Bottom > dirty.Top) {
      // Nothing may leave a window procedure: a failure is shown once the paint is over.
      try {
        data.form.PaintClient(data.frame, dirty);
      } catch (const std::exception& e) {
        if (Application) Application->HandleExceptionLater(e);
      }
      // 0xAARRGGBB words are a top-down 32-bit DIB's BGRA bytes: hand them over as they are.
      // The whole frame goes out; the update region clips it to what changed.
      const BITMAPINFO info = TopDownDib32(w, h);
      SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(w), static_cast<DWORD>(h), 0, 0, 0,
                        static_cast<UINT>(h), data.frame.Data().data(), &info, DIB_RGB_COLORS);
    }
  }
  EndPaint(data.hwnd, &ps);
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

bool RegisterFormClass(HINSTANCE instance) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = FormProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.hIcon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
  wc.lpszClassName = kFormClass;
  return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

void WindowData::ReorderTabs() {
  std::vector<NativeButton> order = buttons;
  std::stable_sort(order.begin(), order.end(), [](const NativeButton& a, const NativeButton& b) {
    return a.button->TabOrder() < b.button->TabOrder();
  });
  HWND after = HWND_TOP;
  for (const auto& b : order) {
    SetWindowPos(b.hwnd, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    after = b.hwnd;
  }
}

WindowPeer::WindowPeer(TForm& form, HINSTANCE instance, HFONT font)
    : data_(std::make_shared<WindowData>(form, font)) {
  CreateWindowExW(kFormExStyle, kFormClass, L"", kFormStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                  CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, data_.get());
}

WindowPeer::~WindowPeer() {
  if (data_->hwnd) DestroyWindow(data_->hwnd);
}

void WindowPeer::SetCaption(const std::string& caption) {
  SetWindowTextW(data_->hwnd, Widen(caption).c_str());
}

void WindowPeer::SetGeometry(TPoint outerTopLeft, int clientWidth, int clientHeight) {
  RECT r{0, 0, clientWidth, clientHeight};
  AdjustWindowRectEx(&r, kFormStyle, FALSE, kFormExStyle);
  SetWindowPos(data_->hwnd, nullptr, outerTopLeft.X, outerTopLeft.Y, r.right - r.left,
               r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

TPoint WindowPeer::OuterTopLeft() const {
  RECT r{};
  GetWindowRect(data_->hwnd, &r);
  return Point(r.left, r.top);
}

TPoint WindowPeer::ClientOrigin() const {
  POINT p{0, 0};
  ClientToScreen(data_->hwnd, &p);
  return Point(p.x, p.y);
}

void WindowPeer::Show() {
  ShowWindow(data_->hwnd, SW_SHOW);
}

void WindowPeer::Hide() {
  ShowWindow(data_->hwnd, SW_HIDE);
}

void WindowPeer::Invalidate(const TRect& clientRect) {
  // Windows merges the rectangles into one update region and paints it once.
  const RECT r{clientRect.Left, clientRect.Top, clientRect.Right, clientRect.Bottom};
  InvalidateRect(data_->hwnd, &r, FALSE);
}

}  // namespace vcl::win32
