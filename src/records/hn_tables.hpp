// The records of the dual-parton-model generator's low-energy hadron-nucleon resonance model:
// its hadron table of 110 entries (hnablt) and decay channels (hnspli), its own states and
// channels (hnaddh), the decay table of the generator's 210 particles (hndech), the reaction
// tables (hnreac, hnredv), the momentum-transfer slopes (hnslop) and the work records of one
// collision (hngamr, hnmetl, hndrun, hnfspa).  Hadron indices 1..94 are the generator's own;
// 95..110 are the model's states.  The reaction tables are a copy of those of the transport's
// resonance model (one source, each model converts its own copy in place).
#pragma once
#include "runtime/array.hpp"
#include "runtime/fstring.hpp"

namespace voran {

inline constexpr int kHnHadrons = 110;  // hadrons of the model
inline constexpr int kHnChannels = 460; // decay channels of the model
inline constexpr int kHnDecays = 602;   // decay channels of the generator's particle table

struct Hnablt {
  static constexpr rt::Dim kH{1, kHnHadrons};
  rt::FArray<double, kH> amh{}, gah{}, tauh{}; // mass, full width (GeV), lifetime (s)
  rt::FArray<int, kH> ichh{}, ibarh{};         // charge, baryon number
  rt::FArray<int, kH> k1h{}, k2h{};            // first and last decay channel in hnspli
};
inline Hnablt hnablt;

// The model's states 95..110 (slot s is hadron 94 + s) and its decay channels 308..460
// (entry m is channel 307 + m).
struct Hnaddh {
  static constexpr rt::Dim kS{1, 16};
  static constexpr rt::Dim kC{1, 153};
  rt::FArray<double, kS> amz{}, gaz{}, tauz{};
  rt::FArray<int, kS> ichz{}, ibarz{}, k1z{}, k2z{};
  rt::FArray<double, kC> wtz{};
  int ii22 = 0;
  rt::FArray<int, kC> nzk1{}, nzk2{}, nzk3{};
  Hnaddh();
};
inline Hnaddh hnaddh;

// Decay table of the generator's particles 1..210 (ranges k1..k2 of dtpart).
struct Hndech {
  static constexpr rt::Dim kC{1, kHnDecays};
  rt::FArray<rt::FixedString<8>, kC> zkname{};
  rt::FArray<double, kC> wt{}; // branching ratio; cumulative per particle after dt_dchant
  rt::FArray<int, kC, rt::Dim{1, 3}> nzk{};
  Hndech();
};
inline Hndech hndech;

struct Hnspli {
  static constexpr rt::Dim kC{1, kHnChannels};
  rt::FArray<double, kC> wti{};              // cumulative branching weight within each range
  rt::FArray<int, kC, rt::Dim{1, 3}> nzki{}; // products; nzki(j, 2) <= 0: one product
};
inline Hnspli hnspli;

struct Hnreac {
  static constexpr int kPoints = 296, kChan = 268, kSi = 5184;
  rt::FArray<double, rt::Dim{1, kPoints}> umo{};   // c.m. energy of each energy point
  rt::FArray<double, rt::Dim{1, kPoints}> plabf{}; // laboratory momentum of each point
  rt::FArray<double, rt::Dim{1, kPoints}> siin{};  // inelastic cross section (mb)
  // Channel cross sections (mb), replaced in place by cumulative channel weights (wk).
  rt::FArray<double, rt::Dim{1, kSi}> si{};
  rt::FArray<int, rt::Dim{1, 2}, rt::Dim{1, kChan}> nrk{}; // products (second 0: formation)
  rt::FArray<int, rt::Dim{1, 30}, rt::Dim{1, 2}> nure{};   // reaction by projectile, target
  double& wk(int i) { return si(i); }
  Hnreac();
};
inline Hnreac hnreac;

struct Hnredv {
  rt::FArray<double, rt::Dim{1, Hnreac::kChan}> thresh{}; // c.m. threshold of each channel
  rt::FArray<int, rt::Dim{1, 17}> irii{}, ikii{}, ieii{}; // offsets of entries, channels, points
  Hnredv();
};
inline Hnredv hnredv;

struct Hnslop {
  rt::FArray<double, rt::Dim{1, 25}> sm{}, bbm{}, bbb{}; // mass grid; meson, baryon slopes
  Hnslop();
};
inline Hnslop hnslop;

struct Hngamr {
  double redu = 0; // three-body sampling: 2 success, -9 failure
  double amo = 0;
  rt::FArray<double, rt::Dim{1, 15}> amm{}; // masses of the work stack entries
};
inline Hngamr hngamr;

struct Hnmetl {
  static constexpr rt::Dim kS{1, 149};
  rt::FArray<double, kS> cxs{}, cys{}, czs{}, els{}, pls{};
  rt::FArray<int, kS> its{};
  int is = 0;
};
inline Hnmetl hnmetl;

struct Hndrun {
  double runtes = 100, eftes = 100;
};
inline Hndrun hndrun;

struct Hnfspa {
  static constexpr rt::Dim kF{1, 10};
  rt::FArray<int, kF> itrh{};
  rt::FArray<double, kF> cxrh{}, cyrh{}, czrh{}, elrh{}, plrh{};
  int irh = 0;
};
inline Hnfspa hnfspa;

} // namespace voran
