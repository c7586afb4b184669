// Decay of a QMD string at its decay time: the string is moved to its decay point, its jet
// system (the two end partons waiting in the string package's record) is taken out and fitted
// to the string's present four-momentum, its character decides the end-resonance options, and
// tries of end flavours and fragmentation follow until one gives hadrons with formation points
// in the QMD frame; these go to the hand-over, which stores them in the QMD arrays.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "oldstring/oldstring.hpp"
#include "qmd/jetdec_state.hpp"
#include "qmd/qmd_channels.hpp"
#include "qmd/qmd_decay.hpp"
#include "qmd/qmd_evolve.hpp"
#include "qmd/qmd_ident.hpp"
#include "qmd/qmd_relham.hpp"
#include "qmd/qmd_run.hpp"
#include "qmd/qmd_strings.hpp"
#include "records/aludat.hpp"
#include "records/ludat1.hpp"
#include "records/lujets.hpp"
#include "records/luopt1.hpp"
#include "records/lupobk.hpp"
#include "records/nlist.hpp"
#include "records/parmbl.hpp"
#include "records/qmdrun.hpp"
#include "records/qmdtab.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

constexpr int kMaxTries = 50;      // tries of flavours and fragmentation per string
constexpr int kMaxProducts = 100;  // rows of the formation-point table lupobk
constexpr int kLastJetLine = 1993; // the string's lines and a two-hadron split must fit

float minkowski2(float e, float px, float py, float pz) {
  return e * e - px * px - py * py - pz * pz;
}

// Rotation by (the, phi) and boost by (bx, by, bz) of the record lines lo..hi (0: nlund).
void robo(int lo, int hi, float the, float phi, float bx, float by, float bz) {
  ludat1.mst(1) = lo;
  ludat1.mst(2) = hi;
  lurobo(the, phi, bx, by, bz);
  ludat1.mst(1) = ludat1.mst(2) = 0;
}

// Velocity (bx, by, bz) of the four-momentum p (energy first); 0 for a vanishing energy.
void velocity(const float* p, float& bx, float& by, float& bz) {
  if (p[0] > 0) {
    bx = p[1] / p[0];
    by = p[2] / p[0];
    bz = p[3] / p[0];
  } else {
    bx = by = bz = 0;
  }
}

float mass_of(const float* p) {
  return std::sqrt(std::max(0.0f, minkowski2(p[0], p[1], p[2], p[3])));
}

// Steps 2 to 4: the string, its move to the decay point and its constituent tag.
void read_string(JetdecState& s) {
  Bl1& b = bl1;
  Bl4& r = bl4;
  const Iounits& io = iounits;
  const int ind = s.ind;
  s.ident = b.issn(ind);
  const int ident = s.ident;
  oldnew(1, b.ityp(ind), b.npidec(ind), r.em(ind), s.kmult, s.ltyp);
  s.emind = r.em(ind);
  s.iprin = 0;
  prinbk.iprin = 0;
  if (r.decay(ind) < r.tlast(ind) - 0.01f) {
    if (io.ioflag)
      rt::write_l(io.iou, "-8- ind,issn,decay,x(0,ind),tlast", ind, ident, r.decay(ind),
                  r.x(0, ind), r.tlast(ind));
    errex("wrong tlast in jetdec");
  }

  if (r.qdot(0, ind) > 0) {
    for (int mu = 0; mu <= 3; ++mu) s.veloc(mu) = r.qdot(mu, ind) / r.qdot(0, ind);
  } else {
    if (b.ifndnx == 0 && r.decay(ind) != r.tlast(ind)) {
      if (io.ioflag)
        rt::write_l(io.iou, "-8- string ident=", ident, "ind=", ind, "type=", s.ltyp,
                    b.npidec(ind));
      errex("jetdec: qdot=0 ????");
    }
    for (int mu = 0; mu <= 3; ++mu) s.veloc(mu) = 0;
  }
  const float dt = r.decay(ind) - r.x(0, ind);
  for (int mu = 0; mu <= 3; ++mu) {
    r.x(mu, ind) += s.veloc(mu) * dt;
    s.xold(mu) = r.x(mu, ind);
  }
  s.iftalt = r.decay(ind) - r.tlast(ind) > 0.001f ? 1 : 0;
  luopt1.iprbcq = 0;
  s.icqend = s.icqsto = 0;
  for (int i = 1; i <= 2; ++i)
    for (int mu = 0; mu <= 3; ++mu) s.dxqb(i, mu) = 0;

  const int t = b.itdth(2, ident);
  if (r.x(0, ind) < r.tdtg(ident) && t != 0) {
    luopt1.iprbcq = std::abs(t) / 100;
    if (luopt1.iprbcq != 1 && luopt1.iprbcq != 2) errex("iprbcq cannot be interpreted in jetdec");
    s.icqend = s.icqsto = (t < 0 ? -1 : 1) * (std::abs(t) % 100);
    for (int mu = 0; mu <= 3; ++mu)
      s.xqj(mu) = s.xold(mu) + s.veloc(mu) * (r.tdtg(ident) - s.xold(0));
  } else if (t != 0) {
    ofshel(10, ind, ident);
  }
  s.idfhad = luopt1.iprbcq;
  r.tdtg(ident) = 0;
  s.ltdt3 = b.itdth(3, ident);
  for (int k = 1; k <= 3; ++k) b.itdth(k, ident) = 0;
}

