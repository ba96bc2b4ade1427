#include <gtest/gtest.h>

#include "vcl/graphics/Graphic.h"

#ifdef _WIN32
#include "vcl/backends/win32/paint/GdiPaintDevice.h"
#else
#include <QGuiApplication>

#include "vcl/backends/qt/paint/QtPaintDevice.h"
#endif

int main(int argc, char** argv) {
#ifdef _WIN32
  // Metafiles are painted with GDI, as in the Windows program.
  vcl::SetMetafileDeviceFactory(&vcl::win32::MakeGdiPaintDevice);
#else
  // Metafiles are painted with QPainter, as in the program. Their text needs fonts, hence an
  // application; offscreen needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  vcl::SetMetafileDeviceFactory(&vcl::qt::MakeQtPaintDevice);
#endif
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
