// picdump [--over RRGGBB] FILE OUT.pam: loads FILE as the program would and writes what a
// transparent image control draws of it as an RGBA PAM, for comparing with reference
// renderings: over nothing (alpha 0), or over an opaque colour, as on a window (icons that
// invert what lies below need something below).
#include <QGuiApplication>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#include <string>

#include "vcl/backends/qt/paint/QtPaintDevice.h"
#include "vcl/graphics/Exceptions.h"
#include "vcl/graphics/Picture.h"

namespace {

bool WritePam(const std::string& path, const vcl::Surface& s) {
  std::ofstream out(path, std::ios::binary);
  out << "P7\nWIDTH " << s.Width() << "\nHEIGHT " << s.Height()
      << "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
  std::string row(static_cast<std::size_t>(s.Width()) * 4, '\0');
  for (int y = 0; y < s.Height(); ++y) {
    char* at = row.data();
    for (int x = 0; x < s.Width(); ++x) {
      const vcl::Pixel p = s.At(x, y);
      *at++ = static_cast<char>(vcl::PixelR(p));
      *at++ = static_cast<char>(vcl::PixelG(p));
      *at++ = static_cast<char>(vcl::PixelB(p));
      *at++ = static_cast<char>(vcl::PixelA(p));
    }
    out.write(row.data(), static_cast<std::streamsize>(row.size()));
  }
  out.flush();
  return static_cast<bool>(out);
}

// The program's own message for a failure that carries none (memory running out on a huge
// picture): the one its loader gives for a damaged file of that kind.
const char* MessageForKind(const std::string& path) {
  const auto dot = path.rfind('.');
  std::string ext = dot == std::string::npos ? std::string() : path.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (ext == "ico") return vcl::msg::kInvalidIcon;
  if (ext == "wmf" || ext == "emf") return vcl::msg::kInvalidMetafile;
  return vcl::msg::kInvalidBitmap;
}

}  // namespace

int main(int argc, char** argv) {
  vcl::Pixel background = 0;
  bool usable = argc == 3;
  if (argc == 5 && std::string(argv[1]) == "--over") {
    char* end = nullptr;
    const unsigned long rgb = std::strtoul(argv[2], &end, 16);
    usable = *argv[2] != '\0' && *end == '\0' && rgb <= 0xFFFFFF;
    background = 0xFF000000u | static_cast<vcl::Pixel>(rgb);
  }
  if (!usable) {
    std::cerr << "usage: picdump [--over RRGGBB] FILE OUT.pam\n";
    return 2;
  }
  // Metafiles are painted as the program paints them, with QPainter. Their text needs fonts,
  // and fonts need a GUI application; no display is wanted.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // stderr carries only the loader's message; Qt's start-up chatter would garble it.
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtFatalMsg) std::cerr << text.toStdString() << "\n";
  });
  const std::string file = argv[argc - 2];
  const std::string out = argv[argc - 1];
  QGuiApplication app(argc, argv);
  const vcl::MetafileDeviceFactory metafiles(&vcl::qt::MakeQtPaintDevice);

  try {
    vcl::TPicture picture;
    picture.LoadFromFile(file);
    vcl::Surface canvas(picture.Width(), picture.Height(), background);
    const vcl::TRect all = vcl::Rect(0, 0, picture.Width(), picture.Height());
    picture.Draw(canvas, all, true, all, metafiles);
    if (!WritePam(out, canvas)) {
      std::cerr << "Cannot create file " << out << "\n";
      return 1;
    }
  } catch (const vcl::Exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  } catch (const std::exception&) {
    std::cerr << MessageForKind(file) << "\n";
    return 1;
  }
  return 0;
}
