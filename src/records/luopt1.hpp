// Options that the QMD string code passes to the older string package for one string, and the
// per-rank results handed back: formation-point rule, first-rank options, flavour mixing,
// end-resonance classes, constituent tags, multiplets and break flavours of each rank, string
// mass and end masses.  Also the end-break parameters (zdisbk) and the flavour-mixing angles
// (su3mix) that the QMD set-up fixes once per run.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Luopt1 {
  rt::Vec<int, 20> iopt{};
  int kfstr = 0;              // code of the string being fragmented
  int icqq = 0;               // constituent configuration: 0 none, 1 quark tag, 2 diquark tag
  int mbfix = 0;              // fixed end-resonance code or class (99: string too light)
  int ideltq = 0;             // flavour pair left at the string end (100*first + second)
  int ibbcol = 0;             // end rule of the tagged constituents
  rt::Vec<int, 100> mmult{};  // multiplet of the hadron of each rank (0 ground state)
  int iprbcq = 0;             // end that carries the tagged constituent quark (0, 1, 2)
  int ilead = 0, iback = 0;   // ranks of the forward and backward leading hadrons
  int ibrtag = 0;             // end at which the break tag applies
  int icqbar = 0;             // other quark of the diquark end with the tagged quark
  int idlj = 0;               // hadrons of the ibrtag end before the one carrying icqbar
  int klmold = 0, klbold = 0; // string character digits
  int isot = 0, misot = 0;    // isospin class and projection of the string's hadron code
  rt::Vec<int, 100> lbreak{}; // flavour of the break behind each rank
  float emst = 0;             // string mass (GeV)
  float emda = 0, emdb = 0;   // masses of the two end entries (GeV)
};
inline Luopt1 luopt1;

// End-break parameters of the first break at a string end.
struct Zdisbk {
  float paraqq = 0, paraq = 0, paraqs = 0;
};
inline Zdisbk zdisbk;

// Flavour-mixing angles (radians): of the vector mesons, and the effective one of a first break.
struct Su3mix {
  float angmxv = 0, angeff = 0;
};
inline Su3mix su3mix;

// Values of the set-up that the QMD string decay restores after every string.
struct Ldsave {
  int mst10 = 0, mst11 = 0;
  float par1 = 0, par2 = 0, par5 = 0, par8 = 0, par12 = 0, par14 = 0, par15 = 0, par51 = 0,
        par52 = 0;
  float gprd = 0;   // formation constant (GeV)
  float angsto = 0; // standard effective mixing angle (radians)
};
inline Ldsave ldsave;

} // namespace voran
