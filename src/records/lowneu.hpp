// State of the low-energy neutron treatment (lowneu): the group structure of the library, the
// low-energy media and their library identifiers, per-material temperatures and thermal
// factors, the storage-pool positions of the library tables and the low-energy biasing
// settings; and the library medium names (chlwnt). A material index im (1..710) is a material
// of the run; a medium index jmed (1..710) is an entry of the list of library materials.
#pragma once
#include "records/dimpar.hpp"
#include "runtime/array.hpp"
#include "runtime/fstring.hpp"

namespace voran {

struct Lowneu {
  static constexpr rt::Dim mat{1, dimpar::mxxmdf};
  static constexpr rt::Dim thg{1, dimpar::mxgthn};
  static constexpr rt::Dim grp{1, dimpar::mxglwn};

  // Per low-energy medium.
  rt::FArray<double, mat> atolow{}; // atom density of the medium's library material
  rt::FArray<int, mat> id1med{}, id2med{}, id3med{}; // library identifiers; id3med: temperature
  rt::FArray<int, mat> imd2nr{};  // load position of the medium's material in the library
  rt::FArray<int, mat> icnmed{};  // point-wise link: 1000 * data set + kind; 0 group-wise only
  rt::FArray<int, mat> ipwsgc{};  // point-wise option of the medium
  rt::FArray<int, mat> klnrnc{};  // pool position of the residual-nuclei data; -1 none
  rt::FArray<bool, mat> lrecpr{}; // per load position: recoil protons from hydrogen produced
  rt::FArray<int, mat> ichcpt{};  // per load position: 1 when (n,p) on nitrogen-14 is produced
  rt::FArray<bool, mat> lmdnam{}; // named after its material (no LOW-MAT card): a library that
                                  // lacks the name gives it the medium of the composition
  // Per material.
  rt::FArray<int, mat> neumed{};  // low-energy medium of the material, 0 none
  rt::FArray<bool, mat> lcompn{}; // the data are those of the compound's constituents
  rt::FArray<bool, mat> ldilut{}; // infinitely dilute group data asked for (no self-shielding)
  rt::FArray<int, mat> jshmat{};  // the material's self-shielded medium, 0 none (neumed's)
  rt::FArray<int, rt::Dim{1, dimpar::icomax}> jshcmp{}; // per compound slot: its constituent's
                                                        // self-shielded medium, 0 none
  rt::FArray<double, mat> tmrtln{}; // actual over nominal temperature of the data
  rt::FArray<double, mat> tmnmln{}; // nominal temperature, K; negative: from the medium
  rt::FArray<int, mat> igtmrt{};    // rescaled groups (input), then the first rescaled group
  rt::FArray<double, thg, rt::Dim{0, dimpar::mxxmdf}> vllnth{}; // thermal-group speeds, cm/s
  rt::FArray<double, thg, mat> ablnth{}; // absorption factors of the rescaled groups
  rt::FArray<double, thg, mat> stlnth{}; // total cross-section factors of the rescaled groups
  // The whole structure.
  int nmgp = 0;                     // neutron groups
  int nmtg = 0;                     // neutron and gamma groups
  int igrthn = 31;                  // thermal groups (input), then the first thermal group
  int ngctff = 0;                   // first group that is not transported
  rt::FArray<double, thg> enlnth{}; // mean energies of the thermal groups, GeV
  int kprlow = 0;                   // print level of the set-up
  int iclmed = 0;                   // low-energy media created so far
  bool lpwxsc = false;              // point-wise cross sections requested
  bool lnfcrt = false;              // option flag of LOW-NEUT WHAT(6)/10
  bool lexkrp = false;              // the library carries partial kermas
  bool lexnnu = false;              // the library carries fission neutron data
  // Storage-pool positions and counts of the library tables.
  int idxsec = 0, isveln = 0, isenav = 0, ipxbgn = 0, npxsec = 0;
  int i0xsec = 0, ispnav = 0, ikrbgn = 0, ikpbgn = 0, npkerm = 0, nnuchi = 0;
  // Biasing of low-energy neutrons.
  int inabgn = 0, idwbgn = 0;
  int iwwlwb = 100000000, iwwlwt = 100000000; // group limits of the weight window
  int ngnaof = 0;                             // group offset of non-analogue absorption
  double fnadef = 0.85;                       // default non-analogue absorption factor
  double extwwl = 1;                          // multiplier of the group-wise window limits
  double wwamfl = 10; // widening of the group-wise window at its upper group
  rt::FArray<double, grp, rt::Dim{1, dimpar::mxlwwp}> wshpln{}; // group weight profiles
  rt::FArray<double, grp> shpimp{};                             // group importance profile
  rt::FArray<double, grp> extetl{}; // exponential-transform factors per group
  bool limprn = false, lbiasn = false, ldownn = false, llowww = false, llowet = false;
};
inline Lowneu lowneu;

struct Chlwnt {
  rt::FArray<rt::FixedString<10>, rt::Dim{1, dimpar::mxxmdf}> titlow; // library medium names
};
inline Chlwnt chlwnt;

} // namespace voran
