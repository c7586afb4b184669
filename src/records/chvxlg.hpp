// Title and file name of the voxel geometry.
#pragma once
#include "runtime/fstring.hpp"

namespace voran {

struct Chvxlg {
  rt::FixedString<80> tivxlg; // title of the voxel file
  rt::FixedString<80> filvxl; // name of the voxel file
};
inline Chvxlg chvxlg;

} // namespace voran
