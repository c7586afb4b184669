// Glauber tables over a grid of projectile masses, target masses and energies: written once to
// a text file (cross sections and cumulative impact-parameter distributions, one block per
// configuration) and read back by later runs, which interpolate them for each event's
// projectile, target and energy (linear in log energy and in the projectile mass number, with
// the distribution rescaled to the radii of the requested nuclei).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <span>
#include <string>

#include "dpm/dpm_init.hpp"
#include "dpm/glauber.hpp"
#include "dpm/kinematics.hpp"
#include "records/dtglgp.hpp"
#include "records/dtglxs.hpp"
#include "records/dtpart.hpp"
#include "records/dtprta.hpp"
#include "records/dtqvza.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {

constexpr int kMaxMass = 100; // entries of a mass list
constexpr int kMaxSet = 5000; // stored blocks
constexpr int kMaxSite = 50;  // points of a distribution
constexpr int kMaxIdx = 10;   // hadron projectiles of a file

// The file name: cglb up to its first blank (all eight characters without one) and ".glb".
std::string table_file_name(const char* who) {
  const std::string c(dtglgp.cglb.view());
  if (c.empty() || c[0] == ' ')
    rt::stop_error(std::string(" ") + who + ": no name of the Glauber table file (CGLB blank)");
  const std::size_t blank = c.find(' ');
  return (blank == std::string::npos ? c : c.substr(0, blank)) + ".glb";
}

// A mass list: "(I4,A,18I4)" with the count, then "(6X,18I4)" lines of 18.
void write_mass_list(int u, const int* m, int n) {
  const int first = std::min(n, 18);
  rt::write(u, "(I4,A,18I4)", n, ": ", std::span<const int>(m, first));
  for (int k = first; k < n; k += 18)
    rt::write(u, "(6X,18I4)", std::span<const int>(m + k, std::min(18, n - k)));
}

// Static state of the writer: the mass-list grid and its lists.
struct Writer {
  int jpeach = 18, jpstep = 5;
  int iasav[kMaxMass] = {}, ibsav[kMaxMass] = {};
  int nasav = 0, nbsav = 0;
};
Writer wr;

// Static state of the reader, kept for the run.
struct Reader {
  double xsig[kMaxSet][6] = {}, xerr[kMaxSet][6] = {};
  double bprofl[kMaxSet][kMaxSite] = {};
  int iabin[kMaxMass] = {}, ibbin[kMaxMass] = {};
  int nabin = 0, nbbin = 0, nebin = 0;
  double elo = 0, ehi = 0, debin = 0;
  bool lcms = false;
  int iaidx[kMaxIdx] = {};
  int naidx = 0;
  int npoint = 0; // points of the distributions read
  bool lread = false;
  bool warn_low = true, warn_high = true;
  double efirst = 0; // the header's lower energy, with its sign
  // Cleared in place: the store is too large for a temporary.
  void clear() {
    for (int k = 0; k < kMaxSet; ++k) {
      for (int c = 0; c < 6; ++c) xsig[k][c] = xerr[k][c] = 0.0;
      for (int j = 0; j < kMaxSite; ++j) bprofl[k][j] = 0.0;
    }
    for (int j = 0; j < kMaxMass; ++j) iabin[j] = ibbin[j] = 0;
    for (int j = 0; j < kMaxIdx; ++j) iaidx[j] = 0;
    nabin = nbbin = nebin = naidx = npoint = 0;
    elo = ehi = debin = efirst = 0.0;
    lcms = lread = false;
  }
};
Reader rd;

// Projectile offsets by particle index 1..25: 0 nucleus tables, 1 the "PI+", 2 the "K+" tables,
// -1 none.
constexpr int kOffset[25] = {0, 0, -1, -1, -1, -1, -1, 0, 0, -1, -1, 2, 1,
                             1, 2, 2,  0,  0,  2,  0,  0, 0, 1,  2,  2};

[[noreturn]] void bad_file(const std::string& name, const char* what) {
  rt::stop_error(" GLBSET: table file " + name + " " + what);
}

