// The chain-end partons of an event: four parton entries per chain pair, collinear with their
// nucleon's four-momentum in the nucleon-nucleon c.m. frame and ordered so that consecutive
// entries (1, 2) and (3, 4) form colour-singlet chains, with a hand-over of a single
// hadron-nucleon valence interaction to diffraction. Alone in its object file, so that a test
// of the event driver can link its own version.
#include <cmath>
#include <cstdlib>
#include <utility>

#include "dpm/event_record.hpp"
#include "dpm/hadron_codes.hpp"
#include "dpm/partons.hpp"
#include "records/dtchai.hpp"
#include "records/dtchsy.hpp"
#include "records/dtdpmf.hpp"
#include "records/dtdpmx.hpp"
#include "records/dtevt.hpp"
#include "records/dtflg1.hpp"
#include "records/dtqvza.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {
namespace {

// One side of a chain pair: which list gives the parton index, the nucleon owner list, the x
// fraction of each of the two partons and their flavours (a diquark when the second flavour is
// non-zero; sign -1 takes the negatives of a sea diquark's flavours).
enum class Src { PSea, PVal, TSea, TVal };

struct Parton {
  const rt::Vec<double, dpm_maxsqu>* xs = nullptr; // sea x (or nullptr)
  const rt::Vec<double, dpm_maxvqu>* xv = nullptr; // valence x
  const rt::Vec<int, dpm_maxsqu>* fs1 = nullptr;   // sea flavours
  const rt::Vec<int, dpm_maxsqu>* fs2 = nullptr;
  const rt::Vec<int, dpm_maxvqu>* fv1 = nullptr; // valence flavours
  const rt::Vec<int, dpm_maxvqu>* fv2 = nullptr;
  int sign = 1;
  double x(int k) const { return xs ? (*xs)(k) : (*xv)(k); }
  int pdg(int k) const {
    const int a = sign * (fs1 ? (*fs1)(k) : (*fv1)(k));
    const int b = fs2 ? sign * (*fs2)(k) : fv2 ? (*fv2)(k) : 0;
    return idt_ib2pdg(a, b, 2);
  }
};

struct PairType {
  int code;
  const char* label; // format of the chain-mass diagnostic
  int& count;
  const rt::Vec<int, dpm_maxsqu>* l1s;
  const rt::Vec<int, dpm_maxvqu>* l1v;
  const rt::Vec<int, dpm_maxsqu>* l2s;
  const rt::Vec<int, dpm_maxvqu>* l2v;
  bool psea, tsea; // owner lists: sea (ifrosp / ifrost) or valence (ifrovp / ifrovt)
  Parton p1, p2, t1, t2;
  int stp, stt;
  bool singlet;
  int l1(int i) const { return l1s ? (*l1s)(i) : (*l1v)(i); }
  int l2(int i) const { return l2s ? (*l2s)(i) : (*l2v)(i); }
};

Parton sea(const rt::Vec<double, dpm_maxsqu>& x, const rt::Vec<int, dpm_maxsqu>& f) {
  Parton p;
  p.xs = &x;
  p.fs1 = &f;
  return p;
}
Parton sea_dq(const rt::Vec<double, dpm_maxsqu>& x, const rt::Vec<int, dpm_maxsqu>& f1,
              const rt::Vec<int, dpm_maxsqu>& f2, int sign) {
  Parton p = sea(x, f1);
  p.fs2 = &f2;
  p.sign = sign;
  return p;
}
Parton val(const rt::Vec<double, dpm_maxvqu>& x, const rt::Vec<int, dpm_maxvqu>& f) {
  Parton p;
  p.xv = &x;
  p.fv1 = &f;
  return p;
}
Parton val_dq(const rt::Vec<double, dpm_maxvqu>& x, const rt::Vec<int, dpm_maxvqu>& f1,
              const rt::Vec<int, dpm_maxvqu>& f2) {
  Parton p = val(x, f1);
  p.fv2 = &f2;
  return p;
}

// Squared invariant mass of the sum of two four-momenta.
double mass2(const double* a, const double* b) {
  const double e = a[3] + b[3];
  const double p = std::sqrt((a[0] + b[0]) * (a[0] + b[0]) + (a[1] + b[1]) * (a[1] + b[1]) +
                             (a[2] + b[2]) * (a[2] + b[2]));
  return (e + p) * (e - p);
}

} // namespace

