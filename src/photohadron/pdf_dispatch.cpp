// The parton-density dispatcher: evaluates the active set of one side, assembles the flavour
// array, converts the reference particle's densities into those of the particle on the side
// and applies the sea-only option; with the point-like photon density it uses.
#include <cmath>

#include "photohadron/densities.hpp"
#include "photohadron/pdf_tables.hpp"
#include "photohadron/photohadron.hpp"
#include "photohadron/sas.hpp"
#include "records/pocons.hpp"
#include "records/podebg.hpp"
#include "records/poinou.hpp"
#include "records/pomdls.hpp"
#include "records/poppdf.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {
constexpr double sp(double v) { return static_cast<double>(static_cast<float>(v)); }

// Charm and bottom of the GRV94 and GRV98 sets: the threshold shape with the coefficients of
// the GRV92 heavy quarks; ho selects the higher-order ones (sets 5, 7), otherwise the
// leading-order ones (6, 8, 9), each with its own Lambda^2 and input scale.
void grv_heavy(double x, double q2, bool ho, double& cb, double& bb) {
  const auto& t = ho ? pdf_tables::grv92ho : pdf_tables::grv92lo;
  const double lam2 = ho ? sp(0.061504) : sp(0.053824), mu2 = ho ? sp(0.3) : sp(0.25);
  const double s = q2 > mu2 ? std::log(std::log(q2 / lam2) / std::log(mu2 / lam2)) : 0.0;
  grv_heavy_quarks(t, x, s, cb, bb);
}

// Proton assembly from valences, light sea (sum and difference), strange, gluon and heavy seas.
void proton_assembly(PdArray& pd, double uv, double dv, double del, double udb, double sb,
                     double gl, double cb, double bb) {
  pd(-2) = (udb - del) / 2.0;
  pd(-1) = (udb + del) / 2.0;
  pd(2) = uv + pd(-2);
  pd(1) = dv + pd(-1);
  pd(3) = pd(-3) = sb;
  pd(4) = pd(-4) = cb;
  pd(5) = pd(-5) = bb;
  pd(0) = gl;
  pd(6) = pd(-6) = 0.0;
}

[[noreturn]] void unsupported(int npar) {
  const auto& p = poppdf;
  if (poinou.lpri > 4) {
    rt::write(poinou.lo, "(/,1X,A)", "WKT_PDF:ERROR:unsupported PDF(NPAR,IEXT,ITYPE,IGRP,ISET)");
    rt::write(poinou.lo, "(10X,5I6)", npar, p.iext(npar), p.itype(npar), p.igrp(npar),
              p.iset(npar));
  }
  wkt_abort();
}

// Valence of flavour k: density minus that of its antiquark.
double val(const PdArray& pd, int k) { return pd(k) - pd(-k); }

void flavour_conversion(PdArray& pd, int type, int id) {
  const int a = id < 0 ? -id : id;
  if (type == 2) {
    if (id == 111) {
      pd(1) = pd(-1) = (pd(1) + pd(-1)) / 2.0;
      pd(2) = pd(-2) = (pd(2) + pd(-2)) / 2.0;
    } else if (a == 321) {
      const double vdb = -val(pd, 1);
      pd(-1) = pd(1);
      pd(-3) += vdb;
    } else if (id == 130 || id == 310 || id == 311) {
      const double vdb = -val(pd, 1), vu = val(pd, 2);
      pd(-1) = pd(1);
      pd(2) = pd(-2);
      pd(3) += vdb / 2.0;
      pd(-3) += vdb / 2.0;
      pd(1) += vu / 2.0;
      pd(-1) += vu / 2.0;
    }
  } else if (type == 1) {
    const double vd = val(pd, 1), vu = val(pd, 2);
    if (a == 2112) {
      std::swap(pd(1), pd(2));
    } else if (a == 3222) {
      pd(1) = pd(-1);
      pd(3) += vd;
    } else if (a == 3112) {
      pd(2) = pd(-2);
      pd(3) += vd;
      pd(1) = pd(-1) + vu;
    } else if (a == 3212 || a == 3122) {
      pd(3) += vd;
      pd(1) = pd(-1) + vu / 2.0;
      pd(2) = pd(-2) + vu / 2.0;
    }
  }
}
} // namespace

