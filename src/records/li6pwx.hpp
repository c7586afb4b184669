// Built-in point-wise data of lithium-6: ln of the total, (n,t), (n,p), elastic and capture
// cross sections (barn) on an equally spaced ln-energy grid of two segments from 1e-14 to
// 0.02 GeV, and the Legendre coefficients of the centre-of-mass elastic and (n,t) angular
// distributions on segment 2.  Constant data.
#pragma once
#include "records/pointwise_tables.hpp"
#include "runtime/array.hpp"

namespace voran {

struct Li6pwx {
  rt::FArray<double, rt::Dim{1, 2}> eke6li{};                  // lower energy of each segment, GeV
  rt::FArray<double, rt::Dim{1, 2}> eln6li{};                  // its logarithm
  rt::FArray<double, rt::Dim{1, 2}> dln6li{};                  // step in ln E of each segment
  rt::FArray<double, rt::Dim{1, 201}> stt6li{};                // ln total
  rt::FArray<double, rt::Dim{1, 201}> str6li{};                // ln (n,t)
  rt::FArray<double, rt::Dim{1, 201}> spr6li{};                // ln (n,p)
  rt::FArray<double, rt::Dim{1, 201}> sel6li{};                // ln elastic
  rt::FArray<double, rt::Dim{1, 201}> sab6li{};                // ln capture
  rt::FArray<double, rt::Dim{1, 101}, rt::Dim{1, 6}> cle6li{}; // elastic coefficients 1..6
  rt::FArray<double, rt::Dim{1, 101}, rt::Dim{1, 6}> clt6li{}; // (n,t) coefficients 1..6
  double bli671 = 0.39;                                        // used by the lithium-6 event
  double eli6np = 0.0031846;                                   // (n,p) threshold, GeV
  rt::FArray<int, rt::Dim{1, 2}> npo6li{};                     // intervals per segment
  rt::FArray<int, rt::Dim{1, 2}> nlg6li{};                     // coefficients per segment
  int nen6li = 2;                                              // segments

  Li6pwx() {
    namespace t = pwxtab;
    for (int i = 1; i <= 2; ++i) {
      eke6li(i) = t::eke6li[i - 1];
      eln6li(i) = t::eln6li[i - 1];
      dln6li(i) = t::dln6li[i - 1];
      npo6li(i) = t::npo6li[i - 1];
      nlg6li(i) = t::nlg6li[i - 1];
    }
    for (int i = 1; i <= 201; ++i) {
      stt6li(i) = t::stt6li[i - 1];
      str6li(i) = t::str6li[i - 1];
      spr6li(i) = t::spr6li[i - 1];
      sel6li(i) = t::sel6li[i - 1];
      sab6li(i) = t::sab6li[i - 1];
    }
    for (std::size_t i = 0; i < cle6li.size(); ++i) cle6li.data()[i] = t::cle6li[i];
    for (std::size_t i = 0; i < clt6li.size(); ++i) clt6li.data()[i] = t::clt6li[i];
  }
};
inline Li6pwx li6pwx; // not const: tests vary the capture branching and the tables

} // namespace voran
