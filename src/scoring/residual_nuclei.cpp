// Residual-nuclei estimators (RESNUCLE): the card reader, the storage of the Z x (N-Z) matrix
// and the isomer slots of every estimator in the pool, the scoring of the nuclei stored for an
// interaction, the listing and the end-of-run result files (yields per cm3 per unit primary
// weight).
#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "nuclear/heavy_ions.hpp"
#include "numerics/flabrt.hpp"
#include "records/blnkcm.hpp"
#include "records/iounit.hpp"
#include "records/isotop.hpp"
#include "records/parevt.hpp"
#include "records/qvzmat.hpp"
#include "records/rdcycm.hpp"
#include "records/rsnccm.hpp"
#include "records/scexfl.hpp"
#include "records/scohlp.hpp"
#include "records/trackr.hpp"
#include "records/usrsnc.hpp"
#include "runtime/fstring.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "scoring/auxiliary_weights.hpp"
#include "scoring/estimator_cards.hpp"
#include "scoring/estimator_printout.hpp"
#include "scoring/estimator_results.hpp"
#include "scoring/estimator_setup.hpp"
#include "scoring/result_files.hpp"
#include "scoring/scoring_entries.hpp"
#include "user/transport_hooks.hpp"

namespace voran {

namespace {

using iounit::lunout;

constexpr double kLargestResidualIndex = 999;

constexpr ResultWords kWords{"RSNEND", "res. nuclei n.", "output unit for res. nuc. estimator n. ",
                             "printout skipped for this estimator", "RESNUCLE"};

// The highest N-Z of the nuclei an estimator could not store, before it met one.
constexpr int kNoneLost = -1000000;

// Kind of estimator handed to the user weighting hook (scohlp iscrng).
constexpr int kResidualKind = 3;

// The first card clears the estimator table; a DCYSCORE card may come first.
bool lfirst = true;

// The highest mass number the matrix of estimator n can hold, within the isomer table.
int highest_mass(int n) {
  const long amax = long(usrsnc.imrhgh(n)) + 2L * usrsnc.izrhgh(n) - 5;
  return static_cast<int>(std::clamp<long>(amax, 0, isotopdim::namsmx));
}

void print_description(int lout, int n) {
  const Usrsnc& u = usrsnc;
  const int kind = std::abs(u.itursn(n));
  const std::string_view text = kind <= 1   ? " , \"high\" energy products, region n. "
                                : kind == 2 ? " , \"low\"  energy products, region n. "
                                            : " ,  all         products, region n. ";
  rt::write(lout,
            "(/,3X,'Res. nuclei n. ',I3,2X,'\"',A10,'\"',A,I5,/,6X,'detector volume: ',1P,E11.4,"
            "' cm**3',/,6X,'Max. Z: ',I3,', Max. N-Z: ',I3,' Min. N-Z:',I3)",
            n, usrsch.tiursn(n), text, u.nrursn(n), u.vursnc(n), u.izrhgh(n), u.imrhgh(n) - 5, -4);
}

long matrix_size(int n) { return long(usrsnc.izrhgh(n)) * usrsnc.imrhgh(n); }

// The weight estimator n stored (its matrix and isomer slots, before they are normalised).
double stored_weight(int n) {
  const long count = matrix_size(n) + usrsnc.nismrs(n);
  double sum = 0;
  for (long j = 1; j <= count; ++j) sum += blnkcm.dget(usrsnc.kbursn(n) + j);
  return sum;
}

// The nuclei estimator n met but did not store, as one text: their weight per cm3 per unit
// primary weight, or their activity per cm3 (afact: the volume times the total primary weight),
// their share of all the nuclei it met, the highest Z and N-Z among them, and the table's range.
std::string lost_text(int n, double afact, double stored) {
  const Usrsnc& u = usrsnc;
  const double lost = u.wtorsn(n);
  const double share = lost + stored > 0 ? 100 * lost / (lost + stored) : 100.0;
  // An estimator with a cooling time scores activities at the irradiation profile's intensity.
  const char* unit = u.kdcyur(n) > 0 ? "Bq/cm**3" : "per cm**3 per unit primary weight";
  char percent[32];
  std::snprintf(percent, sizeof percent, "%.3f", share);
  return rt::format("('nuclei of ',1P,E11.4,1X,A,' (',A,"
                    "' % of those met) fell outside the table of Z 1 to ',I0,', N-Z -4 to ',I0,"
                    "' and were not scored; the highest among them: Z = ',I0,', N-Z = ',I0)",
                    lost / afact, unit, std::string(percent), u.izrhgh(n),
                    u.imrhgh(n) + Usrsnc::nmzmin, u.izorsn(n), u.imorsn(n));
}

// Divides the values first+1 .. first+count of the pool by afact.
void normalise(long first, long count, double afact) {
  for (long j = 1; j <= count; ++j) blnkcm.dset(first + j, blnkcm.dget(first + j) / afact);
}

std::vector<float> single(long first, long count) {
  std::vector<float> v(static_cast<std::size_t>(std::max(0L, count)));
  for (long j = 0; j < count; ++j) v[j] = real32(blnkcm.dget(first + j + 1));
  return v;
}

void write_array_record(int lout, const std::vector<float>& v) {
  const rt::IoItem item = rt::io_run(v.data(), v.size());
  rt::write_binary(lout, std::span<const rt::IoItem>(&item, 1));
}

// Irradiation profile after a header with negated counts.
void write_irradiation_record(int lout) {
  const Rdcycm& d = rdcycm;
  const int nirr = std::clamp(d.nirrdt, 0, Rdcycm::mxirrd);
  std::vector<float> pairs(2 * static_cast<std::size_t>(nirr));
  for (int i = 1; i <= nirr; ++i) {
    pairs[2 * i - 2] = real32(d.birrdt(i));
    pairs[2 * i - 1] = real32(d.tirrdt(i));
  }
  const std::array<rt::IoItem, 2> items{rt::io_item(nirr), rt::io_run(pairs.data(), pairs.size())};
  rt::write_binary(lout, std::span<const rt::IoItem>(items));
}

double cooling_time(int n) {
  const int k = usrsnc.kdcyur(n);
  return k >= 1 && k <= Rdcycm::mxtrdc ? rdcycm.tirdcy(k) : 0.0;
}

void write_binary_estimator(int lout, int n, double afact) {
  const Usrsnc& u = usrsnc;
  const int nmzmin = Usrsnc::nmzmin;
  rt::write_bin(lout, n, usrsch.tiursn(n), u.itursn(n), u.nrursn(n), real32(u.vursnc(n)),
                u.imrhgh(n), u.izrhgh(n), nmzmin);
  if (u.kdcyur(n) > 0) rt::write_bin(lout, real32(cooling_time(n)));
  const long nm = matrix_size(n);
  normalise(u.kbursn(n), nm, afact);
  write_array_record(lout, single(u.kbursn(n), nm));
  if (parevt.lismrs) {
    rt::write_bin(lout, rt::FixedString<10>("ISOMERS:  "), u.nismrs(n));
    normalise(u.kbursn(n) + nm, u.nismrs(n), afact);
    write_array_record(lout, single(u.kbursn(n) + nm, u.nismrs(n)));
  }
}

void print_estimator(int lout, int n, double afact, double stored) {
  const Usrsnc& u = usrsnc;
  rt::write(lout, "('1')");
  print_description(lout, n);
  // Beside the values, what the table could not hold (readers pass over the lines between the
  // description and the matrix).
  if (u.wtorsn(n) > 0) rt::write(lout, "(6X,'*** ',A,' ***')", lost_text(n, afact, stored));
  rt::write(lout,
            "(6X,'Data follow in a matrix A(z,n-z-k), k:',I3,' format ',"
            "'(1(5x,1p,10(1x,e11.4)))',/)",
            Usrsnc::nmzmin);
  const long nm = matrix_size(n);
  normalise(u.kbursn(n), nm, afact);
  std::vector<double> values(static_cast<std::size_t>(nm));
  for (long j = 0; j < nm; ++j) values[j] = blnkcm.dget(u.kbursn(n) + j + 1);
  const rt::IoItem item = rt::io_run(values.data(), values.size());
  rt::write_fmt(lout, "(1(5X,1P,10(1X,E11.4)))", std::span<const rt::IoItem>(&item, 1));
  if (!parevt.lismrs) return;
  normalise(u.kbursn(n) + nm, u.nismrs(n), afact);
  rt::write(lout, "(/,6X,'Isomeric data follow, as A, Z, mth, data')");
  const Isotop& t = isotop;
  const int amax = highest_mass(n);
  for (int a = 1; a <= amax; ++a) {
    int rank = 0, zlast = -1;
    for (int m = t.inwism(a - 1) + 1; m <= t.inwism(a); ++m) {
      const int z = t.izwism(m);
      rank = z == zlast ? rank + 1 : 1;
      zlast = z;
      if (m > u.nismrs(n)) continue;
      const double v = blnkcm.dget(u.kbursn(n) + nm + m);
      if (v >= 5.0e-16) rt::write(lout, "(6X,I3,2X,I3,2X,I3,2X,1P,E11.4)", a, z, rank, v);
    }
  }
}

// The nuclide of every isomer slot 1..nslots, in the listing: the unformatted results give the
// slots in isomer-index order only.  Five slots a line, each as slot, A, Z and rank (the rank
// of the formatted files: 1 for the first isomer of a nuclide, 2 for its second, ...).
void print_isomer_slots(int nslots) {
  const Isotop& t = isotop;
  std::vector<int> row;
  rt::write(lunout,
            "(/,1X,'Isomer slots of the unformatted RESNUCLE results:',I5,"
            "' slots, as slot, A, Z, rank')",
            nslots);
  for (int a = 1; a <= isotopdim::namsmx; ++a) {
    int rank = 0, zlast = -1;
    for (int m = t.inwism(a - 1) + 1; m <= t.inwism(a) && m <= nslots; ++m) {
      const int z = t.izwism(m);
      rank = z == zlast ? rank + 1 : 1;
      zlast = z;
      row.insert(row.end(), {m, a, z, rank});
      if (row.size() == 20) {
        rt::write_fmt(lunout, "(1X,5(I6,I4,I4,I3,3X))",
                      std::span<const rt::IoItem>({rt::io_run(row.data(), row.size())}));
        row.clear();
      }
    }
  }
  if (!row.empty())
    rt::write_fmt(lunout, "(1X,5(I6,I4,I4,I3,3X))",
                  std::span<const rt::IoItem>({rt::io_run(row.data(), row.size())}));
}

} // namespace

void rsncli(const double* what, std::string_view sdum10) {
  Usrsnc& u = usrsnc;
  if (lfirst) {
    lfirst = false;
    u.vursnc.fill(0);
    u.izrhgh.fill(0);
    u.imrhgh.fill(0);
    u.nrursn.fill(0);
    u.itursn.fill(0);
    u.kbursn.fill(0);
    u.ipursn.fill(0);
    u.kdcyur.fill(0);
    u.nismrs.fill(0);
    u.lzmtrs.fill(false);
    u.wtorsn.fill(0);
    u.izorsn.fill(0);
    u.imorsn.fill(kNoneLost);
    for (int n = 1; n <= Usrsnc::mxursn; ++n) usrsch.tiursn(n) = "";
  }
  if (rt::trim_right(sdum10) == "INI-ONLY") return;
  u.lursnc = true;
  if (u.nursnc >= Usrsnc::mxursn) {
    rt::write(lunout,
              "(1X,'*** The maximum number of res. nuclei estimators is ',I4,"
              "', card ignored!!!')",
              Usrsnc::mxursn);
    return;
  }
  // The largest atomic number and N - Z (a value below 1 takes the materials' own): the
  // listing and the result files give both in three digits, and the Z x (N-Z) table of every
  // larger value would exceed the storage pool.
  check_estimator_values(what, {3, 4}, kLargestResidualIndex, "RESNUCLE", "RSNCLI");
  // The volume, when given (a value below 5e-16 stands for 1).
  if (what[5] >= 5.0e-16)
    check_estimator_values(what, {6}, kLargestEstimatorValue, "RESNUCLE", "RSNCLI");
  // A region of the geometry, once it has been read; of the region table before.
  const int region = rt::nint(what[4]);
  const int regions = qvzmat.nregcg > 0 ? qvzmat.nregcg : dimpar::mxxrgn;
  if (region > regions) {
    const std::string limits = "1.." + std::to_string(regions);
    optcrd::out_of_table("RESNUCLE", "region", region, limits.c_str(), "RSNCLI",
                         "RESNUCLE REGION OUT OF RANGE");
  }
  const int n = ++u.nursnc;
  u.itursn(n) = std::max(1, rt::nint(what[0]));
  if (u.itursn(n) > 3) rt::stop_error("RSNCLI-ITURSN");
  u.ipursn(n) = rt::nint(what[1]);
  if (u.ipursn(n) == 0) u.ipursn(n) = 11;
  u.izrhgh(n) = rt::nint(what[2]);
  u.imrhgh(n) = rt::nint(what[3]);
  u.nrursn(n) = rt::nint(what[4]);
  if (u.nrursn(n) == 0) u.nrursn(n) = 1;
  u.vursnc(n) = what[5] < 5.0e-16 ? 1.0 : what[5];
  usrsch.tiursn(n) = sdum10;
}

void rsnset() {
  Usrsnc& u = usrsnc;
  if (!u.lursnc) return;
  const long jj = addrcm.kblnkl % 2 == 0 ? addrcm.kblnkl + 3 : addrcm.kblnkl + 2;
  addrcm.krnbgn = jj - 1;
  if (jj > addrcm.mblnmx) flabrt("RSNSET", "NO ROOM IN THE POOL FOR THE ESTIMATOR COUNT");
  blnkcm.iset(jj, u.nursnc);
  long jmem = jj + 1;
  for (int i = 1; i <= u.nursnc; ++i) {
    if (u.izrhgh(i) < 1 || u.imrhgh(i) < 1) {
      // Room for every nucleus a few charges and neutrons beyond the heaviest element there.
      int zmax = 0, dmax = 0;
      const int r0 = u.nrursn(i) >= 1 ? u.nrursn(i) : 1;
      const int r1 = u.nrursn(i) >= 1 ? u.nrursn(i) : qvzmat.nregs;
      for (int r = r0; r <= r1; ++r) {
        const int mat = qvzmat.medqvz(r, 1);
        if (mat < 1) continue;
        const int k0 = qvzmat.icomp(mat);
        const int nk = k0 > 0 ? qvzcmp.icompl(mat) : 1;
        for (int k = 0; k < nk; ++k) {
          const int m = k0 > 0 ? qvzcmp.matnum(k0 + k) : mat;
          const int z = rt::nint(qvzmat.ztar(m));
          const int d = rt::nint(qvzmat.amss(m) - 2 * qvzmat.ztar(m));
          zmax = std::max(zmax, z + 4);
          dmax = std::max(dmax, d + 11);
        }
      }
      u.lzmtrs(i) = u.izrhgh(i) < 1;
      if (u.izrhgh(i) < 1) u.izrhgh(i) = zmax;
      if (u.imrhgh(i) < 1) u.imrhgh(i) = dmax;
    }
    if (u.ipursn(i) == 0) u.ipursn(i) = 11;
    u.kbursn(i) = static_cast<int>(std::min<long>(jmem / 2, 2147483647L));
    jmem += 2 * long(u.izrhgh(i)) * u.imrhgh(i);
    if (parevt.lismrs) {
      u.nismrs(i) = isotop.inwism(highest_mass(i));
      jmem += 2L * u.nismrs(i);
    } else {
      u.nismrs(i) = 0;
    }
    if (jmem <= addrcm.mblnmx)
      for (long d = long(u.kbursn(i)) + 1; d <= jmem / 2; ++d) blnkcm.dset(d, 0.0);
  }
  addrcm.krnlst = jmem + 1;
  if (addrcm.mblnmx < addrcm.krnlst) {
    rt::write(lunout,
              "(1X,'******* Stopped in Rsncli: insufficient space for ','allocation in blank "
              "common *******',//,1X,'******* ',I8,' I*4 memory position available when ',I8,' "
              "needed',' *******')",
              addrcm.mblnmx - jj + 1, addrcm.krnlst - jj + 1);
    rt::stop_error("");
  }
  rt::write(lunout,
            "(/,1X,'Starting location in blank common of',' res. nuclei data:',I8,/,1X,'Last "
            "location in blank common of res. nuclei data:',4X,I8)",
            addrcm.krnbgn + 1, addrcm.krnlst);
  addrcm.kblnkl = addrcm.krnlst % 2 == 1 ? addrcm.krnlst : addrcm.krnlst + 1;
}

void usrsrn(int ij, double xb, double yb, double zb, int nreg, double wtrn, int icall, int llo,
            double /*econtr*/) {
  const Usrsnc& u = usrsnc;
  Rsnccm& r = rsnccm;
  // Copies the user weighting hook receives.
  static double x = 0, y = 0, z = 0, wcopy = 0;
  static int region = 0;
  scohlp.iscrng = kResidualKind;
  for (int n = 1; n <= u.nursnc; ++n) {
    scohlp.jscrng = n;
    r.iprsdl = 0;
    x = xb;
    y = yb;
    z = zb;
    region = nreg;
    wcopy = wtrn;
    // The factors gathered for the estimator, applied to each nucleus' own weight.
    double factor = 1;
    if (scexfl.lufden) {
      scohlp.lsczer = false;
      factor *= comscw(ij, x, y, z, region, wcopy, llo, icall);
      if (scohlp.lsczer) continue;
    }
    if (u.nrursn(n) != nreg && u.nrursn(n) >= 0) continue;
    const int kind = u.itursn(n);
    if ((kind == 1 && trackr.ktrack >= 1) || (kind == 2 && trackr.ktrack <= 0)) continue;
    if (!ldcyok(u.kdcyur(n), factor)) continue;
    const long kb = u.kbursn(n);
    const int zhigh = u.izrhgh(n);
    for (int kp = 1; kp <= r.nprsdl; ++kp) {
      r.iprsdl = kp;
      const int a = r.iarsdl(kp), zz = r.izrsdl(kp), s = r.isrsdl(kp);
      const int k = a - 2 * zz + 5;
      const bool inside = k >= 1 && k <= u.imrhgh(n) && zz >= 1 && zz <= zhigh;
      double w = r.wersdl(kp) * factor;
      if (inside && scexfl.lufdeo) {
        scohlp.lsczer = false;
        const double wc = w;
        w *= comscw(ij, x, y, z, region, wc, llo, icall);
        if (scohlp.lsczer) continue;
      }
      long slot = 0; // none: the nucleus is not stored
      if (inside && parevt.lismrs && s > 0) {
        int m = 0, jspin = 0, jpar = 0;
        double t12 = 0, excess = 0;
        int ja = a, jz = zz, js = s;
        ismrch(ja, jz, js, m, t12, excess, jspin, jpar);
        if (m >= 1 && m <= u.nismrs(n)) slot = kb + matrix_size(n) + m;
      } else if (inside) {
        slot = kb + long(k - 1) * zhigh + zz;
      }
      if (slot == 0) {
        // Not stored: counted, so that the end of the run can say what the table lost.
        usrsnc.wtorsn(n) += w;
        usrsnc.izorsn(n) = std::max(usrsnc.izorsn(n), zz);
        usrsnc.imorsn(n) = std::max(usrsnc.imorsn(n), k + Usrsnc::nmzmin);
        continue;
      }
      blnkcm.dset(slot, blnkcm.dget(slot) + w);
    }
  }
  scohlp.iscrng = 0;
  scohlp.jscrng = 0;
}

void rsnpro() {
  const Usrsnc& u = usrsnc;
  rt::write(lunout, "(//,1X,'******* \"RESNUCLEI\" option:')");
  if (!u.lursnc) {
    rt::write(lunout, "(//,1X,'No residual nuclei estimator defined')");
    return;
  }
  for (int n = 1; n <= u.nursnc; ++n) {
    print_description(lunout, n);
    // Two defaults that make an estimator score nothing without a word: region 1, which a
    // region of 0 on the card also selects, is the black hole of most geometries; and the charge
    // range taken from the materials leaves out the nuclei of heavier elements.
    if (u.nrursn(n) == 1 && qvzmat.medqvz(1, 1) == 1)
      rt::write(lunout, "(6X,'Region n. 1 is the black hole: no nucleus is made there (a region',"
                        "' of 0 on the card means region 1; a negative one means every region)')");
    if (u.lzmtrs(n))
      rt::write(lunout,
                "(6X,'Max. Z from the materials of the region',A,': heavier nuclei (a ',"
                "'source of another element, for one) are not scored')",
                u.nrursn(n) < 0 ? "s" : "");
    rt::write(lunout, "(6X,'data will be printed on unit ',I4,' (unformatted ','if < 0)')",
              u.ipursn(n));
  }
}

void rsnend_units() {
  const Usrsnc& u = usrsnc;
  if (!u.lursnc) return;
  for (const bool binary : {true, false}) {
    ResultPass pass(binary);
    for (int n = 1; n <= u.nursnc; ++n) {
      if (binary ? u.ipursn(n) >= 0 : u.ipursn(n) <= 0) continue;
      settle_result_unit(pass, kWords, n, u.ipursn(n), usrsch.tiursn(n).view());
    }
    settle_result_pass(pass);
  }
}

void rsnend() {
  const Usrsnc& u = usrsnc;
  if (!u.lursnc) return;
  const double w = result_weight("residual-nuclei results");

  // What each estimator stored, before the passes normalise it in place.
  std::vector<double> stored(static_cast<std::size_t>(u.nursnc) + 1, 0.0);
  for (int n = 1; n <= u.nursnc; ++n)
    if (u.wtorsn(n) > 0) stored[n] = stored_weight(n);

  ResultPass binary(true);
  int nslots = -1;
  for (int n = 1; n <= u.nursnc; ++n) {
    if (u.ipursn(n) >= 0) continue;
    const bool cooled = u.kdcyur(n) > 0;
    const ResultUnit got = result_unit(binary, kWords, n, u.ipursn(n), cooled);
    if (got.lout == 0) continue;
    if (got.header && cooled) write_irradiation_record(got.lout);
    write_binary_estimator(got.lout, n, u.vursnc(n) * w);
    nslots = std::max(nslots, u.nismrs(n));
  }
  close_result_pass(binary);
  if (parevt.lismrs && nslots >= 0) print_isomer_slots(nslots);

  ResultPass formatted(false);
  for (int n = 1; n <= u.nursnc; ++n) {
    if (u.ipursn(n) <= 0) continue;
    const int lout = result_unit(formatted, kWords, n, u.ipursn(n)).lout;
    if (lout == 0) continue;
    print_estimator(lout, n, u.vursnc(n) * w, stored[n]);
  }
  close_result_pass(formatted);

  // At the end of the run, on standard output and in the listing: every estimator that met
  // nuclei its table could not hold, with the WHATs that would hold them.
  for (int n = 1; n <= u.nursnc; ++n) {
    if (!(u.wtorsn(n) > 0)) continue;
    const int zneed = std::max(u.izrhgh(n), u.izorsn(n));
    const int kneed = std::max(u.imrhgh(n), u.imorsn(n) - Usrsnc::nmzmin);
    for (int unit : {lunout, iounit::lunstd}) {
      rt::write(unit, "(/,1X,'*** RESNUCLE estimator ',I0,' \"',A,'\": ',A,' ***')", n,
                usrsch.tiursn(n).trimmed(), lost_text(n, u.vursnc(n) * w, stored[n]));
      if (zneed > u.izrhgh(n) || kneed > u.imrhgh(n))
        rt::write(unit,
                  "(1X,'*** (a table of WHAT(3) = ',I0,' and WHAT(4) = ',I0,' N-Z columns ',"
                  "'holds those of the highest Z and N-Z; nuclei below Z = 1 or N-Z = -4, and ',"
                  "'isomers without a slot, stay out of any table) ***')",
                  zneed, kneed);
    }
  }
}

} // namespace voran