// Step 5: takes the string's jet system out of lujets; false when the string is given up.
bool take_jet_system(JetdecState& s) {
  Lujets& e = lujets;
  const Iounits& io = iounits;
  int ijet = 0, j = 0;
  for (int i = 1; i <= e.nlund; ++i)
    if (e.k(i, 1) / 100000 == 4 && e.k(i, 1) % 100000 == s.ident) {
      ++ijet;
      if (ijet == 1)
        j = i;
      else
        errex("not unique jetsystem for ind");
    }
  if (ijet == 0 || j == e.nlund) {
    if (io.ioflag) {
      rt::write_l(io.iou, "-8- issn(ind),type,kmult,em");
      rt::write_l(io.iou, "-8-", s.ident, s.ltyp, s.kmult, s.emind);
      rt::write_l(io.iou, "-8- ijet=", ijet, e.nlund);
    }
    errex_resample("wrong ijet in jetdec,14");
    return false;
  }
  s.klflag = e.k(j, 2);
  s.klchar = e.k(j + 1, 2);
  s.pq(0) = e.plund(j, 4);
  s.pqbar(0) = e.plund(j + 1, 4);
  for (int m = 1; m <= 3; ++m) {
    s.pq(m) = e.plund(j, m);
    s.pqbar(m) = e.plund(j + 1, m);
  }
  luopt1.emda = e.plund(j, 5);
  luopt1.emdb = e.plund(j + 1, 5);
  float sum[4];
  for (int mu = 0; mu <= 3; ++mu) sum[mu] = s.pq(mu) + s.pqbar(mu);
  velocity(sum, s.bx, s.by, s.bz);
  s.emjtsm = mass_of(sum);
  robo(j, j + 1, 0, 0, -s.bx, -s.by, -s.bz);
  const float px = e.plund(j, 1), py = e.plund(j, 2), pz = e.plund(j, 3);
  const float pabs = std::sqrt(px * px + py * py + pz * pz);
  const float c1 = cvalbk.cvalu1;
  s.thet = std::acos(pabs > 0 ? std::clamp(pz / pabs, -c1, c1) : c1);
  s.phi = (px == 0 && py == 0) ? ranf(0.0f) * prtpar.pi2 : std::atan2(py, px);
  for (int i = j + 2; i <= e.nlund; ++i) {
    for (int m = 1; m <= 2; ++m) e.k(i - 2, m) = e.k(i, m);
    for (int m = 1; m <= 5; ++m) e.plund(i - 2, m) = e.plund(i, m);
  }
  s.nsave = e.nlund - 2;
  e.nlund = s.nsave;
  if (s.nsave > kLastJetLine) {
    errex("lund storage too small, abort in string");
    return false;
  }
  return true;
}

