// The program's version, from the build (the CMake project version): the listing's header, its
// summary and its end name the program and this version.
#pragma once
#include <string_view>

#ifndef VORAN_VERSION
#error "VORAN_VERSION is set by the build for the files that print the version"
#endif

namespace voran {
inline constexpr std::string_view kVoranVersion = VORAN_VERSION;
} // namespace voran
