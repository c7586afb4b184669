// Steps of the hadronisation of one colour chain that the chain drivers call: flavour
// bookkeeping of the chain ends and break vertices, candidate hadrons of a quark content, the
// break decision at a chain end, the joining of the two ends into the last hadrons, the
// redistribution and orientation of the hadrons' transverse momenta, the decay of a low-mass
// chain by phase space, the transfers between the chain and auxiliary hadron lists, and small
// sampling helpers.
//
// Flavour codes: 1..6 the quarks u, d, s, c, b, t; the break, choice and joining steps write an
// antiquark as flavour + 6 (7..12), the low-mass decay as the negative flavour; 0 is an empty
// place.  Side 0 is the right end of a chain, side 1 the left end.
#pragma once
#include "records/crqrks.hpp"
#include "records/hdslcm.hpp"
#include "records/inpdat.hpp"
#include "records/korvcm.hpp"
#include "runtime/array.hpp"

namespace voran {

using KorvI = Korvcm::ArrI;
using KorvD = Korvcm::ArrD;
using SideD = rt::FArray<double, rt::Dim{0, 1}>;
using SideL = rt::FArray<bool, rt::Dim{0, 1}>;
using EndFlavours = rt::FArray<int, rt::Dim{1, 2}, rt::Dim{0, 1}>;
using QuarkMasses = rt::FArray<double, rt::Dim{0, 6}>;
using ChainSides = rt::FArray<int, rt::Dim{1, 800}>;

// ---- End and vertex flavour bookkeeping ----

// End partons (kx1, kx2) and their leading flags of side ll of a chain of kind iopt (3 quark -
// antiquark, 4 quark - diquark, 5 diquark - antidiquark) from its end flavours kfa1..kfa4.
void qrkini(int iopt, int ll, int kfa1, int kfa2, int kfa3, int kfa4, bool lvlnq1, bool lvlnq2,
            bool lvlnq3, bool lvlnq4, int& kx1, int& kx2, bool& lvlkx1, bool& lvlkx2);

// Draws the kind of break it on side ll (1..5 on side 0, 6..10 on side 1) into iv(it, ll): a
// meson (probability ame) or a diquark pair after a single quark; after a diquark end a baryon
// (probability pophlp) or a popcorn meson with the first (prpkx1) or second quark.
void vertex(int it, int lt, int ll, int kfa, KorvI& iv, const KorvI& kfr1, const KorvI& kfr2,
            double ame, double pophlp, double prpkx1, double prpkx2, int iopt, int kmxjcm);

// Quark content of the hadron(s) to be formed: la < 1 the hadron of break it on side ll, else
// the one or two hadrons joining the end partons kr1r, kr2r (right) and kr1l, kr2l (left),
// whose partons and leading flags may come back exchanged.  Writes slots 1..icrr of
// iqurk1..3, the leading counts nqrko and baryon numbers ibck; noqvtx is the leading count of
// a break hadron (in) or of the last joined hadron (out).
void qrstvx(int it, int la, int ll, const KorvI& kfr1, const KorvI& kfr2, int& kr1r, int& kr2r,
            int& kr1l, int& kr2l, bool& loqr1r, bool& loqr2r, bool& loqr1l, bool& loqr2l,
            const KorvI& iv, Crqrks::Slots& iqurk1, Crqrks::Slots& iqurk2, Crqrks::Slots& iqurk3,
            int nxcrr, Hdslcm::SideI& nqrko, Hdslcm::SideI& ibck, int mxcrr, int& icrr, int& noqvtx,
            int kmxjcm);

// ---- Candidate hadrons of a quark content ----

// Appends to a candidate list (counter nidsel, columns starting at the given addresses, room for
// Hdslcm::mxdsel) the hadrons of the content kq1, kq2, kq3 (kq3 < 1: a meson of a quark and an
// antiquark in either order; else a baryon of quark kq1 and diquark (kq2, kq3), or an
// antibaryon when kq1 > 6) with their prior probabilities and production masses.
void hdslct(int kq1, int kq2, int kq3, const Inpdat::MesonTable& imps,
            const Inpdat::MesonTable& imve, const Inpdat::BaryonTable& ib08,
            const Inpdat::BaryonTable& ia08, const Inpdat::BaryonTable& ib10,
            const Inpdat::BaryonTable& ia10, double b8, double as, double p1b, double p2m,
            double e2m, double estar, int& nidsel, double* pidsel, double* aidsel, double* atdsel,
            double* pxdsel, double* pydsel, double* pzdsel, int* kidsel);

// ---- Break decision at a chain end ----

// Decides whether end ll can give a hadron at break it and samples its energy eab, minimum mass
// am0 and the energy rxabbr available for it; la = 1 closes the end, lfrpop reports the
// popcorn alternative.
void abbrch(int it, int ll, int& la, int lt, const SideD& e0, double p0, double pgx, double pgy,
            double pgz, const KorvI& kfr1, const KorvI& kfr2, bool loq1, bool loq2, const KorvD& re,
            const EndFlavours& iqrkll, bool loqr1r, bool loqr2r, bool loqr1l, bool loqr2l,
            const KorvD& rpx, const KorvD& rpy, const KorvD& rpz, double rpxjll, double rpyjll,
            double rpzjll, const SideD& rejtll, const KorvI& iv, double b1par, double b2par,
            double c1par, double c2par, double d12par, const QuarkMasses& qrkmss,
            QuarkMasses& frdqms, double dm0par, double bm0par, double em0par, double ur0par,
            double dr0par, double sr0par, int im0hlp, double poppar, int ipphlp, bool& lfrpop,
            int i3par, int iopt, int iyy, double& eab, double& am0, double& rxabbr,
            const SideL& labfll, double crsqrs, bool lctsqs, int kmxjcm);

// ---- Joining of the chain ends ----

// Turns the two chain ends into the last one or two hadrons of the chain in finpar (after
// entry it); la returns 2 when called with it = 0 and 3 when the joining fails.
void verein(int& it, int& la, int lt, double rer, double rel, double& rpxr, double& rpyr,
            double& rpzr, double& rpxl, double& rpyl, double& rpzl, int& kr1r, int& kr2r, int& kr1l,
            int& kr2l, bool& loqr1r, bool& loqr2r, bool& loqr1l, bool& loqr2l, int& ihad, int ll,
            const KorvI& kfr1, const KorvI& kfr2, const Inpdat::MesonTable& imps,
            const Inpdat::MesonTable& imve, const Inpdat::BaryonTable& ib08,
            const Inpdat::BaryonTable& ia08, const Inpdat::BaryonTable& ib10,
            const Inpdat::BaryonTable& ia10, double b3korv, double e3korv, double f3korv,
            double q3korv, double t3korv, double p3korv, double r3korv, double s3korv,
            double ch3kxv, int i3korv, int iptkxv, int ikmkxv, double as, double b8, double p1b,
            double p2m, double e2m, double estar, int iar, int& iak, int llar, int kfa1, int kfa2,
            int kfa3, int kfa4, int iopt, double pxkxvt, double pykxvt, double amchai,
            double etrnsv, double anbkxv, double anmkxv, double bzbkxv, double bzmkxv,
            double epckxv, int ifrkxv, int ippkxv, const KorvI& iv, const ChainSides& illf,
            bool lctsqs, bool lswpll, int kmxjcm);

// Turns the azimuths of the transverse momenta of finpar entries 1..it batch against batch so
// that their vector sum shrinks (iptreo: the units digit of the option word, not 0); every
// magnitude is kept.  When a batch turned, the right-end (entries up to iar) and left-end
// transverse momenta become minus the sums of their sides.  Chains of more than 120 hadrons are
// left as they are.
void redistribute_chain_pt(int it, int iptreo, int iar, double& rpxr, double& rpyr, double& rpxl,
                           double& rpyl);

// Turns entries 1..it (arrays of it values, entry k at [k - 1]) together about the chain axis
// so that the coming transverse boost (etatx, etaty, gammtr) brings the leading entries
// (noqrk > 0) to a target energy or balances two groups of them.
void stoqpt(int it, const double* hef, double* pxf, double* pyf, const double* pzf, const int* nref,
            const int* ibarf, const int* noqrk, int ioqrpt, int joqrpt, double etatx, double etaty,
            double etatz, double gammtr, double amchai);

// ---- Low-mass chain decay ----

// Decays a chain of mass sqrts and flavours jqrk1..jqrk4 (signed) into two to six hadrons of
// the low-mass-chain tables, written to finpar 1..ihad in the chain rest frame (the jqrk1 end
// towards +z); loklmc false when the flavours have no low-mass class or it has no channels.
void lwmjev(int& ihad, int jqrk1, int jqrk2, int jqrk3, int jqrk4, bool llvlq1, bool llvlq2,
            bool llvlq3, bool llvlq4, double sqrts, double pxkxvt, double pykxvt, bool& loklmc);

// Acceptance weight in [0, 1] of a hadron of mass amp and energy ep with transverse momentum
// ptsmpl, for the slope bbpar, tail parameter ccpar, mode word iflg and option word ilwflg.
double ptreje(double ptsmpl, double bbpar, double ccpar, double amp, double ep, int iflg,
              int ilwflg);

// Square root of the triangle function a^2 + b^2 + c^2 - 2(ab + bc + ca) (0 where negative).
double pslamd(double a, double b, double c);

// ---- List transfers ----

// Boosts finpar entries 1..n by (gamcm, eta) and writes them to auxpar from entry naux on.
void lortra(int n, int naux, double gamcm, double etax, double etay, double etaz);
// Decays the unstable hadrons of auxpar 1..nhad through finpar (stability class numu).
void decaux(int& nhad, int numu);
// Stores a chain that is the single hadron i of mass amchn as finpar entry 1, at rest.
void parjet(int& ihad, int i, double amchn);

// ---- Sampling helpers ----

// Angle (radians) of a new transverse momentum ptsmpl against the previous one ptprev, from the
// uniform number rndphi in (-1, 1), correlated (lcrrpt) or roughly opposite.
double crptal(double ptsmpl, double ptprev, double pptmax, double r3ptfl, double r3help,
              double rndphi, bool lcrrpt, int laflag);
// Integral of x exp(-bet x) from x2 to x1 (0 when x1 <= x2).
double flbeta(double x1, double x2, double bet);

// ---- Cumulative probability of the break-point angular variable ----

// Cumulative probability of eps = 1 - cos(theta) for the parameters alpha, beta, from bptecm.
double rnbptd(double epseps, double alphal, double betabe);
// Break-point value eps in [0, 2] at the cumulative probability rndbpt (a uniform deviate) for
// the parameters alpha, beta: the inverse of rnbptd.
double epsbpt(double rndbpt, double alphal, double betabe);
// Far-tail law through (epshl0, fnhlp0) and (epshl1, fnhlp1), a Gaussian in ln F centred on
// the upper anchor, at epscrr; and its inverse below the upper anchor.
double fd0int(double epscrr, double epshl0, double epshl1, double fnhlp0, double fnhlp1);
double fid0in(double rndbpt, double epshl0, double epshl1, double fnhlp0, double fnhlp1);

// ---- Option words ----

// Decimal digits of an option word, units first, each with the sign of the word (truncated
// division).  The chain steps read the same option words at every break point: a step keeps
// one of these per word and decodes again only when the word changes.
struct OptionDigits {
  bool set = false;
  int word = 0;
  int d[10] = {};
  const int* of(int w) {
    if (!set || w != word) [[unlikely]] {
      int x = w;
      for (int& k : d) {
        k = x % 10;
        x /= 10;
      }
      word = w;
      set = true;
    }
    return d;
  }
};

} // namespace voran
