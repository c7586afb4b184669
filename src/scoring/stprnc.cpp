// Residual nuclei of one interaction, low-energy neutron reaction, stopped ion or radioactive
// decay: collected in rsnccm for the residual-nuclei scoring, split among the isomeric states
// when isomer production is on, handed to the user hook, and queued on the radioactive-product
// stack when radioactive decay is on.
#include "scoring/stprnc.hpp"

#include <algorithm>
#include <cmath>

#include "decay/tim1o2.hpp"
#include "geometry/geometry_services.hpp"
#include "nuclear/heavy_ions.hpp"
#include "nuclear/isotope_tables.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/cmmdnr.hpp"
#include "records/evtflg.hpp"
#include "records/higfis.hpp"
#include "records/iounit.hpp"
#include "records/ltclcm.hpp"
#include "records/qvzstk.hpp"
#include "records/rdcycm.hpp"
#include "records/rdpstk.hpp"
#include "records/resnuc.hpp"
#include "records/rsnccm.hpp"
#include "records/scexfl.hpp"
#include "records/sumcou.hpp"
#include "records/trackr.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"
#include "source/isotope_beam.hpp"
#include "user/transport_hooks.hpp"

namespace voran {

namespace {

// Mass of a nucleus of mass number A without its mass excess, GeV.
constexpr double kMassUnit = 0.9312389069362119;
// Kinetic energies at or below this are a nucleus at rest.
constexpr double kAtRest = 5e-16;

// The call being recorded: position, region and code, passed on to the user hook.
struct Call {
  double x, y, z;
  int mreg;
  int icall;
};

// A nucleus as the model left it: its own kinetic energy, mass and momentum.
struct Nucleus {
  int a, z, ism, ihy;
  double ek, mass, px, py, pz, p;
};

// Appends an entry to rsnccm and returns its index; the table holds one call's nuclei.
int add_entry(int a, int z, int ism, int ihy, double w) {
  Rsnccm& r = rsnccm;
  if (r.nprsdl >= Rsnccm::mxrsdl) flabrt("STPRNC", "RSNCCM TABLE OF RESIDUAL NUCLEI FULL");
  const int n = ++r.nprsdl;
  r.wersdl(n) = w;
  r.iarsdl(n) = a;
  r.izrsdl(n) = z;
  r.isrsdl(n) = ism;
  r.ihrsdl(n) = ihy;
  r.ekrsdl(n) = 0;
  r.pxrsdl(n) = r.pyrsdl(n) = r.pzrsdl(n) = 0;
  return n;
}

void set_motion(int n, double ek, double px, double py, double pz) {
  rsnccm.ekrsdl(n) = ek;
  rsnccm.pxrsdl(n) = px;
  rsnccm.pyrsdl(n) = py;
  rsnccm.pzrsdl(n) = pz;
}

void hook(int n, const Call& c) {
  if (!scexfl.lufrnc) return;
  const Rsnccm& r = rsnccm;
  usrrnc(r.izrsdl(n), r.iarsdl(n), r.isrsdl(n), c.x, c.y, c.z, c.mreg, r.wersdl(n), c.icall);
}

// Entry n becomes isomer k of the nucleus: the total energy is kept, the kinetic energy and the
// momentum follow the isomer's mass.  A nucleus at rest stays at rest.
void isomer_motion(int n, const Nucleus& u, int k) {
  if (u.ek <= kAtRest) return;
  int izz0 = 0;
  const double m = u.a * kMassUnit + 0.001 * exmazm(u.a, u.z, k, true, izz0);
  const double ek = u.ek + u.mass - m;
  if (std::isnan(ek) || !(ek > 1e-30) || u.p <= 0) return;
  const double scale = std::sqrt(ek * (ek + 2 * m)) / u.p;
  set_motion(n, ek, u.px * scale, u.py * scale, u.pz * scale);
}

// One nucleus from the model: its entry or entries, with the user hook for each.
void record(const Nucleus& u, double w, const Call& c) {
  if (u.ism >= 1 || !rdcycm.lismpt || u.ihy != 0) {
    const int n = add_entry(u.a, u.z, u.ism, u.ihy, w);
    set_motion(n, u.ek, u.px, u.py, u.pz);
    hook(n, c);
    return;
  }
  int nism = -1;
  int ka[4], kz[4];
  double t12d[4], brd[4];
  tim1o2(u.a, u.z, ka, kz, t12d, brd, nism);
  nism = std::abs(nism);
  // Lead-207 is never split among its isomeric states.
  if (u.a == 207 && u.z == 82) nism = 0;

  if (rdcycm.lardcy && nism >= 1) {
    // One state, drawn uniformly among the ground state and the nism isomers, with the full
    // weight.
    const int k = std::min(nism, static_cast<int>((nism + 1) * flrndm()));
    const int n = add_entry(u.a, u.z, k, u.ihy, w);
    set_motion(n, u.ek, u.px, u.py, u.pz);
    if (k >= 1 && u.ek > kAtRest) {
      set_motion(n, 0, 0, 0, 0);
      isomer_motion(n, u, k);
    }
    hook(n, c);
    return;
  }
  // The weight shared equally among the ground state and the isomers.
  const double ws = w / (nism + 1);
  const int n0 = add_entry(u.a, u.z, u.ism, u.ihy, ws);
  set_motion(n0, u.ek, u.px, u.py, u.pz);
  for (int k = 1; k <= nism; ++k) {
    const int n = add_entry(u.a, u.z, k, u.ihy, ws);
    isomer_motion(n, u, k);
    hook(n, c);
  }
  hook(n0, c);
}

void light(int count, int a, int z, double w, const Call& c) {
  for (int i = 0; i < count; ++i) hook(add_entry(a, z, 0, 0, w), c);
}

// Interaction count of the run at the call: stars, decays and low-energy neutron interactions.
int interaction_count() { return sumcou.ntstar + sumcou.numdec + sumcou.neulow; }

// Queues the radioactive entries of the call on the radioactive-product stack.
void push_radioactive(const Call& c) {
  const Rsnccm& r = rsnccm;
  Rdpstk& s = rdpstk;
  int ihpntr = -1;
  const int nparma = qvzstk.nparma;
  const int nrep = rdcycm.lardcy ? std::max(1, rdcycm.nrpdcy) : 1;
  for (int i = 1; i <= r.nprsdl; ++i) {
    if (r.ihrsdl(i) != 0) flabrt("STPRNC", "IIHRES != 0");
    int kisomr = 0, jspin = 0, jpar = 0;
    double t12 = 0, excess = 0;
    int ia = r.iarsdl(i), iz = r.izrsdl(i), is = r.isrsdl(i);
    ismrch(ia, iz, is, kisomr, t12, excess, jspin, jpar);
    // Stable states carry the half-life 1e30 in the isomer and nuclide tables.
    if (t12 >= 1e30 || kisomr <= 0) continue;
    for (int rep = 0; rep < nrep; ++rep) {
      if (s.nprdpr >= Rdpstk::mxrdpr) {
        rt::write(iounit::lunout, "(//,1X,' *** Radioactive product stack exceeded in Stprnc.',"
                                  "' Execution terminated')");
        flabrt(" STPRNC", "STACK EXCEEDED");
      }
      if (ihpntr < 0) {
        geohsm(ihpntr, 1, -11, ltclcm.mlattc);
      } else {
        int zero = 0;
        geohsm(ihpntr, 1, 0, zero);
      }
      const int n = ++s.nprdpr;
      s.iardpr(n) = r.iarsdl(i);
      s.izrdpr(n) = r.izrsdl(i);
      s.imrdpr(n) = r.isrsdl(i);
      s.t12rdp(n) = t12;
      s.exmrdp(n) = 0.001 * excess;
      s.xrdprd(n) = c.x;
      s.yrdprd(n) = c.y;
      s.zrdprd(n) = c.z;
      s.nrgrdp(n) = c.mreg;
      const double dnear = cmmdnr.ddnear;
      s.dnrdpr(n) = std::isnan(dnear) ? 0.0 : std::max(0.0, dnear);
      s.agrdpr(n) = trackr.atrack;
      if (rdcycm.lardcy) s.agrdpr(n) += rntirr();
      s.wtrdpr(n) = r.wersdl(i) / nrep;
      s.indrdp(n) = kisomr;
      s.nltrdp(n) = ltclcm.mlattc;
      s.nhsrdp(n) = ihpntr;
      s.lordpr(n) = trackr.ltrack;
      s.lourdp(n) = trackr.llouse;
      s.kgrdpr(n) = trackr.ktrack;
      s.nevrdp(n) = interaction_count();
      s.numrdp(n) = nparma;
      for (int j = 1; j <= 11; ++j) {
        s.sprdpr(j, n) = trackr.spausr(j);
        s.isprdp(j, n) = trackr.ispusr(j);
      }
    }
  }
}

} // namespace

void stprnc(double xx, double yy, double zz, int mreg, double wernc0, int icall) {
  Rsnccm& r = rsnccm;
  r.iprsdl = 0;
  r.nprsdl = 0;
  // Descendants of a decay handled analogue-wise: their nuclei belong to the decay chain.
  if (rdcycm.lrddcy && !rdcycm.lardcy && !evtflg.lrdcay) return;
  const Call c{xx, yy, zz, mreg, icall};
  const Resnuc& q = resnuc;

  if (icall == 999999) {
    hook(add_entry(q.ibres, q.icres, q.ismres, q.ihyres, wernc0), c);
    return;
  }
  if (q.ibres >= 1)
    record({q.ibres, q.icres, q.ismres, q.ihyres, q.ekres, q.amnres, q.pxres, q.pyres, q.pzres,
            q.ptres},
           wernc0, c);
  // The heavy residue of a point-wise low-energy neutron reaction, which leaves as a fragment.
  if (icall == -1006 && q.ibrfrg >= 1)
    record({q.ibrfrg, q.icrfrg, 0, 0, 0, 0, 0, 0, 0, 0}, wernc0, c);
  // The light nuclei the reaction made and no transport follows: those of explicit and
  // point-wise events (icall < 0) and of group-wise collisions (1006), whose counts come from
  // the library's residue tables (a hydrogen recoil proton below its threshold is no product).
  if (icall < 0 || icall == 1006) {
    if (!(icall == 1006 && q.lrecpt)) light(q.ievpro, 1, 1, wernc0, c);
    light(q.ievdeu, 2, 1, wernc0, c);
    light(q.ievtri, 3, 1, wernc0, c);
    light(q.iev3he, 3, 2, wernc0, c);
    light(q.iev4he, 4, 2, wernc0, c);
  }
  if (icall < 0) {
    if (q.lrnfss || q.lfragm || (icall == -1006 && trackr.lfsssc)) {
      const Higfis& f = higfis;
      const int nf = std::clamp(f.nfiss, 0, Higfis::mxfiss);
      for (int j = 1; j <= nf; ++j) {
        const int a = rt::nint(f.atfis(j));
        if (a <= 0) continue;
        const int z = rt::nint(f.ztfis(j));
        record({a, z, f.ismfis(j), f.ihyfis(j), 0, 0, 0, 0, 0, 0}, wernc0, c);
      }
    }
  }
  if (rdcycm.ldordc) push_radioactive(c);
}

} // namespace voran
