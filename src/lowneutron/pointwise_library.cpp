// The point-wise neutron library: the reader of the data files of single nuclides.
//
// A file "<ZA>-<T>.pwx" holds one or more sets (nuclide, temperature), each a sequence of
// unformatted records: header, energy range, channel directory, one record of energy-cross
// section pairs per channel, the elastic Legendre block, the capture-gamma and discrete-inelastic
// level blocks and eight secondary-energy blocks.  The matching set is copied into the storage
// pool as it is laid out in the file; every count read is checked before it sizes anything.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "lowneutron/data_helpers.hpp"
#include "lowneutron/pointwise_events.hpp"
#include "lowneutron/pointwise_library.hpp"
#include "lowneutron/pointwise_photons.hpp"
#include "lowneutron/pointwise_xsec.hpp"
#include "numerics/data_checks.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/oauxfi.hpp"
#include "records/blnkcm.hpp"
#include "records/dimpar.hpp"
#include "records/iounit.hpp"
#include "records/lchpwx.hpp"
#include "records/lwnpwx.hpp"
#include "records/paprop.hpp"
#include "records/pwxang.hpp"
#include "records/pwxcos.hpp"
#include "records/pwxgam.hpp"
#include "records/pwxhnt.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

using iounit::lunerr;
using iounit::lunout;
using iounit::lunrdb;

namespace {

constexpr int kMaxSets = 2130;   // sets of one file looked at
constexpr int kMaxLevels = 500;  // rows of a level block (the triangular-number table)
constexpr int kMaxLegendre = 49; // elastic Legendre coefficients per energy
constexpr int kMaxWords = 41;    // words of a secondary-energy row (energy and 40 parameters)
constexpr double kCaptureShareNoted = 0.9; // capture photons carrying less of its energy: said

// The file being read, for the messages of a damaged record.
struct Reader {
  std::string file;
  int record = 0;

  void fail(int iostat) const { data_read_fault("PWXSRD", file, record, iostat); }
  void fault(std::string_view what) const { data_file_fault("PWXSRD", file, record, what); }

  // The next record holds exactly n integers.
  void ints(int* v, int n) {
    ++record;
    const rt::IoItem item = rt::io_run(v, static_cast<std::size_t>(n));
    const int ios = rt::read_binary_exact(lunrdb, std::span<const rt::IoItem>(&item, 1));
    if (ios != rt::kIoOk) fail(ios);
  }
  // The next record holds exactly n reals, stored from pool word first on.
  void reals_to_pool(long first, long n) {
    ++record;
    float* p = static_cast<float*>(blnkcm.words(first, n));
    const rt::IoItem item = rt::io_run(p, static_cast<std::size_t>(n));
    const int ios = rt::read_binary_exact(lunrdb, std::span<const rt::IoItem>(&item, 1));
    if (ios != rt::kIoOk) fail(ios);
    check_data_values("PWXSRD", file, record,
                      std::span<const float>(p, static_cast<std::size_t>(n)), -3.4e38, 3.4e38,
                      "values");
  }
  void reals(float* v, int n) {
    ++record;
    const rt::IoItem item = rt::io_run(v, static_cast<std::size_t>(n));
    const int ios = rt::read_binary_exact(lunrdb, std::span<const rt::IoItem>(&item, 1));
    if (ios != rt::kIoOk) fail(ios);
    check_data_values("PWXSRD", file, record,
                      std::span<const float>(v, static_cast<std::size_t>(n)), 0.0, 3.4e38,
                      "energies");
  }
  // A row of an angular-law file: exactly n reals, the first nenergy of them energies in GeV
  // (0..1), the others coefficients.
  void law_row(float* v, int n, int nenergy) {
    ++record;
    const rt::IoItem item = rt::io_run(v, static_cast<std::size_t>(n));
    const int ios = rt::read_binary_exact(lunrdb, std::span<const rt::IoItem>(&item, 1));
    if (ios != rt::kIoOk) fail(ios);
    const auto ne = static_cast<std::size_t>(nenergy);
    check_data_values("PWXSRD", file, record, std::span<const float>(v, ne), 0.0, 1.0, "energies");
    check_data_values("PWXSRD", file, record,
                      std::span<const float>(v + ne, static_cast<std::size_t>(n) - ne), -1e4, 1e4,
                      "coefficients");
  }
  // The next record: the nq + 1 cumulative probabilities of a table's quantiles, from 0 to 1
  // and increasing (the faults name them those of "of").
  void probabilities(float* prob, int nq, const std::string& of) {
    law_row(prob, nq + 1, nq + 1);
    for (int j = 1; j <= nq; ++j)
      if (!(prob[j] > prob[j - 1])) fault("PROBABILITIES OF THE " + of + " NOT INCREASING");
    if (prob[0] != 0 || prob[nq] != 1) fault("PROBABILITIES OF THE " + of + " NOT FROM 0 TO 1");
  }
  void skip() {
    ++record;
    const int ios = rt::read_binary(lunrdb, {});
    if (ios != rt::kIoOk) fail(ios);
  }
};

// The pool is exhausted: the message, then the run stops.
[[noreturn]] void pool_exhausted() {
  rt::write(lunout, "(A)", "");
  rt::write(lunout, "(A)", " **** Blank common exhausted in Pwxsrd ****");
  flabrt("PWXSRD", "BLANK COMMON EXHAUSTED");
}

void advance(long& klast, long words) {
  klast += words;
  if (klast > addrcm.mblnmx) pool_exhausted();
}

// The count n of a level block: 0..kMaxLevels.
int level_count(const Reader& rd, int n) {
  if (n > kMaxLevels) rd.fault("MORE THAN 500 LEVELS IN A LEVEL BLOCK");
  return std::max(n, 0);
}

// Header (energies, words per energy, descriptor) of a secondary-energy block, checked.
void check_emission(const Reader& rd, const int (&h)[3]) {
  if (h[0] >= 1 && (h[1] < 3 || h[1] > kMaxWords))
    rd.fault("WORDS PER ENERGY OF A SECONDARY-ENERGY BLOCK OUTSIDE 3..41");
  if (h[0] >= 1 && h[2] < 0) rd.fault("NEGATIVE DESCRIPTOR OF A SECONDARY-ENERGY BLOCK");
}

// Opens the companion file of a set, "<ZA>-<T>" with extension ext in the directory its ".pwx"
// file pwxpath came from (never from another one of the search), lists it as a data file of the
// kind given, and reads its header of n integers into head, whose first two must be the set's
// nuclide and temperature.  Without the file the listing says that there are no such data
// (what) and what then stands in (missing); false when it is not read.
bool open_companion(const std::string& pwxpath, const char* ext, const char* kind, const char* what,
                    const char* missing, int iaziso, int itemp, Reader& rd, int* head, int n) {
  if (pwxpath.size() < 4 || pwxpath.compare(pwxpath.size() - 4, 4, ".pwx") != 0) return false;
  std::string file = pwxpath;
  file.replace(file.size() - 4, 4, ext);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    rt::write(lunout, "(A,A,A,A,A,A)", " *** No ", what, " beside it (", file, "): ", missing);
    return false;
  }
  int ierr = 0;
  oauxfi(file, lunrdb, "OLD UNFORMATTED READONLY", ierr);
  if (ierr != 0) return false;
  list_data_file(kind, lunrdb);
  rd = Reader{file, 0};
  rd.ints(head, n);
  if (head[0] != iaziso || head[1] != itemp)
    rd.fault("NUCLIDE OR TEMPERATURE NOT THOSE OF ITS .pwx FILE");
  return true;
}