// Reads one mass list of the header into m (at most 100), stopping with `full` beyond that.
int read_mass_list(int u, const std::string& name, int* m, const char* full) {
  std::string rec;
  if (rt::read_record(u, rec) != 0) bad_file(name, "ends inside the header");
  int n = 0;
  if (rt::read_str(rec, "(I4)", rt::IoList(n).items()) != 0 || n < 0)
    bad_file(name, "has an unreadable mass-list count");
  if (n > kMaxMass) rt::stop_error(full);
  for (int k = 0; k < n; k += 18) {
    if (k > 0 && rt::read_record(u, rec) != 0) bad_file(name, "ends inside a mass list");
    const int c = std::min(18, n - k);
    if (rt::read_str(rec, "(6X,18I4)", rt::IoList(std::span<int>(m + k, c)).items()) != 0)
      bad_file(name, "has an unreadable mass list");
  }
  return n;
}

void echo_list(const char* head, const int* m, int n) {
  if (dtqvza.lpri <= 4) return;
  rt::write(dtqvza.lout, "(/,1X,A)", head);
  for (int k = 0; k < n; k += 18)
    rt::write(dtqvza.lout, "(6X,18I4)", std::span<const int>(m + k, std::min(18, n - k)));
}

void read_file() {
  Reader& r = rd;
  const std::string saved_name = table_file_name("GLBSET");
  r.clear();
  const int u = dtqvza.ldat;
  rt::OpenSpec how;
  how.file = saved_name;
  how.status = rt::Status::Old;
  how.readonly = true;
  if (rt::open_unit(u, how) != 0)
    rt::stop_error(" GLBSET: cannot open the table file " + saved_name);
  if (dtqvza.lpri > 4)
    rt::write(dtqvza.lout, "(/,' GLBSET: impact parameter distributions read from ','file ',A12,/)",
              saved_name.size() >= 12 ? saved_name
                                      : saved_name + std::string(12 - saved_name.size(), ' '));
  // 3. Header.
  double e1 = 0, e2 = 0;
  if (rt::read(u, "(I4,2X,2E13.5)", r.nebin, e1, e2) != 0)
    bad_file(saved_name, "has no energy header");
  // The energies enter through their logarithms; the interval count sizes the grid.
  if (r.nebin < 0 || e1 == 0.0 || e2 == 0.0) bad_file(saved_name, "has an invalid energy header");
  r.lcms = e1 < 0.0;
  r.efirst = e1;
  r.elo = std::log10(std::abs(e1));
  r.ehi = std::log10(std::abs(e2));
  r.debin = r.nebin > 0 ? (r.ehi - r.elo) / r.nebin : 0.0;
  if (dtqvza.lpri > 4) {
    rt::write(dtqvza.lout, "(1X,A)", " equidistant logarithmic energy binning:");
    rt::write(dtqvza.lout,
              "(2X,A5,'  E_lo = ',1P,E9.3,'  E_hi = ',1P,E9.3,4X,                         'No. of "
              "bins:',I5,/)",
              r.lcms ? "(cms)" : "(lab)", std::abs(e1), std::abs(e2), r.nebin);
  }
  // 4. Mass lists.
  r.nabin = read_mass_list(u, saved_name, r.iabin, " GLBSET: NABIN > MAXBIN !");
  echo_list(" projectiles: (mass number)", r.iabin, r.nabin);
  r.nbbin = read_mass_list(u, saved_name, r.ibbin, " GLBSET: NBBIN > MAXBIN !");
  echo_list(" targets: (mass number)", r.ibbin, r.nbbin);
  if (r.nabin < 1 || r.nbbin < 1) bad_file(saved_name, "has an empty mass list");
  // 5, 6. Blocks.
  const long nset0 = static_cast<long>(r.nebin + 1) * (r.nabin + 2) * r.nbbin;
  int nset = 0, last_idx = 0;
  for (;;) {
    int kproj = 0, ia = 0, ib = 0, nstat = 0, nsite = 0;
    double ecm = 0;
    const int ios = rt::read(u, "(5I10,E15.5)", kproj, ia, ib, nstat, nsite, ecm);
    if (ios == rt::kIoEnd) break;
    if (ios != 0) bad_file(saved_name, "has an unreadable block head");
    ++nset;
    if (nset > kMaxSet) rt::stop_error(" GLBSET: NSET > MAXSET ! ");
    if (nsite < 2 || nsite > kMaxSite)
      bad_file(saved_name, "has a block of more than 50 or fewer than 2 points");
    if (r.npoint == 0) r.npoint = nsite;
    if (nsite != r.npoint) bad_file(saved_name, "has blocks of different numbers of points");
    if (kproj != 1 && kproj != last_idx) {
      if (r.naidx == kMaxIdx) rt::stop_error(" GLBSET: NAIDX > 10 !");
      r.iaidx[r.naidx++] = kproj;
      last_idx = kproj;
    }
    double* xs = r.xsig[nset - 1];
    double* xe = r.xerr[nset - 1];
    std::span<double> vs(xs, 6), ve(xe, 6), vb(r.bprofl[nset - 1], nsite);
    if (rt::read(u, "(6E12.5)", vs) != 0 || rt::read(u, "(6E12.5)", ve) != 0 ||
        rt::read(u, "(7E11.4)", vb) != 0)
      bad_file(saved_name, "ends inside a block or has an unreadable block");
  }
  // 7. Count.
  if (nset != nset0) rt::stop_error(" GLBSET: NSET.NE.NSET0 !");
  if (dtqvza.lpri > 4) {
    rt::write(dtqvza.lout, "(/,1X,A)",
              " projectiles other than protons and nuclei: (particle index)");
    if (r.naidx > 0)
      rt::write(dtqvza.lout, "(6X,18I4)", std::span<const int>(r.iaidx, r.naidx));
    else
      rt::write(dtqvza.lout, "(6X,A)", "none");
  }
  rt::close_unit(u);
  if (dtqvza.lpri > 4) rt::write(dtqvza.lout, "(1X)");
  // 8. The composite target of the file's targets.
  r.lread = true;
  Dtcomp& c = dtcomp;
  if (c.ncompo == 0) {
    for (int j = 1; j <= r.nbbin; ++j) {
      c.iemuma(j) = r.ibbin[j - 1];
      c.iemuch(j) = r.ibbin[j - 1] / 2;
      c.emufra(j) = 1.0;
    }
    c.ncompo = r.nbbin;
  }
  c.iemul = 1;
}

