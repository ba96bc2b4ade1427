#pragma once

#include <filesystem>
#include <optional>

#include "vcl/graphics/Surface.h"

namespace bmptest {

// A reference rendering as 0xAARRGGBB pixels, or nothing when it cannot be read.
std::optional<vcl::Surface> LoadPng(const std::filesystem::path& path);

}  // namespace bmptest
