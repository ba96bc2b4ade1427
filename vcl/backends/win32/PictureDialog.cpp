#include "vcl/backends/win32/PictureDialog.h"

#include <commdlg.h>
#include <dlgs.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <filesystem>
#include <vector>

#include "vcl/backends/win32/Dpi.h"
#include "vcl/backends/win32/Utf.h"
#include "vcl/controls/OpenPictureDialog.h"
#include "vcl/graphics/Picture.h"

namespace vcl::win32 {

namespace {

constexpr UINT_PTR kPollTimer = 1;
constexpr UINT kPollMs = 250;
constexpr DWORD kNameCapacity = 32768;  // the longest path Windows accepts

struct PreviewState {
  explicit PreviewState(const MetafileDeviceFactory& devices) : metafiles(devices) {}
  const MetafileDeviceFactory& metafiles;
  std::wstring shownPath;
  Surface image;
  TPoint pictureSize;  // the picture's own size, as the line under the preview gives it
};

// The preview's part of the dialog in layout pixels, placed on the device by the hook: a
// template's dialog units follow the system font, which does not grow with the DPI in
// proportion everywhere (Wine's is twice as tall per unit at 192 DPI as it should be).
// The standard controls go where the stc32 placeholder is; the preview to its right moves
// along as the placeholder grows to hold them.
constexpr TPoint kChildSize = {217, 224};
constexpr TRect kPlaceholder = {0, 0, 17, 224};
constexpr TRect kPreviewBox = {21, 28, 207, 196};
constexpr TRect kSizeLine = {21, 202, 207, 222};

// A child dialog template, built in memory; where its controls go is set in pixels later.
class TemplateBuilder {
 public:
  explicit TemplateBuilder(DWORD style) {
    DLGTEMPLATE t{};
    t.style = style;
    t.cx = 1;
    t.cy = 1;
    Put(&t, sizeof(t));
    Word(0);  // no menu
    Word(0);  // the standard dialog class
    Word(0);  // no title
  }

  void AddStatic(DWORD style, DWORD exStyle, WORD id) {
    Align();
    DLGITEMTEMPLATE item{};
    item.style = style | WS_CHILD;
    item.dwExtendedStyle = exStyle;
    item.cx = 1;
    item.cy = 1;
    item.id = id;
    Put(&item, sizeof(item));
    Word(0xFFFF);  // a predefined class follows by atom
    Word(0x0082);  // STATIC
    Word(0);       // no text
    Word(0);       // no creation data
    ++count_;
    reinterpret_cast<DLGTEMPLATE*>(bytes_.data())->cdit = count_;
  }

  // A fixed block, as the dialog's hInstance slot asks for with OFN_ENABLETEMPLATEHANDLE.
  HGLOBAL Release() const {
    const HGLOBAL block = GlobalAlloc(GMEM_FIXED, size_);
    if (block) std::memcpy(block, bytes_.data(), size_);
    return block;
  }

