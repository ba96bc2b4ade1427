#include <gtest/gtest.h>

#include <QGuiApplication>

#include "vcl/backends/qt/paint/QtPaintDevice.h"
#include "vcl/graphics/Graphic.h"

int main(int argc, char** argv) {
  // Metafiles are painted with QPainter, as in the program. Their text needs fonts, hence an
  // application; offscreen needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  vcl::SetMetafileDeviceFactory(&vcl::qt::MakeQtPaintDevice);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
