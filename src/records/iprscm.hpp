// Separator characters of the free input layout (besides the blank).
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Iprscm {
  rt::FArray<char, rt::Dim{1, 5}> separ;
  Iprscm() {
    const char s[5] = {',', '/', ';', '\\', ':'};
    for (int i = 1; i <= 5; ++i) separ(i) = s[i - 1];
  }
};
inline Iprscm iprscm;

} // namespace voran