 private:
  void Put(const void* p, std::size_t n) {
    if (size_ + n > bytes_.size()) return;  // never for the three controls made here
    std::memcpy(bytes_.data() + size_, p, n);
    size_ += n;
  }
  void Word(WORD w) { Put(&w, sizeof(w)); }
  void Align() { size_ = (size_ + 3) & ~std::size_t{3}; }
  std::array<std::uint8_t, 192> bytes_{};
  std::size_t size_ = 0;
  WORD count_ = 0;
};

void PlaceChild(HWND hook, int id, const TRect& layout, int dpi) {
  const TRect r = ToDevice(layout, dpi);
  SetWindowPos(GetDlgItem(hook, id), nullptr, r.Left, r.Top, r.Width(), r.Height(),
               SWP_NOZORDER | SWP_NOACTIVATE);
}

// Before the dialog arranges the standard controls around the placeholder.
void PlaceOwnControls(HWND hook) {
  const int dpi = WindowDpi(GetParent(hook));
  SetWindowPos(hook, nullptr, 0, 0, ToDevice(kChildSize.X, dpi), ToDevice(kChildSize.Y, dpi),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  PlaceChild(hook, stc32, kPlaceholder, dpi);
  PlaceChild(hook, kPreviewId, kPreviewBox, dpi);
  PlaceChild(hook, kSizeLineId, kSizeLine, dpi);
}

// The dialog's base units (average character width and height) in this font at this
// height, as the dialog manager measures them.
SIZE BaseUnits(const LOGFONTW& font, LONG height) {
  LOGFONTW f = font;
  f.lfHeight = height;
  SIZE units{0, 0};
  const HFONT made = CreateFontIndirectW(&f);
  const HDC dc = CreateCompatibleDC(nullptr);
  if (made && dc) {
    const HGDIOBJ old = SelectObject(dc, made);
    TEXTMETRICW metrics{};
    SIZE extent{};
    static constexpr wchar_t kAlphabet[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    if (GetTextMetricsW(dc, &metrics) && GetTextExtentPoint32W(dc, kAlphabet, 52, &extent))
      units = {(extent.cx / 26 + 1) / 2, metrics.tmHeight};
    SelectObject(dc, old);
  }
  if (dc) DeleteDC(dc);
  if (made) DeleteObject(made);
  return units;
}

// The standard controls are laid out in dialog units of the dialog's font, whose height in
// pixels is rounded to the font's own sizes (Wine's 8-point font is 12 pixels tall at 96
// DPI but 17 at 144). Their area grows here to what the font at 96 DPI, scaled, would
// give, so that the dialog is in proportion with the window at every DPI. It only grows:
// the standard controls keep all the room they were given.
void ScaleStandardArea(HWND explorer, HWND hook) {
  const int dpi = WindowDpi(explorer);
  const auto font = reinterpret_cast<HFONT>(SendMessageW(explorer, WM_GETFONT, 0, 0));
  LOGFONTW logFont{};
  if (!font || !GetObjectW(font, sizeof(logFont), &logFont)) return;
  const SIZE here = BaseUnits(logFont, logFont.lfHeight);
  const SIZE atLayout = BaseUnits(logFont, MulDiv(logFont.lfHeight, kLayoutDpi, dpi));
  if (here.cx <= 0 || here.cy <= 0 || atLayout.cx <= 0 || atLayout.cy <= 0) return;
  RECT area{};
  GetWindowRect(GetDlgItem(hook, stc32), &area);
  const auto grown = [dpi](LONG length, LONG unitHere, LONG unitAtLayout) {
    const LONG wanted = MulDiv(length, unitAtLayout * dpi, unitHere * kLayoutDpi);
    return std::max<LONG>(0, wanted - length);
  };
  const LONG dx = grown(area.right - area.left, here.cx, atLayout.cx);
  const LONG dy = grown(area.bottom - area.top, here.cy, atLayout.cy);
  if (dx == 0 && dy == 0) return;
  RECT outer{};
  GetWindowRect(explorer, &outer);
  SetWindowPos(explorer, nullptr, 0, 0, outer.right - outer.left + dx,
               outer.bottom - outer.top + dy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Centred on the window it belongs to, as far as the owner's work area allows.
void CentreOnOwner(HWND explorer) {
  const HWND owner = GetWindow(explorer, GW_OWNER);
  RECT outer{}, around{};
  GetWindowRect(explorer, &outer);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  if (!GetMonitorInfoW(MonitorFromWindow(owner ? owner : explorer, MONITOR_DEFAULTTONEAREST),
                       &monitor))
    return;
  const RECT work = monitor.rcWork;
  if (!owner || !IsWindowVisible(owner) || !GetWindowRect(owner, &around)) around = work;
  const LONG w = outer.right - outer.left, h = outer.bottom - outer.top;
  LONG x = around.left + (around.right - around.left - w) / 2;
  LONG y = around.top + (around.bottom - around.top - h) / 2;
  // A dialog larger than the work area keeps its top-left corner, and so its title bar, on it.
  x = std::max(work.left, std::min(x, work.right - w));
  y = std::max(work.top, std::min(y, work.bottom - h));
  SetWindowPos(explorer, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::wstring CurrentPath(HWND explorer) {
  // The name box follows the list's selection and holds what the user types.
  std::wstring typedName(kNameCapacity, L'\0');
  const LRESULT n = CommDlg_OpenSave_GetSpecW(explorer, typedName.data(), kNameCapacity);
  if (n <= 1) return {};
  typedName.resize(static_cast<std::size_t>(n - 1));
  std::wstring folder(kNameCapacity, L'\0');
  const LRESULT m = CommDlg_OpenSave_GetFolderPathW(explorer, folder.data(), kNameCapacity);
  folder.resize(m > 1 ? static_cast<std::size_t>(m - 1) : 0);
  // A typed full path stands on its own; a bare name is in the folder shown.
  return (std::filesystem::path(folder) / std::filesystem::path(typedName)).wstring();
}

void Refresh(HWND hook, PreviewState& state) {
  const std::wstring path = CurrentPath(GetParent(hook));
  if (path == state.shownPath && !path.empty()) return;
  state.shownPath = path;
  const HWND preview = GetDlgItem(hook, kPreviewId);
  RECT r{};
  GetClientRect(preview, &r);
  const int dpi = WindowDpi(hook);
  state.image = path.empty() ? Surface()
                             : PicturePreview(path, r.right, r.bottom, state.metafiles, dpi,
                                              &state.pictureSize);
  const std::wstring size = state.image.Empty() ? std::wstring()
                                                : std::to_wstring(state.pictureSize.X) + L" × " +
                                                      std::to_wstring(state.pictureSize.Y);
  SetDlgItemTextW(hook, kSizeLineId, size.c_str());
  InvalidateRect(preview, nullptr, TRUE);
}

void DrawPreview(HWND hook, const PreviewState& state, const DRAWITEMSTRUCT& item) {
  const HDC dc = item.hDC;
  const RECT r = item.rcItem;
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  if (!state.image.Empty()) {
    const int w = state.image.Width(), h = state.image.Height();
    const BITMAPINFO info = TopDownDib32(w, h);
    const int x = r.left + (r.right - r.left - w) / 2;
    const int y = r.top + (r.bottom - r.top - h) / 2;
    SetDIBitsToDevice(dc, x, y, static_cast<DWORD>(w), static_cast<DWORD>(h), 0, 0, 0,
                      static_cast<UINT>(h), state.image.Data().data(), &info, DIB_RGB_COLORS);
    return;
  }
  // The child template names no font; the dialog's own is the one its texts use.
  const auto font = reinterpret_cast<HFONT>(SendMessageW(GetParent(hook), WM_GETFONT, 0, 0));
  const HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  RECT text = r;
  DrawTextW(dc, L"(нет)", -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  if (old) SelectObject(dc, old);
}

// Typing a name at once must reach the name box, as in the plain dialog; posted, so that it
// comes after the dialog's own choice of focus.
void FocusNameBox(HWND explorer) {
  HWND box = GetDlgItem(explorer, cmb13);
  if (!box) box = GetDlgItem(explorer, edt1);
  if (box) PostMessageW(explorer, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(box), TRUE);
}

UINT_PTR CALLBACK HookProc(HWND hook, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    // The child template names no font; the dialog's own is the one its texts use.
    const LRESULT font = SendMessageW(GetParent(hook), WM_GETFONT, 0, 0);
    SendDlgItemMessageW(hook, kSizeLineId, WM_SETFONT, static_cast<WPARAM>(font), FALSE);
    PlaceOwnControls(hook);
    const auto* ofn = reinterpret_cast<const OPENFILENAMEW*>(lParam);
    SetWindowLongPtrW(hook, GWLP_USERDATA, static_cast<LONG_PTR>(ofn->lCustData));
    // Typing a name announces nothing to the hook, so the name box is watched.
    SetTimer(hook, kPollTimer, kPollMs, nullptr);
    return TRUE;
  }
  auto* state = reinterpret_cast<PreviewState*>(GetWindowLongPtrW(hook, GWLP_USERDATA));
  if (!state) return 0;
  switch (msg) {
    case WM_NOTIFY: {
      const auto* notify = reinterpret_cast<const OFNOTIFYW*>(lParam);
      if (notify->hdr.code == CDN_INITDONE) {
        ScaleStandardArea(GetParent(hook), hook);
        CentreOnOwner(GetParent(hook));
        FocusNameBox(GetParent(hook));
      }
      if (notify->hdr.code == CDN_INITDONE || notify->hdr.code == CDN_SELCHANGE ||
          notify->hdr.code == CDN_FOLDERCHANGE)
        Refresh(hook, *state);
      return 0;
    }
    case WM_TIMER:
      if (wParam == kPollTimer) Refresh(hook, *state);
      return 0;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item->CtlID != kPreviewId) return 0;
      DrawPreview(hook, *state, *item);
      return TRUE;
    }
    case WM_DESTROY:
      KillTimer(hook, kPollTimer);
      SetWindowLongPtrW(hook, GWLP_USERDATA, 0);
      return 0;
    default:
      return 0;
  }
}

}  // namespace

std::wstring FilterFromClassic(const std::string& filter) {
  std::vector<std::wstring> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t bar = filter.find('|', start);
    parts.push_back(Widen(filter.substr(start, bar == std::string::npos ? bar : bar - start)));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  std::wstring out;
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i + 1].empty()) continue;
    out += parts[i];
    out += L'\0';
    out += parts[i + 1];
    out += L'\0';
  }
  out += L'\0';
  if (out.size() == 1) out += L'\0';  // an empty list still ends in two NULs
  return out;
}

Surface PicturePreview(const std::wstring& path, int maxWidth, int maxHeight,
                       const MetafileDeviceFactory& metafiles, int dpi, TPoint* pictureSize) {
  std::error_code ec;
  if (path.empty() || maxWidth <= 0 || maxHeight <= 0 ||
      !std::filesystem::is_regular_file(std::filesystem::path(path), ec))
    return {};
  TPicture picture;
  try {
    picture.LoadFromFile(Narrow(path));
  } catch (const std::exception&) {
    return {};
  }
  // The picture's pixels are layout pixels: scaled to the dialog's DPI, shrunk to fit.
  Surface surface =
      PreviewSurface(picture, double(dpi) / kLayoutDpi, maxWidth, maxHeight, metafiles);
  if (!surface.Empty() && pictureSize) *pictureSize = Point(picture.Width(), picture.Height());
  return surface;
}

OpenDialogResult RunPictureDialog(HWND owner, const OpenDialogRequest& request,
                                  const MetafileDeviceFactory& metafiles) {
  const std::wstring filter = FilterFromClassic(request.filter);
  const DialogStart start = DialogStartOf(request);
  const std::wstring initialDir = Widen(start.folder);
  std::wstring name(kNameCapacity, L'\0');
  // A full path in the name box decides the folder shown: only one in that folder goes there.
  const std::wstring last = Widen(start.preselected);
  // A name too long for the dialog's buffer is not preselected: cut short, it would name
  // another file.
  if (last.size() < kNameCapacity) std::copy(last.begin(), last.end(), name.begin());

  TemplateBuilder layout(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | DS_3DLOOK | DS_CONTROL);
  layout.AddStatic(0, 0, stc32);
  layout.AddStatic(SS_OWNERDRAW | WS_VISIBLE, WS_EX_CLIENTEDGE, kPreviewId);
  layout.AddStatic(SS_CENTER | SS_NOPREFIX | WS_VISIBLE, 0, kSizeLineId);
  const HGLOBAL block = layout.Release();

  PreviewState state(metafiles);
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof(ofn);
  ofn.hwndOwner = owner;
  ofn.hInstance = static_cast<HINSTANCE>(block);
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = name.data();
  ofn.nMaxFile = kNameCapacity;
  ofn.lpstrInitialDir = initialDir.empty() ? nullptr : initialDir.c_str();
  // No OFN_FILEMUSTEXIST: a typed name that does not exist comes back; the program checks.
  ofn.Flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLETEMPLATEHANDLE | OFN_ENABLESIZING |
              OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  ofn.lCustData = reinterpret_cast<LPARAM>(&state);
  ofn.lpfnHook = HookProc;
  const BOOL accepted = GetOpenFileNameW(&ofn);
  if (block) GlobalFree(block);
  if (!accepted) return {};
  name.resize(std::wcslen(name.c_str()));
  return {true, Narrow(name)};
}

}  // namespace vcl::win32