// Step 7: options that follow from the string's character; false when the string is given up.
bool character_options(JetdecState& s) {
  Luopt1& o = luopt1;
  auto& iopt = o.iopt;
  const auto& ida = parmbl.ida;
  const Iounits& io = iounits;
  iopt(4) = iopt(7) = iopt(10) = iopt(11) = 0;
  o.mbfix = 0;
  s.mbconr = 0;
  const int kc = s.klchar, kca = std::abs(kc);
  o.klbold = kca / 100000;
  o.klmold = (kc < 0 ? -1 : 1) * ((kca % 100000) / 100);
  int ch = kca % 100;
  s.ltypa = std::abs(s.ltyp);
  if (s.kmult < 1 || ch > 3) {
    iopt(13) = ida(55);
    if (std::abs(o.klmold) / 100 == 9 || o.klbold / 100 == 14) {
      s.mbconr = 1;
      iopt(13) = -1;
    }
    if (ida(55) < 1) iopt(11) = 1;
  } else {
    iopt(13) = 0;
    if (s.ltypa > 40) {
      ch = 10;
      s.klflag = 0;
    }
  }
  s.klchar = ch;

  if (s.ltypa != 40 && o.iprbcq == 0 && ch == 3) {
    o.isot = aludat.isosp(s.ltypa);
    o.misot = (s.ltyp < 0 ? -1 : 1) * aludat.isosp3(s.ltypa);
  } else {
    o.isot = -1;
    if (ch > 3) {
      if (ch == 4 || ch > 17) {
        if (io.ioflag) rt::write_l(io.iou, "-8- klchar=", ch);
        errex("jetdec:unknown klchar");
      } else {
        switch (ch) {
        case 7: o.mbfix = 24; break;
        case 8: o.mbfix = 31; break;
        case 9: o.mbfix = 41; break;
        case 10: break;
        case 12: o.mbfix = 21; break;
        case 14: {
          // Spin-flavour class of the end resonance by the string's multiplet.
          static constexpr int nsco[9] = {1, 1, 0, 1, 2, 1, 1, 5, 6};
          if (s.kmult < 1 || s.kmult > 9) {
            errex_resample("jetdec: idcod out of range");
            return false;
          }
          o.mbfix = 100 * nsco[s.kmult - 1] + 21;
          break;
        }
        case 16: o.mbfix = 44; break;
        case 17: o.mbfix = 61; break;
        default: o.mbfix = -ch; break; // 5, 6, 11, 13, 15
        }
      }
      int q[3], ksp = 0;
      luiflv(s.ltyp, q[0], q[1], q[2], ksp);
      int mflt = 0;
      for (int f : q) mflt += 3 * (std::abs(f) == 3);
      s.em2nur = 2.8f + 0.15f * float(mflt) / 3.0f;
      if (iopt(11) == 1 && o.mbfix > 0) iopt(11) = 0;
      float threshold = 0;
      switch (mflt) {
      case 0: iopt(10) = (s.ltypa >= 61 && s.ltypa <= 64) ? 1 : 2; break;
      case 3:
        iopt(10) = s.ltypa == 57 ? 3 : 4;
        if (o.mbfix == 0 && s.emjs < 1.6f) o.mbfix = 99;
        break;
      case 6:
      case 9:
        iopt(10) = mflt == 6 ? 5 : 6;
        threshold = mflt == 6 ? 1.75f : 1.9f;
        if (s.emjs < threshold || s.kmult > 0) o.mbfix = 99;
        break;
      default: errex("jetdec:unknown baryon resonance, mflt"); break;
      }
    }
  }
  su3mix.angeff = (ida(51) == 2 && ch >= 5 && ch <= 17) ? su3mix.angmxv : ldsave.angsto;
  return true;
}

