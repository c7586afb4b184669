// Parton-density assignments of the particles, activation of the two sides and the catalogue
// of built-in sets, with the one-loop strong coupling each activation sets up.
#include <cmath>
#include <string>

#include "photohadron/densities.hpp"
#include "photohadron/photohadron.hpp"
#include "records/podebg.hpp"
#include "records/pohapa.hpp"
#include "records/pohdfl.hpp"
#include "records/poinou.hpp"
#include "records/pomdls.hpp"
#include "records/poppdf.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {
constexpr int kMaxPdfs = 50;
// Assignment table: particle code, type, group, set, source.
struct PdfTable {
  int ientry = 0;
  int ipdfs[kMaxPdfs][5] = {};
};
PdfTable pdft;

int pdf_type(int idpdg) {
  if (idpdg == 990) return 20;
  if (idpdg == 22) return 3;
  if (idpdg >= -999 && idpdg <= 999) return 2;
  return 1;
}
} // namespace

// Looks a particle up (mode 1 of the registry): type, group, set, source and valence flag.
static void pdf_lookup(int idpdg, int& ityp, int& ipar, int& iset, int& iext, int& ipaval) {
  int code = idpdg;
  ipaval = 1;
  if (idpdg == 81) {
    code = pohdfl.ideqp(1);
    ipaval = pohdfl.ihfls(1);
  } else if (idpdg == 82) {
    code = pohdfl.ideqp(2);
    ipaval = pohdfl.ihfls(2);
  }
  for (int i = 0; i < pdft.ientry; ++i) {
    if (pdft.ipdfs[i][0] == code) {
      ityp = pdft.ipdfs[i][1];
      ipar = pdft.ipdfs[i][2];
      iset = pdft.ipdfs[i][3];
      iext = pdft.ipdfs[i][4];
      if (poinou.lpri > 4 && podebg.ideb(80) > 14)
        rt::write(poinou.lo, "(1X,A,I7,5X,3I4)", "WKT_SETPDF: ID,IPAR,ISET,IEXT", code, ipar, iset,
                  iext);
      return;
    }
  }
  if (poinou.lpri > 4) rt::write(poinou.lo, "(/,1X,A,I7)", "WKT_SETPDF: no PDF assigned to ", code);
  wkt_abort();
}

void wkt_setpdf(int idpdg, int& ityp, int& ipar, int& iset, int& iext, int& ipaval, int mode) {
  const int lo = poinou.lo;
  const bool talk = poinou.lpri > 4;
  if (mode == -1) {
    int e = -1;
    for (int i = 0; i < pdft.ientry; ++i)
      if (pdft.ipdfs[i][0] == idpdg) {
        e = i;
        break;
      }
    if (e >= 0) {
      if (talk)
        rt::write(lo, "(1X,A,5I6)", "WKT_SETPDF: overwrite old particle PDF", idpdg,
                  pdft.ipdfs[e][1], pdft.ipdfs[e][2], pdft.ipdfs[e][3], pdft.ipdfs[e][4]);
    } else {
      if (pdft.ientry + 1 > kMaxPdfs) {
        if (talk)
          rt::write(lo, "(1X,A,/,2I6)",
                    "WKT_SETPDF:ERROR: no space left in IPDFS:", pdft.ientry + 1, idpdg);
        wkt_fatal("WKT_SETPDF: no space left in IPDFS");
      }
      e = pdft.ientry++;
    }
    pdft.ipdfs[e][0] = idpdg;
    pdft.ipdfs[e][1] = pdf_type(idpdg);
    pdft.ipdfs[e][2] = ipar;
    pdft.ipdfs[e][3] = iset;
    pdft.ipdfs[e][4] = iext;
  } else if (mode == 1) {
    pdf_lookup(idpdg, ityp, ipar, iset, iext, ipaval);
  } else if (mode == -2) {
    if (!talk) return;
    rt::write(lo, "(/,1X,A)", "WKT_SETPDF: PDFs assigned by user:");
    for (int i = 0; i < pdft.ientry; ++i)
      rt::write(lo, "(5X,I4,A,I7,A,4I5)", i + 1, "  particle:", pdft.ipdfs[i][0], "   PDF-set  ",
                pdft.ipdfs[i][1], pdft.ipdfs[i][2], pdft.ipdfs[i][3], pdft.ipdfs[i][4]);
  } else if (talk) {
    rt::write(lo, "(/,1X,A,I5)", "WKT_SETPDF:ERROR: invalid mode ", mode);
  }
}

int wkt_setpdf_entries() { return pdft.ientry; }
void wkt_setpdf_clear() { pdft = PdfTable{}; }

