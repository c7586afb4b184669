// Set-up of the low-energy neutron group transport at START: library media of the materials,
// the group library, the transport cut-off group, thermal-group speeds and temperature factors.
#include "lowneutron/lowneutron_setup.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "lowneutron/fission_yields.hpp"
#include "lowneutron/forward_shapes.hpp"
#include "lowneutron/self_shielding.hpp"
#include "lowneutron/xsprnt.hpp"
#include "lowneutron/xsread.hpp"
#include "lowneutron/xtlwnt.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/special_functions.hpp"
#include "records/blnkcm.hpp"
#include "records/global.hpp"
#include "records/iounit.hpp"
#include "records/lowneu.hpp"
#include "records/paprop.hpp"
#include "records/qvzmat.hpp"
#include "records/thrscm.hpp"
#include "records/usrsnc.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {
namespace {

using iounit::lunout;
using iounit::lunstd;

constexpr int kNeutron = 8;
constexpr double kTwoBoltzmann = 1.723477e-13; // 2k, GeV/K
constexpr double kBoltzmann = 8.617385e-14;    // k, GeV/K
constexpr double kNeutronMass = 0.93956563;    // GeV
constexpr double kLightSpeed = 29979245800;    // cm/s
constexpr double kHalfSqrtPi = 0.886226925452758;
constexpr double kFloorPerKelvin = 8.6173850000000005e-16; // 0.01 k, GeV/K
constexpr double kFloorMinTemperature = 100;               // K
constexpr int kMaxThermal = 35;

// Materials known to be used by a region, directly or as a constituent; kept between calls.
std::array<bool, dimpar::mxxmdf + 1> lusdum{};

[[noreturn]] void stop_run(std::string_view reason) {
  rt::write(lunstd, "(' STOP ',A)", reason);
  fflush();
  rt::stop_error(reason);
}

// A new low-energy medium for material mm, named after it; the library reader finds it by name,
// or by the material's composition where the library has no medium of that name.
void create_medium(int mm) {
  if (lowneu.iclmed + 1 + 2 > dimpar::mxxmdf) {
    rt::write(lunout,
              "(/,' **** Voran stopped in Lowset: no room for a low energy neutron medium',"
              "' for VORAN material # ',I4,2X,A8,' (at most ',I4,' media) ****')",
              mm, chqvzm.matnam(mm), dimpar::mxxmdf);
    stop_run("TOO MANY LOW ENERGY NEUTRON MEDIA");
  }
  ++lowneu.iclmed;
  const int jmed = lowneu.iclmed;
  lowneu.neumed(mm) = jmed;
  lowneu.id1med(jmed) = lowneu.id2med(jmed) = lowneu.id3med(jmed) = 0;
  chlwnt.titlow(jmed) = chqvzm.matnam(mm).view();
  lowneu.lmdnam(jmed) = true;
}

// Ties material med of a region (and, for a compound, its constituents) to low-energy media.
void link_material(int med) {
  if (med < 1) return;
  if (!lusdum[static_cast<std::size_t>(med)]) {
    lusdum[static_cast<std::size_t>(med)] = true;
    if (qvzmat.icomp(med) > 0) {
      const int jmed = lowneu.neumed(med);
      if (jmed <= 0) {
        lowneu.lcompn(med) = true;
      } else if (!lowneu.lcompn(med)) {
        // The compound is one mixture of the library: it needs its atom density.
        if (lowneu.atolow(jmed) <= 0) {
          rt::write(lunout, "(/,A,A,A,I5,A)", " **** Voran stopped in Lowset: undefined atomic ",
                    "density for the low en. xsec mat. corresponding to ",
                    "the Voran comp. mat. n. ", med, " ****");
          // The card and the field that cure it (the stop report repeats the listing's last
          // lines on the standard output).
          rt::write(lunout,
                    "(/,1X,'*** LOW-MAT card of ',A,': the compound is tied to the library ',"
                    "'medium ',A,' as one mixture, which needs its atom density (atoms per ',"
                    "'barn cm) in WHAT(6); WHAT(5) > 0 takes the data of its constituents ',"
                    "'instead ***')",
                    chqvzm.matnam(med).trimmed(), chlwnt.titlow(jmed).trimmed());
          stop_run("UNDEFINED ATOMIC DENSITY FOR A LOW ENERGY NEUTRON COMPOUND");
        }
        return;
      }
      lowneu.neumed(med) = 0;
      const int i0 = qvzmat.icomp(med);
      for (int i = i0; i <= i0 + qvzcmp.icompl(med) - 1; ++i) {
        const int mm = qvzcmp.matnum(i);
        if (lusdum[static_cast<std::size_t>(mm)]) continue;
        lusdum[static_cast<std::size_t>(mm)] = true;
        if (lowneu.neumed(mm) <= 0) {
          create_medium(mm);
          lowneu.lcompn(mm) = false;
        }
      }
    } else {
      lowneu.lcompn(med) = false;
      if (lowneu.neumed(med) <= 0) create_medium(med);
      if (lowneu.atolow(lowneu.neumed(med)) <= 0)
        lowneu.atolow(lowneu.neumed(med)) = qvzmat.aocmbm(med);
    }
  } else if (!lowneu.lcompn(med) && lowneu.neumed(med) > 0) {
    if (lowneu.atolow(lowneu.neumed(med)) <= 0)
      lowneu.atolow(lowneu.neumed(med)) = qvzmat.aocmbm(med);
  }
}

// Fraction of the Maxwellian density n(x) ~ x^2 exp(-x^2) between reduced speeds a and b.
double density_fraction(double a, double b) {
  return erffun(b) - erffun(a) + (a * std::exp(-a * a) - b * std::exp(-b * b)) / kHalfSqrtPi;
}
// Fraction (unnormalised) of the Maxwellian flux x^3 exp(-x^2) between a and b.
double flux_fraction(double a, double b) {
  return (1 + a * a) * std::exp(-a * a) - (1 + b * b) * std::exp(-b * b);
}

// Reduced speeds of the bottom and top of group ig for the most probable speed v0 (over c); the
// lowest group reaches down to zero speed when its bottom lies below 0.01 k max(T, 100 K).
void reduced_edges(int ig, double v0, double temperature, double& xa, double& xb) {
  const double ebot = blnkcm.dget(lowneu.idxsec + ig + 1);
  const double etop = blnkcm.dget(lowneu.idxsec + ig);
  xa = std::sqrt(2 * ebot / kNeutronMass) / v0;
  xb = std::sqrt(2 * etop / kNeutronMass) / v0;
  if (ig == lowneu.nmgp && ebot < kFloorPerKelvin * std::max(temperature, kFloorMinTemperature))
    xa = 0;
}

// Mean speed (cm/s) over the group of the Maxwellian with most probable speed v0, given the
// group's density fraction.
double mean_speed(double xa, double xb, double framax, double v0) {
  return flux_fraction(xa, xb) / kHalfSqrtPi / framax * v0 * kLightSpeed;
}

// Step 7: the first group not transported, and the neutron cut-off on a group boundary.
void cutoff_group() {
  const int nmgp = lowneu.nmgp;
  const double top = blnkcm.dget(lowneu.idxsec + 1);
  lowneu.ngctff = nmgp + 1;
  if (std::fabs(thrscm.ennmax - top) > 1e-9) flabrt("LOWSET", "IMPROPER N GROUP TREATMENT LIMIT");
  if (thrscm.ethrij(kNeutron) > top) {
    lowneu.ngctff = 1;
    return;
  }
  for (int ig = 1; ig <= nmgp; ++ig)
    if (thrscm.ethrij(kNeutron) > 0.999999999999999 * blnkcm.dget(lowneu.idxsec + ig)) {
      lowneu.ngctff = ig;
      break;
    }
  const double t = blnkcm.dget(lowneu.idxsec + lowneu.ngctff);
  thrscm.ethrij(kNeutron) = t;
  thrscm.pthrij(kNeutron) = std::sqrt(t * (t + 1.87913126));
}

// Whether material im (or, for a compound taken through its constituents, one of them) has a
// medium of the library: materials whose media the library lacks are left without one.
bool has_group_data(int im) {
  if (!(qvzmat.icomp(im) > 0 && lowneu.lcompn(im))) return lowneu.neumed(im) > 0;
  const int i0 = qvzmat.icomp(im);
  for (int i = i0; i <= i0 + qvzcmp.icompl(im) - 1; ++i)
    if (lowneu.neumed(qvzcmp.matnum(i)) > 0) return true;
  return false;
}

// Step 14.3: the temperature of used material im, K.
double material_temperature(int im) {
  if (lowneu.tmnmln(im) > 0) return lowneu.tmnmln(im) * lowneu.tmrtln(im);
  if (qvzmat.icomp(im) > 0 && lowneu.lcompn(im)) {
    double sw = 0, swt = 0;
    const int i0 = qvzmat.icomp(im);
    for (int i = i0; i <= i0 + qvzcmp.icompl(im) - 1; ++i) {
      const int mm = qvzcmp.matnum(i);
      if (lowneu.neumed(mm) <= 0 && lowneu.tmnmln(mm) < 0) continue; // no data in the library
      const double temvlj =
          lowneu.tmnmln(mm) >= 0 ? lowneu.tmnmln(mm) : lowneu.id3med(lowneu.neumed(mm));
      sw += qvzcmp.aocmbc(i);
      swt += qvzcmp.aocmbc(i) * temvlj;
      const double mean = sw > 0 ? swt / sw : temvlj;
      if (std::fabs(mean - temvlj) > 0.01 * temvlj)
        rt::write(lunout,
                  "(/,' **** Lowset Inconsistent T for constituents of ','VORAN medium # ',I4,2X,"
                  "A8,' ***')",
                  im, chqvzm.matnam(im));
    }
    lowneu.tmnmln(im) = sw > 0 ? swt / sw : 0;
    return lowneu.tmnmln(im) * lowneu.tmrtln(im);
  }
  if (lowneu.tmnmln(im) < 0) lowneu.tmnmln(im) = lowneu.id3med(lowneu.neumed(im));
  return lowneu.tmnmln(im) * lowneu.tmrtln(im);
}

// Step 14.6: factors on the absorption probability and on the total cross section of the
// rescaled groups of material im, whose temperature differs from that of its data.
void rescale_groups(int im, double temvel, double v0temp) {
  const int nmgp = lowneu.nmgp;
  const double negligible = 0.005 / (nmgp - lowneu.igrthn + 1);
  const double v0scal = v0temp, v0nomi = v0temp / std::sqrt(lowneu.tmrtln(im));
  const int jmed = lowneu.neumed(im);
  rt::write(lunout,
            "(/,' Temperature rescaling requested and applied to ','VORAN material # ',I4,' (',A8,"
            "') :',/,3X,'Actual temperature ',F6.1,' K, original temperature',F6.1,' K',/,3X,"
            "'Rescaling applied from group ',I4)",
            im, chqvzm.matnam(im), temvel, lowneu.tmnmln(im), lowneu.igtmrt(im));
  for (int ig = lowneu.igtmrt(im); ig <= nmgp; ++ig) {
    const int kg = ig - lowneu.igtmrt(im) + 1;
    double xa = 0, xb = 0;
    reduced_edges(ig, v0scal, lowneu.tmnmln(im), xa, xb);
    const double xa0 = xa * v0scal / v0nomi, xb0 = xb * v0scal / v0nomi;
    const double frasca = flux_fraction(xa, xb), fraori = flux_fraction(xa0, xb0);
    double& ab = lowneu.ablnth(kg, im);
    double& st = lowneu.stlnth(kg, im);
    ab = st = 1;
    const double fa = density_fraction(xa, xb), fa0 = density_fraction(xa0, xb0);
    // Groups without a share of the flux at either temperature keep both factors at 1.
    if (!(negligible > fraori) && frasca > 0 && fa > 0 && fa0 > 0) {
      const double sgabe0 = (1 / v0nomi) / ((fraori / kHalfSqrtPi) / fa0);
      const double sgabef = (1 / v0scal) / ((frasca / kHalfSqrtPi) / fa);
      ab = sgabef / sgabe0;
      const double ekthrm = blnkcm.dget(lowneu.isenav + ig);
      double sgtot0 = 0, pnabs0 = 0;
      bool lcnmat = false;
      xtlwnt(ig, ekthrm, false, jmed, sgtot0, pnabs0, lcnmat);
      const double prod = pnabs0 * sgtot0;
      const double sgnabs = std::min(sgtot0, std::isnan(prod) ? 0.0 : std::max(0.0, prod));
      const double sgtotn = (sgtot0 - sgnabs) * ab + sgnabs;
      st = sgtot0 > 0 ? sgtotn / sgtot0 : 1;
      ab /= st;
      const double pnabs = 1 - ab + ab * pnabs0;
      if (std::fabs(sgtotn * pnabs - sgnabs) > 1e-6 * sgtotn || pnabs > 1 || pnabs < 0)
        rt::write_l(lunout, " *** Rescaled Pnabs error: ", pnabs0, pnabs, sgtotn * pnabs, sgnabs);
    }
    if (lowneu.kprlow > 0)
      rt::write(lunout,
                "(3X,'Group # ',I4,', abs/fiss/gamgen prob. rescaling factor ',1P,E8.2,"
                "', Sigma_tot rescaling factor ',1P,E8.2)",
                ig, ab, st);
  }
}

} // namespace

