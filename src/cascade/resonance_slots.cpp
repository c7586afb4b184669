#include "cascade/resonance_slots.hpp"

#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/difsct.hpp"
#include "records/genthr.hpp"
#include "records/paprop.hpp"
#include "records/part.hpp"
#include "records/pntrsn.hpp"
#include "records/qquark.hpp"

namespace voran {

namespace {

constexpr double kHbar = 6.582121989206279e-25; // GeV s

// Hadron-table entry of transport code ij.
int hadron(int ij) { return part.iptokp(ij); }

// Entries of a resonance recognised by its code: spin, parity, switching momentum, low-mass
// word, quark content.
struct Row {
  int kp, group, jspin, parity;
  double pthdff;
  int ijlwmd;
  int q[3];
  bool neutral; // flavour of a neutral meson: drawn or given
};

} // namespace

void stprsn(int ikpmx, int ijtmp, int kpori, double amtmp, double gatmp, int iqtmp) {
  Pntrsn& s = pntrsn;
  Part& t = part;
  Paprop& pp = paprop;
  s.lpntrs = true;
  if (ijtmp > 30) flabrt("STPRSN", "IJTMP > 30");
  int k = 0;
  for (int j = 1; j <= 2 && k == 0; ++j)
    if (s.kpprsv(j) < -1000) k = j;
  if (k == 0) flabrt("STPRSN", "NO FREE RESONANCE");
  ++s.npntrs;
  s.kpprsv(k) = ijtmp;
  const int ih = hadron(ijtmp);
  s.amprsv(k) = pp.am(ijtmp);
  s.adprsv(k) = pp.amdisc(ijtmp);
  s.atprsv(k) = t.atnmna(ih);
  s.zmprsv(k) = t.zmnabs(ih);
  s.tmprsv(k) = pp.tmnlf(ijtmp);
  s.gaprsv(k) = t.ga(ih);
  s.pdprsv(k) = genthr.pthdff(ijtmp);
  for (int j = 1; j <= 2; ++j) s.ilprsv(j, k) = difsct.ijlwmd(j, ijtmp);
  for (int j = 1; j <= 3; ++j) s.mqprsv(j, k) = qquark.mquark(j, ijtmp);
  s.icprsv(k) = pp.ichrge(ijtmp);
  s.ibprsv(k) = pp.ibarch(ijtmp);
  s.jsprsv(k) = pp.jspinp(ijtmp);
  s.ipprsv(k) = pp.iparty(ijtmp);
  s.k1prsv(k) = t.k1(ih);
  s.k2prsv(k) = t.k2(ih);
  s.ioprsv(k) = t.ichcon(ih);
  s.isprsv(k) = t.isosym(ih);
  s.iaprsv(k) = ih <= mxpabl ? t.iatokp(ih) : 0;
  s.kaprsv(k) = t.kptoia(ih);
  s.lhprsv(k) = pp.lhadro(ijtmp);
  s.kpntrs(k) = kpori;
  const int ipori = t.kptoip(kpori);
  if (ikpmx > 0) flabrt("STPRSN", "IKPMX > 0");
  pp.am(ijtmp) = t.am(ih) = amtmp > 5e-16 ? amtmp : t.am(kpori);
  double tau = 0;
  bool tau_set = false;
  if (gatmp > 5e-16) {
    t.ga(ih) = gatmp;
    tau = kHbar / gatmp;
    tau_set = true;
  } else {
    t.ga(ih) = t.ga(kpori);
  }
  pp.amdisc(ijtmp) = t.amdisc(ih) = t.amdisc(kpori);
  if (!tau_set) {
    if (t.tau(kpori) > 1e-30) {
      tau = t.tau(kpori);
      t.ga(ih) = kHbar / t.tau(kpori);
    } else {
      // A state without width or life is stable.
      tau = t.ga(ih) > 0 ? kHbar / t.ga(ih) : 1e18;
    }
  }
  pp.tmnlf(ijtmp) = t.tau(ih) = tau;
  t.atnmna(ih) = t.atnmna(kpori);
  t.zmnabs(ih) = t.zmnabs(kpori);
  pp.ichrge(ijtmp) = t.ich(ih) = t.ich(kpori);
  pp.ibarch(ijtmp) = t.ibar(ih) = t.ibar(kpori);
  t.ichcon(ih) = t.ichcon(kpori);
  t.isosym(ih) = t.isosym(kpori);
  // The resonance-index map covers codes up to its last entry only.
  if (ih <= mxpabl) t.iatokp(ih) = kpori <= mxpabl ? t.iatokp(kpori) : 0;
  t.kptoia(ih) = t.kptoia(kpori);
  t.k1(ih) = t.k1(kpori);
  t.k2(ih) = t.k2(kpori);
  if (ipori != 0) {
    pp.jspinp(ijtmp) = pp.jspinp(ipori);
    pp.iparty(ijtmp) = pp.iparty(ipori);
    pp.lhadro(ijtmp) = pp.lhadro(ipori);
    for (int j = 1; j <= 3; ++j) qquark.mquark(j, ijtmp) = qquark.mquark(j, ipori);
    return;
  }
  pp.lhadro(ijtmp) = true;
  difsct.ijlwmd(2, ijtmp) = 0;
  // Rows by group: mesons (0), baryons (1), antibaryons (-1).
  const Row rows[] = {{kpeta0, 0, 0, -1, 3.5, 0, {0, 0, 0}, true},
                      {kprhop, 0, 1, -1, 3.5, 0, {1, -2, 0}, false},
                      {kprho0, 0, 1, -1, 3.5, 210, {0, 0, 0}, true},
                      {kprhom, 0, 1, -1, 3.5, 0, {2, -1, 0}, false},
                      {kpome0, 0, 1, -1, 3.5, 210, {0, 0, 0}, true},
                      {kpphi0, 0, 1, -1, 5, 210, {3, -3, 0}, false},
                      {kpdepp, 1, 3, 1, 5, 0, {1, 1, 1}, false},
                      {kpdelp, 1, 3, 1, 5, 0, {1, 1, 2}, false},
                      {kpdel0, 1, 3, 1, 5, 0, {1, 2, 2}, false},
                      {kpdelm, 1, 3, 1, 5, 0, {2, 2, 2}, false},
                      {kpn14p, 1, 1, 1, 5, 0, {1, 1, 2}, false},
                      {kpn140, 1, 1, 1, 5, 0, {1, 2, 2}, false},
                      {t.ichcon(kpdepp), -1, 3, -1, 5, 0, {-1, -1, -1}, false},
                      {t.ichcon(kpdelp), -1, 3, -1, 5, 0, {-1, -1, -2}, false},
                      {t.ichcon(kpdel0), -1, 3, -1, 5, 0, {-1, -2, -2}, false},
                      {t.ichcon(kpdelm), -1, 3, -1, 5, 0, {-2, -2, -2}, false},
                      {t.ichcon(kpn14p), -1, 1, -1, 5, 0, {-1, -1, -2}, false},
                      {t.ichcon(kpn140), -1, 1, -1, 5, 0, {-1, -2, -2}, false}};
  const int b = t.ibar(kpori);
  const int group = b > 0 ? 1 : (b < 0 ? -1 : 0);
  const Row* r = nullptr;
  for (const Row& row : rows)
    if (row.group == group && row.kp == kpori) r = &row;
  if (r == nullptr)
    flabrt("STPRSN", b > 0 ? "UNEXPECTED BARYON RES." : "UNEXPECTED ANTIBARYON RES.");
  pp.jspinp(ijtmp) = r->jspin;
  pp.iparty(ijtmp) = r->parity;
  genthr.pthdff(ijtmp) = r->pthdff;
  difsct.ijlwmd(1, ijtmp) = r->ijlwmd;
  int q[3] = {r->q[0], r->q[1], r->q[2]};
  if (r->neutral) {
    if (iqtmp < 1) {
      const bool up = flrndm() < 0.5;
      q[0] = up ? 1 : 2;
      q[1] = -q[0];
    } else {
      q[0] = iqtmp;
      q[1] = -iqtmp;
    }
  } else if (r->kp == kpphi0 && iqtmp >= 1) {
    q[0] = iqtmp;
    q[1] = -iqtmp;
  }
  for (int j = 1; j <= 3; ++j) qquark.mquark(j, ijtmp) = q[j - 1];
}

void unsrsn(int ijtmp) {
  Pntrsn& s = pntrsn;
  Part& t = part;
  Paprop& pp = paprop;
  int k = 0;
  for (int j = 1; j <= 2 && k == 0; ++j)
    if (s.kpprsv(j) == ijtmp) k = j;
  if (k == 0) return;
  --s.npntrs;
  s.lpntrs = s.npntrs > 0;
  const int ih = hadron(ijtmp);
  pp.am(ijtmp) = t.am(ih) = s.amprsv(k);
  pp.amdisc(ijtmp) = t.amdisc(ih) = s.adprsv(k);
  pp.ichrge(ijtmp) = t.ich(ih) = s.icprsv(k);
  pp.tmnlf(ijtmp) = t.tau(ih) = s.tmprsv(k);
  pp.ibarch(ijtmp) = t.ibar(ih) = s.ibprsv(k);
  t.ga(ih) = s.gaprsv(k);
  pp.jspinp(ijtmp) = s.jsprsv(k);
  t.atnmna(ih) = s.atprsv(k);
  pp.iparty(ijtmp) = s.ipprsv(k);
  t.zmnabs(ih) = s.zmprsv(k);
  pp.lhadro(ijtmp) = s.lhprsv(k);
  genthr.pthdff(ijtmp) = s.pdprsv(k);
  t.ichcon(ih) = s.ioprsv(k);
  t.isosym(ih) = s.isprsv(k);
  if (ih <= mxpabl) t.iatokp(ih) = s.iaprsv(k);
  t.kptoia(ih) = s.kaprsv(k);
  t.k1(ih) = s.k1prsv(k);
  t.k2(ih) = s.k2prsv(k);
  for (int j = 1; j <= 2; ++j) difsct.ijlwmd(j, ijtmp) = s.ilprsv(j, k);
  for (int j = 1; j <= 3; ++j) qquark.mquark(j, ijtmp) = s.mqprsv(j, k);
  s.kpprsv(k) = -10000;
}

} // namespace voran
