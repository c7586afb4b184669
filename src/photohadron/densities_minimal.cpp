// Parton-density assignments of the particles, activation of the two sides and the catalogue
// of built-in sets; the hard-scattering set-up and the event routine as far as the set-up
// needs them.
#include <cmath>
#include <string>

#include "photohadron/photohadron.hpp"
#include "records/pocut1.hpp"
#include "records/podebg.hpp"
#include "records/pohdfl.hpp"
#include "records/poinou.hpp"
#include "records/pomdls.hpp"
#include "records/popcms.hpp"
#include "records/poppdf.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {
// Assignment table: particle code, type, group, set, source.
struct PdfTable {
  int ientry = 0;
  int ipdfs[50][5] = {};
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
      return;
    }
  }
  if (poinou.lpri > 4) rt::write(poinou.lo, "(/,1X,A,I7)", "WKT_SETPDF: no PDF assigned to ", code);
  wkt_abort();
}

// Minimal version: the parton-density registry; the full registry adds its debug prints.  Modes
// -1 (store), 1 (look up) and -2 (print) are those the set-up uses.
void wkt_setpdf(int idpdg, int& ityp, int& ipar, int& iset, int& iext, int& ipaval, int mode) {
  const int lo = poinou.lo;
  const bool talk = poinou.lpri > 4;
  if (mode == -1) {
    int e = -1;
    for (int i = 0; i < pdft.ientry; ++i)
      if (pdft.ipdfs[i][0] == idpdg) e = i;
    if (e >= 0) {
      if (talk)
        rt::write(lo, "(1X,A,5I6)", "WKT_SETPDF: overwrite old particle PDF", idpdg,
                  pdft.ipdfs[e][1], pdft.ipdfs[e][2], pdft.ipdfs[e][3], pdft.ipdfs[e][4]);
    } else {
      if (pdft.ientry + 1 > 50) {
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
  if (k == 1 || k == 2) {
    pdf_lookup(idpdg, p.itype(k), p.igrp(k), p.iset(k), p.iext(k), p.ipava(k));
    p.iparid(k) = idpdg;
    double q2ma = 0, xmi = 0, xma = 0;
    wkt_getpdf(k, p.pdfnam(k), p.pdflam(k), p.pdfq2m(k), q2ma, xmi, xma);
    (void)wkt_alphas(p.pdflam(k) * p.pdflam(k), -k);
    return;
  }
  if (k == -2) {
    if (poinou.lpri <= 4) return;
    rt::write(lo, "(1X,A)", "WKT_ACTPDF: LAMBDA,Q2MIN,NAME,ITYPE,IPAR,ISET,IEXT,PAR");
    for (int s = 1; s <= 2; ++s)
      rt::write(lo, "(1X,A,2E12.3,2X,A,4I4,I7)", s == 1 ? "SIDE 1:" : "SIDE 2:", p.pdflam(s),
                p.pdfq2m(s), p.pdfnam(s), p.itype(s), p.igrp(s), p.iset(s), p.iext(s), p.iparid(s));
    return;
  }
  if (poinou.lpri > 4)
    rt::write(lo, "(/,1X,A,2I4)", "WKT_ACTPDF:ERROR: invalid arguments", idpdg, k);
  wkt_abort();
}

// Catalogue of the built-in sets; the external libraries (sources 1 to 3) are not linked, so
// their sets count as unsupported.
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
      pdfna = "CKMT-POM";
      ala = 0.23;
      q2mi = 5.0;
      q2ma = 1.0e8;
      xmi = 1.0e-4;
      xma = 1.0;
      ok = true;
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

// Minimal version: the strong coupling is not built yet; it returns 0 in every mode until the
// one-loop coupling with its flavour bands replaces it.
double wkt_alphas(double /*q2*/, int /*imode*/) { return 0.0; }

// Minimal version: the test printout of the densities is not built yet; it activates side 1 for
// the particle and prints nothing.
void wkt_pdftst(int idpdg, double /*scale2*/, double /*p2mass*/) { wkt_actpdf(idpdg, 1); }

// Minimal version: of the hard-scattering set-up only the sides of the sub-collision, the
// activation of their densities and the energy-independent cut-offs of all four combinations
// are set; the pair classes, scales and the summary printout come with the full set-up.
void wkt_harini(int ip, int idp1, int idp2, double pv1, double pv2, int nout, int mode) {
  (void)ip;
  (void)nout;
  (void)mode;
  popcms.idpdg1 = idp1;
  popcms.idpdg2 = idp2;
  popcms.pvirtp(1) = pv1;
  popcms.pvirtp(2) = pv2;
  wkt_actpdf(idp1, 1);
  wkt_actpdf(idp2, 2);
  for (int k = 1; k <= 4; ++k) {
    pocut1.ptcut(k) = pomdls.parmdl(35 + k);
    pocut1.ptano(k) = pomdls.parmdl(129 + k);
  }
}

// Minimal version: event generation is not built yet; any call stops the run naming the routine.
void wkt_event(int nev, double* /*p1*/, double* /*p2*/, double* /*fac*/, int& irej) {
  irej = 1;
  rt::write(poinou.lo, "(/,1X,A,I6)", "WKT_EVENT: event generation not available, NEV", nev);
  wkt_fatal("WKT_EVENT: event generation not available");
}

} // namespace voran
