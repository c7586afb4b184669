// Set-up of the photon/hadron generator for collisions of nuclei: the two sides are the
// projectile and target particles (a nucleus side is a proton), the generator is initialised
// up to the highest nucleon-nucleon c.m. energy that Fermi motion in both nuclei allows, its
// unitarisation switch for nuclei is cleared and extra parton densities are assigned to
// kaons and hyperons.
#include <algorithm>
#include <cmath>

#include "dpm/dpm_events.hpp"
#include "dpm/dpm_init.hpp"
#include "dpm/dpm_setup.hpp"
#include "dpm/kinematics.hpp"
#include "photohadron/drivers.hpp"
#include "photohadron/photohadron.hpp"
#include "records/dtflg1.hpp"
#include "records/dtglgp.hpp"
#include "records/dtltra.hpp"
#include "records/dtnpot.hpp"
#include "records/dtpart.hpp"
#include "records/dtprta.hpp"
#include "records/dtqvza.hpp"
#include "records/dtvdmp.hpp"
#include "records/pogcms.hpp"
#include "records/pomdls.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {

bool first_call = true;

// Extra parton-density assignments (IPAR, ISET) per particle index 1..30; negative pairs are
// the densities the generator already gives its nucleons, pions and photons.
struct PdfPair {
  int ipar, iset;
};
constexpr PdfPair kPdf[30] = {
    {-5, -6}, {-5, -6}, {0, 0},   {0, 0},   {0, 0}, {0, 0}, {-5, -3}, {-5, -6}, {-5, -6}, {0, 0},
    {0, 0},   {5, 2},   {-5, -2}, {-5, -2}, {5, 2}, {5, 2}, {5, 6},   {5, 6},   {5, 2},   {5, 6},
    {5, 6},   {5, 6},   {-5, -2}, {5, 2},   {5, 2}, {0, 0}, {0, 0},   {0, 0},   {0, 0},   {0, 0}};
constexpr int kMaxPdf = 20;

bool is_lepton(int k) { return k == 3 || k == 4 || k == 10 || k == 11; }

} // namespace

void dt_wktini_reset() { first_call = true; }

