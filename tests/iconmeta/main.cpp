#include <gtest/gtest.h>

#include "PaintDevices.h"

#ifdef _WIN32
#include "vcl/backends/win32/paint/GdiPaintDevice.h"
#else
#include "vcl/graphics/raster/RasterPaintDevice.h"
#endif

namespace iconmeta {

const vcl::MetafileDeviceFactory& PaintDevices() {
#ifdef _WIN32
  static const vcl::MetafileDeviceFactory devices(&vcl::win32::MakeGdiPaintDevice);
#else
  static const vcl::MetafileDeviceFactory devices(&vcl::raster::MakeRasterPaintDevice);
#endif
  return devices;
}

}  // namespace iconmeta

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
