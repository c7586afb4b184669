#include "emshower/shower_setup.hpp"

#include <array>
#include <cmath>
#include <span>

#include "dedx/ionisation_fluctuations.hpp"
#include "emshower/compton_profiles.hpp"
#include "emshower/electron_services.hpp"
#include "emshower/fluorescence.hpp"
#include "emshower/medium_tables.hpp"
#include "emshower/photoelectric_shares.hpp"
#include "emshower/positron_fluctuations.hpp"
#include "emshower/step_tables.hpp"
#include "geometry/lattices.hpp"
#include "numerics/flabrt.hpp"
#include "records/blnkcm.hpp"
#include "records/dimpar.hpp"
#include "records/dpdxcm.hpp"
#include "records/eleinp.hpp"
#include "records/enlssf.hpp"
#include "records/flgsco.hpp"
#include "records/fluoxr.hpp"
#include "records/global.hpp"
#include "records/iounit.hpp"
#include "records/mgddcm.hpp"
#include "records/qvzmat.hpp"
#include "records/usplc.hpp"
#include "records/wydbcm.hpp"
#include "records/wydmat.hpp"
#include "records/wydrgn.hpp"
#include "records/wydswt.hpp"
#include "records/wydthr.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "transport/biasing_user_hook.hpp"
#include "user/user_hooks.hpp"