// A note of START about the companion file with extension ext of the ".pwx" file pwxpath, on
// standard output and in the listing.
void start_note(const std::string& pwxpath, const char* ext, const std::string& text) {
  const std::string line =
      " *** START: " + std::filesystem::path(pwxpath).replace_extension(ext).filename().string() +
      text;
  for (int unit : {iounit::lunstd, lunout}) rt::write(unit, "(A)", line);
}

// A note of START naming the channels of the set's directory (nrc entries after pool word k0)
// that pick selects, followed by text; none when it selects none.
template <class Pick>
void note_channels(const std::string& pwxpath, long k0, int nrc, const Pick& pick,
                   const std::string& text) {
  std::string list;
  int n = 0;
  for (int r = 1; r <= nrc; ++r) {
    const int ch = blnkcm.iget(k0 + 3L * r + 1);
    if (pick(ch)) {
      list += " " + std::to_string(ch);
      ++n;
    }
  }
  if (n > 0) start_note(pwxpath, ".pwx", (n == 1 ? ": channel" : ": channels") + list + text);
}

// P_1..P_nl at the edges of the cosine cells of the series' integral: row l - 1 holds P_l at the
// edges -1 + 2 i / Pwxcos::kCells, i = 0..kCells.
constexpr std::size_t kCellEdges = Pwxcos::kCells + 1;
std::vector<double> legendre_at_cell_edges(int nl) {
  std::vector<double> leg(kCellEdges * static_cast<std::size_t>(std::max(nl, 1)));
  for (std::size_t i = 0; i < kCellEdges; ++i) {
    const double mu = -1 + 2.0 * static_cast<double>(i) / Pwxcos::kCells;
    double pm2 = 1, pm1 = mu;
    leg[i] = mu;
    for (int l = 2; l <= nl; ++l) {
      const double p = ((2 * l - 1) * mu * pm1 - (l - 1) * pm2) / l;
      leg[static_cast<std::size_t>(l - 1) * kCellEdges + i] = p;
      pm2 = pm1;
      pm1 = p;
    }
  }
  return leg;
}

// Appends to mu the Pwxcos::kBins + 1 cosines that cut the density 1/2 + sum a_l P_l (l = 1..nl,
// taken as 0 where negative, as the rejection from the series does) into kBins bins of equal
// probability; leg holds P_1..P_nl at the cells' edges (legendre_at_cell_edges), f and cum are
// room for the density and its integral at the edges.
void append_inverse_cosines(const float* a, int nl, const std::vector<double>& leg,
                            std::vector<double>& f, std::vector<double>& cum,
                            std::vector<float>& mu) {
  f.assign(kCellEdges, 0.5);
  cum.assign(kCellEdges, 0.0);
  for (int l = 1; l <= nl; ++l) {
    const double al = a[l - 1];
    const double* p = leg.data() + static_cast<std::size_t>(l - 1) * kCellEdges;
    for (std::size_t i = 0; i < kCellEdges; ++i) f[i] += al * p[i];
  }
  for (double& v : f) v = std::max(v, 0.0);
  cum[0] = 0;
  for (std::size_t i = 1; i <= Pwxcos::kCells; ++i) cum[i] = cum[i - 1] + 0.5 * (f[i - 1] + f[i]);
  const double total = cum[Pwxcos::kCells];
  mu.push_back(-1);
  for (int k = 1, i = 1; k < Pwxcos::kBins; ++k) {
    if (!(total > 0)) {
      mu.push_back(static_cast<float>(-1 + 2.0 * k / Pwxcos::kBins));
      continue;
    }
    const double want = total * k / Pwxcos::kBins;
    while (i < Pwxcos::kCells && cum[static_cast<std::size_t>(i)] < want) ++i;
    const double lo = cum[static_cast<std::size_t>(i - 1)], hi = cum[static_cast<std::size_t>(i)];
    const double t = hi > lo ? (want - lo) / (hi - lo) : 0;
    mu.push_back(static_cast<float>(-1 + 2.0 * (i - 1 + t) / Pwxcos::kCells));
  }
  mu.push_back(1);
}

// The angular laws of the level neutrons and the continuum spectra and laws of set s from
// "<ZA>-<T>.pwa" in the directory its ".pwx" file pwxpath came from (never from another one of
// the search), when the file is there: the level laws (a header: ZA, temperature, number of laws;
// per law a header: channel 7..46, energies, coefficients; one record per energy: its energy,
// then the coefficients), then the continuum channels (below).  The set's laws are cleared
// first, so that a set without the file emits its neutrons as the .pwx alone gives them.
// The levels of set s that its evaluation makes break up, by their flags (lithium's and
// carbon-12's have models of their own, noted with them): named at START with the particles
// they emit.
void note_level_breakups(int iaziso, int s, const std::string& pwxpath) {
  if (breakup_nuclide(iaziso)) return;
  std::string flags;
  int count = 0, many = 0;
  std::vector<int> seen;
  for (int n = 2; n <= lwnpwx.ninlev(s); ++n) {
    const int lr = inelastic_breakup_flag(s, n);
    if (lr == 0) continue;
    ++count;
    if (breakup_particles(lr) > 1) ++many; // a rest of more than one body
    if (std::find(seen.begin(), seen.end(), lr) == seen.end()) seen.push_back(lr);
  }
  if (count == 0) return;
  std::sort(seen.begin(), seen.end());
  for (int lr : seen) flags += " " + std::to_string(lr);
  start_note(pwxpath, ".pwx",
             ": " + std::to_string(count) + " levels break up as the evaluation's flags say (LR" +
                 flags +
                 ": the particles of the reaction MT = LR), each two-body and isotropically in "
                 "the rest frame of what is left, the residual left at the energy the level's "
                 "photons carry" +
                 (many > 0 ? std::string(", a rest of more than one body given a uniform share "
                                         "of the energy above its masses (a model)")
                           : std::string()));
}