// Step 8: options of the string that hold for all its tries.
void string_options(JetdecState& s) {
  Luopt1& o = luopt1;
  auto& iopt = o.iopt;
  const auto& ida = parmbl.ida;
  Bl4& r = bl4;
  const int ind = s.ind;
  for (int mu = 0; mu <= 3; ++mu) s.ptot(mu) = r.p(mu, ind);
  const float pt[4] = {s.ptot(0), s.ptot(1), s.ptot(2), s.ptot(3)};
  velocity(pt, s.bxnew, s.bynew, s.bznew);
  s.gamind = s.emind > 0 ? s.ptot(0) / s.emind : 0.0f;
  s.ntry = 0;
  s.iokay = 0;
  iopt(5) = o.icqq = iopt(6) = 0;
  s.kl40 = 0;
  const int ch = s.klchar;
  if (ch == 1) {
    if (parmbl.da(20) > ranf(0.0f)) iopt(5) = 1;
  } else if (ch == 2) {
    iopt(2) = ida(16) % 2;
  } else if (ch == 3) {
    if (o.iprbcq != 0) s.klchar = 0;
  } else if (ch >= 5 && ch <= 17) {
    iopt(2) = ida(16) % 2;
    s.zlimit = s.emjs > 0 ? s.em2nur / s.emjs : 1.0e30f;
    iopt(7) = (s.mbconr == 1 || ranf(0.0f) > s.zlimit) ? 2 : 1;
    if (s.icqend == 0) s.icqend = s.klflag;
  } else if (s.ltypa == 40) {
    s.kl40 = 1;
    iopt(2) = ida(16) % 2;
    s.rtsea = r.denspp(ind);
  }
  if (s.iftalt == 1 && o.iprbcq == 0) iopt(2) = iopt(2) % 2;
  o.emst = s.emjs;
  if (s.klchar == 2 || s.kl40 == 1) iopt(6) = 2;
  if (ida(51) == 2)
    iopt(9) = (s.klchar < 5 || s.klchar > 17) ? 2 : 1;
  else
    iopt(9) = ida(51) == 1 ? 1 : 0;
  iopt(14) = s.kl40 == 1 ? 0 : 1;
  s.fist = 0;
}

// Step 9.2: the end partons fitted to the string's present velocity and mass.
void refit_ends(JetdecState& s) {
  const float tol = cvalbk.cvalu6;
  if (std::fabs(s.bxnew - s.bx) <= tol && std::fabs(s.bynew - s.by) <= tol &&
      std::fabs(s.bznew - s.bz) <= tol && std::fabs(s.emjs - s.emjtsm) <= tol)
    return;
  Lujets& e = lujets;
  const int j = s.nsave;
  const float f = s.emjtsm > 0 ? s.emjs / s.emjtsm : 1.0f;
  for (int l = 1; l <= 2; ++l) {
    const auto& q = l == 1 ? s.pq : s.pqbar;
    e.k(j + l, 1) = e.k(j + l, 2) = 0;
    for (int m = 1; m <= 3; ++m) e.plund(j + l, m) = q(m) * f;
    e.plund(j + l, 4) = q(0) * f;
  }
  robo(j + 1, j + 2, 0, 0, -s.bx, -s.by, -s.bz);
  robo(j + 1, j + 2, 0, 0, s.bxnew, s.bynew, s.bznew);
  for (int l = 1; l <= 2; ++l) {
    auto& q = l == 1 ? s.pq : s.pqbar;
    for (int m = 1; m <= 3; ++m) q(m) = e.plund(j + l, m);
    q(0) = e.plund(j + l, 4);
  }
  s.bx = s.bxnew;
  s.by = s.bynew;
  s.bz = s.bznew;
  s.emjtsm = s.emjs;
}

// Transverse offsets of the two end constituents, drawn once per string.
void end_displacements(JetdecState& s) {
  Lujets& e = lujets;
  const int j = s.nsave + 1;
  for (int ide = 1; ide <= 2; ++ide) {
    const float rr = 0.8f * std::sqrt(ranf(0.0f));
    const float a = prtpar.pi2 * ranf(0.0f);
    e.k(j, 1) = e.k(j, 2) = 0;
    e.plund(j, 1) = rr * std::cos(a);
    e.plund(j, 2) = rr * std::sin(a);
    e.plund(j, 3) = 0;
    e.plund(j, 4) = 0;
    robo(j, j, s.thet, s.phi, s.bxnew, s.bynew, s.bznew);
    s.dxqb(ide, 0) = e.plund(j, 4);
    for (int m = 1; m <= 3; ++m) s.dxqb(ide, m) = e.plund(j, m);
  }
  s.fist = 1;
}

enum class Try { Failed, Done, Stop };

