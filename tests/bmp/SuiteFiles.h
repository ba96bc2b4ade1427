#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "vcl/graphics/Surface.h"

namespace bmptest {

// The shared conformance pictures, or an empty path when they are not on this machine.
std::filesystem::path SuiteDir();
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path);
// Empty when equal (each channel within tolerance); else the size difference or the first
// differing pixel and the count.
std::string Difference(const vcl::Surface& actual, const vcl::Surface& expected, int tolerance = 0);

}  // namespace bmptest
