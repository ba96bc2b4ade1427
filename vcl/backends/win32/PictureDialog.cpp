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

// A child dialog template, built in memory: the standard controls go where the stc32
// placeholder is, and the preview to its right moves along as the placeholder grows.
class TemplateBuilder {
 public:
  TemplateBuilder(DWORD style, short cx, short cy) {
    DLGTEMPLATE t{};
    t.style = style;
    t.cx = cx;
    t.cy = cy;
    Put(&t, sizeof(t));
    Word(0);  // no menu
    Word(0);  // the standard dialog class
    Word(0);  // no title
  }

  void AddStatic(DWORD style, DWORD exStyle, short x, short y, short cx, short cy, WORD id) {
    Align();
    DLGITEMTEMPLATE item{};
    item.style = style | WS_CHILD;
    item.dwExtendedStyle = exStyle;
    item.x = x;
    item.y = y;
    item.cx = cx;
    item.cy = cy;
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
    if (size_ + n > bytes_.size()) return;  // never for the two controls made here
    std::memcpy(bytes_.data() + size_, p, n);
    size_ += n;
  }
  void Word(WORD w) { Put(&w, sizeof(w)); }
  void Align() { size_ = (size_ + 3) & ~std::size_t{3}; }
  std::array<std::uint8_t, 192> bytes_{};
  std::size_t size_ = 0;
  WORD count_ = 0;
};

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
      if (notify->hdr.code == CDN_INITDONE) FocusNameBox(GetParent(hook));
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
  const std::wstring initialDir = Widen(request.initialDir);
  std::wstring name(kNameCapacity, L'\0');
  const std::wstring last = Widen(request.fileName);
  // A name too long for the dialog's buffer is not preselected: cut short, it would name
  // another file.
  if (last.size() < kNameCapacity) std::copy(last.begin(), last.end(), name.begin());

  // Units are dialog units (about 1.5 pixels at 8 points). The placeholder is as tall as
  // the preview, so the dialog grows only sideways, by the preview's width.
  TemplateBuilder layout(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | DS_3DLOOK | DS_CONTROL, 124,
                         112);
  layout.AddStatic(0, 0, 0, 0, 10, 112, stc32);
  layout.AddStatic(SS_OWNERDRAW | WS_VISIBLE, WS_EX_CLIENTEDGE, 12, 14, 106, 84, kPreviewId);
  layout.AddStatic(SS_CENTER | SS_NOPREFIX | WS_VISIBLE, 0, 12, 101, 106, 10, kSizeLineId);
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