// Steps 9.6 and 9.7: fragmentation in the string's rest frame and the hadrons, with their
// formation points, in the QMD frame.
Try fragment(JetdecState& s, bool& two_hadrons) {
  Lujets& e = lujets;
  Luopt1& o = luopt1;
  auto& par = ludat1.par;
  const Iounits& io = iounits;
  two_hadrons = false;
  par(2) = (bl1.npidec(s.ind) == 4 && s.ltypa > 40) ? 0.001f : ldsave.par2;
  o.kfstr = s.ltyp;
  s.iokay = 1;
  s.kt = 0; // a try of its own: torsts decides and draws the three-jet fractions afresh
  torsts(s.emjs, s.ltyp, s.iflb, s.ifla, s.x1, s.x3, s.kt);
  if (resampling.lresamp) return Try::Stop;
  s.ktori = s.kt;
  if (s.kt == -1) {
    if (s.kl40 == 1) {
      par(8) = 0;
      s.kt = 2;
      s.ktori = -2;
    } else if (o.iopt(7) != 0) {
      s.kt = 2;
    } else {
      s.npart2 = s.nsave + 1;
      s.npart1 = s.nsave + 2;
      two_hadrons = true;
      return Try::Done;
    }
  }
  if (parmbl.ida(45) == 1) s.kt = 2;
  s.npart2 = s.nsave + 1;
  s.npart1 = s.nsave + s.kt;
  if (s.fist == 0 && s.kl40 == 0 && !(o.iprbcq == 2 && o.icqq != 1)) end_displacements(s);

  float psi = 0;
  if (s.kt == 2) {
    if (s.ktori == -2) {
      int kay = 0;
      twodec(kay, s.ifla, s.iflb, s.nsave, s.kt, 1, s.emjs, s.bxnew, s.bynew, s.bznew);
      if (kay == 0) return Try::Failed;
    } else {
      lu2jet(s.nsave + 1, s.iflb, s.ifla, o.emst);
      if (resampling.lresamp) return Try::Stop;
      luexec();
      if (resampling.lresamp) return Try::Stop;
    }
  } else if (s.kt == 3) {
    lu3jet(s.nsave + 1, s.iflb, s.ifla, o.emst, s.x1, s.x3);
    if (resampling.lresamp) return Try::Stop;
    luexec();
    if (resampling.lresamp) return Try::Stop;
    const float th = std::atan2(e.plund(s.nsave + 3, 1), e.plund(s.nsave + 3, 3));
    const float thp = prtpar.pi - th;
    const float num = std::sin(2 * thp) * s.x3 * s.x3;
    const float den = s.x1 * s.x1 + s.x3 * s.x3 * std::cos(2 * thp);
    psi = den != 0 ? 0.5f * std::atan(num / den) : (num < 0 ? -0.25f : 0.25f) * prtpar.pi;
  } else {
    if (io.ioflag) rt::write_l(io.iou, "-8-", s.kt);
    errex_resample("error in jetdec:wrong kt");
    return Try::Stop;
  }

  // Formation points on the lines above the hadrons, moved with them from here on.
  const int nlu = e.nlund;
  const int nhad = nlu - s.nsave - s.kt;
  if (2 * nlu - s.nsave - s.kt > Lujets::mxlund) {
    errex("jetdec: not enough free space in kelset arrays");
    return Try::Stop;
  }
  if (nlu - s.nsave > kMaxProducts) {
    if (io.ioflag)
      rt::write_l(io.iou, "-8- too many particles produced in jetdec for",
                  "array xpos  no=", nlu - s.nsave);
    errex("jetdec:stop");
    return Try::Stop;
  }
  e.nlund = 2 * nlu - s.nsave - s.kt;
  for (int l = 1; l <= nhad; ++l) {
    e.k(nlu + l, 1) = e.k(nlu + l, 2) = 0;
    for (int m = 1; m <= 3; ++m) e.plund(nlu + l, m) = lupobk.xpos(m, l);
    e.plund(nlu + l, 4) = lupobk.xpos(0, l);
    e.plund(nlu + l, 5) = 0;
  }
  if (s.kt == 3) {
    robo(s.nsave + 1, 0, psi, 0, 0, 0, 0);
    robo(s.nsave + 1, 0, 0, prtpar.pi2 * ranf(0.0f), 0, 0, 0);
  }
  if (nlist2.switch_(19)) {
    for (int i = s.nsave + s.kt + 1; i <= nlu; ++i) {
      bl2.psyst(1) -= e.plund(i, 1);
      bl2.psyst(2) -= e.plund(i, 2);
      e.plund(i, 1) = e.plund(i, 2) = 0;
    }
  }
  robo(s.nsave + 1, 0, s.thet, s.phi, s.bxnew, s.bynew, s.bznew);
  e.nlund = nlu;
  return Try::Done;
}

