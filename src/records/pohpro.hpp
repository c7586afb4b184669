// Names (18 characters) of the hard processes 0..16 for the statistics of hard scattering.
#pragma once
#include "runtime/array.hpp"
#include "runtime/fstring.hpp"

namespace voran {

struct Pohpro {
  rt::FArray<rt::FixedString<18>, rt::Dim{0, 16}> proc{};
};
inline Pohpro pohpro;

} // namespace voran