void dt_getptn(int ip, int nn, int& ncsy, int& irej) {
  auto& r = dtevt1;
  auto& r2 = dtevt2;
  auto& x = dtdpmx;
  auto& o = dtdpm0;
  auto& d = dtdpmi;
  auto& f = dtdpmf;
  auto& g3 = dtflg3;
  irej = 0;
  ncsy = 0;
  r2.npoint(2) = r.nhkk + 1;
  // The chain-pair types in the order they are written.
  PairType types[8] = {
      {1, "(1X,'incon. chain mass SS: ',2I5,2E10.3)", d.nss, &d.intss1, nullptr, &d.intss2, nullptr,
       true, true, sea(x.xpsq, f.ipsq), sea(x.xpsaq, f.ipsaq), sea(x.xtsaq, f.itsaq),
       sea(x.xtsq, f.itsq), -31, -32, false},
      {2, "(1X,'incon. chain mass DS: ',2I5,2E10.3)", d.nds, &d.intds1, nullptr, &d.intds2, nullptr,
       true, true, sea_dq(x.xpsq, f.ipsq, f.ipsq2, 1), sea_dq(x.xpsaq, f.ipsq, f.ipsq2, -1),
       sea(x.xtsq, f.itsq), sea(x.xtsaq, f.itsaq), -31, -32, false},
      {3, "(1X,'incon. chain mass SD: ',2I5,2E10.3)", d.nsd, &d.intsd1, nullptr, &d.intsd2, nullptr,
       true, true, sea(x.xpsq, f.ipsq), sea(x.xpsaq, f.ipsaq), sea_dq(x.xtsq, f.itsq, f.itsq2, 1),
       sea_dq(x.xtsaq, f.itsq, f.itsq2, -1), -31, -32, false},
      {5, "(1X,'incon. chain mass DV: ',2I5,2E10.3)", d.ndv, nullptr, &d.intdv1, nullptr, &d.intdv2,
       true, false, sea_dq(x.xpsq, f.ipsq, f.ipsq2, 1), sea_dq(x.xpsaq, f.ipsq, f.ipsq2, -1),
       val(x.xtvq, f.itvq), val_dq(x.xtvd, f.ittv1, f.ittv2), -31, -22, false},
      {6, "(1X,'incon. chain mass VS: ',2I5,2E10.3)", d.nvs, nullptr, &d.intvs1, nullptr, &d.intvs2,
       false, true, val(x.xpvq, f.ipvq), val_dq(x.xpvd, f.ippv1, f.ippv2), sea(x.xtsaq, f.itsaq),
       sea(x.xtsq, f.itsq), -21, -32, true},
      {4, "(1X,'incon. chain mass SV: ',2I5,2E10.3)", d.nsv, nullptr, &d.intsv1, nullptr, &d.intsv2,
       true, false, sea(x.xpsq, f.ipsq), sea(x.xpsaq, f.ipsaq), val_dq(x.xtvd, f.ittv1, f.ittv2),
       val(x.xtvq, f.itvq), -31, -22, false},
      {7, "(1X,'incon. chain mass VD: ',2I5,2E10.3)", d.nvd, nullptr, &d.intvd1, nullptr, &d.intvd2,
       false, true, val(x.xpvq, f.ipvq), val_dq(x.xpvd, f.ippv1, f.ippv2),
       sea_dq(x.xtsq, f.itsq, f.itsq2, 1), sea_dq(x.xtsaq, f.itsq, f.itsq2, -1), -21, -32, true},
      {8, "(1X,'incon. chain mass VV: ',2I5,2E10.3)", d.nvv, nullptr, &d.intvv1, nullptr, &d.intvv2,
       false, false, val(x.xpvq, f.ipvq), val_dq(x.xpvd, f.ippv1, f.ippv2),
       val_dq(x.xtvd, f.ittv1, f.ittv2), val(x.xtvq, f.itvq), -21, -22, true},
  };
  for (auto& ty : types) {
    for (int i = 1; i <= ty.count; ++i) {
      if (dtchsy.iskpch(ty.code, i) == 99) continue;
      dtsta1.icchai(1, ty.code) += 2;
      const int idxp = ty.l1(i), idxt = ty.l2(i);
      const int n = ty.psea ? o.ifrosp(idxp) : o.ifrovp(idxp);
      const int m = ty.tsea ? o.ifrost(idxt) : o.ifrovt(idxt);
      const int mop = r.jdahkk(1, dtchsy.iposp(n)), mot = r.jdahkk(1, dtchsy.ipost(m));
      double pp1[4], pp2[4], pt1[4], pt2[4];
      const double xp1 = ty.p1.x(idxp), xp2 = ty.p2.x(idxp);
      const double xt1 = ty.t1.x(idxt), xt2 = ty.t2.x(idxt);
      for (int k = 0; k < 4; ++k) {
        pp1[k] = xp1 * r.phkk(k + 1, mop);
        pp2[k] = xp2 * r.phkk(k + 1, mop);
        pt1[k] = xt1 * r.phkk(k + 1, mot);
        pt2[k] = xt2 * r.phkk(k + 1, mot);
      }
      const int ifp1 = ty.p1.pdg(idxp), ifp2 = ty.p2.pdg(idxp);
      const int ift1 = ty.t1.pdg(idxt), ift2 = ty.t2.pdg(idxt);
      if (ty.code == 8) {
        g3.idiff = 0;
        if ((g3.isingd > 0 || g3.idoubd > 0) && ip == 1 && nn == 1) {
          double pp[4], pt[4];
          for (int k = 0; k < 4; ++k) {
            pp[k] = pp1[k] + pp2[k];
            pt[k] = pt1[k] + pt2[k];
          }
          const int istck = r.nhkk;
          int irej1 = 0;
          dt_difevt(ifp1, ifp2, pp, mop, ift1, ift2, pt, mot, g3.idiff, ncsy, irej1);
          if (irej1 != 0) {
            g3.idiff = 0;
            r.nhkk = istck;
          } else if (g3.idiff != 0) {
            continue; // diffractive: no chains here
          }
        }
      }
      bool straight = true;
      if (ty.singlet) dt_chkcsy(ifp1, ift1, straight);
      const double* a = pt1;
      const double* b = pt2;
      int ida = ift1, idb = ift2;
      if (!straight) {
        std::swap(a, b);
        std::swap(ida, idb);
      }
      const double am1 = mass2(pp1, a), am2 = mass2(pp2, b);
      if ((am1 <= 0 || am2 <= 0) && dtqvza.lpri > 4) {
        const bool reversed = ty.code == 6 && !straight;
        rt::write(dtqvza.lout, ty.label, r.nevhkk, i, reversed ? am2 : am1, reversed ? am1 : am2);
      }
      dt_evtput(ty.stp, ifp1, mop, 0, pp1[0], pp1[1], pp1[2], pp1[3], 0, 0, ty.code);
      dt_evtput(ty.stt, ida, mot, 0, a[0], a[1], a[2], a[3], 0, 0, ty.code);
      dt_evtput(ty.stp, ifp2, mop, 0, pp2[0], pp2[1], pp2[2], pp2[3], 0, 0, ty.code);
      dt_evtput(ty.stt, idb, mot, 0, b[0], b[1], b[2], b[3], 0, 0, ty.code);
      ++ncsy;
    }
  }
  if (r.isthkk(r2.npoint(2)) == 1) ++r2.npoint(2);
  if (std::abs(g3.idiff) == 1) return;
  if (dtflg1.lemcck) {
    if (g3.idiff != 0)
      dt_emc2(9, 10, 0, 0, 0, 3, -21, -22, -41, 1, 0, 1, 3, 10, irej);
    else
      dt_emc2(9, 10, 0, 0, 0, 3, -21, -22, -31, -32, 0, 1, 3, 10, irej);
    if (irej != 0) {
      dt_evtout(4);
      rt::stop_error(" GETPTN: chain-end partons do not carry the four-momentum of their "
                     "nucleons (check at position 10)");
    }
  }
}

} // namespace voran
