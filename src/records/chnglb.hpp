// The Glauber multiple-collision stage of a fast hadron in the cascade nucleus: its tuning
// parameters, the switches that allow and activate it, and for one event the projectile
// hadrons, the struck target nucleons (target hits), their collisions with momentum fractions
// and chain kinematics, and the counts.  GeV, GeV/c, fm^-3.
#pragma once
#include "runtime/array.hpp"

namespace voran {

inline constexpr int mxhprj = 5;   // projectile hadrons
inline constexpr int mxhtrg = 261; // target hits
inline constexpr int mxhtcl = 155; // collisions
inline constexpr int mxchai = 200; // chains
inline constexpr int mxseap = 30;  // sea pairs per hadron

struct Chnglb {
  using P = rt::FArray<double, rt::Dim{1, mxhprj}>;
  using T = rt::FArray<double, rt::Dim{1, mxhtrg}>;
  using C = rt::FArray<double, rt::Dim{1, mxhtcl}>;
  using SP = rt::FArray<double, rt::Dim{1, mxseap}, rt::Dim{1, mxhprj}>;
  using ST = rt::FArray<double, rt::Dim{1, mxseap}, rt::Dim{1, mxhtrg}>;
  P ehtprj{}, phprjx{}, phprjy{}, phprjz{}, rhprjp{}, rhprjn{};
  T ehttrg{}, phtrgx{}, phtrgy{}, phtrgz{}, rhtrgp{}, rhtrgn{};
  P xqkprj{}, xdqprj{};
  SP xseprj{}, xasprj{};
  P exfprj{}, pxprjx{}, pxprjy{}, pxprjz{};
  T xqktrg{}, xdqtrg{};
  ST xsetrg{}, xastrg{};
  T exftrg{}, pxtrgx{}, pxtrgy{}, pxtrgz{};
  C ehtcll{}, phtclx{}, phtcly{}, phtclz{};
  C dscrcl{}; // nucleon thickness crossed after the collision, fm^-2
  C pcrclx{}, pcrcly{}, pcrclz{};
  C shtcll{};                                       // squared invariant mass of the chain system
  C smnhtc{};                                       // least squared mass allowed for it
  double fcglau = 0.5;                              // scale of the Glauber length
  double xcta00 = 0.5, ycta00 = 0.02, zcta00 = 2.0; // sea-chain energy cut
  double actadj = 0.25, bctadj = 0.25, cctadj = 0.4, dctadj = 1e8, ectadj = 22.0;
  double assmnm = 1.6; // mass parameter of the sea chains
  double crnpsc = 0, crnscp = 0, crnthr = 0, crnpth = 0;
  int iglbfl = 3;    // which struck nucleon gets the valence chain
  int ivvxfr = 0;    // valence system through the valence-valence front end
  int isrdfl = 4;    // hand-over rule of a removed collision's partons
  int issmnm = 2001; // digits of the sea-flavour treatment
  int icrnef = 0;    // transverse-momentum broadening by the nucleon thickness
  rt::FArray<int, rt::Dim{1, mxhprj}> ihtprj{};
  rt::FArray<int, rt::Dim{1, mxhtrg}> ihttrg{};
  rt::FArray<int, rt::Dim{1, mxhprj}> khttrg{};
  rt::FArray<int, rt::Dim{1, mxhtrg}> khtprj{};
  rt::FArray<int, rt::Dim{1, mxhprj}> nseprj{};
  rt::FArray<int, rt::Dim{1, mxhtrg}> nsetrg{};
  rt::FArray<int, rt::Dim{1, mxseap}, rt::Dim{1, mxhprj}> iqsprj{};
  rt::FArray<int, rt::Dim{1, mxseap}, rt::Dim{1, mxhtrg}> iqstrg{};
  rt::FArray<int, rt::Dim{1, mxhtrg}, rt::Dim{1, mxhtrg}> mhtrpr{};
  rt::FArray<int, rt::Dim{1, 2}, rt::Dim{1, mxhtrg}, rt::Dim{1, mxhtrg}> nhtrpr{};
  rt::FArray<int, rt::Dim{1, mxchai}> kchain{}, mchain{};
  int nchai0 = 0, nchain = 0, nvvchn = 0, nsvchn = 0, nvschn = 0, nsschn = 0;
  int nhtprj = 0, nhttrg = 0, nhtcll = 0;
  int nse0pr = 0, nseapr = 0, nse0tr = 0, nseatr = 0;
  bool lglaub = true;  // the stage is allowed at all
  bool lglcur = false; // allowed for the current projectile
  bool lglnow = false; // active: the Glauber length is not used up
  bool lcronn = false; // thickness broadening applied to the current collision
};
inline Chnglb chnglb;

} // namespace voran
