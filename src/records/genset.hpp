// Settings of the nucleus-nucleus generators kept for the run, fixed at START from the KANLIX
// and DEVO cards: Glauber mode, output unit, verbosity, own-card and fusion switches and the
// largest momentum of the dual-parton-model generator; output units and flags of the QMD
// generator.
#pragma once

namespace voran {

struct Genset {
  int mglaub = 0;      // Glauber parameter mode: 0 new, 1 old
  int loudpm = 19;     // output unit of the dual-parton-model generator
  int ifdpm = 0;       // its verbosity 0..8
  int lesdpm = 0;      // 1: it reads its own control cards
  int idpmfs = 1;      // fusion switch handed to it
  double pinp = 0;     // largest momentum (GeV/c) it is initialised for
  int iorqun = -1;     // standard output unit of the QMD generator (-1 none)
  int iorqex = -1;     // its extra output unit (-1 none)
  bool lrqflg = false; // QMD output on
  bool lrqred = false; // QMD namelist input on
};
inline Genset genset;

} // namespace voran
