// Switches of the electromagnetic shower, its unit conversions (the shower works in MeV) and
// the production thresholds per material.
#pragma once
#include "records/dimpar.hpp"
#include "runtime/array.hpp"
#include "runtime/fstring.hpp"

namespace voran {

struct Wydswt {
  double wydeth = 0;             // default e+/e- transport threshold, total energy, GeV
  double wydpth = 0;             // default photon transport threshold, GeV
  double wydhet = 0, wydhpt = 0; // electro- and photohadron production thresholds
  double wydbia = 0;             // their biasing value
  double amewyd = 0.51099906;    // electron mass in shower units
  double gv2wyd = 1000;          // GeV to shower units
  double wyd2gv = 0.001;         // shower units to GeV
  double em2wyd = 1;
  double wyd2mv = 1;                                       // shower units to MeV
  double algv2e = 6.90775527898214;                        // ln gv2wyd
  rt::FArray<double, rt::Dim{1, dimpar::mxxmdf}> t0wydp{}; // e+/e- production threshold
  rt::FArray<double, rt::Dim{1, dimpar::mxxmdf}> p0wydp{}; // photon production threshold
  double tmnwyd = 0.00015; // lowest e+/e- kinetic threshold accepted, shower units
  double pmnwyd = 0.0001;  // lowest photon threshold accepted, shower units
  bool lwydon = false;     // shower transport active
  // What left the shower transport off: the name of a DEFAULTS set that does not switch it on,
  // or "WYD-OFF" of a WYD card; blank while it is on or nothing has touched it.
  rt::FixedString<8> wydoff{};
  bool lwydgv = false;
  bool lwydph = false;                 // photohadron production requested
  bool lwydeh = false;                 // electrohadron production requested
  bool limpre = false, lexpte = false; // biasing options of the shower regions
};
inline Wydswt wydswt;

} // namespace voran
