// Tracking of charged particles in magnetic fields.
//
// A charged particle in a magnetic field moves on a helix about the field direction. A step is
// cut into sub-steps whose turning angle is at most anglmg and whose sagitta stays below the
// chord accuracy; each sub-step advances position and direction along the exact helix and turns
// the vectors that must follow the direction (the direction chosen by multiple scattering, the
// second-leg direction of a two-segment step, the polarisation). The step with boundary search
// hands the chord of every sub-step to the geometry; when a chord reaches another region the
// sub-step is shortened and retried until the crossing is placed to the current accuracy.
// Electric fields are treated as absent: no integration of the motion in combined fields.
#include "transport/field_tracking.hpp"

#include <algorithm>
#include <cmath>

#include "geometry/field_relocation.hpp"
#include "geometry/field_step.hpp"
#include "geometry/geometry_services.hpp"
#include "geometry/point_location.hpp"
#include "records/blnkcm.hpp"
#include "records/cmmdnr.hpp"
#include "records/cmwydl.hpp"
#include "records/emgtrn.hpp"
#include "records/geodeb.hpp"
#include "records/iounit.hpp"
#include "records/ltclcm.hpp"
#include "records/mulbou.hpp"
#include "records/paprop.hpp"
#include "records/qvzmat.hpp"
#include "records/stepsz.hpp"
#include "records/trackr.hpp"
#include "runtime/io.hpp"
#include "user/geometry_hooks.hpp"

