// Neutrino-nucleon interaction records: the kinematics of the current channel (nikncm), the
// constants of the Delta(1232) resonance sampler (nurscm), the channel switches and channel
// cross sections (nuinfo) and the settings and working values of the deep-inelastic generator
// and of the structure functions (nuncom). GeV, GeV/c, GeV^2; channel cross sections in
// 1e-38 cm^2. Index conventions: target 1 proton, 2 neutron; neutrino 1, antineutrino 2;
// current index 1 neutral, 2 charged.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Nikncm {
  double axlmss = 1.03;          // axial mass M_A of the nucleon axial form factor
  double vctmss = 0.84;          // vector mass M_V of the dipole vector form factor
  double ampnik = 0;             // projectile (neutrino) mass, must be 0
  double amtnik = 0;             // target nucleon mass M
  double amlnik = 0;             // outgoing lepton mass
  double ambnik = 0;             // outgoing hadronic system: its minimum, or the sampled W
  double eneink = 0;             // neutrino energy in the target rest frame
  double umnikn = 0;             // sqrt(s); 0 when the channel is forbidden
  double umnksq = 0;             // s
  double pcmink = 0;             // momentum of neutrino and nucleon in the centre-of-mass frame
  double pcmonk = 0;             // momentum of the outgoing lepton in the centre-of-mass frame
  double ecmlnk = 0;             // energy of the outgoing lepton in the centre-of-mass frame
  double q2mnnk = 0, q2mxnk = 0; // Q^2 limits of the channel
  double q2nikn = 0;             // sampled Q^2
  double w2mnnk = 0, w2mxnk = 0; // W^2 limits of the channel
  double w2nikn = 0;             // sampled W^2
  double omcsnk = 0;             // 1 - cos(theta*) of the lepton in the centre-of-mass frame
  double xmtikn = 0;             // magnetic moment of the target nucleon (nuclear magnetons)
  double trpmnk = 0;             // primordial transverse momentum of the struck parton
  double wrsdsl = 0;             // W where the resonance region hands over to DIS
  double swrsds = 0;             // upper W of the linear transition region
  int iwrsds = 0;                // transition mode: 0 none, 1 sharp cut, 2 linear
  int kpnikn = 0, ktnikn = 0, klnikn = 0, kbnikn = 0; // hadron-table codes
  int icnikn = 0;                                     // current: 1 charged, 0 neutral
  int idnikn = 0;                                     // channel: 1 QE, 2 resonance, 3 DIS, 4 charm
  int isnikn = 0;                                     // -1 neutrino, +1 antineutrino
  int itnikn = 0;                                     // +1 proton, -1 neutron target
  int ipnikn = 0;                                     // particle code of the projectile
  int npfink = 0, npfonk = 0; // flavour of the struck and of the outgoing parton
  bool lvcknk = false;        // the struck quark is a valence quark
  bool lnunok = false;        // the built-in deep-inelastic generator is present
  bool lnuxok = false;        // an external deep-inelastic generator is present
  bool lnurok = false;        // the resonance generator is present
};
inline Nikncm nikncm;

struct Nurscm {
  // (ip, k, icc+1): reference dsigma/dW dQ^2 at E = 1e5 GeV, W = watmax, Q^2 = 0.105 GeV^2
  rt::FArray<double, rt::Dim{1, 2}, rt::Dim{1, 2}, rt::Dim{1, 2}> smxnrs;
  rt::FArray<double, rt::Dim{1, 2}, rt::Dim{1, 2}> qcnurs; // (k, icc+1): end of the flat Q^2 part
  rt::FArray<double, rt::Dim{1, 2}, rt::Dim{1, 2}> benurs; // (k, icc+1): falling-part constant
  rt::FArray<double, rt::Dim{1, 2}> watmax;                // W envelope centre per current
  double fsmnrs = 0;                                       // safety factor of the envelope height
  double frsenh = 0; // overall factor of the resonance cross section
  Nurscm() {
    watmax(1) = 1.2152;
    watmax(2) = 1.2172;
  }
};
inline Nurscm nurscm;

struct Nuinfo {
  using PerTarget = rt::FArray<double, rt::Dim{1, 2}>;
  double sfrnui = 0, fcnusc = 0;         // not used
  double sfnunc = 1.1;                   // scale of all neutrino-nucleon cross sections
  double efnunc = 0.1, pfnunc = 0.44475; // energy raise of the upper-bound cross sections
  double stnusc = 0;                     // mean cross section per atom of the material
  PerTarget sgrtcc, sgrtnc;              // total CC and NC on proton (1) and neutron (2)
  PerTarget sgqecc, sgqenc, sgrscc, sgrsnc, sgdscc, sgdsnc, sgchcc, sgchnc; // per channel
  bool lqelcc = false, lqelnc = false, lrescc = false, lresnc = false;      // channel switches
  bool ldiscc = false, ldisnc = false, lchacc = false, lchanc = false;
  bool lfrnui = false; // not used
  bool lnuxqe = false; // quasi-elastic events from the external generator
  bool lnudok = false; // not used
};
inline Nuinfo nuinfo;

