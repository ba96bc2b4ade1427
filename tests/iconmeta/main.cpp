#include <gtest/gtest.h>

#include "PaintDevices.h"

#ifdef _WIN32
#include "vcl/backends/win32/paint/GdiPaintDevice.h"
#else
#include <QGuiApplication>

#include "vcl/backends/qt/paint/QtPaintDevice.h"
#include "vcl/graphics/raster/RasterPaintDevice.h"
#endif

namespace iconmeta {

const vcl::MetafileDeviceFactory& PaintDevices() {
#ifdef _WIN32
  static const vcl::MetafileDeviceFactory devices(&vcl::win32::MakeGdiPaintDevice);
#else
  static const vcl::MetafileDeviceFactory devices(vcl::raster::RasterDeviceRequested()
                                                      ? &vcl::raster::MakeRasterPaintDevice
                                                      : &vcl::qt::MakeQtPaintDevice);
#endif
  return devices;
}

}  // namespace iconmeta

int main(int argc, char** argv) {
#ifndef _WIN32
  // Metafile text needs fonts, hence an application; offscreen needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
#endif
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