void read_angular_laws(int iaziso, int itemp, int s, const std::string& pwxpath) {
  Pwxang& a = pwxang;
  if (s == 1) a.data.clear();
  const auto us = static_cast<std::size_t>(s);
  a.nlaws[us] = 0;
  a.nang[us].fill(0);
  a.nlang[us].fill(0);
  a.first[us].fill(0);
  a.nband[us] = a.nquant[us] = 0;
  a.ncang[us].fill(0);
  a.ncleg[us].fill(0);
  a.cframe[us].fill(0);
  a.cfirst[us].fill(0);
  a.mun[us].fill(0);
  if (s == 1) a.mu.clear();
  Reader rd;
  int head[3] = {};
  if (!open_companion(pwxpath, ".pwa", "Point-wise angular", "angular laws",
                      "its level neutrons go isotropically in the centre of mass, its continuum "
                      "neutrons uniformly in the cosines their energies allow",
                      iaziso, itemp, rd, head, 3))
    return;
  if (head[2] < 0 || head[2] > Pwxang::kLevels) rd.fault("NUMBER OF LEVEL LAWS OUTSIDE 0..40");
  int chlast = 0;
  float row[Pwxang::kMaxLeg + 1];
  // The laws' inverse distributions of the cosine, as the elastic cosine's.
  std::vector<double> leg, f, cum;
  for (int law = 1; law <= head[2]; ++law) {
    int h[3] = {};
    rd.ints(h, 3);
    const int ch = h[0], ne = h[1], nl = h[2];
    if (ch <= chlast || ch < kpwx1s || ch > kpwx1s + Pwxang::kLevels - 1)
      rd.fault("LEVEL CHANNELS NOT INCREASING IN 7..46");
    if (ne < 1 || ne > 100000) rd.fault("ENERGIES OF A LEVEL LAW OUTSIDE 1..100000");
    if (nl < 1 || nl > Pwxang::kMaxLeg) rd.fault("COEFFICIENTS OF A LEVEL LAW OUTSIDE 1..48");
    chlast = ch;
    const auto j = static_cast<std::size_t>(ch - kpwx1s);
    a.first[us][j] = static_cast<int>(a.data.size());
    a.nang[us][j] = ne;
    a.nlang[us][j] = nl;
    float elast = 0;
    a.mufirst[us][j] = static_cast<long>(a.mu.size());
    for (int i = 1; i <= ne; ++i) {
      rd.law_row(row, nl + 1, 1);
      if (row[0] <= elast) rd.fault("ENERGIES OF A LEVEL LAW NOT INCREASING");
      elast = row[0];
      a.data.insert(a.data.end(), row, row + nl + 1);
      if (leg.size() < kCellEdges * static_cast<std::size_t>(nl)) leg = legendre_at_cell_edges(nl);
      append_inverse_cosines(row + 1, nl, leg, f, cum, a.mu);
    }
    a.mun[us][j] = ne;
  }
  a.nlaws[us] = head[2];
  // The continuum channels: a header (channels, bands, quantile intervals), the quantiles'
  // cumulative probabilities, then per channel a header
  // (channel, energies, coefficients, frame: 1 laboratory, 2 centre of mass, 3 centre of mass
  // and a model) and one record per energy (its energy, the quantiles of the secondary energy,
  // the bands' laws).
  int ch3[3] = {};
  rd.ints(ch3, 3);
  if (ch3[0] < 0 || ch3[0] > static_cast<int>(Pwxang::kContinuum.size()))
    rd.fault("NUMBER OF CONTINUUM CHANNELS OUTSIDE 0.." +
             std::to_string(Pwxang::kContinuum.size()));
  const int nb = ch3[1], nq = ch3[2];
  if (ch3[0] >= 1 && (nb < 1 || nb > Pwxang::kMaxBand))
    rd.fault("BANDS OF A CONTINUUM LAW OUTSIDE 1..16");
  if (nq < 1 || nq > Pwxang::kMaxQuant) rd.fault("QUANTILES OF A CONTINUUM SPECTRUM OUTSIDE 1..64");
  // The cumulative probabilities of the quantiles: from 0 to 1, increasing, with every band's
  // edges among them.
  float* prob = a.prob[us].data();
  rd.probabilities(prob, nq, "QUANTILES");
  for (int b = 1; ch3[0] >= 1 && b < nb; ++b) {
    const float edge = static_cast<float>(b) / static_cast<float>(nb);
    if (std::find(prob, prob + nq + 1, edge) == prob + nq + 1)
      rd.fault("A BAND'S EDGE NOT AMONG THE PROBABILITIES OF THE QUANTILES");
  }
  a.nband[us] = ch3[0] >= 1 ? nb : 0;
  a.nquant[us] = ch3[0] >= 1 ? nq : 0;
  std::vector<float> crow;
  std::string models; // channels whose particle goes two-body to the residual's levels
  for (int law = 1; law <= ch3[0]; ++law) {
    int h[4] = {};
    rd.ints(h, 4);
    const int ch = h[0], ne = h[1], nl = h[2], k = Pwxang::slot(ch);
    if (k < 0) rd.fault("CONTINUUM LAW OF A CHANNEL WITHOUT CONTINUUM");
    const auto uk = static_cast<std::size_t>(k);
    if (a.ncang[us][uk] != 0) rd.fault("TWO CONTINUUM LAWS OF ONE CHANNEL");
    if (ne < 1 || ne > 100000) rd.fault("ENERGIES OF A CONTINUUM LAW OUTSIDE 1..100000");
    if (nl < 0 || nl > Pwxang::kMaxLegCont)
      rd.fault("COEFFICIENTS OF A CONTINUUM LAW OUTSIDE 0..24");
    if (h[3] != Pwxang::kLab && h[3] != Pwxang::kCm && h[3] != Pwxang::kModel)
      rd.fault("FRAME OF A CONTINUUM LAW NOT 1 (LABORATORY), 2 (CENTRE OF MASS) OR 3 (MODEL)");
    if (h[3] == Pwxang::kModel) models += " " + std::to_string(ch);
    const int words = 2 + nq + nb * nl;
    crow.resize(static_cast<std::size_t>(words));
    a.cfirst[us][uk] = static_cast<int>(a.data.size());
    a.ncang[us][uk] = ne;
    a.ncleg[us][uk] = nl;
    a.cframe[us][uk] = h[3];
    float elast = 0;
    for (int i = 1; i <= ne; ++i) {
      rd.law_row(crow.data(), words, 2 + nq);
      if (crow[0] <= elast) rd.fault("ENERGIES OF A CONTINUUM LAW NOT INCREASING");
      for (int j = 2; j <= nq + 1; ++j)
        if (crow[static_cast<std::size_t>(j)] < crow[static_cast<std::size_t>(j - 1)])
          rd.fault("QUANTILES OF A CONTINUUM SPECTRUM NOT INCREASING");
      elast = crow[0];
      a.data.insert(a.data.end(), crow.begin(), crow.end());
    }
  }
  rt::close_unit(lunrdb);
  if (!models.empty()) {
    start_note(
        pwxpath, ".pwa",
        ": channels" + models +
            ": the evaluation gives the particle of these reactions no spectrum; it goes two-body, "
            "isotropically, leaving the residual in one of the levels the evaluation gives the "
            "reaction by their cross sections, else at the energy its photons carry, whose "
            "photons are the channel's photon table's, else one photon (a model)");
  }
  if (iaziso == 60120) {
    start_note(
        pwxpath, ".pwa",
        ": a 12C left by inelastic scattering above its 8Be + alpha threshold (7.37 MeV; the "
        "evaluation's (n,n')3alpha levels, given without the alphas' spectra) breaks up into an "
        "alpha and 8Be, the 8Be into two alphas, each isotropically in its rest frame, with no "
        "photon: a model");
  }
}

