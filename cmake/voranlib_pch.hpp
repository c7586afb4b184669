// Headers that most of the library's sources include: compiled once for the library, so that
// each of its sources does not parse them again (about half of a source's compile time).
#pragma once
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <numbers>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/dimpar.hpp"
#include "records/iounit.hpp"
#include "runtime/array.hpp"
#include "runtime/fstring.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