void wkt_actpdf(int idpdg, int k) {
  auto& p = poppdf;
  const int lo = poinou.lo;
  static constexpr const char* kHead = "WKT_ACTPDF: LAMBDA,Q2MIN,NAME,ITYPE,IPAR,ISET,IEXT,PAR";
  if (k == 1 || k == 2) {
    pdf_lookup(idpdg, p.itype(k), p.igrp(k), p.iset(k), p.iext(k), p.ipava(k));
    p.iparid(k) = idpdg;
    double q2ma = 0, xmi = 0, xma = 0;
    wkt_getpdf(k, p.pdfnam(k), p.pdflam(k), p.pdfq2m(k), q2ma, xmi, xma);
    (void)wkt_alphas(p.pdflam(k) * p.pdflam(k), -k);
    if (podebg.ideb(2) > 19 && poinou.lpri > 4) {
      rt::write(lo, "(1X,A)", kHead);
      rt::write(lo, "(1X,A,I2,2E12.3,2X,A,4I4,I7)", "SIDE", k, p.pdflam(k), p.pdfq2m(k),
                p.pdfnam(k), p.itype(k), p.igrp(k), p.iset(k), p.iext(k), p.iparid(k));
    }
    p.npaold = k;
    return;
  }
  if (k == -2) {
    if (poinou.lpri <= 4) return;
    rt::write(lo, "(1X,A)", kHead);
    for (int s = 1; s <= 2; ++s)
      rt::write(lo, "(1X,A,2E12.3,2X,A,4I4,I7)", s == 1 ? "SIDE 1:" : "SIDE 2:", p.pdflam(s),
                p.pdfq2m(s), p.pdfnam(s), p.itype(s), p.igrp(s), p.iset(s), p.iext(s), p.iparid(s));
    return;
  }
  if (poinou.lpri > 4)
    rt::write(lo, "(/,1X,A,2I4)", "WKT_ACTPDF:ERROR: invalid arguments", idpdg, k);
  wkt_abort();
}

void wkt_ckmtpa(int ipa, double& xmi, double& xma, double& ala, double& q2mi, double& q2ma,
                rt::FixedString<8>& pdfna) {
  if (ipa == 2212) {
    pdfna = "CKMT-PRO";
    q2mi = 2.0;
  } else if (ipa == 990) {
    pdfna = "CKMT-POM";
    q2mi = 5.0;
  } else {
    if (poinou.lpri > 4)
      rt::write(poinou.lo, "(1X,A,I7)", "WKT_CKMTPA:ERROR: invalid particle code", ipa);
    wkt_fatal("WKT_CKMTPA: invalid particle code");
  }
  ala = 0.23;
  q2ma = 1.0e8;
  xmi = 1.0e-4;
  xma = 1.0;
}

// Catalogue of the built-in sets; the external libraries (sources 1 to 3) are not linked, so
// their records stay zero and their sets are refused by the Lambda test.
void wkt_getpdf(int npar, rt::FixedString<8>& pdfna, double& ala, double& q2mi, double& q2ma,
                double& xmi, double& xma) {
  const int lo = poinou.lo;
  if (npar < 1 || npar > 2) {
    if (poinou.lpri > 4)
      rt::write(lo, "(/,1X,A,I4)", "WKT_GETPDF:ERROR: invalid PDF number (1,2)", npar);
    wkt_abort();
  }
  const auto& p = poppdf;
  const int ty = p.itype(npar), gr = p.igrp(npar), se = p.iset(npar), ex = p.iext(npar);
  ala = 0.0;
  struct Entry {
    int ty, gr, se;
    const char* name;
    double lam, q2;
  };
  static constexpr Entry builtin[] = {
      {1, 5, 3, "GRV92 HO", 0.2, 0.3},   {1, 5, 4, "GRV92 LO", 0.2, 0.25},
      {1, 5, 5, "GRV94 HO", 0.2, 0.4},   {1, 5, 6, "GRV94 LO", 0.2, 0.4},
      {1, 5, 7, "GRV94 DI", 0.2, 0.4},   {1, 5, 8, "GRV98 LO", 0.175, 0.8},
      {1, 5, 9, "GRV98 SC", 0.175, 0.8}, {2, 5, 1, "GRV-P HO", 0.2, 0.3},
      {2, 5, 2, "GRV-P LO", 0.2, 0.25},  {3, 5, 1, "GRV-G LH", 0.2, 0.3},
      {3, 5, 2, "GRV-G HO", 0.2, 0.3},   {3, 5, 3, "GRV-G LO", 0.2, 0.25},
      {3, 8, 1, "AGL-G LO", 0.2, 4.0}};
  bool ok = false;
  if (ex == 0) {
    if (ty == 20 && gr == 4) {
      if (!wkt_ckmt_grid_available()) {
        if (poinou.lpri > 4)
          rt::write(lo, "(/,1X,A)",
                    "WKT_GETPDF:ERROR: CKMT pomeron grid ckmt_pomeron.grid not found");
        wkt_fatal("WKT_GETPDF: CKMT pomeron grid ckmt_pomeron.grid not found");
      }
      wkt_ckmtpa(990, xmi, xma, ala, q2mi, q2ma, pdfna);
      ok = ala >= 0.01;
    } else if (ty == 20) {
      pdfna = "POM-PDF1";
      ala = 0.3;
      q2mi = 2.0;
      ok = true;
    } else {
      for (const auto& e : builtin) {
        if (e.ty == ty && e.gr == gr && e.se == se) {
          pdfna = e.name;
          ala = e.lam;
          q2mi = e.q2;
          ok = true;
          break;
        }
      }
    }
  } else if (ex == 1 || ex == 2) {
    // The linked library reports its Lambda; the empty entries leave it zero, refused below.
    rt::FixedString<20> words[20];
    double values[20] = {};
    if (ex == 1) {
      words[0] = "MODE";
      values[0] = gr;
    } else {
      words[0] = "NPTYPE";
      words[1] = "NGROUP";
      words[2] = "NSET";
      values[0] = ty;
      values[1] = gr;
      values[2] = se;
    }
    pdfset(words, values);
    pdfna = ex == 1 ? "EXTDEN1 " : "EXTDEN2 ";
    ok = ala >= 0.01;
  } else if (ex == 3) {
    pdfna = "EXTPHO  ";
    q2mi = 2.0;
    ok = ala >= 0.01;
  } else if (ex == 4) {
    static const char* const sas[4] = {"SaS-1D  ", "SaS-1M  ", "SaS-2D  ", "SaS-2M  "};
    if (gr == 1 && se >= 1 && se <= 4) {
      pdfna = sas[se - 1];
      ala = 0.2;
      q2mi = se <= 2 ? 0.2 : 2.0;
      ok = true;
    } else if (gr == 5 && se == 4) {
      pdfna = "GRS-G LO";
      ala = 0.2;
      q2mi = 0.6;
      ok = true;
    } else if (gr == 1) {
      ala = 0.2;
      return;
    }
  } else if (ex == 5) {
    pdfna = "SaS anom";
    ala = 0.2;
    q2mi = 0.2;
    ok = true;
  }
  if (!ok) {
    if (poinou.lpri > 4) {
      rt::write(lo, "(/,1X,2A)",
                "WKT_GETPDF:ERROR: ", "unsupported PDF (NPAR,IEXT,ITYPE,IGRP,ISET)");
      rt::write(lo, "(10X,5I6)", npar, ex, ty, gr, se);
    }
    wkt_abort();
  }
}

