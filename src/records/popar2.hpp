// Particle table of the photon/hadron generator, properties: masses, lifetimes, widths, the
// lowest two-hadron masses for given end flavours, three times charge and baryon number, the
// flavour content and the lightest mesons and baryons of given flavours (internal codes).
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Popar2 {
  static constexpr rt::Dim f{1, 6};
  rt::Vec<double, 300> xm_list{};
  rt::Vec<double, 300> tau_list{};
  rt::Vec<double, 300> gam_list{};
  rt::FArray<double, f, f> xm_psm2_list{};
  rt::FArray<double, f, f> xm_vem2_list{};
  rt::FArray<double, f, f, f> xm_b82_list{};
  rt::FArray<double, f, f, f> xm_b102_list{};
  rt::FArray<double, f, f, f, f> xm_bb82_list{};
  rt::FArray<double, f, f, f, f> xm_bb102_list{};
  rt::Vec<int, 300> ich3_list{};
  rt::Vec<int, 300> iba3_list{};
  rt::FArray<int, rt::Dim{1, 3}, rt::Dim{1, 300}> iq_list{};
  rt::FArray<int, f, f> id_psm_list{};
  rt::FArray<int, f, f> id_vem_list{};
  rt::FArray<int, f, f, f> id_b8_list{};
  rt::FArray<int, f, f, f> id_b10_list{};
};
inline Popar2 popar2;

} // namespace voran
