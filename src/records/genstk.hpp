// Products of the last interaction, decay or discrete process, appended at np + 1 by every
// model and consumed by the transport loop.
#pragma once
#include "records/dimpar.hpp"
#include "runtime/array.hpp"

namespace voran {

struct Genstk {
  static constexpr rt::Dim prd{1, dimpar::mxp};

  rt::FArray<double, prd> cxr{}, cyr{}, czr{};          // direction cosines
  rt::FArray<double, prd> cxrpol{}, cyrpol{}, czrpol{}; // polarisation; cxrpol = -2: none
  rt::FArray<double, prd> tki{};                        // kinetic energy
  rt::FArray<double, prd> plr{};                        // momentum
  rt::FArray<double, prd> wei{};                        // weight
  rt::FArray<double, prd> agesec{}; // delay after the interaction; negative: none
  double tv = 0;                    // energy tallies of the event
  double tvcms = 0;                 // excitation energy of the residual
  double tvrecl = 0;                // recoil kinetic energy of the residual
  double tvheav = 0;                // kinetic energy of light ions and fragments
  double tvbind = 0;
  // Particle code; above 64 a code of the hadron table, -2 a heavy ion described elsewhere.
  rt::FArray<int, prd> kpart{};
  rt::FArray<int, prd> infext{}; // extra information of the model
  int np0 = 0;                   // products 1..np0 stand for the interacting particle itself
  int np = 0;                    // number of products

  // Entry n: a product of code kp with kinetic energy t, momentum p, direction (cx, cy, cz) and
  // weight w, not delayed and without model information; unpolarised unless a polarisation
  // (qx, qy, qz) is given.
  void set(int n, int kp, double t, double p, double cx, double cy, double cz, double w,
           double qx = -2, double qy = 0, double qz = 0) {
    kpart(n) = kp;
    tki(n) = t;
    plr(n) = p;
    cxr(n) = cx;
    cyr(n) = cy;
    czr(n) = cz;
    cxrpol(n) = qx;
    cyrpol(n) = qy;
    czrpol(n) = qz;
    wei(n) = w;
    agesec(n) = 0;
    infext(n) = 0;
  }
};
inline Genstk genstk;

} // namespace voran