namespace voran {

namespace {

constexpr double twopi = 6.283185307179586;
constexpr double pi = 3.141592653589793;
constexpr double kcurv = 2.99792458e10 * 1e-13; // curvature per unit charge, tesla and GeV/c
constexpr double teps = 5.000000000000001e-15;
constexpr int kMaxTries = 200; // retries of one sub-step against the geometry

// Vectors carried with the direction.
struct Carry {
  bool mcs = false, mid = false, pol = false;
};

Carry carried() {
  Carry c;
  c.mcs = emgtrn.lmcsmg;
  c.mid = mulbou.lplgnl && mulbou.iplgnl == 1;
  const int j = trackr.jtrack;
  c.pol =
      j >= -6 && j <= 64 && std::fabs(trackr.cxtrpl) <= 1.000000000000001 && paprop.jspinp(j) > 0;
  return c;
}

// Derived field values, set by the first field step of the run.
void derived(bool lnew) {
  Cmwydl& f = cmwydl;
  if (!f.lfmgel) return;
  f.bifcur = f.bifuni;
  f.umgcur = f.umgfld;
  f.vmgcur = f.vmgfld;
  f.wmgcur = f.wmgfld;
  f.elfcur = f.elfuni;
  f.uelcur = f.uelfld;
  f.velcur = f.velfld;
  f.welcur = f.welfld;
  f.lmgmap = f.bifuni <= 0;
  f.lelmap = f.elfuni <= 0;
  f.lfmgel = false;
  if (f.anglmg > pi) {
    f.anglmg = pi;
    f.onmcth = 0.9999999999999999;
  } else {
    f.onmcth = 1.0 - std::cos(0.5 * f.anglmg);
  }
  if (lnew) {
    f.lrkutt = false;
    const double a = std::min({f.anglmg, twopi * f.rkrfra, 0.16});
    f.anglrk = a;
    if (a == f.anglmg)
      f.onmcrk = f.onmcth;
    else if (a == 0.16)
      f.onmcrk = 0.003198293697380561;
    else
      f.onmcrk = 1.0 - std::cos(0.5 * a);
  } else {
    f.anglrk = twopi * f.rkrfra;
    if (f.anglrk < 0.16) {
      f.onmcrk = 1.0 - std::cos(0.5 * f.anglrk);
    } else {
      f.anglrk = 0.16;
      f.onmcrk = 0.003198293697380561;
    }
  }
  f.dminmn = std::min(f.dmgfrk, f.delfrk);
  f.del000 = 0.05 * f.delfld;
}

// The helix of one sub-step: frame and turning.
struct Helix {
  double b = 0, perpmd = 0, l = 0, h = 0;
  double bx = 0, by = 0, bz = 0;
  double thx = 0, thy = 0, thz = 0, prx = 0, pry = 0, prz = 0;
  double cost = 1, sint = 0, th0 = 0;
};

void frame(Helix& hx, double tx, double ty, double tz) {
  const Cmwydl& f = cmwydl;
  hx.bx = f.umgcur;
  hx.by = f.vmgcur;
  hx.bz = f.wmgcur;
  hx.b = hx.bx * tx + hx.by * ty + hx.bz * tz;
  if (std::fabs(hx.b) >= 1.0) hx.b = hx.b > 0 ? 1.0 : -1.0;
  hx.perpmd = std::sqrt((1.0 - hx.b) * (1.0 + hx.b));
  if (hx.perpmd <= 5e-16) {
    hx.thx = hx.thy = hx.thz = hx.prx = hx.pry = hx.prz = 0;
    return;
  }
  hx.thx = (ty * hx.bz - tz * hx.by) / hx.perpmd;
  hx.thy = (tz * hx.bx - tx * hx.bz) / hx.perpmd;
  hx.thz = (tx * hx.by - ty * hx.bx) / hx.perpmd;
  hx.prx = hx.by * hx.thz - hx.bz * hx.thy;
  hx.pry = hx.bz * hx.thx - hx.bx * hx.thz;
  hx.prz = hx.bx * hx.thy - hx.by * hx.thx;
}

// Length limits of a helix sub-step (deflection, chord accuracy, whole turns).
double limit(const Helix& hx, double tustep, bool ldncau, double delcur, bool fromroutine) {
  const Cmwydl& f = cmwydl;
  const double radpit = hx.perpmd * hx.l, diapit = 2.0 * radpit;
  const double stepan = f.anglmg * hx.l;
  if (ldncau) {
    if (diapit <= delcur) {
      if (fromroutine) tustep = std::min(tustep, f.dstpmg);
    } else {
      tustep = std::min(tustep, std::max(f.dstpmg, stepan));
      double sag;
      if (std::fabs(tustep - stepan) <= 5e-16 * stepan)
        sag = f.onmcth * radpit;
      else if (tustep / hx.l <= twopi)
        sag = (1.0 - std::cos(tustep / (2.0 * hx.l))) * radpit;
      else
        sag = diapit;
      if (sag > delcur) {
        const double arg = 1.0 - delcur / radpit;
        tustep = arg > -1.0 ? 2.0 * hx.l * std::acos(arg) : twopi * hx.l;
      }
    }
  } else {
    tustep = std::min(tustep, std::max(f.dstpmg, stepan));
  }
  // A step within 1 % of a whole number of radii is shortened, so that the helix never closes
  // on itself in one sub-step.
  const double n = std::nearbyint(tustep / hx.l);
  if (n > 0) {
    const double ref = tustep > hx.l ? hx.l : tustep;
    if (std::fabs(tustep - n * hx.l) < 0.01 * ref)
      tustep -= (std::abs(trackr.jtrack) + 11) * 3.0 / 8191.0 * hx.l;
  }
  return tustep;
}

// Moves along the helix by tustep; false (and tustep shortened) for a tiny-angle straight step.
bool helix_move(Helix& hx, double& tustep, double x, double y, double z, double tx, double ty,
                double tz, double& xn, double& yn, double& zn, double& txn, double& tyn,
                double& tzn) {
  hx.th0 = hx.h * tustep;
  if (std::fabs(hx.th0) < 2.0000000000000003e-14) {
    const double th0 = std::max(hx.th0, 1e-15);
    tustep = std::min(cmwydl.dstpmg, 9.99999999999999e-16 * tustep / th0);
    xn = x + tustep * tx;
    yn = y + tustep * ty;
    zn = z + tustep * tz;
    txn = tx;
    tyn = ty;
    tzn = tz;
    return false;
  }
  const double th = std::fmod(hx.th0, twopi);
  double omc;
  if (th < 0.5 && hx.perpmd > 5e-16) {
    const double tau = std::tan(0.5 * th), d = 1.0 + tau * tau;
    omc = 2.0 * tau * tau / d;
    hx.sint = 2.0 * tau / d;
    hx.cost = (1.0 - tau) * (1.0 + tau) / d;
    // t' = t + (t x b) sin + (b b - t)(1 - cos)
    const double cx = ty * hx.bz - tz * hx.by, cy = tz * hx.bx - tx * hx.bz,
                 cz = tx * hx.by - ty * hx.bx;
    txn = tx + cx * hx.sint + (hx.b * hx.bx - tx) * omc;
    tyn = ty + cy * hx.sint + (hx.b * hx.by - ty) * omc;
    tzn = tz + cz * hx.sint + (hx.b * hx.bz - tz) * omc;
  } else {
    hx.cost = std::cos(th);
    hx.sint = std::sin(th);
    omc = 1.0 - hx.cost;
    txn = (hx.cost * hx.prx + hx.sint * hx.thx) * hx.perpmd + hx.b * hx.bx;
    tyn = (hx.cost * hx.pry + hx.sint * hx.thy) * hx.perpmd + hx.b * hx.by;
    tzn = (hx.cost * hx.prz + hx.sint * hx.thz) * hx.perpmd + hx.b * hx.bz;
  }
  const double q = hx.perpmd / hx.th0;
  xn = x + tustep * (q * (hx.sint * hx.prx + omc * hx.thx) + hx.b * hx.bx);
  yn = y + tustep * (q * (hx.sint * hx.pry + omc * hx.thy) + hx.b * hx.by);
  zn = z + tustep * (q * (hx.sint * hx.prz + omc * hx.thz) + hx.b * hx.bz);
  return true;
}

// Turns v about the field by the sub-step's angle.
void turn_vector(const Helix& hx, double& vx, double& vy, double& vz) {
  double c = vx * hx.bx + vy * hx.by + vz * hx.bz;
  if (std::fabs(c) >= 1.0) c = c > 0 ? 1.0 : -1.0;
  const double s = std::sqrt((1.0 - c) * (1.0 + c));
  if (s <= 5e-16) return;
  const double thx = (vy * hx.bz - vz * hx.by) / s, thy = (vz * hx.bx - vx * hx.bz) / s,
               thz = (vx * hx.by - vy * hx.bx) / s;
  const double prx = hx.by * thz - hx.bz * thy, pry = hx.bz * thx - hx.bx * thz,
               prz = hx.bx * thy - hx.by * thx;
  vx = (hx.cost * prx + hx.sint * thx) * s + c * hx.bx;
  vy = (hx.cost * pry + hx.sint * thy) * s + c * hx.by;
  vz = (hx.cost * prz + hx.sint * thz) * s + c * hx.bz;
}

void turn_carried(const Carry& c, const Helix& hx) {
  if (c.mcs) turn_vector(hx, emgtrn.umcsmg, emgtrn.vmcsmg, emgtrn.wmcsmg);
  if (c.mid) turn_vector(hx, mulbou.umiddl, mulbou.vmiddl, mulbou.wmiddl);
  if (c.pol) turn_vector(hx, trackr.cxtrpl, trackr.cytrpl, trackr.cztrpl);
}

void renorm_all(const Carry& c, double& tx, double& ty, double& tz, const char* tag) {
  mgcsnr(tx, ty, tz, tag, "TXYZ");
  if (c.mcs) mgcsnr(emgtrn.umcsmg, emgtrn.vmcsmg, emgtrn.wmcsmg, tag, "TXYZ");
  if (c.mid) mgcsnr(mulbou.umiddl, mulbou.vmiddl, mulbou.wmiddl, tag, "TXYZ");
  if (c.pol) mgcsnr(trackr.cxtrpl, trackr.cytrpl, trackr.cztrpl, tag, "TXYZ");
}

// Appends the end point of a sub-step to the track record (reusing the last point when full).
void record_point(double x, double y, double z, double tustep, int& nwarn) {
  Trackr& t = trackr;
  Mulbou& mb = mulbou;
  if (t.ntrack < dimpar::mxtrck) {
    ++t.ntrack;
    t.ttrack(t.ntrack) = tustep;
  } else {
    if (nwarn < 10) {
      ++nwarn;
      for (int unit : {iounit::lunout, iounit::lunerr})
        rt::write_l(unit, " **** Trackr common is full!!,", " increase the Mxtrck parameter in",
                    " the Trackr include module!! ****");
    }
    if (mb.lsense && t.ntrack == mb.nssens) {
      const int n = t.ntrack;
      t.xtrack(n - 1) = t.xtrack(n);
      t.ytrack(n - 1) = t.ytrack(n);
      t.ztrack(n - 1) = t.ztrack(n);
      t.ttrack(n - 1) += t.ttrack(n);
      t.ttrack(n) = 0;
      mb.nssens = n - 1;
    }
    t.ttrack(t.ntrack) += tustep;
  }
  t.xtrack(t.ntrack) = x;
  t.ytrack(t.ntrack) = y;
  t.ztrack(t.ntrack) = z;
}

// Field at the start of a sub-step: true when the sub-step is a helix (field present), false
// for a straight one; tustep may be limited.
bool field_at(double x, double y, double z, int nreg, double& tustep, int& idisc) {
  Cmwydl& f = cmwydl;
  f.lrkutt = false;
  f.elfcur = 0;
  if (!f.lmgfld) return false;
  if (f.lmgmap) {
    magfld(x, y, z, f.umgcur, f.vmgcur, f.wmgcur, f.bifcur, nreg, idisc);
    if (f.bifcur < 0) {
      f.lmgfld = false;
      return false;
    }
    if (f.bifcur < 5e-16) {
      tustep = std::min(tustep, f.dstpmg);
      return false;
    }
  }
  return f.bifcur >= 5e-16;
}

int mageas_warnings = 0;
int magnew_warnings = 0;

} // namespace

double chord_reduction(double ustep, double ustep0) {
  const double r = ustep0 > 0 ? 0.9 * ustep / ustep0 : 0.8;
  if (std::isnan(r)) return 0.8;
  return std::clamp(r, 0.2, 0.8);
}

void mgcsnr(double& u, double& v, double& w, std::string_view chmsg1, std::string_view chmsg2) {
  const double s = u * u + v * v + w * w;
  const double d = s - 1.0;
  if (std::fabs(d) <= 2e-15) return;
  if (std::fabs(d) > 2e-13) {
    const std::string_view tag2 = chmsg2.substr(0, std::min<std::size_t>(4, chmsg2.size()));
    rt::write(iounit::lunerr, "(A,A,':',1P,G22.14,/,' U,V,W',3(1P,G22.14))",
              rt::FixedString<8>(chmsg1), rt::FixedString<4>(tag2), s, u, v, w);
  }
  const double f = 1.0 - 0.5 * d + 0.375 * d * d;
  u *= f;
  v *= f;
  w *= f;
}

void elefld(double /*x*/, double /*y*/, double /*z*/, double& etx, double& ety, double& etz,
            double& e, int /*nreg*/, int& idisc) {
  etx = 0;
  ety = 0;
  etz = 1;
  e = 1;
  idisc = 0;
}

void mageas(double& x, double& y, double& z, double& tx, double& ty, double& tz, double& step,
            int nreg, double p0, double dpdx, double zchrge) {
  Cmwydl& f = cmwydl;
  Mulbou& mb = mulbou;
  Ltclcm& lt = ltclcm;
  Trackr& t = trackr;
  Carry c = carried();
  t.ihspnt = -1;
  mb.lnorml = false;
  int ntrper = 0;
  f.denelf = 0;
  lt.newlat = lt.mlatm1 = lt.mltsen = lt.mltsm1 = lt.mlattc;
  if (step <= 0) return;
  derived(false);
  mb.lmagea = true;
  const int ip = std::clamp(t.iprodc, 1, 2);
  f.lmgfld = f.lmgfon(nreg, ip);
  f.lelfld = f.lelfon(nreg, ip);

  const double tepss = teps * step;
  double tstep, tepsi, tcomp, tsave = 0, tcsav = 0;
  if (mb.lsense) {
    tstep = mb.tsense;
    mb.nssens = -1;
    tsave = step;
    tepsi = teps * mb.tsense;
    tcsav = step - tepss;
    tcomp = mb.tsense - tepsi;
  } else {
    tstep = step;
    tepsi = tepss;
    tcomp = step - tepss;
  }
  (void)tepsi;
  double curstp = 0;
  const double p0min = 0.5 * p0;
  double delcur;
  bool ldncau;
  if (idnear(nreg, lt.mlattc) <= 0) {
    const double r = stepsz.ismbgn >= 1 ? blnkcm.dget(stepsz.ismbgn + nreg) : 0.0;
    delcur = r < -5e-16 ? -r : std::max(r, f.delfld);
    ldncau = true;
  } else {
    delcur = f.delfld;
    ldncau = false;
  }
  int idisc = 0;
  for (int guard = 0; curstp < tcomp; ++guard) {
    double tustep = tstep - curstp;
    const bool lhelix = field_at(x, y, z, nreg, tustep, idisc);
    double xn, yn, zn, txn = tx, tyn = ty, tzn = tz;
    bool turned = false;
    Helix hx;
    if (lhelix) {
      const double p = std::max(p0 - dpdx * curstp, p0min);
      hx.h = p > 0 ? kcurv * zchrge * f.bifcur / p : 0.0;
    }
    if (lhelix && hx.h != 0) {
      hx.l = 1.0 / std::fabs(hx.h);
      frame(hx, tx, ty, tz);
      tustep = limit(hx, tustep, ldncau, delcur, f.lmgmap);
      turned = helix_move(hx, tustep, x, y, z, tx, ty, tz, xn, yn, zn, txn, tyn, tzn);
    } else {
      xn = x + tustep * tx;
      yn = y + tustep * ty;
      zn = z + tustep * tz;
    }
    x = xn;
    y = yn;
    z = zn;
    tx = txn;
    ty = tyn;
    tz = tzn;
    if (turned && f.bifcur > 0) turn_carried(c, hx);
    curstp += tustep;
    if (++ntrper >= 100) {
      renorm_all(c, tx, ty, tz, " MAGEAS,");
      ntrper = 0;
    }
    record_point(x, y, z, tustep, mageas_warnings);
    if (curstp >= tcomp && mb.lsense && mb.nssens < 0 && curstp < tcsav) {
      mb.nssens = t.ntrack;
      tstep = tsave;
      tcomp = tcsav;
      renorm_all(c, tx, ty, tz, " MAGEAS,");
      mb.usense = tx;
      mb.vsense = ty;
      mb.wsense = tz;
      c = Carry{};
    }
  }
  step = tstep;
  renorm_all(c, tx, ty, tz, " MAGEAS,");
  t.cxtrck = tx;
  t.cytrck = ty;
  t.cztrck = tz;
  mb.tslttc(mb.nulttc) += step;
}

void magnew(double& x, double& y, double& z, double& tx, double& ty, double& tz, double& step,
            int nreg, int& idisc, int& newreg, double p0, double dpdx, double zchrge, int nfrom) {
  Cmwydl& f = cmwydl;
  Mulbou& mb = mulbou;
  Ltclcm& lt = ltclcm;
  Trackr& t = trackr;
  double& ddnear = cmmdnr.ddnear;
  derived(true);
  f.denelf = 0;
  newreg = nreg;
  lt.newlat = lt.mlatm1 = lt.mltsen = lt.mltsm1 = lt.mlattc;
  int nsurf = 0;
  if (step <= 0) return;
  const double stepld = step;
  const bool lprint = geodeb.igprfl > 0;
  if (lprint) {
    geodeb.linegm = geodeb.linegm > 0 ? geodeb.linegm + 11 : 11;
    if (geodeb.igprfl < geodeb.linegm) {
      rt::write_l(iounit::lunout, "  MAGNEW-LINE:", geodeb.linegm);
      rt::write(iounit::lunout,
                "(1X,'Called from KASKAD ',I4,' (Id. ',I3,' Etot',1PE10.3,"
                "   ' GeV    Ntrack',I5,')',/,"
                "                                        1X,1P,3E18.10,/,1X,5E16.8,/,1X,0P,I5,I10,"
                "1P,E15.7,0P,2I5,I10,I5)",
                nfrom, t.jtrack, t.etrack, t.ntrack, x, y, z, tx, ty, tz,
                std::sqrt(x * x + y * y + z * z), std::sqrt(x * x + y * y), nreg, lt.mlattc, step,
                idisc, newreg, lt.newlat, nsurf);
      rt::write_l(iounit::lunout, "        LSENSE,TSENSE,LLDA,LAGAIN,LSTNEW,LARTEF", mb.lsense,
                  mb.tsense, mb.llda, mb.lagain, mb.lstnew, mb.lartef);
    }
  }
  mb.lmagea = false;
  if (mb.lartef) {
    mb.lartef = false;
    if (mb.lagain) {
      step *= 0.2;
      if (mb.lsense)
        for (int unit : {iounit::lunout, iounit::lunerr})
          rt::write_l(unit, " *** Magnew:Lsense,Lagain", mb.lsense, mb.lagain, " ***");
    } else if (!mb.lstnew) {
      rt::write_l(iounit::lunerr,
                  " *** Lartef_magnew: Lagain, Lstnew, X,Y,Z,U,V,W,Nreg,Uold,Vold,Wold", mb.lagain,
                  mb.lstnew, x, y, z, tx, ty, tz, nreg, mb.uold, mb.vold, mb.wold);
      rt::write_l(iounit::lunerr, "  Jtrack,Etrack", t.jtrack, t.etrack);
    }
  }
  const int ip = std::clamp(t.iprodc, 1, 2);
  if (qvzmat.medqvz(nreg, ip) == 1) {
    idisc = 1;
    return;
  }
  int ntrper = 0;
  mb.umag = tx;
  mb.vmag = ty;
  mb.wmag = tz;
  if (mb.llda && mb.lnorml && tx * mb.unorml + ty * mb.vnorml + tz * mb.wnorml > 0) {
    mb.lartef = true;
    step = mb.lsense ? 0.02 * mb.tsense : 0.02 * step;
    return;
  }
  mb.lnorml = false;
  Carry c = carried();
  f.lmgfld = f.lmgfon(nreg, ip);
  f.lelfld = f.lelfon(nreg, ip);

  const double tepss = teps * step;
  double tstep, tcomp, tsave = 0, tcsav = 0;
  int ihsens = -1, idsens = 0;
  if (mb.lsense) {
    tstep = mb.tsense;
    mb.nssens = -1;
    tsave = step;
    tcsav = step - tepss;
    tcomp = mb.tsense - teps * mb.tsense;
    lt.mltsen = -1;
  } else {
    tstep = step;
    tcomp = step - tepss;
  }
  double curstp = 0;
  const double p0min = 0.5 * p0;
  const double r = stepsz.ismbgn >= 1 ? blnkcm.dget(stepsz.ismbgn + nreg) : 0.0;
  double delcur, dlfldc, del001;
  if (r < -5e-16) {
    delcur = dlfldc = -r;
    del001 = 0.05 * -r;
  } else {
    delcur = std::max(r, f.delfld);
    dlfldc = f.delfld;
    del001 = f.del000;
  }
  double running = dlfldc;
  ddnear = 0;
  idisc = 0;
  bool lshrtn = false;
  double ustep = 0, ustep0 = 0;

  while (curstp < tcomp) {
    double tustep = tstep - curstp;
    if (running > 0.999 * tustep) running = 0.999 * tustep;
    double delnow = std::max(del001, running);
    const bool lhelix0 = field_at(x, y, z, nreg, tustep, idisc);
    if (!f.lmgfld) f.bifcur = 0;
    Helix hx;
    bool lhelix = false;
    if (lhelix0) {
      const double p = std::max(p0 - dpdx * curstp, p0min);
      hx.h = p > 0 ? kcurv * zchrge * f.bifcur / p : 0.0;
      if (hx.h != 0) {
        lhelix = true;
        hx.l = 1.0 / std::fabs(hx.h);
        frame(hx, tx, ty, tz);
        tustep = limit(hx, tustep, true, delcur, f.lmgmap);
      }
    }
    double xx, yy, zz, txx = tx, tyy = ty, tzz = tz;
    double txi = tx, tyi = ty, tzi = tz;
    bool turned = false;
    // Builds the sub-step of length tustep (helix when possible) and its chord.
    auto build = [&](bool helix) {
      if (helix) {
        turned = helix_move(hx, tustep, x, y, z, tx, ty, tz, xx, yy, zz, txx, tyy, tzz);
        const double dx = xx - x, dy = yy - y, dz = zz - z;
        ustep = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (ustep > 0) {
          txi = dx / ustep;
          tyi = dy / ustep;
          tzi = dz / ustep;
        } else {
          txi = tx;
          tyi = ty;
          tzi = tz;
        }
      } else {
        turned = false;
        ustep = tustep;
        txi = txx = tx;
        tyi = tyy = ty;
        tzi = tzz = tz;
        xx = x + tustep * tx;
        yy = y + tustep * ty;
        zz = z + tustep * tz;
      }
    };
    build(lhelix);
    int mltsav = lt.mlattc, nultsv = mb.nulttc;
    double tsltsv = mb.tslttc(nultsv);
    auto restore_lattice = [&]() {
      lt.mlattc = lt.newlat = mltsav;
      mb.nulttc = nultsv;
      mb.tslttc(nultsv) = tsltsv;
    };
    auto retry = [&](double factor) {
      tustep *= factor;
      const bool helix =
          f.bifcur >= 5e-16 && std::fabs(hx.th0) > 5e-16 && tustep > 5e-16 * f.dstpmg && lhelix;
      build(helix);
    };
    bool accept = false;
    for (int tries = 0; !accept; ++tries) {
      if (tries > kMaxTries) {
        // The crossing could not be placed: the step ends where it is, as an artefact.
        mb.lartef = true;
        step = 0.1 * step;
        t.ihspnt = -1;
        newreg = nreg;
        return;
      }
      lt.newlat = lt.mlattc;
      idisc = 0;
      newreg = nreg;
      if (ustep < ddnear) {
        // No geometry call: the chord is added to the current cell here.
        nultsv = mb.nulttc;
        tsltsv = mb.tslttc(nultsv);
        mb.tslttc(nultsv) += ustep;
        if (delnow < dlfldc) delnow = std::min(2.0 * delnow, dlfldc);
        lshrtn = false;
        accept = true;
        break;
      }
      mltsav = lt.mlattc;
      ustep0 = ustep;
      nsurf = 0;
      int iflag = t.ntrack;
      nultsv = mb.nulttc;
      tsltsv = mb.tslttc(nultsv);
      double cu = txi, cv = tyi, cw = tzi;
      geomtr(x, y, z, cu, cv, cw, nreg, ustep, idisc, newreg, nsurf, nfrom, iflag);
      if (iflag >= 2) {
        restore_lattice();
        mb.lartef = true;
        step = mb.lsense ? std::min(0.1 * step, 0.1 * mb.tsense) : 0.1 * step;
        t.ihspnt = -1;
        newreg = nreg;
        t.cxtrck = tx;
        t.cytrck = ty;
        t.cztrck = tz;
        return;
      }
      if (iflag == 1) {
        restore_lattice();
        retry(0.5);
        continue;
      }
      if (ustep <= 0) {
        restore_lattice();
        if (mb.lsense) lt.mltsen = lt.mltsm1 = lt.newlat;
        if (t.ntrack == 0) {
          t.ihspnt = -1;
          step = 0;
          return;
        }
        rt::write_l(iounit::lunout, " *** Magnew,Ustep=0: Ntrack,Nreg,Newreg,Jtrack", t.ntrack,
                    nreg, newreg, t.jtrack);
        rt::write_l(iounit::lunerr, " *** Magnew,Ustep=0: Ntrack,Nreg,Newreg,Jtrack", t.ntrack,
                    nreg, newreg, t.jtrack);
        retry(0.5);
        continue;
      }
      if (mb.lartef) {
        if (mb.lsense) {
          step = std::min(ustep, 0.1 * mb.tsense);
          lt.mltsen = lt.mltsm1 = mltsav;
        } else {
          lt.mlattc = lt.newlat = mltsav;
          step = std::min(ustep, 0.1 * tstep);
        }
        mb.nulttc = nultsv;
        mb.tslttc(nultsv) = tsltsv;
        t.ihspnt = -1;
        txx = txi;
        tyy = tyi;
        tzz = tzi;
        t.cxtrck = tx;
        t.cytrck = ty;
        t.cztrck = tz;
        if (t.ntrack == 0) return;
        for (int unit : {iounit::lunout, iounit::lunerr})
          rt::write_l(unit, " *** Magnew,Lartef: Ntrack,Nreg,Newreg", t.ntrack, nreg, newreg);
      }
      lshrtn = ustep0 - ustep > teps * ustep0;
      auto reduce = [&]() {
        restore_lattice();
        retry(chord_reduction(ustep, ustep0));
      };
      if (newreg != nreg) {
        if (delnow <= tustep) {
          reduce();
          continue;
        }
        if (newreg < 1) {
          // The black hole lies beyond the chord (the geometry names no region there): the
          // crossing is taken where the chord ends, as for a straight step.
          ddnear = 0;
          idisc = -1;
          mb.lmgnor = mb.dsmall > ustep0 - ustep;
          accept = true;
          break;
        }
        int newchk = 0, idschk = 0;
        geomag(xx, yy, zz, txx, tyy, tzz, newchk, newreg, idschk);
        ddnear = 0;
        if (newchk == newreg) {
          if (curstp + tustep > 2.0 * delnow || tustep < del001) {
            mb.lmgnor = mb.dsmall > ustep0 - ustep;
            if (idisc == 1) return;
            accept = true;
            break;
          }
          delnow *= 0.5;
          reduce();
          continue;
        }
        if (tustep < del001) {
          if (newchk < 0) {
            georeg(xx, yy, zz, newchk, idschk);
            mb.lmgnmv = true;
          }
          newreg = newchk;
          lshrtn = newchk != nreg;
          idisc = newchk >= 1 && qvzmat.medqvz(newchk, ip) == 1 ? -1 : 0;
          accept = true;
          break;
        }
        delnow *= 0.5;
        reduce();
        continue;
      }
      if (lshrtn) {
        int newchk = 0, idschk = 0;
        geomag(xx, yy, zz, txx, tyy, tzz, newchk, nreg, idschk);
        ddnear = 0;
        if (newchk != nreg) {
          if (tustep < del001) {
            if (newchk < 0) georeg(xx, yy, zz, newchk, idschk);
            newreg = newchk;
            idisc = newchk >= 1 && qvzmat.medqvz(newchk, ip) == 1 ? -1 : 0;
            accept = true;
            break;
          }
          delnow *= 0.5;
          reduce();
          continue;
        }
        accept = true;
        break;
      }
      if (delnow < dlfldc) delnow = std::min(2.0 * delnow, dlfldc);
      if (idisc == 1) return;
      accept = true;
    }
    running = delnow;
    // Accept the sub-step.
    x = xx;
    y = yy;
    z = zz;
    tx = txx;
    ty = tyy;
    tz = tzz;
    if (turned && f.bifcur > 0) turn_carried(c, hx);
    // Lattice lengths: the path lengths the geometry recorded along the chord (cumulative from
    // the start of the step) are stretched to the arc; for cells entered during the sub-step only
    // the length the sub-step added is scaled, so that the cells add up to the arc.
    if (ustep > 0) {
      const double crvtur = tustep / ustep;
      for (int k = nultsv; k <= mb.nulttc; ++k)
        mb.tslttc(k) = (mb.tslttc(k) - tsltsv) * crvtur + tsltsv;
    }
    ++ntrper;
    curstp += tustep;
    ddnear = std::max(ddnear - ustep, 0.0);
    if (ntrper % 100 == 0) renorm_all(c, tx, ty, tz, " MAGNEW,");
    record_point(x, y, z, tustep, magnew_warnings);
    if (newreg == nreg && !lshrtn) {
      if (curstp < tcomp) continue;
      if (mb.lsense && mb.nssens < 0 && curstp < tcsav) {
        // Safety at the sense point plus the path to it, as ddnear holds it for a whole step.
        mb.ddsens = tcomp + ddnear;
        tcomp = tcsav;
        mb.nssens = t.ntrack;
        lt.mltsen = lt.mlattc;
        lt.mltsm1 = lt.mlatm1;
        idsens = idisc;
        ihsens = t.ihspnt;
        tstep = tsave;
        renorm_all(c, tx, ty, tz, " MAGNEW,");
        mb.usense = tx;
        mb.vsense = ty;
        mb.wsense = tz;
        c = Carry{};
        continue;
      }
      step = curstp = tstep;
      ddnear = tcomp + ddnear;
      break;
    }
    // End at a boundary (or shortened chord).
    curstp = std::min(curstp, step);
    ddnear = 0;
    if (mb.lsense && mb.nssens < 0) {
      lt.mltsen = lt.mlattc;
      lt.mltsm1 = lt.mlatm1;
      if (tcomp <= curstp) {
        ihsens = -1;
        mb.nssens = t.ntrack;
        idsens = idisc;
        mb.usense = tx;
        mb.vsense = ty;
        mb.wsense = tz;
        mb.ddsens = tcomp;
      }
    }
    step = curstp;
    if (newreg != nreg) step = std::min(step, 0.999999999999999 * stepld);
    break;
  }
  renorm_all(c, tx, ty, tz, " MAGNEW,");
  t.cxtrck = tx;
  t.cytrck = ty;
  t.cztrck = tz;
  if (mb.lsense && mb.nssens >= 0) {
    t.ihspnt = ihsens;
    idisc = idsens;
  } else {
    t.ihspnt = -1;
  }
  if (lprint && geodeb.igprfl < geodeb.linegm)
    rt::write(iounit::lunout,
              "(' MAGNEW-EXIT',1X,I5,I10,E15.7,2I5,I10,I5,' Lmgnor: ',L3,"
              "         /,1X,'  Ntrack:',I5,' Final pos.:',3(1X,1P,E16.8),//)",
              nreg, lt.mlatld, step, idisc, newreg, lt.newlat, nsurf, mb.lmgnor, t.ntrack, x, y, z);
}

} // namespace voran
