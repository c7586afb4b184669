// Event-by-event energy-deposition detectors (detct) and their titles (detch).
#pragma once
#include "records/dimpar.hpp"
#include "runtime/array.hpp"
#include "runtime/fstring.hpp"

namespace voran {

namespace detlim {
inline constexpr int ndtcmx = 10;   // detectors
inline constexpr int nrgnmx = 10;   // regions per detector
inline constexpr int nscrmx = 10;   // combinations of detectors
inline constexpr int ndtbin = 1024; // bins per detector
} // namespace detlim

struct Detct {
  static constexpr rt::Dim det{1, detlim::ndtcmx};

  rt::FArray<double, det> edtmin{}; // lower edge of the histogram, GeV
  rt::FArray<double, det> edtbin{}; // bin width, GeV
  rt::FArray<double, det> edtcut{}; // cut-off of the coincidence regions, GeV
  rt::FArray<int, rt::Dim{1, detlim::nrgnmx}, det> kdtreg{}; // regions of each detector
  rt::FArray<int, det, rt::Dim{1, detlim::nscrmx}> kdtdet{}; // detectors of each combination
  int ndtsco = 0;                                            // combinations
  int ndtdet = 0;                                            // detectors
  bool ldtctr = false;                                       // a DETECT card was read
  rt::FArray<int, rt::Dim{1, dimpar::mxxrgn}> idtreg{};      // entries naming the region
  rt::FArray<int, rt::Dim{1, detlim::nscrmx}> kdtscd{};      // detectors in coincidence
};
inline Detct detct;

struct Detch {
  rt::FArray<rt::FixedString<10>, rt::Dim{1, detlim::ndtcmx}> titdet; // detector titles
  rt::FArray<rt::FixedString<10>, rt::Dim{1, detlim::nscrmx}> titsco; // combination titles
};
inline Detch detch;

} // namespace voran
