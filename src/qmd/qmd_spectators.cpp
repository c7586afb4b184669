// Spectators of the QMD event: the geometric class of a particle against the two nuclei, the
// transfer of spectators into the spectator region at the top of the particle table, and the
// removal of absorbed particles from a cluster.
#include <cmath>

#include "qmd/qmd_collide.hpp"
#include "qmd/qmd_evolve.hpp"
#include "qmd/qmd_run.hpp"
#include "qmd/qmd_state.hpp"
#include "records/qmdfirst.hpp"
#include "records/qmdrun.hpp"
#include "records/qmdtab.hpp"

namespace voran {

namespace {

// 0.5 ln((E + sgn pz)/(E - sgn pz)); false for a particle on or outside the light cone, whose
// rapidity has no finite value (it is then kept as a participant).
bool half_log(float e, float pz, float& y) {
  if (!(e > std::fabs(pz))) return false;
  y = 0.5f * std::log((e + pz) / (e - pz));
  return true;
}

} // namespace

int ispect(int il) {
  const Bl1& b = bl1;
  const Bl4& r = bl4;
  const Nucloc& n = nucloc;
  if (b.ityp(il) == -9999) return 0;
  const float t = r.x(0, il), x = r.x(1, il), y = r.x(2, il), z = r.x(3, il);
  const float e = r.p(0, il), pz = r.p(3, il);
  const float dpsq = (x - n.bplus) * (x - n.bplus) + y * y - n.rprsq;
  const float dtsq = (x + n.bplus) * (x + n.bplus) + y * y - n.rtasq;
  const bool inp = dpsq <= 0, intg = dtsq <= 0;
  if (!inp && !intg) return 0;
  if (inp && !intg) {
    const float deltz = z - n.betapr * t;
    return (n.zmnpr <= deltz && deltz <= n.zmxpr) ? 1 : 0;
  }
  if (intg && !inp) {
    const float deltz = z - n.betata * t;
    return (n.zmnta <= deltz && deltz <= n.zmxta) ? 2 : 0;
  }
  float deltzp = z - n.betapl * t;
  if (deltzp > n.zmxpr) {
    if (b.nspta > 0) {
      const float deltz = z - n.betata * t;
      float yl = 0;
      if (!half_log(e, -pz, yl)) return 0;
      const float yil = yl + n.ytarg;
      if (yil < 1.1f && n.zmnta <= deltz && deltz <= n.zmxta) return 5;
    }
    return 0;
  }
  deltzp = z - n.betatl * t;
  if (deltzp < n.zmnta && b.nsppr > 0) {
    float yl = 0;
    if (!half_log(e, pz, yl)) return 0;
    const float yil = yl - n.yproj;
    const float deltz = z - n.betapr * t;
    if (yil < 1.1f && n.zmnpr <= deltz && deltz <= n.zmxpr) return 4;
  }
  return 0;
}

void spctat(int ianf, int jcl, bool ispc) {
  if (qmdfirst.spctat && iounits.ioflag) {
    qmdfirst.spctat = false;
    qmd_version_report("spctat transfers partcls. to spectator region ",
                       "ver   devo7 -- 18-jun-89,18:25:20");
  }
  Bl1& b = bl1;
  Bl4& r = bl4;
  const Nucloc& n = nucloc;
  int lloop = ianf, idelte = 0;
  const int ibar = ianf + b.nrbar(jcl);
  const int iend = ibar + b.nrmes(jcl);
  for (int l = ianf + 1; l <= iend; ++l) {
    int ispctr = 0;
    if (ispc) {
      const float e = r.p(0, l), pz = r.p(3, l);
      float ym = 0, yp = 0;
      if (half_log(e, -pz, ym) && half_log(e, pz, yp)) {
        const float ytl = ym + n.ytarg, ypl = yp - n.yproj;
        if (ytl < 1.5f)
          ispctr = 2;
        else if (ypl < 1.5f)
          ispctr = 1;
        else
          ispctr = r.decay(l) == 1.0e35f ? 0 : 2;
      }
    } else {
      ispctr = ispect(l);
      if (ispctr == 4 || ispctr == 5) {
        float srt = 0, sig = 0, sigel = 0, thit = 0;
        bool collides = false;
        for (int k = ianf + 1; k <= iend && !collides; ++k)
          collides = hit(1, k, l, srt, sig, sigel, thit);
        ispctr = collides ? 0 : ispctr % 3;
      }
    }
    if (ispctr == 0) {
      ++lloop;
      if (idelte > 0) {
        for (int mu = 0; mu <= 3; ++mu) {
          r.qdot(mu, lloop) = r.qdot(mu, l);
          r.x(mu, lloop) = r.x(mu, l);
          r.p(mu, lloop) = r.p(mu, l);
        }
        r.em(lloop) = r.em(l);
        b.ityp(lloop) = b.ityp(l);
        r.decay(lloop) = r.decay(l);
        b.lastcl(lloop) = b.lastcl(l);
        b.issn(lloop) = b.issn(l);
        b.npidec(lloop) = b.npidec(l);
        r.tlast(lloop) = r.tlast(l);
        b.ichbig(lloop) = b.ichbig(l);
      }
      continue;
    }
    if (l > ibar)
      --b.nrmes(jcl);
    else
      --b.nrbar(jcl);
    ++idelte;
    const int ind = ntotma - b.nspect;
    ++b.nspect;
    if (ispctr == 1)
      ++b.nsppr;
    else
      ++b.nspta;
    if (ind <= b.lmax) {
      errex("too many spectators in spctat");
      return;
    }
    qmd_top_rows_used(ind);
    store(ind, l);
    b.lastcl(ind) = -100000 * ispctr - b.lastcl(ind);
  }
  if (ianf + b.nrbar(jcl) + b.nrmes(jcl) != lloop) errex("particle lost in spectat");
}

void comprs(int istor) {
  if (qmdfirst.comprs && iounits.ioflag) {
    qmdfirst.comprs = false;
    qmd_version_report("c o m p r s --- remove absorbed particles     ",
                       "version devo 1.08 -- 29-nov-91   ");
  }
  Bl1& b = bl1;
  int idelte = 0;
  const int iofbar = b.iofset + b.nrbar(b.kclst);
  const int iend = iofbar + b.nrmes(b.kclst);
  const int kcl = b.kclst;
  for (int il = b.iofset + 1; il <= iend; ++il) {
    if (b.ityp(il) == -9999) {
      ++idelte;
      if (il > iofbar)
        --b.nrmes(kcl);
      else
        --b.nrbar(kcl);
    } else if (idelte > 0) {
      store(il - idelte, il);
    }
  }
  b.npion -= idelte;
  if (istor != 0) errex("comprs(1) not ready to run");
}

} // namespace voran