struct Nuncom {
  using Parton = rt::FArray<double, rt::Dim{1, 26}>;
  Parton pdfval;                             // x f(x, Q^2) of the proton by parton
  double a1nund = 0, a2nund = 0, a3nund = 0; // coefficients of F1, F2, F3 in d2sigma/dx dy
  double d2sdxq = 0, d2sdxy = 0;             // d2sigma/dx dQ^2 and d2sigma/dx dy
  double enetpf = 0, enetp1 = 0;             // heavier-flavour thresholds of the flavour check
  double enetp2 = 0;                         // not used
  double f1nund = 0, f2nund = 0, f3nund = 0, f4nund = 0, f5nund = 0; // structure functions
  double f2lg98 = 0, f2cg98 = 0, f2bg98 = 0, f2sg98 = 0;             // F2 of the GRV98 grids
  double gxfqro = 0;                                                 // not used
  double gxfact = 0; // x-envelope value from a table
  double penmax = 0, penmin = 0, pq2max = 0, pq2min = 0, pxbmax = 0, pxbmin = 0; // validity
  double prfmax = 0, prfmin = 0, prxmax = 0, prxmin = 0;                         // not used
  double q02isc = 0;             // input scale Q0^2 of the parton set
  double q2fixd = 0;             // fixed Q^2 of a test mode
  double q2fuma = 0, q2fumi = 0; // x-integrated cross section at the Q^2 limits
  double q2weig = 0;             // not used
  double qselmi = 0, qselma = 0; // -1 after nunini; not read
  double scamu2 = 0, sclam2 = 0; // input scale mu^2 and Lambda^2 of the parton set
  double sq2min = 0, sq2max = 0; // not used
  double uvdnun = 0, dvdnun = 0, delnun = 0, udbnun = 0, sbdnun = 0, glunun = 0, ubdnun = 0,
         dbdnun = 0;                         // parton densities of the last evaluation
  double uvdchk = 0, dvdchk = 0;             // valence densities / x in the integration modes
  double w2mnhq = 0;                         // lower W^2 limit with the heavy-quark threshold
  double xbfixd = 0;                         // fixed Bjorken x
  double xbjmax = 0, xbjmin = 0, xbjpur = 0; // x limits; x before rescaling
  double xbjwei = 0;                         // not used
  double xmsrch = 0;                         // x of the envelope search of a plotting mode
  double xsemla = 0, xsemli = 0;             // -1 after nunini; not read
  double yinela = 0, yinmax = 0, yinmin = 0, yparaa = 0, yparab = 0; // inelasticity
  double costhc = 0, elllab = 0, costhl = 0, plmonk = 0;             // lepton of the last event
  double cxplnk = 0, cyplnk = 0, czplnk = 0;                         // not used
  bool lgprim = false; // envelope functions give primitives
  bool lintpc = false, lintpd = false, lintpe = false, lintpf = false; // integration modes
  bool lmozer = false; // a negative charm density was replaced by 0
  bool lenmal = false, lenmil = false, lq2mal = false, lq2mil = false; // out-of-range flags
  bool lxbmal = false, lxbmil = false, lyimal = false, lyimil = false;
  rt::FArray<int, rt::Dim{1, 26}> mfiprt; // per-parton multipliers of pdfval(1..22)
  int icncid = 0, if1cor = 0, ificlc = 0, imatti = 0, inlogl = 0, inucid = 0, intrdx = 0,
      intrdq = 0, ipdfid = 0, iq2exp = 0, iq2sam = 0, irdcid = 0, isimid = 0, isetun = 0,
      ixsamp = 0, ixacnt = 0, ixcorr = 0, jbbspd = 0, jxsamp = 0, jxycnt = 0, jxqcnt = 0,
      jxwcnt = 0;
  int nenmal = 0, nenmil = 0, nq2mal = 0, nq2mil = 0, nxbmal = 0, nxbmil = 0; // run counters
  int nyimal = 0, nyimil = 0;                                                 // not used
  int nunsil = 0; // 1 or 11: the first DIS event runs the envelope scan and stops
  int nevtmx = 0; // event number of the deep-inelastic summary
  int ibreak = 0; // energy below the charm threshold in the flavour check
};
inline Nuncom nuncom;

} // namespace voran

namespace voran {

// The GRV98 density grid has been read (0 until then, 1 for the rest of the run).
struct Intinip {
  int iiinip = 0;
};
inline Intinip intinip;

} // namespace voran