// The photon tables of set s from "<ZA>-<T>.pwg" beside its ".pwx" file pwxpath: a header (ZA,
// temperature, channels, quantiles, the layout's version 2), the quantiles' cumulative
// probabilities, then per channel a header (channel, incident energies, lines, anisotropic lines,
// their coefficients), a record of the anisotropic lines' indices (when there are some), a record
// of the line energies (when there are lines) and one record per incident energy (its energy, the
// lines' mean numbers, the continuum's, its quantiles, the anisotropic lines' coefficients).  The
// set's tables are cleared first; its channels with a cross section but no table are named in the
// listing: their photons come from the level tables.
void read_photon_tables(int iaziso, int itemp, int s, const std::string& pwxpath) {
  Pwxgam& gm = pwxgam;
  if (s == 1) {
    gm.data.clear();
    gm.aline.clear();
    gm.share.clear();
  }
  const auto us = static_cast<std::size_t>(s);
  gm.first[us].fill(0);
  gm.nrow[us].fill(0);
  gm.nline[us].fill(0);
  gm.nang[us].fill(0);
  gm.ncoef[us].fill(0);
  gm.afirst[us].fill(0);
  gm.nquant[us] = 0;
  gm.nshare[us] = gm.sfirst[us] = 0;
  Reader rd;
  int head[5] = {};
  if (open_companion(pwxpath, ".pwg", "Point-wise photon", "photon tables",
                     "the photons of its reactions come from its level tables", iaziso, itemp, rd,
                     head, 5)) {
    const int nch = head[2], nq = head[3];
    if (head[4] != 2) rd.fault("PHOTON TABLES OF LAYOUT " + std::to_string(head[4]) + ", NOT 2");
    if (nch < 0 || nch > mxrpwx) rd.fault("NUMBER OF PHOTON CHANNELS OUTSIDE 0..76");
    if (nq < 1 || nq > Pwxgam::kMaxQuant)
      rd.fault("QUANTILES OF A PHOTON CONTINUUM OUTSIDE 1..128");
    gm.nquant[us] = nq;
    rd.probabilities(gm.prob[us].data(), nq, "CONTINUUM");
    std::vector<float> row;
    int chlast = 1;
    for (int c = 1; c <= nch; ++c) {
      int h[5] = {};
      rd.ints(h, 5);
      const int ch = h[0], ne = h[1], nl = h[2], na = h[3], nc = h[4];
      if (ch <= chlast || ch > mxrpwx) rd.fault("PHOTON CHANNELS NOT INCREASING IN 2..76");
      if (ne < 1 || ne > 100000) rd.fault("ENERGIES OF A PHOTON TABLE OUTSIDE 1..100000");
      if (nl < 0 || nl > Pwxgam::kMaxLines) rd.fault("LINES OF A PHOTON TABLE OUTSIDE 0..500");
      if (na < 0 || na > nl) rd.fault("ANISOTROPIC PHOTON LINES OUTSIDE 0..THE LINES");
      if (nc < (na > 0 ? 1 : 0) || nc > Pwxgam::kMaxCoef)
        rd.fault("LEGENDRE COEFFICIENTS OF A PHOTON LINE OUTSIDE 1..24");
      chlast = ch;
      const auto uc = static_cast<std::size_t>(ch);
      gm.first[us][uc] = static_cast<int>(gm.data.size());
      gm.nrow[us][uc] = ne;
      gm.nline[us][uc] = nl;
      gm.nang[us][uc] = na;
      gm.ncoef[us][uc] = na > 0 ? nc : 0;
      gm.afirst[us][uc] = static_cast<int>(gm.aline.size());
      if (na > 0) {
        std::vector<int> idx(static_cast<std::size_t>(na));
        rd.ints(idx.data(), na);
        for (int k = 0; k < na; ++k)
          if (idx[static_cast<std::size_t>(k)] <
                  (k > 0 ? idx[static_cast<std::size_t>(k - 1)] + 1 : 1) ||
              idx[static_cast<std::size_t>(k)] > nl)
            rd.fault("ANISOTROPIC PHOTON LINES NOT INCREASING IN 1..THE LINES");
        gm.aline.insert(gm.aline.end(), idx.begin(), idx.end());
      }
      if (nl > 0) {
        row.resize(static_cast<std::size_t>(nl));
        rd.law_row(row.data(), nl, nl);
        for (int l = 1; l < nl; ++l)
          if (row[static_cast<std::size_t>(l)] <= row[static_cast<std::size_t>(l - 1)])
            rd.fault("PHOTON LINE ENERGIES NOT INCREASING");
        gm.data.insert(gm.data.end(), row.begin(), row.end());
      }
      const int words = 2 + nl + nq + 1 + gm.nang[us][uc] * gm.ncoef[us][uc];
      row.resize(static_cast<std::size_t>(words));
      float elast = 0;
      for (int i = 1; i <= ne; ++i) {
        rd.law_row(row.data(), words, 1);
        if (row[0] <= elast) rd.fault("ENERGIES OF A PHOTON TABLE NOT INCREASING");
        elast = row[0];
        for (int j = 1; j <= nl + 1; ++j)
          if (!(row[static_cast<std::size_t>(j)] >= 0)) rd.fault("NEGATIVE NUMBER OF PHOTONS");
        // a density that is nowhere negative has |a_l| <= 1: |c_l| <= (2l + 1)/2
        for (int j = nl + nq + 3; j < words; ++j) {
          const int l = (j - nl - nq - 3) % std::max(gm.ncoef[us][uc], 1) + 1;
          if (!(std::fabs(row[static_cast<std::size_t>(j)]) <= (l + 0.5) * (1 + 1e-5)))
            rd.fault("LEGENDRE COEFFICIENT OF A PHOTON LINE BEYOND (2L+1)/2");
        }
        for (int j = nl + 2; j < nl + nq + 3; ++j) {
          const float q = row[static_cast<std::size_t>(j)];
          if (!(q >= 0 && q <= 1) || (j > nl + 2 && q < row[static_cast<std::size_t>(j - 1)]))
            rd.fault("PHOTON CONTINUUM ENERGIES NOT INCREASING IN 0..1 GEV");
        }
        gm.data.insert(gm.data.end(), row.begin(), row.end());
      }
    }
    rt::close_unit(lunrdb);
  }
  // The channels of the set whose photons stay those of the level tables.
  std::string keep;
  const long k0 = lwnpwx.kbgpwx(s);
  for (int r = 1; r <= lwnpwx.nrcpwx(s); ++r) {
    const int ch = blnkcm.iget(k0 + 3L * r + 1);
    if (ch >= kpwx2n && ch != kpwxfs && gm.nrow[us][static_cast<std::size_t>(ch)] == 0)
      keep += " " + std::string(lchpwx.chrpwx(ch).trimmed());
  }
  if (!keep.empty())
    rt::write(lunout, "(A,I7,A,A)", " *** Point-wise set", iaziso,
              ": no photons of the evaluation, those of the level tables for", keep);
  // Capture's photons as the evaluation gives them, not raised to the energy the capture has:
  // where they carry much less (the calcium isotopes' about 0.5-0.7 of it), the rest goes to
  // no particle and to no deposit, as the evaluation's heating (MT301) has it, and the run says
  // so.
  if (gm.nrow[us][static_cast<std::size_t>(kpwxcp)] > 0) {
    constexpr double kThermal = 2.53e-11; // GeV
    const int iz = iaziso / 10000, ia = (iaziso % 10000) / 10;
    double m0 = 0, a0 = 0, m1 = 0, a1 = 0;
    pointwise_masses(ia, iz, m0, a0);
    pointwise_masses(ia + 1, iz, m1, a1);
    const double available = m0 + paprop.am(8) - m1 + kThermal * ia / (ia + 1.0);
    const double share = available > 0 ? photon_mean_energy(s, kpwxcp, kThermal) / available : 1;
    if (share < kCaptureShareNoted) {
      start_note(pwxpath, ".pwg",
                 ": capture's photons (the evaluation's) carry " + rt::format("(F4.2)", share) +
                     " of its energy Q + E A/(A+1) at 0.0253 eV; the rest goes to no particle "
                     "and is deposited nowhere, as in the evaluation's heating (MT301)");
    }
  }
  if (iaziso == 110230) {
    // Its evaluation gives its photons on the summed reaction only, shared over the partials by
    // cross section: at 14 MeV they carry less than the excitation the events leave, and the
    // events deposit the rest, as the evaluation's balance does; at 2-10 MeV they carry more,
    // and the kerma is the recoils' own, above the evaluation's.
    start_note(
        pwxpath, ".pwg",
        ": the photons of Na-23's summed reaction, shared over its partials, carry more than "
        "the excitation its events leave at 2-10 MeV: its point-wise kerma there is above the "
        "evaluation's heating (MT301), 1.54 of it at 2 MeV, 1.66 at 6 MeV, 1.20 at 9.6 MeV, "
        "1.01 at 14 MeV");
  }
  if (iaziso == 822080) {
    // An independent processing's heating of its evaluation falls below the evaluation's own
    // energy balance above 8 MeV, and that balance leaves (n,2n) and (n,3n) less than their
    // recoils' kinematics (its neutrons and photons carry almost all of their energy, at 19 MeV
    // more): the events' kerma, every other reaction's the balance's, exceeds that heating (the
    // figures of the tests of the point-wise events).
    start_note(pwxpath, ".pwg",
               ": Pb-208's point-wise kerma above 8 MeV exceeds an independent processing's "
               "heating (MT301) of the same evaluation, 1.05 at 8.2 MeV, 1.20 at 10.4 MeV, 1.69 "
               "at 14.1 MeV, 2.39 at 19 MeV: that heating is below the evaluation's own energy "
               "balance (1/1.16 of it at 14.1 MeV, 1/1.34 at 19 MeV), whose neutrons and photons "
               "leave (n,2n) 25 keV at 14.1 MeV (-38 keV at 19 MeV) where its recoil has 85 keV "
               "by kinematics (the centre of mass's motion and the neutrons'), as in the events; "
               "every other reaction's kerma is the balance's within 3 %");
  }
}