void interpolate(int idproj, int na, int nb, double elab) {
  const Reader& r = rd;
  if (!r.lread) rt::stop_error(" GLBSET: the table file has not been read");
  // 1. Projectile offset.
  if (idproj > 25) rt::stop_error(" GLBSET: IDPROJ > 25 !");
  if (idproj < 1 || kOffset[idproj - 1] < 0)
    rt::stop_error(" GLBSET: no data for this projectile !");
  const int ioff = kOffset[idproj - 1];
  const int idxoff = ioff > 0 ? r.nbbin * (r.nebin + 1) * (r.nabin + ioff - 1) : 0;
  // 2. Energy.
  const double m1 = dtpart.aam(1);
  const double e =
      r.lcms ? std::sqrt(dtpart.aam(idproj) * dtpart.aam(idproj) + m1 * m1 + 2.0 * m1 * elab)
             : elab;
  double le = e > 0.0 ? std::log10(e) : r.elo - 1.0;
  if (le < r.elo) {
    if (dtqvza.lpri > 4 && rd.warn_low) {
      rt::write_l(dtqvza.lout, " GLBSET: Too low energy! (E_lo,E) ", r.elo, le);
      rd.warn_low = false;
    }
    le = r.elo;
  }
  if (le > r.ehi) {
    if (dtqvza.lpri > 4 && rd.warn_high) {
      rt::write_l(dtqvza.lout, " GLBSET: Too high energy! (E_hi,E) ", r.ehi, le);
      rd.warn_high = false;
    }
    le = r.ehi;
  }
  // 3. Energy points; a file of one energy is used at that energy.
  int i0 = 1, i1 = 1;
  double fe = 0.0;
  if (r.nebin > 0) {
    i0 = static_cast<int>((le - r.elo) / r.debin + 1.0);
    if (i0 >= r.nebin + 1) {
      i0 = i1 = r.nebin + 1;
    } else {
      i0 = std::max(i0, 1);
      i1 = i0 + 1;
      fe = (le - (r.elo + (i0 - 1) * r.debin)) / r.debin;
    }
  }
  // 4. Target: the closest entry within 6 mass units, the later one of equally close entries.
  int kt = 0, dmin = 6;
  for (int j = 1; j <= r.nbbin; ++j) {
    const int d = std::abs(nb - r.ibbin[j - 1]);
    if (d == 0) {
      kt = j;
      break;
    }
    if (d <= dmin) {
      kt = j;
      dmin = d;
    }
  }
  if (kt == 0) {
    if (dtqvza.lpri > 4) rt::write_l(dtqvza.lout, " GLBSET: data not found for target ", nb);
    rt::stop_error(" GLBSET: data not found for target");
  }
  // 5. Projectile masses.
  int klo = 1, khi = 1, mpt = 1;
  double fa = 0.0;
  if (idxoff == 0) {
    if (na > r.iabin[r.nabin - 1]) rt::stop_error(" GLBSET: NA > IABIN(NABIN) !");
    int k = 0;
    for (int j = 1; j <= r.nabin; ++j)
      if (na <= r.iabin[j - 1]) {
        k = j;
        break;
      }
    // A mass below the first entry has no lower neighbour.
    if (k == 0 || (k == 1 && na != r.iabin[0])) {
      if (dtqvza.lpri > 4) rt::write_l(dtqvza.lout, " GLBSET: data not found for projectile ", na);
      rt::stop_error(" GLBSET: data not found for projectile");
    }
    if (na == r.iabin[k - 1]) {
      klo = khi = k;
    } else {
      klo = k - 1;
      khi = k;
      fa = static_cast<double>(na - r.iabin[klo - 1]) / (r.iabin[khi - 1] - r.iabin[klo - 1]);
    }
    mpt = r.nabin;
  }
  // 6. Set numbers (0-based here).
  auto set = [&](int i, int a) {
    return idxoff + (i - 1) * mpt * r.nbbin + (kt - 1) * mpt + a - 1;
  };
  const int s00 = set(i0, klo), s10 = set(i1, klo), s01 = set(i0, khi), s11 = set(i1, khi);
  // 7. Energy-interpolated profiles of the two masses.
  const int np = r.npoint;
  double p0[kMaxSite], p1[kMaxSite];
  for (int j = 0; j < np; ++j) {
    p0[j] = r.bprofl[s00][j] + fe * (r.bprofl[s10][j] - r.bprofl[s00][j]);
    p1[j] = r.bprofl[s01][j] + fe * (r.bprofl[s11][j] - r.bprofl[s01][j]);
  }
  // 8. Radii and steps.
  const double rb = dt_rnclus(nb);
  const double st0 = 2.0 * (dt_rnclus(r.iabin[klo - 1]) + rb) / (np - 1);
  const double st1 = 2.0 * (dt_rnclus(r.iabin[khi - 1]) + rb) / (np - 1);
  // 9. Cross sections and errors.
  double x[6], xe[6];
  for (int c = 0; c < 6; ++c) {
    const double lo = r.xsig[s00][c] + fe * (r.xsig[s10][c] - r.xsig[s00][c]);
    const double hi = r.xsig[s01][c] + fe * (r.xsig[s11][c] - r.xsig[s01][c]);
    x[c] = lo + fa * (hi - lo);
    const double elo_ = r.xerr[s00][c] + fe * (r.xerr[s10][c] - r.xerr[s00][c]);
    const double ehi_ = r.xerr[s01][c] + fe * (r.xerr[s11][c] - r.xerr[s01][c]);
    xe[c] = elo_ + fa * (ehi_ - elo_);
  }
  // 10. Profile at the radii of the requested masses.
  const double ra = dt_rnclus(na);
  const double bmax = 2.0 * (ra + rb);
  const double step = bmax / (np - 1);
  Dtglam& g = dtglam;
  g.bsite(0, 1, 1, 1) = 0.0;
  auto value = [np](const double* p, double b, double s) {
    int k = static_cast<int>(b / s + 1.0);
    if (k > np) k = np;
    const int k1 = std::min(k + 1, np);
    const double w = (b - (k - 1) * s) / s;
    return p[k - 1] + w * (p[k1 - 1] - p[k - 1]);
  };
  for (int j = 1; j <= np - 1; ++j) {
    const double b = j * step;
    const double v0 = value(p0, b, st0), v1 = value(p1, b, st1);
    g.bsite(0, 1, 1, j + 1) = v0 + fa * (v1 - v0);
  }
  // 11. Table entry 1.
  g.nsiteb = np;
  g.rash(1) = ra;
  g.rbsh(1) = rb;
  g.bmax(1) = bmax;
  g.bstep(1) = step;
  Dtglxs& t = dtglxs;
  t.xstot(1, 1, 1) = x[0];
  t.xsela(1, 1, 1) = x[1];
  t.xsqep(1, 1, 1) = x[2];
  t.xsqet(1, 1, 1) = x[3];
  t.xsqe2(1, 1, 1) = x[4];
  t.xspro(1, 1, 1) = x[5];
  t.xetot(1, 1, 1) = xe[0];
  t.xeela(1, 1, 1) = xe[1];
  t.xeqep(1, 1, 1) = xe[2];
  t.xeqet(1, 1, 1) = xe[3];
  t.xeqe2(1, 1, 1) = xe[4];
  t.xepro(1, 1, 1) = xe[5];
}

} // namespace