void wkt_pdf(int npar, double x, double scale2, double p2vir, PdArray& pd) {
  const int lo = poinou.lo;
  if (std::isnan(x) || std::isnan(scale2) || std::isnan(p2vir)) {
    rt::write(lo, "(/,1X,A,3E12.4)", "WKT_PDF:ERROR: NaN argument (X,SCALE**2,P2VIR)", x, scale2,
              p2vir);
    wkt_fatal("WKT_PDF: NaN argument");
  }
  double xx = x;
  if (x > 1.0 || x <= 0.0) {
    if (podebg.ideb(37) >= 0) {
      if (poinou.lpri > 4)
        rt::write(lo, "(/,1X,A,E15.8,/)",
                  x > 1.0 ? "WKT_PDF: x>1 (corrected to x=1)" : "WKT_PDF: X <= 0 ", x);
      wkt_prevnt(-1);
    }
    xx = x > 1.0 ? 0.99999999999 : 1.0e-4;
  }
  pd.fill(0.0);
  if (npar != 1 && npar != 2) {
    if (poinou.lpri > 4) rt::write(lo, "(/,1X,A,I5)", "WKT_PDF:ERROR:invalid NPAR(1,2) ", npar);
    wkt_abort();
  }
  const auto& p = poppdf;
  const int ex = p.iext(npar), ty = p.itype(npar), gr = p.igrp(npar), se = p.iset(npar);
  if (ex == 0) {
    if (ty == 1 && gr == 5 && se == 6) {
      double uv, dv, del, udb, sb, gl, cb, bb;
      wkt_dor94lo(xx, scale2, uv, dv, del, udb, sb, gl);
      grv_heavy(xx, scale2, false, cb, bb);
      proton_assembly(pd, uv, dv, del, udb, sb, gl, cb, bb);
    } else if (ty == 1 && gr == 5 && (se == 3 || se == 4)) {
      // The light antiquark stands for each of ubar and dbar; the first output is u_v + d_v.
      double udv, dv, gl, udb, sb, cb, bb;
      if (se == 3)
        wkt_dor92ho(xx, scale2, udv, dv, gl, udb, sb, cb, bb);
      else
        wkt_dor92lo(xx, scale2, udv, dv, gl, udb, sb, cb, bb);
      proton_assembly(pd, udv - dv, dv, 0.0, 2.0 * udb, sb, gl, cb, bb);
    } else if (ty == 1 && gr == 5 && (se == 5 || se == 7)) {
      double uv, dv, del, udb, sb, gl, cb, bb;
      if (se == 5)
        wkt_dor94ho(xx, scale2, uv, dv, del, udb, sb, gl);
      else
        wkt_dor94di(xx, scale2, uv, dv, del, udb, sb, gl);
      grv_heavy(xx, scale2, true, cb, bb);
      proton_assembly(pd, uv, dv, del, udb, sb, gl, cb, bb);
    } else if (ty == 1 && gr == 5 && se == 8) {
      double uv, dv, us, ds, sb, gl, cb, bb;
      wkt_dor98lo(xx, scale2, uv, dv, us, ds, sb, gl);
      grv_heavy(xx, scale2, false, cb, bb);
      proton_assembly(pd, uv, dv, ds - us, us + ds, sb, gl, cb, bb);
    } else if (ty == 1 && gr == 5 && se == 9) {
      // The set has no light-parton evaluation of its own.
      rt::write(lo, "(/,1X,A)", "WKT_PDF:ERROR: GRV98 SC is not supported");
      wkt_fatal("WKT_PDF: GRV98 SC is not supported");
    } else if (ty == 2 && gr == 5 && (se == 1 || se == 2)) {
      // Pion assembly, reference particle pi+ = u dbar.
      double v, g, q, c, b;
      if (se == 1)
        wkt_dorpho(xx, scale2, v, g, q, c, b);
      else
        wkt_dorplo(xx, scale2, v, g, q, c, b);
      pd(2) = pd(-1) = v + q;
      pd(1) = pd(-2) = pd(3) = pd(-3) = q;
      pd(4) = pd(-4) = c;
      pd(5) = pd(-5) = b;
      pd(0) = g;
    } else if (ty == 3 && gr == 5 && se >= 1 && se <= 3) {
      // Photon assembly with the virtuality weight of the resolved photon.
      double u, d, sq, c, b, g;
      if (se == 1)
        wkt_dorgh0(xx, scale2, u, d, sq, c, b, g);
      else if (se == 2)
        wkt_dorgho(xx, scale2, u, d, sq, c, b, g);
      else
        wkt_dorglo(xx, scale2, u, d, sq, c, b, g);
      double w = 1.0;
      if (p2vir > 0.001) {
        const double m2 = pomdls.parmdl(144);
        const double den = std::log(scale2 / m2);
        const double arg = scale2 / (p2vir + m2);
        w = den != 0.0 && arg > 0.0 ? std::log(arg) / den : 0.0;
        if (!(w >= 0.0)) w = 0.0;
      }
      const double f = w / 137.0;
      pd(2) = pd(-2) = f * u;
      pd(1) = pd(-1) = f * d;
      pd(3) = pd(-3) = f * sq;
      pd(4) = pd(-4) = f * c;
      pd(5) = pd(-5) = f * b;
      pd(0) = w * w * g / 137.0;
    } else if (ty == 3 && gr == 8 && se == 1) {
      wkt_phgal(xx, scale2, pd);
    } else if (ty == 20 && gr >= 1 && gr <= 3) {
      const double f = pomdls.parmdl(26) * pomdls.parmdl(78);
      const double om = 1.0 - xx;
      pd(0) = gr == 1   ? 6.0 * std::pow(om, 5) * f
              : gr == 2 ? 6.0 * xx * om * f
                        : (0.18 / xx + 5.46) * om * f;
    } else if (ty == 20 && gr == 4) {
      wkt_ckmtpd(990, xx, scale2, pd);
      for (int k = -4; k <= 4; ++k) pd(k) *= pomdls.parmdl(78);
    } else {
      unsupported(npar);
    }
  } else if (ex == 2) {
    if (npar != p.npaold) {
      rt::FixedString<20> words[20];
      double values[20] = {};
      words[0] = "NPTYPE";
      words[1] = "NGROUP";
      words[2] = "NSET";
      values[0] = ty;
      values[1] = std::abs(gr);
      values[2] = se;
      pdfset(words, values);
    }
    double uv = 0, dv = 0, us = 0, ds = 0, ss = 0, cs = 0, bs = 0, ts = 0, gl = 0;
    if (ty == 3)
      structp(xx, scale2, p2vir, 0, uv, dv, us, ds, ss, cs, bs, ts, gl);
    else
      structm(xx, std::sqrt(scale2), uv, dv, us, ds, ss, cs, bs, ts, gl);
    pd(2) = uv;
    pd(1) = dv;
    pd(-2) = us;
    pd(-1) = ds;
    pd(-3) = ss;
    pd(-4) = cs;
    pd(-5) = bs;
    pd(-6) = ts;
    pd(0) = gl;
    for (int k = 3; k <= 6; ++k) pd(k) = pd(-k);
    if (ty == 1) {
      pd(1) = dv + ds;
      pd(2) = uv + us;
    } else if (ty == 2) {
      pd(1) = ds;
      pd(-1) = ds + dv;
      pd(2) = uv + us;
    } else if (ty == 3) {
      pd(1) = ds;
      pd(2) = us;
    }
  } else if (ex == 3) {
    int iret = 1;
    phval(gr, se, xx, scale2, pd, iret);
    if (iret < 0) {
      if (poinou.lpri > 4)
        rt::write(lo, "(/,1X,A,I2)", "WKT_PDF:ERROR: non-vanishing PHVAL return code", iret);
      wkt_abort();
    }
  } else if (ex == 4 && gr == 5 && se == 4) {
    double u, d, sq, g, c;
    wkt_dorglv(xx, scale2, p2vir, u, d, sq, g);
    wkt_qpmpdf(4, xx, scale2, 0.0, p2vir, c);
    pd(2) = pd(-2) = u / 137.0;
    pd(1) = pd(-1) = d / 137.0;
    pd(3) = pd(-3) = sq / 137.0;
    pd(0) = g / 137.0;
    pd(4) = pd(-4) = c;
  } else if (ex == 4 && gr == 1) {
    // SaS sets, evaluated in single precision; the densities include the coupling.
    float f2gm = 0.0f, xpdfgm[13] = {};
    wkt_sasgam(se, static_cast<float>(xx), static_cast<float>(scale2), static_cast<float>(p2vir), 0,
               f2gm, xpdfgm);
    for (int k = -6; k <= 6; ++k) pd(k) = static_cast<double>(xpdfgm[k + 6]);
  } else {
    unsupported(npar);
  }
  poppdf.npaold = npar;

  const int id = p.iparid(npar);
  flavour_conversion(pd, ty, id);
  if (id < 0)
    for (int k = 1; k <= 4; ++k) std::swap(pd(k), pd(-k));
  if (p.ipava(npar) == 0)
    for (int k = 1; k <= 4; ++k) pd(k) = pd(-k) = std::min(pd(k), pd(-k));

  if (poinou.lpri > 4 && podebg.ideb(37) > 29) {
    rt::write(lo, "(1X,A,I4,3E12.4)", "WKT_PDF: NPAR,X,SCALE**2,P2VIR", npar, x, scale2, p2vir);
    rt::write(lo, "(2X,A,6E10.3)", "PD(-6..-1)", pd(-6), pd(-5), pd(-4), pd(-3), pd(-2), pd(-1));
    rt::write(lo, "(2X,A,E10.3)", "PD(0)     ", pd(0));
    rt::write(lo, "(2X,A,6E10.3)", "PD(1..6)  ", pd(1), pd(2), pd(3), pd(4), pd(5), pd(6));
  }
}