// The maps of set s's channels onto its total's points (Pwxhnt::Chmap), for every channel whose
// points are all points of the total.
void build_channel_maps(int s, long k0, int nrc) {
  Pwxhnt& h = pwxhnt;
  const auto us = static_cast<std::size_t>(s);
  if (s == 1) {
    h.chmap.clear();
    h.map.clear();
    h.fine.clear();
  }
  h.nfine[us] = 0;
  h.mbase[us] = static_cast<int>(h.chmap.size());
  h.total[us] = h.entry[us][kpwxtt];
  h.elast[us] = -1; // no energy is below 0: the count 0 kept for it is right
  h.clast[us] = 0;
  h.chmap.resize(h.chmap.size() + static_cast<std::size_t>(nrc));
  const long kpts = k0 + 3L * nrc + 3;
  h.nwords[us] = 0;
  for (int r = 1; r <= nrc; ++r) {
    const long kdir = k0 + 3L * r;
    Pwxhnt::Chmap& m = h.chmap[static_cast<std::size_t>(h.mbase[us] + r - 1)];
    m.ch = blnkcm.iget(kdir + 1);
    m.npoine = blnkcm.iget(kdir + 2);
    m.off = 2L * (blnkcm.iget(kdir + 3) - m.npoine);
    h.nwords[us] = std::max(h.nwords[us], m.off + 2L * m.npoine);
  }
  for (int ch = 77, r = nrc + 1; ch >= 0; --ch) {
    while (r > 1 && h.chmap[static_cast<std::size_t>(h.mbase[us] + r - 2)].ch >= ch) --r;
    h.from[us][static_cast<std::size_t>(ch)] = static_cast<std::uint8_t>(r);
  }
  const int rt = h.total[us];
  if (rt < 1) return;
  auto table = [&](int r, int& n) {
    const long kdir = k0 + 3L * r;
    n = blnkcm.iget(kdir + 2);
    const int c = blnkcm.iget(kdir + 3);
    return static_cast<const float*>(blnkcm.words(kpts + 2L * (c - n) + 1, 2L * n));
  };
  int nt = 0;
  const float* tot = table(rt, nt);
  if (nt < 2) return;
  // The fine bins of the total.
  const long b0 = fine_pattern(tot[0]);
  h.fbase[us] = b0;
  h.nfine[us] = static_cast<int>(fine_pattern(tot[2 * (nt - 1)]) - b0) + 1;
  h.ffirst[us] = static_cast<long>(h.fine.size());
  for (int i = 0, b = 0; b <= h.nfine[us]; ++b) {
    while (i < nt && fine_pattern(tot[2 * i]) - b0 < b) ++i;
    h.fine.push_back(i);
  }
  // The total's points at or below e.
  auto count_total = [&](float e) {
    int lo = 0, hi = nt; // tot[lo - 1] <= e < tot[hi] (0 and nt at the ends)
    while (lo < hi) {
      const int m = (lo + hi) / 2;
      if (tot[2 * m] <= e)
        lo = m + 1;
      else
        hi = m;
    }
    return lo;
  };
  for (int r = 1; r <= nrc; ++r) {
    if (r == rt) continue;
    int n = 0;
    const float* pts = table(r, n);
    if (n < 2) continue;
    // Every point of the entry must be a point of the total.
    bool subset = true;
    for (int j = 0, i = 0; j < n && subset; ++j) {
      while (i < nt && tot[2 * i] < pts[2 * j]) ++i;
      subset = i < nt && tot[2 * i] == pts[2 * j];
    }
    if (!subset) continue;
    Pwxhnt::Chmap& m = h.chmap[static_cast<std::size_t>(h.mbase[us] + r - 1)];
    m.lo = count_total(pts[0]);
    m.hi = count_total(pts[2 * (n - 1)]) - 1;
    m.first = static_cast<long>(h.map.size());
    int count = 0;
    for (int i = m.lo; i <= m.hi; ++i) {
      // i >= 1 here: the entry's first point is a point of the total
      const float e = tot[2 * (i - 1)];
      while (count < n && pts[2 * count] <= e) ++count;
      h.map.push_back(count);
    }
  }
}