void dt_glbini(const double* what) {
  Writer& w = wr;
  Dtprta& pr = dtprta;
  // 1. Mass-list grid.
  if (what[3] > 0.0) w.jpeach = static_cast<int>(what[3]);
  if (what[4] > 0.0) w.jpstep = static_cast<int>(what[4]);
  // 2. Energy range. Grid energies enter through their logarithms, the mass step divides.
  double elo = std::abs(what[0]), ehi = std::abs(what[1]);
  if (!(elo > 0.0) || !(ehi > 0.0)) rt::stop_error(" GLBINI: grid energies must be non-zero");
  if (w.jpstep < 1) rt::stop_error(" GLBINI: JPSTEP < 1 !");
  if (elo > ehi) elo = ehi;
  int nebin = std::max(static_cast<int>(what[2]), 1);
  if (elo == ehi) nebin = 0;
  // 3. Kind of energies and the top c.m. energy.
  const bool lcms = what[0] < 0.0 || what[1] < 0.0;
  const double mp = dtpart.aam(pr.ijproj), mt = dtpart.aam(pr.ijtarg);
  const double ecm_top = lcms ? ehi : std::sqrt(mp * mp + mt * mt + 2.0 * mt * ehi);
  // 6, 7. The mass lists (before the file is opened: an overlong list writes nothing).
  w.nasav = 0;
  auto add_a = [&](int a) {
    if (w.nasav == kMaxMass) rt::stop_error(" GLBINI: NASAV > MAXMSS ! ");
    w.iasav[w.nasav++] = a;
  };
  for (int a = 1; a <= std::min(pr.ip, w.jpeach); ++a) add_a(a);
  if (pr.ip > w.jpeach) {
    const int n = (pr.ip - w.jpeach) / w.jpstep;
    if (n == 0) {
      add_a(pr.ip);
    } else {
      for (int k = 1; k <= n; ++k) add_a(w.jpeach + k * w.jpstep);
      if (pr.ip > w.iasav[w.nasav - 1]) add_a(pr.ip);
    }
  }
  w.nbsav = 0;
  auto add_b = [&](int b) {
    if (w.nbsav == kMaxMass) rt::stop_error(" GLBINI: NBSAV > MAXMSS ! ");
    w.ibsav[w.nbsav++] = b;
  };
  if (dtcomp.ncompo > 0) {
    if (dtcomp.ncompo > kMaxMass) rt::stop_error(" GLBINI: NBSAV > MAXMSS ! ");
    for (int j = 1; j <= dtcomp.ncompo; ++j) add_b(dtcomp.iemuma(j));
  } else {
    add_b(pr.it);
  }
  // 4. The file.
  const std::string name = table_file_name("GLBINI");
  const int u = dtqvza.ldat;
  rt::OpenSpec how;
  how.file = name;
  how.status = rt::Status::Unknown;
  if (rt::open_unit(u, how) != 0) rt::stop_error(" GLBINI: cannot open the table file " + name);
  // Rewritten from its start.
  rt::rewind_unit(u);
  rt::endfile_unit(u);
  rt::rewind_unit(u);
  const double x = 0.0, virt = 0.0;
  // 5. Kinematics at the top energy.
  {
    double e0 = 0, p0 = 0, c0 = ecm_top;
    dt_ltini(pr.ijproj, pr.ijtarg, e0, p0, c0, 1);
    dt_wktini();
  }
  // 8. Records 1 to 3.
  rt::write(u, "(I4,A,1P,2E13.5)", nebin, ": ", std::copysign(elo, what[0]),
            std::copysign(ehi, what[1]));
  write_mass_list(u, w.iasav, w.nasav);
  write_mass_list(u, w.ibsav, w.nbsav);
  // 9. Energy grid.
  const double lelo = std::log10(elo), lehi = std::log10(ehi);
  const double debin = (lehi - lelo) / std::max(nebin, 1);
  auto cm_energy = [&](int i, double margin_cms, double margin_lab) {
    double e = std::pow(10.0, lelo + (i - 1) * debin);
    const double m = dtpart.aam(pr.ijproj);
    if (lcms) return std::max(e, 2.0 * m + margin_cms);
    e = std::max(e, m + margin_lab);
    double p0 = 0, c0 = 0;
    dt_ltini(pr.ijproj, pr.ijtarg, e, p0, c0, 0);
    return c0;
  };
  // 10. Nucleus blocks.
  for (int i = 1; i <= nebin + 1; ++i) {
    const double ecm = cm_energy(i, 0.1, 0.1);
    for (int jb = 0; jb < w.nbsav; ++jb)
      for (int ja = 0; ja < w.nasav; ++ja)
        dt_xsglau(w.iasav[ja], w.ibsav[jb], pr.ijproj, x, virt, ecm, 1, 1, -1);
  }
  // 11. Hadron blocks: "PI+" and "K+".
  for (int had : {13, 15}) {
    pr.ijproj = had;
    pr.ip = pr.ipz = 1;
    double e0 = 0, p0 = 0, c0 = std::min(ecm_top, 1.0e5);
    dt_ltini(pr.ijproj, pr.ijtarg, e0, p0, c0, 1);
    dt_wktini();
    for (int i = 1; i <= nebin + 1; ++i) {
      const double ecm = cm_energy(i, 1.0e-14, 1.0e-14);
      for (int jb = 0; jb < w.nbsav; ++jb)
        dt_xsglau(1, w.ibsav[jb], pr.ijproj, x, virt, ecm, 1, 1, -1);
    }
  }
  // 12.
  rt::close_unit(u);
}

void dt_glbini_forget() { wr = Writer{}; }

void dt_glbset_forget() {
  rd.clear();
  rd.warn_low = rd.warn_high = true;
}

void dt_glbset(int idproj, int na, int nb, double& elab, int mode) {
  if (mode == 0) {
    if (!rd.lread) read_file();
    elab = rd.efirst;
    return;
  }
  interpolate(idproj, na, nb, elab);
}

} // namespace voran
