// Initialisation and event driver of the QMD generator, its failure exit, random numbers, CPU
// stamps and end-of-run report.
#include "qmd/qmd_run.hpp"

#include <algorithm>
#include <cmath>

#include "nuclear/nuclear_masses.hpp"
#include "numerics/environment.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "qmd/qmd_events.hpp"
#include "qmd/qmd_ident.hpp"
#include "records/dtevt.hpp"
#include "records/nlist.hpp"
#include "records/parmbl.hpp"
#include "records/potblk.hpp"
#include "records/qmdrun.hpp"
#include "records/qmdtab.hpp"
#include "runtime/io.hpp"

namespace voran {

void qmd_version_report(std::string_view module, std::string_view version) {
  if (!iounits.ioflag) return;
  const int u = iounits.iou;
  rt::write_l(u, "-8- ----------- version number report ------------");
  rt::write_l(u, "-8-", module);
  rt::write_l(u, "-8-", version);
  rt::write_l(u, "-8- ----------------------------------------------");
}

float ranf(float /*x*/) { return static_cast<float>(flrndm()); }

int systim(float& t, float& /*dum*/) {
  double d = 0;
  dtimex(d);
  t = static_cast<float>(d);
  return 0;
}

int jrtime(int /*idummy*/) { return 999999; }

namespace {

// The history stream, opened on its own file when the first record goes to it.
void history_abort_record() {
  if (!rt::unit_opened(lunqhs)) {
    rt::OpenSpec how;
    how.file = "devo.history";
    how.status = rt::Status::Unknown;
    how.form = rt::Form::Unformatted;
    if (rt::open_unit(lunqhs, how) != 0) return;
  }
  const int m1 = -1, z = 0;
  const float r0 = 0.0f;
  rt::write_bin(lunqhs, m1, z, z, r0, z, z);
}

} // namespace

void errex(std::string_view text) {
  const Iounits& io = iounits;
  Bl1& b = bl1;
  if (io.ioflag) {
    // Before the first cluster of a run exists its counts are printed as 0.
    const bool cl = b.kclst >= 1 && b.kclst <= ntotma;
    const int nb = cl ? b.nrbar(b.kclst) : 0;
    const int nm = cl ? b.nrmes(b.kclst) : 0;
    rt::write_l(io.iou, "-8-", "errex is called with error message");
    rt::write_l(io.iou, "-8-", "start value of random integer in initev was ", b.iyy);
    rt::write_l(io.iou, "-8-", "irun,kdt,itripl,kclst,nrbar(kclst),nrmes(kclst)");
    rt::write_l(io.iou, "-8-", b.irun, b.kdt, b.itripl, b.kclst, nb, nm);
    rt::write_l(io.iou, "-8-", text);
  }
  rt::write_l(lunqer, "errex is called with error message");
  rt::write_l(lunqer, text);
  b.ierror = 1;
  const Parmbl& pm = parmbl;
  if (pm.ida(43) == 1) {
    if (io.ioflag) {
      rt::write(io.iou, "(' -14-',1x,'event with random no. initialization:',i12)", b.iyy);
      rt::write(io.iou, "(' -14-',3x,'time:',f8.3,2x,i4,  '. time step' )", timbl.time, b.kdt);
      if (pm.ida(5) != 0) rt::write(io.iou, "(' -',i2,'-',1x,i4)", 10, -1);
      const int m = pm.ida(38);
      if (m == 1 || m == 2 || m == 5 || m == 7) rt::write(io.iou, "(' -',i2,'-',1x,i4)", 13, -1);
    }
    if (pm.ida(42) == 1) history_abort_record();
    flabrt("errex", text);
  }
  resampling.lresamp = true;
}

void errex_resample(std::string_view text) {
  Parmbl& pm = parmbl;
  const int keep = pm.ida(43);
  pm.ida(43) = 0;
  errex(text);
  pm.ida(43) = keep;
}

namespace {

// Collision-search cut-offs of the pairs of types (fm), sqrt(sigma/pi) with sigma in fm^2.
void preset_cutoffs() {
  const float pi = prtpar.pi;
  auto cut = [pi](float sigma) { return std::sqrt(sigma / pi); };
  auto set = [](int i, int j, float v) { cbk.seacut(ictype(i, j)) = v; };
  rt::Vec<float, 121>& s = cbk.seacut;
  for (int k = 1; k <= 3; ++k) s(k) = 1.2f * cut(4.2f);
  for (int k = 4; k <= 66; ++k) s(k) = cut(25.0f);
  for (int n = 1; n <= 2; ++n)
    for (int d = 3; d <= 6; ++d) set(n, d, cut(40.0f));
  const float f = parmbl.ida(4) > 0 ? 2.0f : 1.0f;
  set(7, 1, f * cut(21.0f)); // pi- n
  set(9, 2, f * cut(21.0f)); // pi+ p
  set(7, 2, f * cut(7.0f));  // pi- p
  set(9, 1, f * cut(7.0f));  // pi+ n
  set(8, 1, f * cut(16.3333f));
  set(8, 2, f * cut(16.3333f));
  for (int m = 7; m <= 9; ++m) {
    for (int d = 3; d <= 6; ++d) set(m, d, cut(21.0f));
    set(m, 10, cut(21.0f));
    set(m, 11, cut(21.0f));
  }
  set(7, 7, cut(2.5f));
  set(9, 9, cut(2.5f));
  set(7, 8, cut(12.0f));
  set(8, 9, cut(12.0f));
  set(8, 8, cut(3.6f));
  set(7, 9, cut(15.0f));
  for (int k = 67; k <= 121; ++k) s(k) = cut(4.2f);
  for (int t : {1, 2, 3, 4, 5, 6, 10, 11}) set(12, t, cut(41.0f));
  set(12, 13, cut(10.0f));
  set(12, 15, cut(10.0f));
  for (int n = 1; n <= 2; ++n) {
    set(n, 13, cut(5.0f));
    set(n, 15, cut(5.0f));
    set(n, 14, cut(41.0f));
  }
  for (int m = 7; m <= 9; ++m) {
    set(m, 13, cut(41.0f));
    set(m, 15, cut(41.0f));
  }
  for (int d = 3; d <= 6; ++d) set(d, 14, cut(41.0f));
  for (int m = 7; m <= 9; ++m) set(m, 14, cut(13.0f));
  set(10, 14, cut(41.0f));
  set(11, 14, cut(41.0f));
  set(13, 14, cut(10.0f));
  set(14, 15, cut(10.0f));
  set(14, 14, cut(41.0f));
  s(121) = cut(41.0f);
}

} // namespace

void irqmd(int iniou, bool inflag, int inioe, bool ineflg, int insw23, int inpree) {
  Qmdkeep& k = qmdkeep;
  Iounits& io = iounits;
  k.preequi = false;
  io.ioflag = inflag;
  io.iou = iniou;
  io.ioe = inioe;
  io.ixflag = inioe >= 1 && inioe <= 99;
  io.ieflag = ineflg;

  int izz0 = 0;
  k.exman = exmsaz(1.0, 0.0, true, izz0) * 0.001f;
  k.exmap = static_cast<float>(exmsaz(1.0, 1.0, true, izz0) * 0.001f);

  k.threl = 0.03f;
  k.threh = 0.05f;
  prinbk.iprin = 0;
  countb.xcnt.fill(0.0f);

  // Delta threshold constants.
  Prtpar& pp = prtpar;
  pp.const_ = 2.0f * (pp.emnuc + pp.empion + 0.0035f - pp.emdelt) / pp.widdlt;
  pp.const1 = std::atan(pp.const_);
  pp.const2 = pp.pi / 2.0f - pp.const1;

  preset_cutoffs();

  for (int i = 1; i <= 100; ++i) {
    sigmsx.snntot(i) = sigmsx.spptot(i);
    sigmsx.snnel(i) = sigmsx.sppel(i);
  }

  // Defaults of the input records, then the reader's own and the parameter file.
  bl1.ierror = 0;
  Nlist3& l3 = nlist3;
  Nlist2& l2 = nlist2;
  l3.b = -100.0f;
  l3.dt = 0.2f;
  nlist1.ref = " nn";
  l3.sepfp = l3.sepft = l3.cutfct = 1.0f;
  l2.ieos = 2;
  l2.ndt = 500;
  l2.idtcl = 250;
  l2.nprint = 0;
  nlist1.header = "devo";
  l2.switch_.fill(false);
  for (int s : {8, 13, 16, 17, 23}) l2.switch_(s) = true;
  getinp();

  // The host's cascade and pre-equilibrium choices win over the file.
  if (insw23 > 0) l2.switch_(6) = l2.switch_(23) = true;
  if (insw23 < 0) l2.switch_(6) = l2.switch_(23) = false;
  if (inpree > 0) k.preequi = true;
  if (inpree < 0) k.preequi = false;

  if (k.ttvers) {
    qmd_version_report("relativistic quantum molecular dynamics       ",
                       "version devo 2.4  -- 30-jan-98   ");
    k.ttvers = false;
  }

  bl1.idifr = 0;
  if (l2.iz1 < -4) bl1.inondf = 0;

  k.switsv = l2.switch_;
  k.ddasv = parmbl.da;
  k.idasv = parmbl.ida;
  k.seacsv = cbk.seacut;
  k.refsv = nlist1.ref;
  k.ready = true;
}

void orqmd() {
  const Iounits& io = iounits;
  const Bl1& b = bl1;
  const Nlist2& l2 = nlist2;
  const Countb& c = countb;
  const Cputim& t = cputim;
  const Tprdbl& tp = tprdbl;
  // Shares per run are formed only with a positive count of runs.
  const float runs = l2.nruns > 0 ? static_cast<float>(l2.nruns) : 0.0f;
  auto per_run = [runs](float v) { return runs > 0 ? v / runs : 0.0f; };
  const bool pr = io.ioflag;
  const int u = io.iou;
  if (pr) {
    rt::write_l(u, " ");
    rt::write_l(u, " ");
    rt::write_l(u, "-8- final information:");
    rt::write_l(u, "-8- collisions in region: fb/fb  fb/sp    sp/sp");
    rt::write_l(u, "-8- xcnt(1)=", c.xcnt(1), "xcnt(2)=", c.xcnt(2), "xcnt(3)=", c.xcnt(3));
  }
  if (l2.iz1 < -4 && b.idifr > 0) {
    const float xnondf = static_cast<float>(b.inondf) / static_cast<float>(b.idifr);
    if (pr) rt::write_l(u, "-8- percentage of nondiffractive events", 100.0f * xnondf);
  }
  if (parmbl.da(11) < -99 && runs > 0) {
    const float xnocol = static_cast<float>(b.inocol) / runs;
    if (pr)
      rt::write_l(u, "-8- percentage of events without particle production:", 100.0f * xnocol);
  }
  if (pr && (tp.nfrmcq > 0 || tp.nfrmhd > 0)) {
    rt::write_l(u, "-8- time delay for hadron production in jet decay");
    if (tp.nfrmcq > 0)
      rt::write_l(u, "-8-", per_run(static_cast<float>(tp.nfrmcq)),
                  "hadrons containing constituent ", "quarks with mean formation time",
                  tp.tfrmcq / static_cast<float>(tp.nfrmcq), "fm/c");
    if (tp.nfrmhd > 0)
      rt::write_l(u, "-8-", per_run(static_cast<float>(tp.nfrmhd)),
                  "new hadrons with mean formation time", tp.tfrmhd / static_cast<float>(tp.nfrmhd),
                  "fm/c");
  }
  if (pr) {
    rt::write_l(u, "-8- information about the usage of the array nghbor");
    rt::write_l(u, "-8- and the arrays dimensioned on nclmx maximum");
    rt::write_l(u, "-8- value of nttot in relham=", maxvbk.nttomx);
    rt::write_l(u, "-8- compared to the array size parameter nclmx=", nclmx);
    rt::write_l(u, "-8- maximum value of used argument in the array", "nghbor=", maxvbk.nghbmx);
    rt::write_l(u, "-8- compared to the size of the array nghbor=", nghbmax);
  }
  // Per-run collision and blocking figures (over the events the run was run for).
  const float xcoll = per_run(qmdkeep.xcoll);
  const float xblock = per_run(c.xblock);
  const float xbldel = per_run(c.xbldel);
  const float xininw = per_run(c.xininw);
  if (pr)
    rt::write(u,
              "(1x,/,'                      per run ',/,                            "
              "'-----------------------------------',/,                                  ' "
              "collisions     =',f10.4,/,' fermi blocks   =',f10.4,/,                  ' "
              "bardec. p.block =',f10.4,/,' initial.p.block =',f10.4,/)",
              xcoll, xblock, xbldel, xininw);
  float ttotal = 0, dum = 0;
  ierdum.ierr = systim(ttotal, dum);
  if (pr) {
    rt::write(u,
              "('    timer report              sec/ensemble',//,                    ' hamilton "
              "- propag. =',f13.6,/,                                          ' collisions   "
              "=',f13.6,/,                                                ' scattering         "
              "=',f13.6,/,                                          ' pauli blocking     "
              "=',f13.6,///,                                        ' total batch time =  "
              "',f15.6,/)",
              per_run(t.tmprop), per_run(t.tmcoll), per_run(t.tmsctr), per_run(t.tmpali),
              per_run(ttotal));
    rt::write_l(u, "-8- cpu-time in absorb:", per_run(t.tmabsr));
  }
}

} // namespace voran
