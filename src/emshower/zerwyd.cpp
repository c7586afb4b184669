// Start-up defaults of the electromagnetic-shower records.
#include "emshower/zerwyd.hpp"

#include <array>
#include <cmath>

#include "records/atffac.hpp"
#include "records/atffac_data.hpp"
#include "records/dimpar.hpp"
#include "records/eleinp.hpp"
#include "records/fluoxr.hpp"
#include "records/isotop.hpp"
#include "records/wydbcm.hpp"
#include "records/wydmat.hpp"
#include "records/wydrgn.hpp"
#include "records/wydstk.hpp"
#include "records/wydswt.hpp"
#include "records/wydthr.hpp"

namespace voran {

namespace {

// Per-element constants of the bremsstrahlung, pair production and multiple scattering.
void element_constants() {
  constexpr double alpfsc = 0.00729735307917286;
  constexpr double sqrte = 1.6487212707001282;
  // Light elements, where the Thomas-Fermi screening fails: radiation logarithms L_rad, L'_rad
  // and the screening constants of the elastic and pair cross sections (Tsai).
  constexpr std::array<double, 4> alrad{5.31, 4.79, 4.74, 4.71};
  constexpr std::array<double, 4> alradp{6.144, 5.621, 5.805, 5.924};
  constexpr std::array<double, 4> ca{122.8, 90.8, 100.0, 106.0};
  constexpr std::array<double, 4> cp{282.4, 265.8, 418.6, 571.4};
  const double m = wydswt.amewyd;
  for (int iz = 1; iz <= 100; ++iz) {
    const double z = iz == 1 ? 1.0 : std::cbrt(static_cast<double>(iz));
    const double a = alpfsc * iz;
    const double a2 = a * a;
    atffac.gmoliz(iz) = z / 121.0;
    atffac.algmlz(iz) = std::log(z / 121.0);
    // Coulomb correction of Davies, Bethe and Maximon.
    atffac.fclmbz(iz) =
        a2 * (1.0 / (1.0 + a2) + 0.20206 - 0.0369 * a2 + 0.0083 * a2 * a2 - 0.002 * a2 * a2 * a2);
    // The incoherent scattering function is evaluated in q^2: A and C squared, B and D halved.
    // Taken from the static table, so that the defaults may be set more than once.
    const auto i = static_cast<std::size_t>(iz - 1);
    atffac.asqzft(iz) = atffac_data::asqzft[i];
    atffac.bsqzft(iz) = atffac_data::bsqzft[i];
    atffac.csqzft(iz) = atffac_data::csqzft[i];
    atffac.dsqzft(iz) = atffac_data::dsqzft[i];
    atffac.esqzft(iz) = atffac_data::esqzft[i];
    if (atffac.asqzft(iz) > 5e-16) {
      atffac.asqzft(iz) *= atffac.asqzft(iz);
      atffac.csqzft(iz) *= atffac.csqzft(iz);
      atffac.bsqzft(iz) *= 0.5;
      atffac.dsqzft(iz) *= 0.5;
    }
    if (iz > 4) {
      atffac.alradz(iz) = std::log(184.15 / z);
      atffac.xsielz(iz) = std::log(1194.0 / (z * z)) / (atffac.alradz(iz) - atffac.fclmbz(iz));
      atffac.aagelz(iz) = 111.7 / (m * z);
      atffac.apginz(iz) = 724.2 / (m * z * z);
    } else {
      atffac.alradz(iz) = alrad[iz - 1];
      atffac.xsielz(iz) = alradp[iz - 1] / (alrad[iz - 1] - atffac.fclmbz(iz));
      atffac.aagelz(iz) = ca[iz - 1] / (m * z);
      atffac.apginz(iz) = cp[iz - 1] / (m * z * z);
    }
    atffac.ph10o4(iz) = std::log(m * atffac.aagelz(iz) * z * sqrte);
    atffac.ps10o4(iz) = std::log(m * atffac.apginz(iz) * z * z * sqrte);
    atffac.aagelz(iz) *= atffac.aagelz(iz);
    atffac.apginz(iz) *= atffac.apginz(iz);
    isotop.lzmetl(iz) = false;
    isotop.izmetl(iz) = 0;
  }
}

} // namespace

void zerwyd() {
  // Shower stack.
  for (int i = 1; i <= dimpar::mestck; ++i) {
    wydstk.llowyd(i) = 0;
    wydstk.louwyd(i) = 0;
    wydstk.nhpwyd(i) = 0;
    wydstk.irlatt(i) = 0;
    wydstk.cmpwyd(i) = 0;
    wydstk.rdlyem(i) = 0;
    wydstk.dchwyd(i) = 0;
    wydstk.upol(i) = -2; // unpolarised
    wydstk.lrdwyd(i) = false;
    wydstk.lchwyd(i) = false;
    for (int k = 1; k <= 11; ++k) {
      wydstk.espark(k, i) = 0;
      wydstk.iespak(k, i) = 0;
    }
  }
  wydstk.npwyd = 0;

  // Regions.
  for (int ir = 1; ir <= dimpar::mxxrgn; ++ir) {
    wydrgn.elethr(ir) = 0;
    wydrgn.phothr(ir) = 0;
    wydrgn.medwyd(ir, 1) = 0;
    wydrgn.medwyd(ir, 2) = 0;
    wydrgn.iraylr(ir) = 0;
    wydbcm.lpbwyd(ir) = 0;
    wydbcm.pthlpb(ir) = 1e30 * wydswt.wyd2gv;
    wydbcm.ethlpb(ir) = 1e30 * wydswt.wyd2gv;
  }

  element_constants();

  // Media and materials.
  for (int i = 1; i <= dimpar::mxxmdf; ++i) {
    if (i <= dimpar::mxxmde) {
      wydmat.malwyd(i) = 0;
      wydmat.lwydla(i) = false;
      wydmat.lpemdt(i) = false;
      wydmat.lxfluo(i) = false;
      wydmat.iraylm(i) = 0;
      wydmat.istpe(i) = 0;
      wydmat.ltmin(i) = true;
      wydmat.estepe(i) = 0;
      mults.lsrcre(i) = false;
      mults.lnscre(i) = false;
      wydbrm.lnwbrm(i) = false;
      for (auto* p :
           {&eleinp.ieddxt, &eleinp.ipddxt, &eleinp.iednxt, &eleinp.ipdnxt, &eleinp.iedpxt,
            &eleinp.ipdpxt, &eleinp.iedrxt, &eleinp.ipdrxt, &eleinp.itxset, &eleinp.itxspt,
            &eleinp.iesigt, &eleinp.ipsigt, &eleinp.iebrst, &eleinp.ipbrst, &eleinp.ieinst,
            &eleinp.ipinst, &eleinp.ieimpt, &eleinp.ipimpt, &eleinp.ielast, &eleinp.iplast,
            &eleinp.ipannt, &phoinp.igsigt, &phoinp.igcmpt, &phoinp.igprnt, &phoinp.igpret,
            &phoinp.igphet, &phoinp.igrayt, &phoinp.igprmt}) {
        (*p)(i) = 0;
      }
    }
    for (int k = 1; k <= 2; ++k) {
      wydbcm.rlbwyd(i, k) = 0;
      wydbcm.ilbwyd(i, k) = 0;
      wydbcm.nlbwyd(i, k) = 1;
    }
    wydthr.upcmpt(i) = 0;
    wydthr.upphel(i) = 0;
    wydthr.uppair(i) = 0;
    wydthr.uprlgh(i) = 0;
    wydthr.upphnc(i) = 0;
    wydthr.uebrms(i) = 0;
    wydthr.uebhml(i) = 0;
    wydthr.ueannh(i) = 0;
    wydthr.uephnc(i) = 0;
  }
  wydmat.malwyd(0) = 0;

  // Scalars.
  wydrgn.noscat = 0;
  wydrgn.nollda = 0;
  wydrgn.emreje = 0;
  wydrgn.emsamp = 0;
  wydrgn.emsngl = 0;
  wydmat.nmdwyd = 1;
  wydmat.lfxtmx = false;
  for (int k = -1; k <= 1; ++k) mults.lmlrge(k) = false;
  wydtrn.intrck = 0;
  wydtrn.dedxem = 0;
  wydaux.srhemi = 1;
  wydaux.srhemo = 1;
  fluoxr.lnwpex = true;
}

} // namespace voran