// One-loop strong coupling with four flavour bands per row (rows 1, 2: the sides, 3: the
// hard scattering); the band scales are derived once per initialisation so that an evaluation
// is a comparison chain, one logarithm and one division.
double wkt_alphas(double q2, int imode) {
  auto& h = pohapa;
  const auto& pm = pomdls.parmdl;
  const double t[3] = {pm(148), pm(149), pm(150)};
  const auto derive = [&](int k) {
    const double l = h.alqcd2(k, 2);
    h.alqcd2(k, 1) = t[0] * std::pow(l / t[0], h.bqcd(1) / h.bqcd(2));
    h.alqcd2(k, 3) = t[1] * std::pow(l / t[1], h.bqcd(3) / h.bqcd(2));
    h.alqcd2(k, 4) = t[2] * std::pow(l / t[2], h.bqcd(4) / h.bqcd(2));
  };
  if (imode >= 1 && imode <= 3) {
    const int b = q2 < t[0] ? 1 : q2 < t[1] ? 2 : q2 < t[2] ? 3 : 4;
    const double lam2 = h.alqcd2(imode, b);
    // A row never set up has zero scales; a scale at or below the band's Lambda**2 has no
    // coupling.
    if (!(h.alqcd2(imode, 2) > 0.0) || !(q2 > lam2)) {
      rt::write(poinou.lo, "(/,1X,A,I3,2E12.4)",
                "WKT_ALPHAS:ERROR: row not set up or scale at or below Lambda**2", imode, q2, lam2);
      wkt_fatal("WKT_ALPHAS: row not set up or scale at or below Lambda**2");
    }
    h.nfbeta = b + 2;
    return h.bqcd(b) / std::log(q2 / lam2);
  }
  if (imode == 0) {
    const auto& p = poppdf;
    h.alqcd2(1, 2) = p.pdflam(1) * p.pdflam(1);
    h.alqcd2(2, 2) = p.pdflam(2) * p.pdflam(2);
    h.alqcd2(3, 2) = p.pdflam(1) * p.pdflam(2);
    for (int k = 1; k <= 3; ++k) derive(k);
  } else if (imode >= -3 && imode <= -1) {
    h.alqcd2(-imode, 2) = q2;
    derive(-imode);
  } else if (imode == -4) {
    h.alqcd2(3, 2) = std::sqrt(h.alqcd2(1, 2) * h.alqcd2(2, 2));
    derive(3);
  } else {
    rt::write(poinou.lo, "(/,1X,A,I5)", "WKT_ALPHAS:ERROR: invalid mode ", imode);
    wkt_fatal("WKT_ALPHAS: invalid mode");
  }
  return 0.0;
}

// The external parton-density and photon-density libraries are not part of this system; their
// entries accept the calls and return nothing, so their sets are refused at activation.
void pdfset(const rt::FixedString<20>* /*param*/, const double* /*value*/) {}
void structm(double, double, double&, double&, double&, double&, double&, double&, double&, double&,
             double&) {}
void structp(double, double, double, int, double&, double&, double&, double&, double&, double&,
             double&, double&, double&) {}
void phval(int, int, double, double, PdArray&, int&) {}

} // namespace voran