// Step 9.9: the four-momentum that the string owes its constituent goes to a pair of leading
// hadrons; false when no pair can take it and the string takes it itself for the next try.
bool leading_momentum(JetdecState& s) {
  Lujets& e = lujets;
  Bl4& r = bl4;
  Bl2& b2 = bl2;
  const Iounits& io = iounits;
  const int ident = s.ident;
  const int lead_parent = luopt1.iprbcq == 2 ? s.npart1 : s.npart2;
  const float f[4] = {r.frfp(0, ident), r.frfp(1, ident), r.frfp(2, ident), r.frfp(3, ident)};
  auto final_hadron = [&e](int i) { return e.k(i, 1) / 10000 <= 1; };
  for (int pass = 1; pass <= 2; ++pass) {
    for (int i1 = s.nsave + s.kt + 1; i1 < e.nlund; ++i1) {
      if (!final_hadron(i1)) continue;
      if (pass == 1 && e.k(i1, 1) % 10000 != lead_parent && i1 != e.nlund - 1) continue;
      for (int i2 = i1 + 1; i2 <= e.nlund; ++i2) {
        if (!final_hadron(i2)) continue;
        const float m1 = e.plund(i1, 5), m2 = e.plund(i2, 5);
        const float w2 = minkowski2(
            e.plund(i1, 4) + e.plund(i2, 4) + f[0], e.plund(i1, 1) + e.plund(i2, 1) + f[1],
            e.plund(i1, 2) + e.plund(i2, 2) + f[2], e.plund(i1, 3) + e.plund(i2, 3) + f[3]);
        if (w2 <= (m1 + m2) * (m1 + m2)) continue;
        e.plund(i1, 4) += f[0];
        b2.psyst(0) += f[0];
        for (int m = 1; m <= 3; ++m) {
          e.plund(i1, m) += f[m];
          b2.psyst(m) += f[m];
        }
        for (int mu = 0; mu <= 3; ++mu) r.frfp(mu, ident) = 0;
        int isccss = 0;
        onshel(2, isccss, m1, m2, e.plund(i1, 4), e.plund(i1, 1), e.plund(i1, 2), e.plund(i1, 3),
               e.plund(i2, 4), e.plund(i2, 1), e.plund(i2, 2), e.plund(i2, 3));
        if (isccss == 0) {
          if (io.ioflag) {
            rt::write_l(io.iou, "-8- string onsh lloop=", i1, e.plund(i1, 1), e.plund(i1, 2),
                        e.plund(i1, 3), e.plund(i1, 4), e.plund(i1, 5));
            rt::write_l(io.iou, "string onsh llo=", i2, e.plund(i2, 1), e.plund(i2, 2),
                        e.plund(i2, 3), e.plund(i2, 4), e.plund(i2, 5));
          }
          errex("isccss=0 in string decay?????");
        }
        return true;
      }
    }
  }
  // No pair can take it: the string does, and the next try fragments the heavier string.
  const int ind = s.ind;
  for (int mu = 0; mu <= 3; ++mu) {
    r.p(mu, ind) += f[mu];
    b2.psyst(mu) += f[mu];
    r.frfp(mu, ident) = 0;
  }
  const float p[4] = {r.p(0, ind), r.p(1, ind), r.p(2, ind), r.p(3, ind)};
  s.emjs = mass_of(p);
  velocity(p, s.bxnew, s.bynew, s.bznew);
  s.iokay = 0;
  if (s.icqsto != 0 && std::abs(s.icqsto) < 10) luopt1.iprbcq = 3 - luopt1.iprbcq;
  return false;
}