// The inverse distributions of set s's elastic cosine (Pwxcos), from its Legendre table.
void build_cosines(int s) {
  Pwxcos& c = pwxcos;
  const auto& x = lwnpwx;
  if (s == 1) c.mu.clear();
  const auto us = static_cast<std::size_t>(s);
  c.kel[us] = 0;
  const int nl = x.nellcf(s), ne = x.nelsen(s);
  if (nl < 1 || ne < 1 || x.kelpwx(s) <= 0) return;
  const auto* table =
      static_cast<const float*>(blnkcm.words(x.kelpwx(s) + 1, static_cast<long>(ne) * (nl + 1)));
  c.kel[us] = x.kelpwx(s);
  c.first[us] = static_cast<long>(c.mu.size());
  const std::vector<double> leg = legendre_at_cell_edges(nl);
  std::vector<double> f, cum;
  for (int j = 0; j < ne; ++j) // each row: the energy, coefficients 1..nl
    append_inverse_cosines(table + static_cast<long>(j) * (nl + 1) + 1, nl, leg, f, cum, c.mu);
}

// The search hints of set s, read into the pool from word k0 on with nrc directory entries.
void build_hints(int s, long k0, int nrc) {
  Pwxhnt& h = pwxhnt;
  if (s == 1) h.hint.clear();
  const auto us = static_cast<std::size_t>(s);
  h.kbg[us] = k0;
  h.first[us] = static_cast<int>(h.hint.size());
  h.entry[us].fill(0);
  const long kpts = k0 + 3L * nrc + 3;
  for (int r = 1; r <= nrc; ++r) {
    const long kdir = k0 + 3L * r;
    const int ch = blnkcm.iget(kdir + 1), n = blnkcm.iget(kdir + 2), c = blnkcm.iget(kdir + 3);
    h.entry[us][static_cast<std::size_t>(ch)] = static_cast<short>(r);
    const auto* pts = static_cast<const float*>(blnkcm.words(kpts + 2L * (c - n) + 1, 2L * n));
    int count = 0;
    for (int b = 0; b <= Pwxhnt::kBins; ++b) {
      const double e = std::exp(Pwxhnt::kLnLo + b / Pwxhnt::kPerBin);
      while (count < n && pts[2 * count] <= e) ++count;
      h.hint.push_back(count);
    }
  }
  build_channel_maps(s, k0, nrc);
  // The look-ups through the hints take the directory in increasing channel order.
  for (int r = 2; r <= nrc; ++r)
    if (blnkcm.iget(k0 + 3L * r + 1) <= blnkcm.iget(k0 + 3L * (r - 1) + 1)) h.kbg[us] = 0;
  build_active_entries(s, k0, nrc);
  build_choice_sums(s, k0, nrc);
}

} // namespace

// The file name of nuclide iaziso at temperature itemp: "<ZA>-<TTT>.pwx".
rt::FixedString<50> pwx_file_name(int iaziso, int itemp) {
  const char* za = iaziso <= 99999 ? "(I5)" : iaziso <= 999999 ? "(I6)" : "(I7)";
  const char* tt = itemp <= 9 ? "('-00',I1)" : itemp <= 99 ? "('-0',I2)" : "('-',I3)";
  std::string name = rt::format(za, iaziso) + rt::format(tt, itemp);
  name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
  return rt::FixedString<50>(name + ".pwx");
}

