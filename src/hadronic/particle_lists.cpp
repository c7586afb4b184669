#include "hadronic/particle_lists.hpp"

#include <string>

#include "numerics/flabrt.hpp"

namespace voran {

void chklst(std::string_view routine, std::string_view list, int index, int last) {
  if (index <= last) [[likely]]
    return;
  std::string why(list);
  why += " FULL: ENTRY ";
  why += std::to_string(index);
  why += " BEYOND ";
  why += std::to_string(last);
  flabrt(routine, why);
}

} // namespace voran
