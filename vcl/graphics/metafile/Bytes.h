#pragma once

#include "vcl/graphics/codecs/ByteReader.h"

namespace vcl::meta {

// Metafile records are read with the same checked reader as every other header.
using Bytes = ByteReader;

}  // namespace vcl::meta
