#pragma once

#include <QImage>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

#include "vcl/backends/qt/QtBackend.h"
#include "vcl/backends/qt/WindowPeer.h"
#include "vcl/controls/Form.h"

namespace vcl::qt::test {

// The one backend (and QApplication) of the test run, made by the test main.
QtBackend& Backend();

// The client widget of a shown form.
ClientWidget& WindowOf(TForm& form);

// A 24-bit BMP file of the given rows (top row first, 0xRRGGBB), written by hand so the
// fixtures do not depend on the encoder under test elsewhere.
std::vector<std::uint8_t> Bmp24(int width, int height, const std::vector<std::uint32_t>& rgb);
void WriteFile(const QString& path, const std::vector<std::uint8_t>& bytes);

// Ends a test that is stuck in a dialog or the event loop (a fault under test) with a
// failure instead of a hang: hides every dialog and leaves every loop.
void Unstick();

// Runs inspect on the next modal widget once it is open (from inside its nested loop).
void WhenModalOpens(std::function<void(QWidget&)> inspect);

}  // namespace vcl::qt::test