void dt_wktini() {
  // The photon/hadron beam drivers report their events to this generator's statistics.
  wkt_phist_hook = wkt_phist;
  const Dtprta& pr = dtprta;
  const Dtqvza& q = dtqvza;
  const bool print = q.lpri > 4;
  Pogcms& g = pogcms;

  // 1. A charged lepton is represented by a real photon.
  int p = pr.ijproj;
  const int t = pr.ijtarg;
  double q2 = dtgpro.virt;
  if (is_lepton(p)) {
    p = 7;
    q2 = 0.0;
  }

  // 2. Defaults of the photon/hadron generator unless its own cards set it up.
  int irej = q.lpri;
  if (dtmodl.lwktin) wkt_init(-1, q.lout, irej);

  // 3.-4. The two sides.
  if (pr.ip == 1) {
    g.ifpap(1) = idt_ipdgha(p);
    g.ifpab(1) = p;
  } else {
    g.ifpap(1) = 2212;
    g.ifpab(1) = idt_icihad(2212);
  }
  g.pmass(1) = dtpart.aam(g.ifpab(1)) - std::sqrt(q2);
  g.pvirt(1) = g.pmass(1) * g.pmass(1);
  if (pr.it == 1) {
    g.ifpap(2) = idt_ipdgha(t);
    g.ifpab(2) = t;
  } else {
    g.ifpap(2) = 2212;
    g.ifpab(2) = idt_icihad(2212);
  }
  g.pmass(2) = dtpart.aam(g.ifpab(2));
  g.pvirt(2) = 0.0;

  // 5.-6. The largest Fermi momenta of both nuclei, scaled up.
  const double f = dtltra.umo >= 1.0e5 ? 5.0 : 1.5;
  double pfp = 0, pft = 0;
  const Dtnpot& np = dtnpot;
  const Dtcomp& c = dtcomp;
  if (c.ncompo > 0) {
    for (int i = 1; i <= c.ncompo; ++i) {
      if (pr.it > 1)
        dt_nclpot(c.iemuch(i), c.iemuma(i), pr.itz, pr.it, 0.0, 0.0, 0);
      else
        dt_nclpot(pr.ipz, pr.ip, c.iemuch(i), c.iemuma(i), 0.0, 0.0, 0);
      pfp = std::max({pfp, np.pfermp(1), np.pfermn(1)});
      pft = std::max({pft, np.pfermp(2), np.pfermn(2)});
    }
  } else {
    dt_nclpot(pr.ipz, pr.ip, pr.itz, pr.it, 0.0, 0.0, 0);
    pfp = std::max(np.pfermp(1), np.pfermn(1));
    pft = std::max(np.pfermp(2), np.pfermn(2));
  }
  pfp = f * pfp;
  pft = -f * pft; // the target nucleon moves against the beam

  // 7.-8. Both sides in the nucleon-nucleon c.m. frame: (px, py, pz, E).
  double pp[4] = {0, 0, 0, 0}, pt[4] = {0, 0, 0, 0};
  if (p == 7) {
    const double m = g.pmass(1);
    const double m2 = m < 0.0 ? -m * m : m * m;
    const double e2 = dtltra.ppcm * dtltra.ppcm + m2;
    // A virtuality beyond the c.m. momentum leaves the photon no energy.
    if (!(e2 >= 0.0)) {
      if (print) rt::write_l(q.lout, " DT_WKTINI: photon virtuality beyond the c.m. momentum", q2);
      rt::stop_error(" DT_WKTINI: photon virtuality too large for the collision energy");
    }
    pp[2] = dtltra.ppcm;
    pp[3] = std::sqrt(e2);
  } else {
    dt_ltnuc(pfp, std::sqrt(pfp * pfp + g.pmass(1) * g.pmass(1)), pp[2], pp[3], 2);
  }
  dt_ltnuc(pft, std::sqrt(pft * pft + g.pmass(2) * g.pmass(2)), pt[2], pt[3], 3);

  // 9. The highest c.m. energy.
  const double esum = pp[3] + pt[3], zsum = pp[2] + pt[2];
  const double ecm = std::sqrt(std::max(0.0, (esum - zsum) * (esum + zsum)));

  // 10. Printout of the first call.
  if (first_call) {
    if (print) {
      const char* second = "(1X,F4.1,'xp_F(max) = ',E10.3,'  p(max) = ',4E10.3)";
      rt::write(q.lout, "(A,I3,',',I2)",
                " DT_WKTINI:    WINTOR initialized for projectile A,Z = ", pr.ip, pr.ipz);
      rt::write(q.lout, second, f, pfp, pp[0], pp[1], pp[2], pp[3]);
      if (c.ncompo > 0)
        rt::write(q.lout, "(A)", " DT_WKTINI:    WINTOR initialized for target emulsion  ");
      else
        rt::write(q.lout, "(A,I3,',',I2)",
                  " DT_WKTINI:    WINTOR initialized for target     A,Z = ", pr.it, pr.itz);
      rt::write(q.lout, second, f, pft, pt[0], pt[1], pt[2], pt[3]);
      rt::write(q.lout, "(' E_cm = ',E10.3)", ecm);
      if (p == 8)
        rt::write(q.lout, "(2A)", " DT_WKTINI: warning! proton parameters used for neutron",
                  " projectile");
    }
    first_call = false;
  }

  // 11. The unitarisation switch 30 does not apply to nuclei.
  if (pomdls.iswmdl(30) != 0 && (pr.ip > 1 || pr.it > 1)) {
    if (print) rt::write(q.lout, "(1X,A)", " DT_WKTINI: model-switch 30 for nuclei re-set !");
    wkt_setmdl(30, 0, 1);
  }

  // 12.-13. Initialisation for this pair, with shadowing for photons and leptons when asked.
  const int kept = pomdls.ipamdl(13);
  const int j = pr.ijproj;
  if (dtvdmp.ishad(2) == 1 && (j == 7 || is_lepton(j))) pomdls.ipamdl(13) = 1;
  double sigma = 0;
  int irej2 = 0;
  wkt_event(-1, pp, pt, &sigma, irej2);
  pomdls.ipamdl(13) = kept;

  // 14. Parton densities of the hadrons the host's tables describe.
  if (dtglgp.ioglb == 100) {
    if (print) {
      rt::write(q.lout, "(1X)");
      rt::write(q.lout, "(1X,2A)", "WKTINI: additional parton distribution functions",
                " assiged (ID,IPAR,ISET)");
      rt::write(q.lout, "(1X)");
    }
    int npdf = 0;
    for (int i = 1; i <= 30; ++i) {
      const PdfPair& e = kPdf[i - 1];
      if (e.ipar == 0) continue;
      ++npdf;
      if (npdf > kMaxPdf) rt::stop_error(" WKTINI: npdf > maxpdf !");
      if (e.ipar > 0 && e.iset > 0) {
        const int pdg = idt_ipdgha(i);
        if (print) rt::write(q.lout, "(13X,A8,3I6)", dtpart.aname(i), pdg, e.ipar, e.iset);
        int d = 0, ipar = e.ipar, iset = e.iset, iext = 0, ipaval = 0;
        wkt_setpdf(pdg, d, ipar, iset, iext, ipaval, -1);
      }
    }
  }

  // 15. A failed initialisation ends the run.
  if (irej2 != 0) {
    if (print) rt::write(q.lout, "(1X,'WKTINI:   WINTOR event-initialization failed!')");
    rt::stop_error(" WKTINI:   WINTOR event-initialization failed!");
  }
}

} // namespace voran