namespace voran {

namespace {

using Flags = std::array<bool, dimpar::mxxmdf + 1>;

[[noreturn]] void not_found(int mmat) {
  rt::write(iounit::lunout,
            "(' Stopped in subroutine Wydmnb because Mmat = ',I5,' was not found in the metofl-"
            "array')",
            mmat);
  rt::stop_error(" Stopped in subroutine Wydmnb: material without a shower medium");
}

// Lowest medium of material m, 0 if none.
int medium_of(int m) {
  for (int k = 1; k <= wydmat.nmdwyd; ++k)
    if (wydmat.metofl(k) == m) return k;
  return 0;
}

// Gives the new material m a medium (a new one, or that of a material of the same name and
// alternate material) and maps its alternate material; returns the medium.  The depth of the
// recursion is bounded by the number of materials, since each level clears one flag.
int map_material(int m, Flags& lnew) {
  const auto& names = chqvzm.matnam;
  for (int k = 1; k <= wydmat.nmdwyd; ++k) {
    const int mk = wydmat.metofl(k);
    if (names(mk) == names(m) && dpdxcm.maltmt(mk) == dpdxcm.maltmt(m)) return k;
  }
  const int n = wydmat.nmdwyd + 1;
  if (n > dimpar::mxxmde) {
    rt::write(iounit::lunout,
              "(' Stopped in subroutine Wydmnb because Nmdwyd = ',I5,' is larger than Mxxmde = ',"
              "I5,/,' increase the Mxxmde parameter')",
              n, dimpar::mxxmde);
    rt::stop_error(" Stopped in subroutine Wydmnb: too many shower media");
  }
  wydmat.nmdwyd = n;
  for (int i = 1; i <= 8; ++i) wydmch.cmdwyd(i, n) = names(m).sub(i, i);
  wydmat.metofl(n) = m;
  wydmat.malwyd(n) = 0;
  lnew[static_cast<std::size_t>(m)] = false;
  const int ma = dpdxcm.maltmt(m);
  if (ma <= 2) return n;
  if (lnew[static_cast<std::size_t>(ma)]) {
    wydmat.malwyd(n) = map_material(ma, lnew);
  } else {
    const int k = medium_of(ma);
    if (k == 0) not_found(m);
    wydmat.malwyd(n) = k;
  }
  return n;
}

bool lattice_cell(int ir) { return (global.lflgeo ? iltcll(ir) : iltcwr(ir)) >= 1; }

} // namespace

void wydmnb() {
  wydmat.nmdwyd = 0;
  wydrgn.nrgwyd = qvzmat.nregs;
  for (int n = 1; n <= dimpar::mxxmde; ++n)
    for (int i = 1; i <= 24; ++i) wydmch.cmdwyd(i, n) = "";
  Flags lnew{};
  for (int m = 3; m <= dimpar::mxxmdf; ++m) lnew[static_cast<std::size_t>(m)] = true;
  wydmat.metofl(0) = 2;

  for (int ir = 1; ir <= qvzmat.nregs; ++ir) {
    for (int ic = 1; ic <= 2; ++ic) {
      const int m = qvzmat.medqvz(ir, ic);
      int& med = wydrgn.medwyd(ir, ic);
      med = -1;
      if (m <= 2) {
        med = 0;
        if (lattice_cell(ir)) {
          wydrgn.elethr(ir) = 0;
          wydrgn.phothr(ir) = 0;
          wydrgn.iraylr(ir) = 0;
          wydbcm.lpbwyd(ir) = 0;
        }
      } else if (!lnew[static_cast<std::size_t>(m)]) {
        const int k = medium_of(m);
        if (k == 0) not_found(m);
        med = k;
      } else {
        med = map_material(m, lnew);
      }
      if (ic == 1 && qvzmat.medqvz(ir, 2) == m) {
        wydrgn.medwyd(ir, 2) = med;
        break;
      }
    }
  }

  // Rayleigh scattering in a medium: requested in a region it fills for prompt particles.
  for (int k = 1; k <= wydmat.nmdwyd; ++k) {
    wydmat.iraylm(k) = 0;
    for (int ir = 1; ir <= wydrgn.nrgwyd; ++ir) {
      if (wydrgn.iraylr(ir) >= 1 && wydrgn.medwyd(ir, 1) == k) {
        wydmat.iraylm(k) = 1;
        rt::write(iounit::lunout, "(' Rayleigh option requested for medium number',I5,/)", k);
        break;
      }
    }
  }
}

namespace {

// Fractional energy loss per step returned by the step tables of each medium.
std::array<double, dimpar::mxxmde + 1> esthlp{};

// Highest K-edge energy (MeV) among the components of medium j, 0 if none.
double highest_kedge(int j) {
  double ek = 0;
  for (int ie = wydcmp.ic0wyd(j) + 1; ie <= wydcmp.ic0wyd(j) + wydcmp.iclwyd(j); ++ie) {
    const int iz = static_cast<int>(std::lround(wydcmp.zetwyd(ie)));
    if (iz < 1 || iz > 100) continue;
    const double e = fluoxr.eiedge(fluoxr.nflndx(2, iz - 1) + 1);
    if (e > 0) ek = std::max(ek, e);
  }
  return ek;
}

// Interaction biasing of column col (1 e+/e-, 2 photon) of material mt: cleared when absent,
// else described; false when none is active.
bool interaction_biasing(int mt, int col) {
  auto& b = wydbcm;
  const double f = b.rlbwyd(mt, col);
  if (f >= 0.999999999999999 || f <= 5e-16) {
    b.ilbwyd(mt, col) = 0;
    b.nlbwyd(mt, col) = 0;
    return false;
  }
  if (b.ilbwyd(mt, col) <= 0) {
    b.nlbwyd(mt, col) = 0;
    return false;
  }
  global.lgbana = false;
  const char* who = col == 1 ? " e+/e- " : " photon";
  switch (b.ilbwyd(mt, col) % 10) {
  case 1:
    rt::write(iounit::lunout,
              col == 1 ? "(5X,' Brem. mean free path biased with reduction',                "
                         "' factor',G15.7,/,5X,' for generations =< ',I7)"
                       : "(5X,' Comp. mean free path biased with reduction',                "
                         "' factor',G15.7,/,5X,' for generations =< ',I7)",
              f, b.nlbwyd(mt, col));
    break;
  case 2:
    rt::write(iounit::lunout,
              "(5X,A7,' mean free path biased with reduction',                   ' "
              "factor',G15.7,/,5X,' for generations =< ',I7)",
              who, f, b.nlbwyd(mt, col));
    break;
  default:
    rt::write_l(iounit::lunout, col == 1 ? " *** Unknown electron interaction biasing option ***"
                                         : " *** Unknown photon interaction biasing option ***");
    rt::stop_error(col == 1 ? " *** Unknown electron interaction biasing option ***"
                            : " *** Unknown photon interaction biasing option ***");
  }
  if (b.ilbwyd(mt, col) > 10)
    rt::write(iounit::lunout,
              "(5X,' Russian Roulette    played for the primary',                 ' and/or "
              "secondary ',A7)",
              who);
  else
    rt::write(iounit::lunout,
              "(5X,' No Russian Roulette played for the primary',                 ' and/or "
              "secondary ',A7)",
              who);
  return true;
}

void fill_outer(int i, double ai) {
  auto& c = wydcmp;
  c.ehowyd(i) = ai;
  c.elnhem(i) = std::log(ai);
  c.foswyd(i) = 1;
  c.zhowyd(i) = -1;
  c.ahowyd(i) = -1;
  c.eliwyd(i) = -1e30;
}

[[noreturn]] void no_shell_room() {
  rt::write_l(iounit::lunout, " *** Voran stopped in Hosuem, increase",
              " the ICHMAX parameter ***");
  rt::stop_error(" *** Voran stopped in Hosuem, increase the ICHMAX parameter ***");
}

} // namespace

void hosuem(bool& lxflfi) {
  auto& c = wydcmp;
  constexpr double sqrte = 1.6487212707001282;
  int jj = 0;
  for (int m = 1; m <= wydmat.nmdwyd; ++m) {
    const double ai = 1e-9 * wydswt.gv2wyd * wydmat.aipwyd(m);
    if (!wydmat.lwydla(m) || wydmat.nkdgem <= 0) {
      if (jj + 1 > dimpar::ichmax) no_shell_room();
      c.jc0wyd(m) = jj;
      c.jchwyd(m) = 1;
      fill_outer(jj + 1, ai);
    } else {
      if (lxflfi) {
        lxflfi = false;
        fluoin();
      }
      c.jc0wyd(m) = jj;
      if (jj + c.iclwyd(m) + 1 > dimpar::ichmax) no_shell_room();
      double ne = 0, na = 0;
      int k = 0;
      for (int ie = c.ic0wyd(m) + 1; ie <= c.ic0wyd(m) + c.iclwyd(m); ++ie) {
        const double n = c.aocmbe(ie);
        const int iz = static_cast<int>(std::lround(c.zetwyd(ie)));
        ne += n * c.zetwyd(ie);
        na += n * c.atwwyd(ie);
        if (iz > 2) {
          ++k;
          const int s = jj + k;
          const double ek = fluoxr.eiedge(fluoxr.nflndx(2, iz - 1) + 1);
          c.ehowyd(s) = ek;
          c.elnhem(s) = std::log(ek);
          c.zhowyd(s) = c.zetwyd(ie);
          c.ahowyd(s) = c.atwwyd(ie);
          c.foswyd(s) = 2.0 * n;
        }
      }
      const double hw = 28.816 * std::sqrt(wydmat.rhowyd(m) * ne / na);
      const double p = 1e-9 * wydswt.gv2wyd * hw;
      c.pliwyd(m) = p;
      double frest = 1;
      for (int s = jj + 1; s <= jj + k; ++s) {
        c.foswyd(s) /= ne;
        c.eliwyd(s) = std::pow(sqrte * c.ehowyd(s) / p + (2.0 / 3.0) * c.foswyd(s), 2);
        frest -= c.foswyd(s);
      }
      while (k > wydmat.nkdgem) {
        int low = jj + 1;
        for (int s = jj + 2; s <= jj + k; ++s)
          if (c.foswyd(s) * c.ehowyd(s) < c.foswyd(low) * c.ehowyd(low)) low = s;
        frest += c.foswyd(low);
        for (int s = low; s < jj + k; ++s) {
          c.ehowyd(s) = c.ehowyd(s + 1);
          c.elnhem(s) = c.elnhem(s + 1);
          c.zhowyd(s) = c.zhowyd(s + 1);
          c.ahowyd(s) = c.ahowyd(s + 1);
          c.foswyd(s) = c.foswyd(s + 1);
          c.eliwyd(s) = c.eliwyd(s + 1);
        }
        --k;
      }
      if (k == 0) {
        c.jchwyd(m) = 1;
        fill_outer(jj + 1, ai);
      } else {
        double sum = 0;
        for (int s = jj + 1; s <= jj + k; ++s) sum += c.foswyd(s) * c.elnhem(s);
        const double er = std::exp((std::log(ai) - sum) / frest);
        const int s = jj + k + 1;
        c.ehowyd(s) = er;
        c.elnhem(s) = std::log(er);
        c.zhowyd(s) = -1;
        c.ahowyd(s) = -1;
        c.foswyd(s) = frest;
        c.eliwyd(s) = std::pow(sqrte * er / p + (2.0 / 3.0) * frest, 2);
        c.jchwyd(m) = k + 1;
      }
    }
    jj = c.jc0wyd(m) + c.jchwyd(m);
  }
}

void wydret() {
  for (int u : {iounit::lunout, iounit::lunerr}) {
    rt::write_l(u, "");
    rt::write_l(u, " *** PWYD file data reading no longer supported *** ");
  }
  rt::stop_error(" STOP: Wydret");
}

void wydini() {
  const double g2w = wydswt.gv2wyd;
  flgsco.lfluxe = flgsco.lbnflx || flgsco.ltrflx || mgddcm.lddraw || wydswt.lwydph || wydswt.lwydeh;
  const long ktmold = addrcm.ktmbgn;
  cmpwyd.lpmffe = false;
  cmpwyd.lpmffg = false;
  cmpwyd.lpwyd = false;
  wydmat.ilvlem = enlssf.ilvlhl;
  wydmat.nerwyd = enlssf.nerhlp;
  wydmat.nkdgem = enlssf.nkdghl;

  wydstp();

  // Region thresholds and leading-particle biasing in shower units.
  bool lcut = false;
  for (int r = 1; r <= qvzmat.nregs; ++r) {
    double rrhadr = 0, pnonan = 0, fdowsc = 0, wwlow = 0, wwhig = 0, wwmul = 0, exptr = 0;
    int imphad = 0, implow = 0, impwyd = 0, igcuto = 0, ignona = 0, igdwsc = 0, jwshpp = 0;
    double elecut = wydrgn.elethr(r), gamcut = wydrgn.phothr(r);
    ubsset(r, rrhadr, imphad, implow, impwyd, igcuto, ignona, pnonan, igdwsc, fdowsc, jwshpp, wwlow,
           wwhig, wwmul, exptr, elecut, gamcut, wydbcm.lpbwyd(r), wydbcm.ethlpb(r),
           wydbcm.pthlpb(r));
    if (elecut < -5e-16) elecut = 0.00051099906 - elecut;
    wydrgn.elethr(r) = elecut;
    wydrgn.phothr(r) = gamcut;
    const bool lmed = wydrgn.medwyd(r, 1) != 0;
    if (elecut > 0) {
      lcut = true;
      wydrgn.elethr(r) = elecut * g2w;
    } else if (lmed) {
      wydrgn.elethr(r) = wydswt.wydeth * g2w;
    }
    if (gamcut > 0) {
      lcut = true;
      wydrgn.phothr(r) = gamcut * g2w;
    } else if (lmed) {
      wydrgn.phothr(r) = wydswt.wydpth * g2w;
    }
    wydbcm.ethlpb(r) *= g2w;
    wydbcm.pthlpb(r) *= g2w;
    if (wydbcm.lpbwyd(r) > 0) lcut = true;
  }

  if (usplc.lesnsc) {
    usplc.atmne = 6.695178974395889;
    usplc.btmne = 3;
  }
  if (usplc.lesnth) usplc.atmxe = 1;

  for (int r = 1; r <= wydrgn.nrgwyd; ++r) {
    const int m = wydrgn.medwyd(r, 1);
    if (m == 0) {
      wydrgn.elethr(r) = 0;
      wydrgn.phothr(r) = 0;
    } else if (m >= 1 && m <= wydmat.nmdwyd) {
      wydrgn.elethr(r) = std::max(wydrgn.elethr(r), wydthr.eepmin(m));
      wydrgn.phothr(r) = std::max(wydrgn.phothr(r), wydthr.ephmin(m));
    }
  }

  bool lcmdpi = true;
  bool lxflfi = fluoxr.flyldk(100) <= 5e-16;

  for (int j = 1; j <= wydmat.nmdwyd; ++j) {
    const int mt = wydmat.metofl(j);
    rt::write_l(iounit::lunout, "");
    wydmat.lwydla(j) = enlssf.lanhlp(mt);
    const int word = qvzmat.mulflg(mt);
    if (word / (1 << 30) == 1) {
      if (lxflfi) {
        fluoin();
        lxflfi = false;
      }
      wydmat.lxfluo(j) = true;
      const double ek = highest_kedge(j);
      // A medium without photon tables of its own (an alternate medium) has no K-edge bin.
      if (wydmat.mxtbge(j) > 0 && ek > std::exp((1.0 - phoinp.ge0(j)) / phoinp.ge1(j)))
        wydmat.iekedg(j) =
            static_cast<int>(std::log(1.02 * ek) * phoinp.ge1(j) + phoinp.ge0(j)) + 1;
      else
        wydmat.iekedg(j) = 0;
      wydmat.avekdg(j) = ek;
      rt::write_l(iounit::lunout, " **** Fluorescence X-ray production",
                  " requested for Wyd medium #", j, " ****");
      rt::write_l(iounit::lunout, " **** Maximum K-edge energy", static_cast<float>(ek),
                  " MeV ****");
      rt::write_l(iounit::lunout, " **** Lowest energy bin", " above it #", wydmat.iekedg(j),
                  " ****");
    } else {
      wydmat.lxfluo(j) = false;
      wydmat.iekedg(j) = 0;
    }

    const int u = (word % (1 << 30)) / (1 << 15);
    const int k = u <= 1 ? -7 : static_cast<int>(std::floor(std::log2(u))) - 7;
    const bool f = k < 0;
    const int s = k <= -3 ? 0 : (k < 0 ? -k : k);
    wydthr.ecutme(j) = 0;
    if (s >= 3) {
      wydthr.ecutme(j) = 1e30;
      mults.ztldem(j) = mults.alztle(j) = mults.alzt2e(j) = 0;
      mults.lsrcre(j) = false;
    } else if (s == 2) {
      mults.lsrcre(j) = true;
    } else {
      mults.lsrcre(j) = s == 1;
      mults.ztldem(j) = mults.alztle(j) = mults.alzt2e(j) = 0;
    }
    mults.lnscre(j) = f;

    int kfix = 0;
    if (mt != 0)
      for (int q = 1; q <= Wydmat::mxefix; ++q)
        if (wydmat.istpe(q) == mt) {
          kfix = q;
          break;
        }
    if (kfix != 0) {
      wydmat.istpe(kfix) = 0;
      if (wydmat.estepe(kfix) < 0) {
        wydmat.ltmin(j) = false;
        wydmat.estepe(kfix) = -wydmat.estepe(kfix);
      }
      fixtmx(wydmat.estepe(kfix), j, wydmat.lpemdt(kfix));
      esthlp[static_cast<std::size_t>(j)] = wydmat.estepe(kfix);
      rt::write(iounit::lunout,
                "(/,1X,'**** FIXTMX successfully called for WYD medium',    ' n.',I3,' (',A8,')',"
                "/,1X,'**** Maximum energy loss per step',    ' set to ',F5.3,' of the total "
                "energy')",
                j, chqvzm.matnam(mt), esthlp[static_cast<std::size_t>(j)]);
    } else {
      double est = 0;
      fixtmx(est, j, false);
      esthlp[static_cast<std::size_t>(j)] = est;
    }
    if (s == 2 || s == 1)
      rt::write(iounit::lunout,
                s == 2 ? "( 1X,'**** 2nd Born approx. for the spin-relativi',                 "
                         "'stic correction requested ****')"
                       : "( 1X,'**** 1st Born approx. for the spin-relativi',                 "
                         "'stic correction requested ****')");
    if (f) {
      if (wydthr.ethnsz(j) < 1e29) {
        rt::write(iounit::lunout,
                  "( 1X,'**** Nuclear finite size effects requested and'              "
                  ",' implemented ****' )");
      } else {
        rt::write(iounit::lunout,
                  "( 1X,'**** Nuclear finite size effects requested but'              "
                  ",' not implemented ****' )");
        mults.lnscre(j) = false;
      }
    } else {
      wydthr.ethnsz(j) = 1e30;
    }
    if (wydthr.ecutme(j) > 9.99999999999999e29)
      rt::write(iounit::lunout,
                "( 1X,'**** Multiple scattering not performed for ',                 "
                "'this medium ****')");
  }

  rt::write(iounit::lunout, "( '1 Quantities/Biasing associated with each media: ' ,//)");
  bool photon_biasing = false;
  for (int j = 1; j <= wydmat.nmdwyd; ++j) {
    const int mt = wydmat.metofl(j);
    wydmat.estepe(j) = std::max(esthlp[static_cast<std::size_t>(j)], 1.0 - 1.0 / eleinp.ekrat(j));
    rt::FixedString<24> label;
    for (int i = 1; i <= 24; ++i) label.set(i, i, wydmch.cmdwyd(i, j).sub(1, 1));
    rt::write(iounit::lunout, "(/, 1X, A24)", label);
    rt::write(iounit::lunout,
              "( 5X, ' Rho =', 1PG15.6, ' g/cm**3     Rlc=',                       1PG15.6, "
              "' cm')",
              wydmat.rhowyd(j), wydmat.rlcwyd(j));
    rt::write(iounit::lunout, "( 5X, ' Ae =', 1PG15.6, ' MeV    Ue =', 1PG15.6, ' MeV')",
              wydthr.eepmin(j), wydthr.eepmax(j));
    rt::write(iounit::lunout, "( 5X, ' Ap =', 1PG15.6, ' MeV    Up =', 1PG15.6, ' MeV')",
              wydthr.ephmin(j), wydthr.ephmax(j));
    struct User {
      rt::FArray<double, Wydthr::mat>* v;
      bool photon;
      const char* fmt;
    };
    auto& t = wydthr;
    const User users[] = {
        {&t.upcmpt, true, "(5X,' User Compton    threshold: ', 1PG15.6, ' MeV' )"},
        {&t.upphel, true, "(5X,' User Photoel.   threshold: ', 1PG15.6, ' MeV' )"},
        {&t.uppair, true, "(5X,' User Pair prod. threshold: ', 1PG15.6, ' MeV' )"},
        {&t.uprlgh, true, "(5X,' User Rayleigh   threshold: ', 1PG15.6, ' MeV' )"},
        {&t.upphnc, true, "(5X,' User Photonuc.  threshold: ', 1PG15.6, ' MeV' )"},
        {&t.uebrms, false,
         "(5X,' User Bremmstrahlung (total) threshold: ', 1PG15.6,           ' MeV' )"},
        {&t.uebhml, false,
         "(5X,' User Bhabha/Moller  (total) threshold: ', 1PG15.6,           ' MeV' )"},
        {&t.ueannh, false,
         "(5X,' User Annihilation   (total) threshold: ', 1PG15.6,           ' MeV' )"},
        {&t.uephnc, false,
         "(5X,' User e+/e- Photonuc.(total) threshold: ', 1PG15.6,           ' MeV' )"},
    };
    for (const auto& us : users) {
      double& v = (*us.v)(mt);
      v *= g2w;
      if (us.photon ? v >= wydthr.ephmin(j) : v >= 0.8 * wydthr.eepmin(j))
        rt::write(iounit::lunout, us.fmt, v);
    }
    if (wydmat.lwydla(j))
      rt::write(iounit::lunout,
                "( 5X,' dE/dx fluctuations activated for this medium',               ', "
                "level',I3, / , 5X, ' below the threshold for',                 ' explicit "
                "secondary electron production', /, 5X,                 '(up to ',I2,'I "
                "discrete levels, up to ',I3,                      ' K-edges)' )",
                wydmat.ilvlem, wydmat.nerwyd, wydmat.nkdgem);
    else
      rt::write(iounit::lunout,
                "( 5X,' dE/dx fluctuations not activated for this',                 "
                "' medium' )");
    interaction_biasing(mt, 1);
    if (interaction_biasing(mt, 2)) photon_biasing = true;
    if (photon_biasing) rt::stop_error(" STOP:WYDIN-PHOTON-INT-BIASING-NOT-YET-IMPLEMENTED");
  }

  hosuem(lxflfi);
  // The fluctuation samplers' tables on the media's energy grids, now that the shells are known.
  ededxf_tables();
  pdedxf_tables();
  build_photoelectric_shares();

  // Release of the temporary tables of the set-up, down to and including the pool's last word.
  if (addrcm.ktmbgn < ktmold) {
    blnkcm.zero_words(addrcm.ktmbgn, ktmold);
    addrcm.ktmbgn = ktmold;
  }

  rt::write(iounit::lunout, "('1 Correspondence of regions and WYD-VORAN material numbers and "
                            "names:', /, 7X, 'Region', 10X, 'WYD', 21X, 'VORAN', /)");
  for (int r = 1; r <= qvzmat.nregs; ++r) {
    if (lattice_cell(r)) continue;
    const int m = wydrgn.medwyd(r, 1);
    const int mq = qvzmat.medqvz(r, 1);
    if (m != 0) {
      rt::FixedString<10> name;
      for (int i = 1; i <= 10; ++i) name.set(i, i, wydmch.cmdwyd(i, m).sub(1, 1));
      rt::write(iounit::lunout, "( 1X, 2I10, 3X, A10, 2X, I10, 2X, A8 )", r, m, name, mq,
                chqvzm.matnam(mq));
    } else {
      rt::write(iounit::lunout, "( 1X, 2I10, 3X, 'VACUUM', 6X, I10, 2X, A8 )", r, 0, mq,
                chqvzm.matnam(mq));
      wydrgn.iraylr(r) = 0;
      wydbcm.lpbwyd(r) = 0;
    }
    const int lp = wydbcm.lpbwyd(r);
    if (lp >= 1) global.lgbana = false;
    const int ir = wydrgn.iraylr(r);
    const bool bias = lp >= 1, ray = ir > 0, sqz = ir != 0 && std::abs(ir) < 3,
               pzq = std::abs(ir) == 2;
    if (lcut || ray || sqz || pzq) {
      rt::write(iounit::lunout,
                "( 5X, 'Ecut = ',1P,E11.4,' MeV,    Pcut = ',                        "
                "1P,E11.4,' MeV,    BIAS = ',L1,',   Ray. = ',L1,                  ',   "
                "S(q,Z) = ',L1,',  Pz(q,Z) = ',L1 )",
                wydrgn.elethr(r), wydrgn.phothr(r), bias, ray, sqz, pzq);
      if (pzq && lcmdpi) {
        if (lxflfi) {
          fluoin();
          lxflfi = false;
        }
        lcmdpi = false;
        cmpdin(true, 11);
      }
      // Every element of the region's media needs the profiles of its shells.
      if (pzq) {
        for (int k = 1; k <= 2; ++k)
          if (wydrgn.medwyd(r, k) > 0) cmpdck(wydrgn.medwyd(r, k));
      }
    }
    if (bias && lcut) {
      std::array<int, 9> bits{};
      for (int b = 0; b < 9; ++b) bits[static_cast<std::size_t>(b)] = (lp >> (b + 1)) & 1;
      rt::write(iounit::lunout,
                "(12X,'L.P.BIAS: E_TH = ',1P,E10.3,' MeV,  P_TH = ',                 "
                "1P,E10.3,' MeV,  BIT PATTERN = ', 20I1 )",
                wydbcm.ethlpb(r), wydbcm.pthlpb(r), std::span<const int>(bits));
    }
  }
}

} // namespace voran
