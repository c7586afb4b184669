// Absorption of cascade hadrons on nucleons: a pion on two nucleons into two nucleons, a K- on
// two nucleons into a hyperon and a nucleon, with two-body kinematics in the rest frame of the
// three-body system, and an antiproton annihilating on one nucleon through the low-energy
// hadron-nucleon model.  The final state goes to dtcapa in the rest frame of the nucleus.
#include <algorithm>
#include <cmath>

#include "dpm/cascade.hpp"
#include "dpm/event_record.hpp"
#include "dpm/kinematics.hpp"
#include "dpm/lowenergy.hpp"
#include "records/dtcapa.hpp"
#include "records/dtevt.hpp"
#include "records/dtflg1.hpp"
#include "records/dtpart.hpp"
#include "records/dtqvza.hpp"
#include "runtime/io.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

namespace {

constexpr int kP = 1, kAp = 2, kN = 8, kPip = 13, kPim = 14, kKm = 16, kLam = 17, kSigm = 20,
              kSigp = 21, kSig0 = 22, kPi0 = 23;

void rejected() {
  if (dtqvza.lpri > 4 && dtflg1.ioulev(1) >= 1)
    rt::write(dtqvza.lout, "(1X,A)", "rejected 1 in ABSORP");
}

// Final-state flavours of a pair absorption; false for a hadron without such a channel.
bool pair_flavours(int idcas, const int* idspe, int* idf) {
  const bool pp = idspe[0] == kP && idspe[1] == kP;
  const bool nn = idspe[0] == kN && idspe[1] == kN;
  switch (idcas) {
  case kPim:
    idf[0] = kN;
    idf[1] = pp ? kP : kN;
    return true;
  case kPip:
    idf[0] = kP;
    idf[1] = nn ? kN : kP;
    return true;
  case kPi0:
    idf[0] = idspe[0];
    idf[1] = idspe[1];
    return true;
  case kKm: {
    if (nn) {
      idf[0] = kSigm;
      idf[1] = kN;
      return true;
    }
    const double r = dt_rndm(0.0);
    if (pp) {
      idf[0] = r < 0.3333 ? kSigp : r < 0.6666 ? kLam : kSig0;
      idf[1] = r < 0.3333 ? kN : kP;
    } else {
      idf[0] = r < 0.3333 ? kSigm : r < 0.6666 ? kLam : kSig0;
      idf[1] = r < 0.3333 ? kP : kN;
    }
    return true;
  }
  default: return false;
  }
}

} // namespace

