// Atomic-shell Compton profiles: reading, preparation of the fits and the shell map.
#include "emshower/compton_profiles.hpp"

#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "emshower/fluorescence.hpp"
#include "numerics/data_checks.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/oauxfi.hpp"
#include "numerics/special_functions.hpp"
#include "records/cmdpcm.hpp"
#include "records/eleinp.hpp"
#include "records/fluoxr.hpp"
#include "records/global.hpp"
#include "records/iounit.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"

namespace voran {
namespace {

constexpr int lunrdb = 1;
constexpr double z2pmax = 10.7; // largest electron momentum of an element / Z, atomic units
constexpr double kSqrtPi2 = 1.2533141373155001;
constexpr double kSqrt2 = 1.4142135623730951;

struct Replacement {
  int z, shell1, n1, shell2, n2;
};
// Electron numbers of the profile shells that are fixed whatever the file holds.
constexpr Replacement kReplaced[] = {{42, 13, 2, 14, 3}, {43, 13, 2, 14, 3}, {44, 13, 3, 14, 4},
                                     {45, 13, 3, 14, 5}, {51, 16, 1, 17, 2}, {58, 15, 2, 19, 0},
                                     {63, 15, 3, 16, 4}, {64, 15, 3, 16, 4}, {65, 15, 4, 16, 5},
                                     {66, 15, 5, 16, 5}, {67, 15, 5, 16, 6}, {75, 20, 2, 21, 3},
                                     {76, 20, 3, 21, 3}, {77, 21, 5, 22, 0}, {83, 23, 1, 24, 2},
                                     {95, 22, 3, 23, 4}, {96, 22, 3, 23, 4}};

// Pairs (shell, value) written three to a line with format fmt.
template <typename T>
void list_pairs(int lout, std::string_view fmt, int n, auto value) {
  std::vector<int> shells(static_cast<std::size_t>(n));
  std::vector<T> values(static_cast<std::size_t>(n));
  std::vector<rt::IoItem> items;
  for (int k = 1; k <= n; ++k) {
    shells[static_cast<std::size_t>(k - 1)] = k;
    values[static_cast<std::size_t>(k - 1)] = value(k);
  }
  for (std::size_t k = 0; k < shells.size(); ++k) {
    items.push_back(rt::io_item(shells[k]));
    items.push_back(rt::io_item(values[k]));
  }
  rt::write_fmt(lout, fmt, items);
}

// Prepares the fits of element iz and maps its fluorescence shells to its profile shells.
void prepare_element(int iz) {
  Cmdpcm& c = cmdpcm;
  const Fluoxr& f = fluoxr;
  if (iz == 47 && c.cstfit(1, 1, 47) < 1e-30 && c.cstfit(1, 1, 48) > 1e-30) {
    for (int k = 1; k <= c.numshl(47); ++k)
      for (int i = 1; i <= 9; ++i) c.cstfit(i, k, 47) = c.cstfit(i, k, 48);
  }
  double cumksh = 0, cumnum = 0;
  int s0 = 0;
  for (int s = 1; s <= 32; ++s) c.ksh2nu(s, iz) = -1000;
  for (int k = 1; k <= c.numshl(iz); ++k) {
    for (int i = 1; i <= 3; ++i) c.dpfnct(i, k, iz) = 0;
    for (int i = 1; i <= 2; ++i) c.dpnegi(i, k, iz) = 0;
    cumnum += c.numrel(k, iz);
    if (c.numrel(k, iz) <= 0) continue;
    cmpdpi(&c.cstfit(1, k, iz), &c.dpfnct(1, k, iz), &c.dpnegi(1, k, iz), 9, 3, 2, z2pmax * iz,
           c.numrel(k, iz), k, iz);
    bool full = false;
    for (int s = s0 + 1; s <= 32; ++s) {
      cumksh += f.zelshl(s, iz);
      if (std::abs(f.zelshl(s, iz)) < 5e-16) continue;
      if (cumksh > 1.000000000000001 * cumnum) flabrt("CMPDIN", "CUMKSH > CUMNUM");
      s0 = s;
      c.ksh2nu(s, iz) = k;
      if (std::abs(cumnum - cumksh) < 2e-15 * cumksh) {
        full = true;
        break;
      }
    }
    if (!full) s0 = 32;
  }
  if (std::abs(cumksh - iz) > 2e-15 * iz) flabrt("CMPDIN", "CUMKSH != IZ");
}

constexpr const char* kFile = "cmpdop.dat";

// The nine coefficients of one shell's fit: the weights of the Fermi term and of the two
// Gaussian terms (1, 4, 7) between 0 and 1 and, for a shell with electrons, adding up to 1; the
// centres (2, 5, 8) and the widths (3, 6, 9, not negative) finite momenta within 10^4 atomic
// units.
void check_fit(int line, std::span<const double> cc, bool occupied) {
  constexpr double kPmax = 1e4;
  for (int t = 0; t < 3; ++t) {
    const auto i = static_cast<std::size_t>(3 * t);
    check_data_values("CMPDIN", kFile, line, cc.subspan(i, 1), 0.0, 1.0, "FIT WEIGHT");
    check_data_values("CMPDIN", kFile, line, cc.subspan(i + 1, 1), -kPmax, kPmax, "FIT CENTRE");
    check_data_values("CMPDIN", kFile, line, cc.subspan(i + 2, 1), 0.0, kPmax, "FIT WIDTH");
  }
  // (All three weights 0 mark a shell whose fit is taken from the next element.)
  const double sum = cc[0] + cc[3] + cc[6];
  if (occupied && sum > 5e-16 && std::abs(sum - 1) > 1e-5)
    data_file_fault("CMPDIN", kFile, line, "FIT WEIGHTS DO NOT ADD UP TO 1");
}

} // namespace

void cmpdin(bool lrdflu, int lout) {
  Cmdpcm& c = cmdpcm;
  const bool lread = !c.lcmdpr;
  if (lread) {
    for (int iz = 1; iz <= Cmdpcm::mxznum; ++iz) {
      c.numshl(iz) = 0;
      for (int k = 1; k <= Cmdpcm::mxnshl; ++k) {
        c.numrel(k, iz) = 0;
        c.cumel(k, iz) = 0;
        for (int i = 1; i <= 9; ++i) c.cstfit(i, k, iz) = 0;
      }
    }
    int ierr = 0;
    oauxfi(kFile, lunrdb, "OLD READONLY", ierr);
    if (ierr > 0) flabrt("CMPDIN", "DATA FILE NOT FOUND");
    list_data_file("Compton profile", lunrdb);
  } else if (c.lcmfla) {
    return;
  }
  if (global.lvoran && !lrdflu) flabrt("CMPDIN", "LVORAN && !LRDFLU");
  if (fluoxr.flyldk(100) <= 5e-16 && lrdflu) fluoin();
  const bool list = !global.lvoran && lout > 0;
  if (list) { rt::write(lout, "(/,/,A,/)", "  Atomic Electron Doppler data: "); }
  // Line of the file last read: each element takes a line with Z and its shell count, a line
  // with the electrons per shell and a line of nine fit coefficients per shell.
  int line = 0;
  const auto read_fault = [&line](int ios) {
    data_file_fault("CMPDIN", kFile, line,
                    ios < 0 ? "END OF FILE (TRUNCATED FILE)" : "UNREADABLE LINE");
  };
  for (int izmem = 1;; ++izmem) {
    int iz = izmem;
    if (!lread) {
      if (iz > 100) break;
    } else {
      int n = 0;
      ++line;
      // The end of the file may only come before an element's first line: a first line cut
      // short (Z without its shell count) is a truncated file.
      std::string head;
      const int ios = rt::read_record(lunrdb, head);
      if (ios < 0) break;
      if (ios > 0) read_fault(ios);
      if (rt::read_internal_list(head, iz, n) != 0)
        data_file_fault("CMPDIN", kFile, line, "NO ELEMENT NUMBER AND SHELL COUNT");
      // The element and its shell count index the record's tables.
      check_data_values("CMPDIN", kFile, line, std::span<const int>(&iz, 1), 1, Cmdpcm::mxznum,
                        "ELEMENT NUMBER");
      check_data_values("CMPDIN", kFile, line, std::span<const int>(&n, 1), 1, Cmdpcm::mxnshl,
                        "SHELL COUNT");
      if (list) rt::write(lout, "(A,2I5)", " IZ, SHELL_NUMBER: ", iz, n);
      c.numshl(iz) = n;
      std::span<int> nums(&c.numrel(1, iz), static_cast<std::size_t>(n));
      ++line;
      if (const int e = rt::read_l(lunrdb, nums); e != 0) read_fault(e);
      check_data_values("CMPDIN", kFile, line, nums, 0, iz, "ELECTRONS OF A SHELL");
      for (const Replacement& r : kReplaced) {
        if (r.z != iz) continue;
        c.numrel(r.shell1, iz) = r.n1;
        c.numrel(r.shell2, iz) = r.n2;
      }
      if (list) {
        list_pairs<int>(lout, "(3(' SHELL:',I4,' NUM_EL:',I3))", n,
                        [&](int k) { return c.numrel(k, iz); });
        if (lrdflu && iz <= 100)
          list_pairs<double>(lout, "(3(' SHELL:',0P,I4,' NUM_EL_VORAN:',1P,G10.3))", 32,
                             [&](int s) { return fluoxr.zelshl(s, iz); });
      }
      double total = 0;
      for (int k = 1; k <= n; ++k) {
        total += c.numrel(k, iz);
        c.cumel(k, iz) = total;
      }
      if (std::abs(total - iz) > 2e-15 * total)
        data_file_fault("CMPDIN", kFile, line,
                        "ELECTRONS OF THE SHELLS DO NOT ADD UP TO Z = " + std::to_string(iz) +
                            " (TOTEL != IZ)");
      for (int k = 1; k <= n; ++k) {
        std::span<double> coef(&c.cstfit(1, k, iz), 9);
        ++line;
        if (const int e = rt::read_l(lunrdb, coef); e != 0) read_fault(e);
        check_fit(line, coef, c.numrel(k, iz) > 0);
        if (list) {
          rt::write(lout, "(A,I4)", " SHELL:", k);
          rt::write(lout, "(' COSTFIT:',1P,5G14.7,/,9X,4G14.7)",
                    std::span<const double>(&c.cstfit(1, k, iz), 9));
        }
        c.cumel(k, iz) /= total;
      }
      if (list)
        list_pairs<double>(lout, "(3(' SHELL:',0P,I4,' CUM_EL:',1P,G10.3))", n,
                           [&](int k) { return c.cumel(k, iz); });
      if (iz > 100) continue;
    }
    prepare_element(iz);
  }
  if (lread) {
    rt::close_unit(lunrdb);
    c.lcmdpr = true;
  }
  c.lcmfla = lrdflu;
}

void cmpdpi(double* costft, double* funccs, double* ganegi, int /*ncsfit*/, int /*ninfit*/,
            int /*nnegin*/, double pmax, int nshelc, int /*ishell*/, int /*iz*/) {
  double* cc = costft - 1; // cc[1..9] = c1..c9
  const double s = cc[1] + cc[4] + cc[7];
  if (s > 5e-16) {
    if (std::abs(s - 1) > 1e-5) flabrt("CMPDPI", "CSTNOR != 1");
    cc[1] /= s;
    cc[4] /= s;
    cc[7] /= s;
  } else if (nshelc > 0) {
    flabrt("CMPDPI", "INVALID SHELL/Z COEFFS");
  }
  funccs[0] = cc[1] > 1e-30
                  ? cc[1] / (cc[3] * (std::log(std::exp(-cc[2] / cc[3]) + 1) + cc[2] / cc[3]))
                  : 0.0;
  // Gaussian (or exponential) terms: weight w = c[iw], centre c[iw + 1], width c[iw + 2]; the
  // weights of the other two terms are o1, o2.
  auto gaussian = [&](int iw, int io1, int io2, double& amp, double& negi, const char* reason) {
    amp = 0;
    if (cc[iw] <= 1e-30) return;
    const double w = cc[iw], c = cc[iw + 1], sg = cc[iw + 2];
    if (sg == 0) { // exponential term
      amp = w / c;
      return;
    }
    amp = w / (sg * kSqrtPi2 * erfcfn(-c / (kSqrt2 * sg)));
    if (c <= 5e-16) {
      negi = 0;
      return;
    }
    if (pmax < c - 3 * sg) {
      // The term lies beyond the element's largest momentum: dropped if negligible.
      if (w > 1e-4) flabrt("CMPDPI", reason);
      cc[io1] /= 1 - w;
      cc[io2] /= 1 - w;
      cc[iw] = cc[iw + 1] = cc[iw + 2] = 0;
      amp = 0;
      negi = 0;
      return;
    }
    const double y = c / sg, e = std::exp(-0.5 * y * y);
    const double xn = kSqrtPi2 * erffun(y / kSqrt2) - y * e + y * (e - 1);
    const double xp = kSqrtPi2 + y;
    negi = w * xn / (xp + xn);
  };
  gaussian(4, 1, 7, funccs[1], ganegi[0], "NONSENSE GAUS1 I>EPS");
  gaussian(7, 1, 4, funccs[2], ganegi[1], "NONSENSE GAUS2 I>EPS");
}

void cmpdck(int mmat) {
  for (int ie = wydcmp.ic0wyd(mmat) + 1; ie <= wydcmp.ic0wyd(mmat) + wydcmp.iclwyd(mmat); ++ie) {
    const int iz = rt::nint(wydcmp.zetwyd(ie));
    if (iz >= 1 && iz <= 100 && cmdpcm.numshl(iz) > 0) continue;
    for (const int unit : {iounit::lunout, iounit::lunerr})
      rt::write(unit,
                "(' *** No Compton profiles for element Z =',I4,' in cmpdop.dat, in a medium with "
                "Compton scattering on bound electrons')",
                iz);
    flabrt("CMPDIN", "ELEMENT WITHOUT COMPTON PROFILES");
  }
}

} // namespace voran
