// Readers of the beam and source cards.
#pragma once
#include <string_view>

namespace voran {

void beacrd(const double* what, std::string_view sdum);
void bmpcrd(const double* what, std::string_view sdum);
void bmacrd(const double* what, std::string_view sdum);
void srccrd(const double* what, std::string_view sdum);
void hipcrd(const double* what, std::string_view sdum);
void spscrd(const double* what, std::string_view sdum);
void gcrcrd(const double* what, std::string_view sdum);

} // namespace voran