void dt_absorp(int idcas, const double* pcas, int ncas, int& nspe, int* idspe, int* idxspe,
               int mode, int& irej) {
  Dtcapa& c = dtcapa;
  const Dtevt1& r = dtevt1;
  const Dtpart& d = dtpart;
  const int lout = dtqvza.lout;
  c.nfsp = 0;
  irej = 0;
  // Hadrons this mode absorbs.
  if (mode == 0 && idcas != kAp && idcas != kPim && idcas != kKm) return;
  if (mode == 1 && idcas != kPip && idcas != kPim && idcas != kPi0) return;
  const int n = ncas == 1 ? 1 : 2;
  if (mode == 0) {
    // The first spectators or bound nucleons of the nucleus in the record; a pi- needs a proton
    // among its two.
    nspe = 0;
    idxspe[0] = idxspe[1] = 0;
    for (int i = 1; i <= r.nhkk; ++i) {
      if (r.isthkk(i) != n + 12 && r.isthkk(i) != n + 14) continue;
      ++nspe;
      idxspe[nspe - 1] = i;
      idspe[nspe - 1] = dtevt2.idbam(i);
      if (idcas == kAp) break;
      if (nspe == 2) {
        if (idcas == kPim && idspe[0] == kN && idspe[1] == kN) {
          nspe = 1;
          continue;
        }
        break;
      }
    }
  }
  const int needed = idcas == kAp ? 1 : 2;
  if (nspe < needed) {
    if (dtqvza.lpri > 4 && dtflg1.ioulev(3) >= 1)
      rt::write(lout, "(1X,A,I3,A,/,20X,A,I2,A)", "ABSORP:   warning! absorption for particle ",
                idcas, " impossible", "too few spectators (", nspe, ")");
    nspe = 0;
    return;
  }
  double pspe[2][5] = {};
  for (int k = 0; k < std::min(nspe, 2); ++k)
    for (int j = 0; j < 5; ++j) pspe[k][j] = r.phkk(j + 1, idxspe[k]);
  if (idcas == kAp) {
    // Annihilation on one nucleon.
    double ppr[5];
    std::copy(pcas, pcas + 5, ppr);
    int irej1 = 0;
    dt_toskun(idcas, ppr, idspe[0], pspe[0], 1, irej1);
    if (irej1 == 1) {
      rejected();
      irej = 1;
    } else if (irej1 > 1) {
      // The model made no annihilation (its usual answer at these momenta): the antiproton is
      // not absorbed and goes on as an ordinary hadron, rather than failing the event.
      nspe = 0;
      c.nfsp = 0;
    }
    return;
  }
  int idf[2];
  if (!pair_flavours(idcas, idspe, idf)) return;
  const bool check = dtflg1.lemcck;
  int jrej = 0;
  if (check) {
    dt_evtemc(pcas[0], pcas[1], pcas[2], pcas[3], 1, 0, jrej);
    dt_evtemc(pspe[0][0], pspe[0][1], pspe[0][2], pspe[0][3], 2, 0, jrej);
    dt_evtemc(pspe[1][0], pspe[1][1], pspe[1][2], pspe[1][3], 2, 0, jrej);
  }
  double ptot3p[4];
  for (int j = 0; j < 4; ++j) ptot3p[j] = pcas[j] + pspe[0][j] + pspe[1][j];
  const double p3p =
      std::sqrt(ptot3p[0] * ptot3p[0] + ptot3p[1] * ptot3p[1] + ptot3p[2] * ptot3p[2]);
  const double m2 = (ptot3p[3] - p3p) * (ptot3p[3] + p3p);
  const double am3p = std::sqrt(std::max(m2, 0.0));
  const double div = am3p < 1e-10 ? 1e-10 : am3p;
  double bg3p[4];
  for (int j = 0; j < 4; ++j) bg3p[j] = ptot3p[j] / div;
  const double am1 = d.aam(idf[0]), am2 = d.aam(idf[1]);
  double ecm[2], pcm[2], cod[2], cof[2], sif[2];
  dt_dtwopd(am3p, ecm[0], ecm[1], pcm[0], pcm[1], cod[0], cof[0], sif[0], cod[1], cof[1], sif[1],
            am1, am2);
  for (int i = 0; i < 2; ++i) {
    const double sid = std::sqrt(std::max(0.0, (1.0 - cod[i]) * (1.0 + cod[i])));
    const double px = cof[i] * sid * pcm[i], py = sif[i] * sid * pcm[i], pz = cod[i] * pcm[i];
    double p = 0, ox = 0, oy = 0, oz = 0, oe = 0;
    dt_daltra(bg3p[3], bg3p[0], bg3p[1], bg3p[2], px, py, pz, ecm[i], p, ox, oy, oz, oe);
    const int k = i + 1;
    c.pfsp(1, k) = ox;
    c.pfsp(2, k) = oy;
    c.pfsp(3, k) = oz;
    c.pfsp(4, k) = oe;
    c.pfsp(5, k) = std::sqrt(std::max(0.0, (oe - p) * (oe + p)));
    c.idfsp(k) = idf[i];
    if (std::abs(d.aam(idf[i]) - c.pfsp(5, k)) > 1e-5 && dtqvza.lpri > 4)
      rt::write(lout, "(1X,2A,/,20X,A,I3,A,E10.4,A,E10.4)", "ABSORP:   warning! inconsistent",
                " tree-particle kinematics", "id: ", idf[i], " AAM = ", d.aam(idf[i]),
                " MFSP = ", c.pfsp(5, k));
    if (check) dt_evtemc(-ox, -oy, -oz, -oe, 2, 0, jrej);
  }
  c.nfsp = 2;
  if (check) {
    dt_evtemc(0.0, 0.0, 0.0, 0.0, 3, 100, jrej);
    if (jrej != 0) {
      if (dtqvza.lpri > 4) {
        rt::write_l(lout, "ABSORB: EMC ", am1, am2, am3p);
        rejected();
      }
      irej = 1;
    }
  }
}

} // namespace voran
