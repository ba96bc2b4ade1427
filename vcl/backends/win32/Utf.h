#pragma once

#include "vcl/graphics/platform/Utf16.h"

namespace vcl::win32 {

using platform::Narrow;
using platform::Widen;

}  // namespace vcl::win32