void lowset() {
  if (!thrscm.llownt) return;
  const int nmat = qvzmat.nmat;

  // 1. Options and the fission-product yields.
  if (lowneu.lnfcrt) global.lgbana = false;
  if (usrsnc.lursnc) xnloan();

  // 2-3. Materials of the regions (prompt and decay-product columns) to low-energy media.
  lusdum.fill(false);
  for (int ir = 1; ir <= qvzmat.nregs; ++ir)
    for (int col = 1; col <= 2; ++col) link_material(qvzmat.medqvz(ir, col));

  // 4. Low-energy data asked for materials that no region uses.
  for (int im = 3; im <= dimpar::mxxmdf; ++im) {
    if (lusdum[static_cast<std::size_t>(im)] || lowneu.neumed(im) <= 0) continue;
    const int jmed = lowneu.neumed(im);
    lowneu.neumed(im) = 0;
    int shared = 0;
    for (int jm = 3; jm <= dimpar::mxxmdf; ++jm) {
      if (lowneu.neumed(jm) != jmed) continue;
      if (lusdum[static_cast<std::size_t>(jm)])
        shared = jm;
      else
        lowneu.neumed(jm) = 0;
    }
    if (shared == 0)
      rt::write_l(lunout, " *** Low energy xsec requested for", " an unused medium ",
                  chqvzm.matnam(im), " ***");
  }

  // 5. Black hole and vacuum.
  if (lowneu.iclmed + 2 > dimpar::mxxmdf) {
    rt::write(lunout,
              "(/,' **** Voran stopped in Lowset: no room for a low energy neutron medium',"
              "' for VORAN material # ',I4,2X,A8,' (at most ',I4,' media) ****')",
              1, chqvzm.matnam(1), dimpar::mxxmdf);
    stop_run("TOO MANY LOW ENERGY NEUTRON MEDIA");
  }
  for (int m = 1; m <= 2; ++m) {
    lowneu.neumed(m) = lowneu.iclmed + m;
    chlwnt.titlow(lowneu.iclmed + m) = chqvzm.matnam(m).view();
  }

  // 6. The library.
  xsread(iounit::lunxsc);

  // Resonance self-shielding: the shielded copies of the used materials' media.
  self_shield(neutron_library_path(), std::span<const bool>(lusdum.data(), lusdum.size()));
  // The forward shapes of the transfers, for the media read and their shielded copies.
  load_forward_shapes(neutron_library_path());

  // 7-8. The cut-off group.
  cutoff_group();
  rt::write(lunout,
            "('1',/,'  *** Voran low energy group transport threshold:',I5,/,"
            "'      corresponding to an energy threshold of:',1P,G12.5,' GeV')",
            lowneu.ngctff, thrscm.ethrij(kNeutron));

  // 9-11. Material correspondence, and the partial probabilities renormalised.
  rt::write(lunout, "('1',/,3A,/,/,2X,2A,/,2X,A,/)",
            "  *** Voran to low en. xsec material correspondence:",
            " printed atomic densities are meaningless when used", " in a compound ***",
            " Voran medium     Name     Xsec medium  atomic density ",
            "         Id. 1        Id. 2        Id. 3",
            "   number                   number     ( at/(cm barn) )");
  const int nmgp = lowneu.nmgp;
  lowneu.igrthn = nmgp - std::min(lowneu.igrthn, kMaxThermal) + 1;
  const int npxsec = lowneu.npxsec;
  for (int im = 1; im <= nmat; ++im) {
    const int jmed = lowneu.neumed(im);
    if (jmed <= 0) continue;
    rt::write(lunout, "( 4X,I6,8X,A8,4X,I6,9X,1P,E10.4,0P,6X,I10,3X,I10,3X,I10,/ )", im,
              chqvzm.matnam(im), lowneu.imd2nr(jmed), lowneu.atolow(jmed), lowneu.id1med(jmed),
              lowneu.id2med(jmed), lowneu.id3med(jmed));
    // A natural element of the library that lacks isotopes: a marked line under its row.
    if (im > 2) {
      const std::string note = element_gap_note(jmed);
      if (!note.empty()) rt::write(lunout, "(12X,'^^^ ',A,/)", note);
      // Nuclides of the medium whose data are a model calculation: a marked line too.
      const std::string model = model_isotope_note(jmed);
      if (!model.empty()) rt::write(lunout, "(12X,'^^^ ',A,/)", model);
      // The material's nuclides shielded, with their background cross sections.
      const std::string shield = self_shield_note(im);
      if (!shield.empty()) rt::write(lunout, "(12X,'^^^ ',A,/)", shield);
    }
    if (npxsec <= 1 || im <= 2) continue;
    const long m = lowneu.imd2nr(jmed);
    for (int ig = 1; ig <= nmgp; ++ig) {
      const long base = lowneu.ipxbgn + ((m - 1) * nmgp + ig - 1) * npxsec;
      const double pronel = blnkcm.fget(base + 1);
      double sumxsp = 0;
      for (int k = 2; k <= npxsec; ++k) sumxsp += blnkcm.fget(base + k);
      if (sumxsp > pronel)
        for (int k = 2; k <= npxsec; ++k)
          blnkcm.fset(base + k, static_cast<float>(blnkcm.fget(base + k) * (pronel / sumxsp)));
    }
  }

  // Compounds handled through their constituents have no row of their own: their shielding
  // is said under a row that names them.
  for (int im = 3; im <= nmat; ++im) {
    const std::string shield = self_shield_note(im);
    if (shield.empty() || lowneu.neumed(im) > 0) continue;
    rt::write(lunout, "( 4X,I6,8X,A8,4X,A,/ )", im, chqvzm.matnam(im),
              "compound of the media of its constituents");
    rt::write(lunout, "(12X,'^^^ ',A,/)", shield);
  }

  // 12-13. Thermal groups at the reference temperature.
  const bool g260 = nmgp == 260;
  const double trfrnc = g260 ? 296 : 293;
  double v0temp = g260 ? 7.368601001449999e-06 : 7.331165021751452e-06;
  if (lowneu.kprlow > 0)
    rt::write(lunout, "( /,/,' Neutron thermal groups: energies and velocities',/)");
  const int igrthn = lowneu.igrthn;
  const double negligible = 0.005 / (nmgp - igrthn + 1);
  for (int ig = igrthn; ig <= nmgp; ++ig) {
    const int jg = ig - igrthn + 1;
    double xa = 0, xb = 0;
    reduced_edges(ig, v0temp, trfrnc, xa, xb);
    const double framax = density_fraction(xa, xb);
    if (negligible > framax) {
      lowneu.vllnth(jg, 0) = blnkcm.dget(lowneu.isveln + ig);
      lowneu.enlnth(jg) = blnkcm.dget(lowneu.isenav + ig);
    } else {
      lowneu.vllnth(jg, 0) = mean_speed(xa, xb, framax, v0temp);
      lowneu.enlnth(jg) =
          kBoltzmann * trfrnc *
          ((xa * (xa * xa + 1.5) * std::exp(-xa * xa) - xb * (xb * xb + 1.5) * std::exp(-xb * xb)) /
               kHalfSqrtPi +
           1.5 * (erffun(xb) - erffun(xa))) /
          framax;
    }
    if (lowneu.kprlow > 0)
      rt::write(lunout,
                "(3X,I3,'K: Group # ',I4,', energy ',1P,E8.2,' meV, velocity ',1P,E8.2,' cm/s')",
                rt::nint(trfrnc), ig, 1e12 * lowneu.enlnth(jg), lowneu.vllnth(jg, 0));
  }

  // 14. Every used material at its own temperature.
  for (int im = 3; im <= nmat; ++im) {
    lowneu.igtmrt(im) = std::max(nmgp - lowneu.igtmrt(im) + 1, igrthn);
    if (!lusdum[static_cast<std::size_t>(im)] || !has_group_data(im)) continue;
    const double temvel = material_temperature(im);
    if (!(temvel > 0)) {
      rt::write(lunout,
                "(/,' **** Voran stopped in Lowset: temperature ',F8.1,' K of VORAN material # ',"
                "I4,2X,A8,' has no thermal speed ****')",
                temvel, im, chqvzm.matnam(im));
      stop_run("NON-POSITIVE TEMPERATURE OF A LOW ENERGY NEUTRON MATERIAL");
    }
    v0temp = std::sqrt(kTwoBoltzmann * temvel / kNeutronMass);
    if (lowneu.kprlow > 0)
      rt::write(lunout,
                "(/,' VORAN material # ',I4,' (',A8,') : thermal neutron',' velocities computed "
                "for T = ',F6.1,' K')",
                im, chqvzm.matnam(im), temvel);
    for (int ig = igrthn; ig <= nmgp; ++ig) {
      const int jg = ig - igrthn + 1;
      double xa = 0, xb = 0;
      reduced_edges(ig, v0temp, lowneu.tmnmln(im), xa, xb);
      const double framax = density_fraction(xa, xb);
      lowneu.vllnth(jg, im) = negligible > framax ? blnkcm.dget(lowneu.isveln + ig)
                                                  : mean_speed(xa, xb, framax, v0temp);
      if (lowneu.kprlow > 0)
        rt::write(lunout, "( 3X,'Group # ',I4,', velocity ',1P,E8.2,' cm/s' )", ig,
                  lowneu.vllnth(jg, im));
    }
    const bool by_constituents = qvzmat.icomp(im) > 0 && lowneu.lcompn(im);
    if (!by_constituents && lowneu.igtmrt(im) <= nmgp && std::fabs(lowneu.tmrtln(im) - 1) >= 2e-15)
      rescale_groups(im, temvel, v0temp);
  }

  // 15. The group cross sections.
  xsprnt();

  // 16. Identifiers in their working form.
  for (int im = 3; im <= nmat; ++im) {
    const int jmed = lowneu.neumed(im);
    if (jmed > 0 && lowneu.id2med(jmed) > 0) lowneu.id2med(jmed) %= 1000;
  }
}

void nthset() {
  double& e = thrscm.ethrij(kNeutron);
  if (e <= thrscm.ennmax) e = thrscm.ennmax;
  const double p = std::sqrt(e * (e + 2 * paprop.am(kNeutron)));
  thrscm.pthrij(kNeutron) = thrscm.pthneu = p;
}

} // namespace voran