// Step 9.8: the two-hadron split of an unfragmented string and the end constituents.
Try complete(JetdecState& s, bool two_hadrons) {
  Lujets& e = lujets;
  Luopt1& o = luopt1;
  ludat1.mst(7) = 1;
  if (two_hadrons || e.k(s.nsave + 1, 1) / 10000 < 2) {
    ludat1.mst(24) = 0;
    int kay = 0;
    twodec(kay, s.ifla, s.iflb, s.nsave, s.kt, 2, s.emjs, s.bxnew, s.bynew, s.bznew);
    if (kay == 0) return Try::Failed;
    o.ideltq = 0;
  }
  s.ldbar = 0;
  if (s.kl40 == 0) {
    int f1 = 0, f2 = 0, f3 = 0, ksp = 0;
    luiflv(s.ltyp, f1, f2, f3, ksp);
    s.ldbar = f3 > 0 ? 1 : f3 < 0 ? -1 : 0;
    // A baryon's three quarks carry one sign; a meson's quark and antiquark differ by nature.
    if (f3 != 0 && (f3 * f1 < 0 || f1 * f2 < 0)) errex("wrong quark content in subr. string, 15");
  }
  // An end pair left by the string package reads 100 times its first flavour plus its
  // second, so at least 100 in size; the marker 1 that a diquark tag sets for the string
  // package names no pair (read as one it put a u quark at end 2), and the end constituents
  // of the flavour choice stand.
  if (std::abs(o.ideltq) >= 100 && o.iopt(7) == 1) {
    const int sg = o.ideltq < 0 ? -1 : 1, a = std::abs(o.ideltq);
    s.iflold(1) = sg * (a / 100);
    s.iflold(2) = sg * (a % 100);
  }
  return Try::Done;
}

} // namespace

void jetdec(int ind, int ntag) {
  JetdecState& s = jetdec_state;
  const Iounits& io = iounits;
  if (s.ttjetdec) {
    s.ttjetdec = false;
    if (io.ioflag) {
      rt::write_l(io.iou, "-8- ---------- version number report ------------");
      rt::write_l(io.iou, "-8-", "module: s t r i n g                           ");
      rt::write_l(io.iou, "-8-", "version  devo 2.4 -- 30-jan-98   ");
      rt::write_l(io.iou, "-8- ---------------------------------------------");
    }
  }
  s.ind = ind;
  s.ntag = ntag;
  read_string(s);
  if (!take_jet_system(s)) return;
  const float pind[4] = {bl4.p(0, ind), bl4.p(1, ind), bl4.p(2, ind), bl4.p(3, ind)};
  s.emjs = mass_of(pind);
  if (!character_options(s)) return;
  string_options(s);

  Luopt1& o = luopt1;
  auto& mst = ludat1.mst;
  for (;;) {
    ++s.ntry;
    o.ideltq = 0;
    if (o.icqq != 2) s.mbcqno = 0;
    o.emst = s.emjs;
    lujets.nlund = s.nsave;
    refit_ends(s);
    mst(7) = 0;
    mst(11) = ldsave.mst11;
    if (s.ntry > 30 && s.icqsto == 0) {
      s.icqend = 0;
      s.iokay = 0;
    }
    if (s.ntry > 40 && io.ioflag) {
      rt::write_l(io.iou, "-8- iprbcq,icqend,ifla,iflb", s.ntry);
      rt::write_l(io.iou, "-8-", o.iprbcq, s.icqend, s.ifla, s.iflb, s.kl40, s.iokay);
    }
    if (s.ntry > kMaxTries) {
      if (io.ioflag)
        rt::write_l(io.iou, "-8- no fragmentation of jetsystem in string",
                    " possible ltyp=", s.ltyp, "emjs=", s.emjs, bl1.issn(ind));
      errex_resample("error occurred in string");
      return;
    }
    if (!jetdec_end_flavours(s)) continue;
    bool two_hadrons = false;
    Try t = fragment(s, two_hadrons);
    if (t == Try::Stop) return;
    if (t == Try::Failed) continue;
    t = complete(s, two_hadrons);
    if (t == Try::Failed) continue;
    if (parmbl.ida(7) == 1 && o.iprbcq != 0 && !leading_momentum(s)) continue;
    break;
  }
  jetdec_handover(s);
}

} // namespace voran