void pwxsrd(int iaziso, int itemp, int medpwx, int& kpwxs) {
  auto& x = lwnpwx;
  // 1. A set already read (a built-in set of the nuclide is not one: it has no file data).
  for (int i = 1; i <= x.nmpwxs; ++i) {
    if (x.ibipwx(i) == 0 && x.iazpwx(i) == iaziso && std::abs(x.tmppwx(i) - itemp) < 0.01) {
      kpwxs = 1000 * i;
      return;
    }
  }
  kpwxs = 0;
  // 2. The file (296 K is read from the file of 293 K).
  const rt::FixedString<50> chfile = pwx_file_name(iaziso, itemp == 296 ? 293 : itemp);
  int ierr = 0;
  oauxfi(chfile.trimmed(), lunrdb, "OLD UNFORMATTED READONLY", ierr);
  if (ierr != 0) {
    rt::write(lunout, "(A)", "");
    rt::write(lunout, "(' **** The file ',A30,' for pointwise ****')", chfile.sub(1, 30));
    rt::write(lunout, "(A)", " **** neutron cross sections cannot be accessed ****");
    rt::write(lunout, "(A)", "");
    return;
  }
  list_data_file("Point-wise neutron", lunrdb);
  Reader rd{std::string(chfile.trimmed()), 0};
  // The sets passed over, for the stop of a file that holds none of its nuclide.
  std::string others;
  int nothers = 0;
  // 3. The sets of the file, up to the matching one.
  for (int iset = 1; iset <= kMaxSets; ++iset) {
    int head[3] = {};
    ++rd.record;
    {
      const rt::IoItem item = rt::io_run(head, 3);
      const int ios = rt::read_binary_exact(lunrdb, std::span<const rt::IoItem>(&item, 1));
      if (ios == rt::kIoEnd) break;
      if (ios != rt::kIoOk) rd.fail(ios);
    }
    const int nrc = head[2];
    if (nrc < 0 || nrc > mxrpwx) rd.fault("NUMBER OF CHANNELS OUTSIDE 0..76");
    int ktset = head[1];
    if (ktset == 293 && itemp == 296) ktset = 296;
    const bool match = head[0] == iaziso && ktset == itemp;
    if (match && x.nmpwxs >= dimpar::mxxmdf)
      rd.fault("MORE POINT-WISE SETS THAN THE " + std::to_string(dimpar::mxxmdf) +
               " OF THE SET TABLE");
    if (!match) {
      if (++nothers <= 5)
        others += (others.empty() ? "" : ", ") + std::to_string(head[0]) + " AT " +
                  std::to_string(head[1]) + " K";
      // 4. Passed over record by record.
      rd.skip();
      rd.skip();
      for (int r = 1; r <= nrc; ++r) rd.skip();
      int el[3] = {};
      rd.ints(el, 3);
      for (int i = 1; i <= el[0]; ++i) rd.skip();
      for (int blk = 0; blk < 2; ++blk) {
        int n = 0;
        rd.ints(&n, 1);
        if (n > 0) rd.skip();
      }
      for (int blk = 0; blk < 8; ++blk) {
        int h[3] = {};
        rd.ints(h, 3);
        if (h[0] > 0) rd.skip();
      }
      continue;
    }
    // 5. The matching set.
    const int s = ++x.nmpwxs;
    const long k0 = addrcm.kblnkl;
    long klast = k0, kcurr = k0;
    x.kbgpwx(s) = static_cast<int>(k0);
    x.iazpwx(s) = iaziso;
    x.kbnpwx(s) = 0;
    x.ibipwx(s) = 0;
    x.kfspwx(s) = 0;
    x.tmppwx(s) = itemp;
    x.nrcpwx(s) = nrc;
    x.nthpwx(s) = 0;
    x.kmdpwx(s) = medpwx;
    float erange[2] = {};
    rd.reals(erange, 2);
    x.emnpwx(s) = wrea8(erange[0]);
    x.emxpwx(s) = wrea8(erange[1]);
    // Directory.
    advance(klast, 3 + 3L * nrc);
    blnkcm.iset(k0 + 1, iaziso);
    blnkcm.iset(k0 + 2, itemp);
    blnkcm.iset(k0 + 3, nrc);
    kcurr = k0 + 3;
    if (nrc > 0) {
      ++rd.record;
      auto* d = static_cast<std::int32_t*>(blnkcm.words(k0 + 4, 3L * nrc));
      const rt::IoItem item = rt::io_run(d, static_cast<std::size_t>(3 * nrc));
      const int ios = rt::read_binary_exact(lunrdb, std::span<const rt::IoItem>(&item, 1));
      if (ios != rt::kIoOk) rd.fail(ios);
      // channels increasing in 1..76, point counts positive and summed
      long ncum = 0;
      int chlast = 0;
      for (int r = 1; r <= nrc; ++r) {
        const int ch = d[3 * (r - 1)], n = d[3 * (r - 1) + 1], c = d[3 * (r - 1) + 2];
        if (ch <= chlast || ch > mxrpwx) rd.fault("CHANNEL NUMBERS NOT INCREASING IN 1..76");
        if (n < 1) rd.fault("CHANNEL WITHOUT ENERGY POINTS");
        ncum += n;
        if (c != ncum) rd.fault("CUMULATIVE POINT COUNT INCONSISTENT");
        chlast = ch;
      }
      kcurr += 3L * nrc;
    } else {
      rd.skip();
    }
    if (kcurr != klast) flabrt("PWXSRD", "1:KCURR.NE.KLAST");
    // Points.
    const long npts = nrc > 0 ? blnkcm.iget(k0 + 3 + 3L * nrc) : 0;
    const long kdir = k0 + 3 + 3L * nrc;
    advance(klast, 2 * npts);
    for (int r = 1; r <= nrc; ++r) {
      const long n = blnkcm.iget(k0 + 3L * r + 2), c = blnkcm.iget(k0 + 3L * r + 3);
      rd.reals_to_pool(kdir + 2 * (c - n) + 1, 2 * n);
      kcurr += 2 * n;
    }
    if (kcurr != klast) flabrt("PWXSRD", "2:KCURR.NE.KLAST");
    // Elastic angular block.
    int el[3] = {};
    rd.ints(el, 3);
    const int ne = el[0], nl = el[1];
    if (ne >= 1 && (nl < 0 || nl > kMaxLegendre))
      rd.fault("LEGENDRE COEFFICIENTS OF THE ELASTIC BLOCK OUTSIDE 0..49");
    if (ne >= 1) {
      x.nelsen(s) = ne;
      x.nellcf(s) = nl;
      advance(klast, 3 + static_cast<long>(ne) * (nl + 1));
    } else {
      x.nelsen(s) = x.nellcf(s) = 0;
      advance(klast, 3);
    }
    const long ke = kdir + 2 * npts;
    if (ke != kcurr) flabrt("PWXSRD", "KELPWX.NE.KCURR");
    blnkcm.iset(ke + 1, ne >= 1 ? ne : 0);
    blnkcm.iset(ke + 2, ne >= 1 ? nl : 0);
    blnkcm.iset(ke + 3, ne >= 1 ? el[2] : 0);
    kcurr += 3;
    x.kelpwx(s) = static_cast<int>(ne >= 1 ? ke + 3 : ke);
    for (int i = 1; i <= ne; ++i) {
      rd.reals_to_pool(x.kelpwx(s) + static_cast<long>(i - 1) * (nl + 1) + 1, nl + 1);
      kcurr += nl + 1;
    }
    if (kcurr != klast) flabrt("PWXSRD", "3:KCURR.NE.KLAST");
    // Capture-gamma and discrete-inelastic level blocks.
    for (int blk = 0; blk < 2; ++blk) {
      int n = 0;
      rd.ints(&n, 1);
      n = level_count(rd, n);
      int& count = blk == 0 ? x.nnglev(s) : x.ninlev(s);
      int& kptr = blk == 0 ? x.kngpwx(s) : x.kinpwx(s);
      if (n >= 1) {
        count = n;
        kptr = static_cast<int>(klast + 1);
        const long words = static_cast<long>(n) * (n + 1) / 2;
        advance(klast, 1 + words);
        blnkcm.iset(kptr, n);
        rd.reals_to_pool(kptr + 1, words);
        kcurr += 1 + words;
      } else {
        count = 0;
        kptr = -1;
      }
      if (kcurr != klast) flabrt("PWXSRD", blk == 0 ? "3:KCURR.NE.KLAST" : "4:KCURR.NE.KLAST");
    }
    // Continuum and secondary-emission blocks, in the file's order.
    struct Block {
      rt::FArray<int, Lwnpwx::set>*ne, *nd, *desc, *kptr;
      const char* check;
    };
    const Block blocks[8] = {
        {&x.nincen, &x.ninden, &x.knincd, &x.kicpwx, "5:KCURR.NE.KLAST"},
        {&x.nnpenr, &x.nnpden, &x.knnpdt, &x.knppwx, "6:KCURR.NE.KLAST"},
        {&x.nnaenr, &x.nnaden, &x.knnadt, &x.knapwx, "7:KCURR.NE.KLAST"},
        {&x.nndenr, &x.nndden, &x.knnddt, &x.kndpwx, "8:KCURR.NE.KLAST"},
        {&x.nntenr, &x.nntden, &x.knntdt, &x.kntpwx, "9:KCURR.NE.KLAST"},
        {&x.nn3enr, &x.nn3den, &x.knn3dt, &x.kn3pwx, "10:KCURR.NE.KLAST"},
        {&x.n2nenr, &x.n2nden, &x.kn2ndt, &x.k2npwx, "8:KCURR.NE.KLAST"},
        {&x.n3nenr, &x.n3nden, &x.kn3ndt, &x.k3npwx, "9:KCURR.NE.KLAST"},
    };
    for (const Block& b : blocks) {
      int h[3] = {};
      rd.ints(h, 3);
      check_emission(rd, h);
      if (h[0] >= 1) {
        (*b.ne)(s) = h[0];
        (*b.nd)(s) = h[1];
        (*b.desc)(s) = h[2];
        (*b.kptr)(s) = static_cast<int>(klast + 1);
        const long words = static_cast<long>(h[0]) * h[1];
        advance(klast, 1 + words);
        blnkcm.iset((*b.kptr)(s), h[0]);
        rd.reals_to_pool((*b.kptr)(s) + 1, words);
        kcurr += 1 + words;
      } else {
        (*b.ne)(s) = (*b.nd)(s) = (*b.desc)(s) = 0;
        (*b.kptr)(s) = -1;
      }
      if (kcurr != klast) flabrt("PWXSRD", b.check);
    }
    // 6. The set is in.
    build_hints(s, k0, nrc);
    build_cosines(s);
    addrcm.kblnkl = klast;
    addrcm.kpwlst = klast;
    kpwxs = 1000 * s;
    if (x.lpwxsp) pwxspr(s);
    const std::string pwxpath = rt::unit_name(lunrdb);
    // The channels of two charged particles and no neutron share their energy by a model.
    note_channels(pwxpath, k0, nrc, charged_pair_channel,
                  ": two charged particles and no neutron, their spectra not taken from the "
                  "evaluation: the first goes two-body, leaving the rest a uniform share of the "
                  "energy above its lightest mass, which breaks up two-body into the second and "
                  "the residual, left at the mean energy the channel's photons carry (as much "
                  "of it as the energy allows), else in its ground state (a model)");
    // The channels that leave a 8Be residue, which breaks up into two alphas.
    const int ia = iaziso % 10000 / 10, iz = iaziso / 10000;
    note_channels(
        pwxpath, k0, nrc,
        [&](int ch) {
          if (ch < 1 || ch > mxrpwx) return false;
          int ib = 0, ic = 0;
          channel_residue(ch, ia, iz, ib, ic);
          return ib == 8 && ic == 4;
        },
        ": the 8Be left breaks up into two alphas, isotropically in its rest frame with all its "
        "energy, without photons (a model: the evaluation gives the two alphas, not how they "
        "share the energy)");
    rt::close_unit(lunrdb);
    note_level_breakups(iaziso, s, pwxpath);
    read_angular_laws(iaziso, itemp == 296 ? 293 : itemp, s, pwxpath);
    read_photon_tables(iaziso, itemp == 296 ? 293 : itemp, s, pwxpath);
    build_photon_kerma_shares(s);
    return;
  }
  // 7. No set of its nuclide at its temperature: the file named after them is empty, cut before
  // its first set, or another nuclide's; taking the medium group-wise instead would change the
  // run's results without a word.
  rt::close_unit(lunrdb);
  const std::string wanted = "NO SET OF " + std::to_string(iaziso) + " AT " +
                             std::to_string(itemp == 296 ? 293 : itemp) + " K";
  if (nothers == 0) rd.fault("EMPTY FILE: " + wanted);
  rd.fault("HOLDS " + wanted + ", ONLY " + others +
           (nothers > 5 ? ", ... (" + std::to_string(nothers) + " SETS)" : ""));
}

} // namespace voran