// Lowest-order splitting of a photon of virtuality P^2 into a massive quark pair probed at Q^2.
void wkt_qpmpdf(int iq, double x, double scale2, double ptref, double pvirt, double& fxp) {
  static constexpr double qm[6] = {0.2, 0.25, 0.5, 1.5, 4.5, 174.0};
  fxp = 0.0;
  const int i = iq < 0 ? -iq : iq;
  if (i < 1 || i > 6) {
    rt::write(poinou.lo, "(/,1X,A,I4)", "WKT_QPMPDF:ERROR: invalid quark flavour", iq);
    wkt_fatal("WKT_QPMPDF: invalid quark flavour");
  }
  const double m = std::max(qm[i - 1], ptref);
  const double m2 = m * m;
  const double q2 = scale2;
  const double w2 = q2 * (1.0 - x) / x - pvirt;
  const bool dbg = poinou.lpri > 4;
  if (w2 <= 4.0 * m2) {
    if (dbg && podebg.ideb(27) > 4)
      rt::write(poinou.lo, "(1X,A,4E10.3)", "WKT_QPMPDF: under mass limit (X,Q2,P2,QM)", x, q2,
                pvirt, qm[i - 1]);
    return;
  }
  const double beta = std::sqrt(1.0 - 4.0 * m2 / w2);
  const double g = (1.0 - 4.0 * x * x * pvirt / q2) * beta;
  const double bp = std::sqrt(1.0 + g), bm = std::sqrt(1.0 - g);
  const double r = m2 / q2;
  fxp = pocons.q_ch2(i) * x * 3.0 / (137.0 * pocons.pi) *
        ((6.0 * x - 1.0 - 6.0 * x * x) * beta +
         2.0 * x * x * ((2.0 * m2 - pvirt) / q2 - 4.0 * r * r) * (1.0 / bm - 1.0 / bp) +
         ((1.0 - x) * (1.0 - x) + x * x + 4.0 * x * (1.0 - 3.0 * x) * r - 8.0 * x * x * r * r) *
             std::log(bp / bm));
  if (dbg && podebg.ideb(27) > 19)
    rt::write(poinou.lo, "(1X,A,I3,5E10.3)", "WKT_QPMPDF: X,Q2,P2,QM", i, x, q2, pvirt, qm[i - 1],
              fxp);
}

} // namespace voran
