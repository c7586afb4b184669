#include "particles/particles.hpp"

#include "particles/particle_data.hpp"
#include "records/decayc.hpp"
#include "records/hamcin.hpp"
#include "records/paprop.hpp"
#include "records/part.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {

namespace pd = particle_data;

// Names of the generalised particles 201..260.
constexpr const char* kGeneralised[mxgnpr] = {
    "ALL-PART", "ALL-CHAR", "ALL-NEUT", "ALL-NEGA", "ALL-POSI", "NUCLEONS", "NUC&PI+-", "ENERGY",
    "PIONS+-",  "BEAMPART", "EM-ENRGY", "MUONS",    "E+&E-",    "AP&AN",    "KAONS",    "STRANGE",
    "KAONS+-",  "HAD-CHAR", "FISSIONS", "HE-FISS",  "LE-FISS",  "NEU-BALA", "HAD-NEUT", "KAONS0",
    "C-MESONS", "C-(A)BAR", "CHARMED",  "DOSE",     "UNB-ENER", "UNB-EMEN", "X-MOMENT", "Y-MOMENT",
    "Z-MOMENT", "ACTIVITY", "ACTOMASS", "SI1MEVNE", "HADGT20M", "NIEL-DEP", "DPA-SCO",  "DOSE-EQ",
    "DOSE-EM",  "NET-CHRG", "DOSEQLET", "RES-NIEL", "BLANK",    "BLANK",    "BLANK",    "BLANK",
    "HEHAD-EQ", "THNEU-EQ", "BLANK",    "BLANK",    "BLANK",    "BLANK",    "BLANK",    "BLANK",
    "BLANK",    "BLANK",    "BLANK",    "BLANK"};

// Generalised particles scored per region unless the SCORE card says otherwise.
constexpr int kDefaultScore[4] = {201, 210, 208, 211};

// Last index of the resonance model that coincides with the hadron table.
constexpr int kLastShared = 94;

} // namespace

Part::Part() {
  for (int j = pd::kHadronLo; j < pd::kHadronLo + pd::kHadronRows; ++j) {
    const pd::HadronRow& r = pd::hadron[j - pd::kHadronLo];
    am(j) = r.am;
    ga(j) = r.ga;
    tau(j) = r.tau;
    ich(j) = r.ich;
    ibar(j) = r.ibar;
    isosym(j) = r.isosym;
    ichcon(j) = r.ichcon;
    k1(j) = r.k1;
    k2(j) = r.k2;
    kptoip(j) = r.kptoip;
  }
  for (int j = -6; j <= kLastShared; ++j) {
    kptoia(j) = j;
    iatokp(j) = j;
  }
  for (int k = -6; k <= 64; ++k) {
    const pd::TransportRow& r = pd::transport[k + 6];
    iptokp(k) = r.iptokp;
    iptype(k) = r.iptype;
  }
}

Chpart::Chpart() {
  for (int j = pd::kHadronLo; j < pd::kHadronLo + pd::kHadronRows; ++j)
    aname(j) = pd::hadron[j - pd::kHadronLo].name;
}

Decayc::Decayc() {
  for (int c = pd::kChannelLo; c < pd::kChannelLo + pd::kChannelRows; ++c) {
    const pd::ChannelRow& r = pd::channel[c - pd::kChannelLo];
    wt(c) = r.wt;
    for (int w = 1; w <= 3; ++w) nzk(c, w) = r.nzk[w - 1];
  }
}

Dcycch::Dcycch() {
  for (int c = pd::kChannelLo; c < pd::kChannelLo + pd::kChannelRows; ++c)
    zkname(c) = pd::channel[c - pd::kChannelLo].name;
}

Hamcin::Hamcin() {
  for (int j = -6; j <= mxmcin; ++j) khmcin(j) = pd::khmcin[j + 6];
}

Paprop::Paprop() {
  for (int k = -6; k <= 64; ++k) {
    const pd::TransportRow& r = pd::transport[k + 6];
    lhadro(k) = r.lhadro;
    ijdisc(k) = r.ijdisc ? 1 : 0;
  }
  for (int i = 0; i < 4; ++i) iscore(i + 1) = kDefaultScore[i];
}

Chpprp::Chpprp() {
  for (int k = -6; k <= 64; ++k) prname(k) = pd::transport[k + 6].name;
  for (int n = 1; n <= mxgnpr; ++n) gnname(n) = kGeneralised[n - 1];
}

void reset_particle_tables() {
  part = Part();
  chpart = Chpart();
  decayc = Decayc();
  dcycch = Dcycch();
  hamcin = Hamcin();
  paprop = Paprop();
  chpprp = Chpprp();
}

int mcihad(int mcind) {
  for (int j = 1; j <= mxmcin; ++j)
    if (hamcin.khmcin(j) == mcind) return j;
  return mxmcin;
}

int mpdgha(int mcind) { return hamcin.khmcin(mcind); }

void spnprt(int kp, int& jjspin, int& iparit, int& ibaryo, int& ielchr) {
  if (kp < -6 || kp > dimpar::idmaxp) {
    jjspin = -1;
    iparit = 0;
    ibaryo = 0;
    ielchr = 0;
    return;
  }
  const int ip = part.kptoip(kp);
  if (ip != 0) {
    jjspin = paprop.jspinp(ip);
    iparit = paprop.iparty(ip);
    ibaryo = paprop.ibarch(ip);
    ielchr = paprop.ichrge(ip);
  } else {
    jjspin = -1;
    iparit = 0;
    ibaryo = part.ibar(kp);
    ielchr = part.ich(kp);
  }
}

void derive_particle_properties() {
  // Energy released when the particle disappears at rest: the mass for mesons, less one
  // proton mass per unit of baryon number (antibaryons annihilate and release two masses).
  const double amp = part.am(1);
  for (int j = -6; j <= dimpar::idmaxp; ++j) part.amdisc(j) = part.am(j) - part.ibar(j) * amp;
  for (int j = -6; j <= -1; ++j) part.amdisc(j) = 0.0;
  part.amdisc(3) = 0.0;                         // electron
  part.amdisc(8) = 0.0;                         // neutron
  part.amdisc(4) = 2.0 * part.am(4);            // positron annihilates with an electron
  part.amdisc(10) = part.am(10) + part.am(4);   // mu+ decays to a positron
  part.amdisc(11) = part.am(11) - part.am(3);   // mu- leaves its electron behind
  part.amdisc(131) = part.am(131) + part.am(4); // tau+
  part.amdisc(132) = part.am(132) - part.am(3); // tau-

  for (int ip = -6; ip <= 64; ++ip) {
    int kp = part.iptokp(ip);
    if (kp == 0 && ip == 30) kp = 1;
    if (kp != 0) {
      paprop.am(ip) = part.am(kp);
      paprop.amdisc(ip) = part.amdisc(kp);
      paprop.ichrge(ip) = part.ich(kp);
      paprop.ibarch(ip) = part.ibar(kp);
      paprop.tmnlf(ip) = part.tau(kp);
    } else {
      paprop.am(ip) = 0.0;
      paprop.amdisc(ip) = 0.0;
      paprop.ichrge(ip) = 0;
      paprop.ibarch(ip) = 0;
      paprop.tmnlf(ip) = 0.0;
    }
    paprop.iparid(ip) = part.iptype(ip);

    int spin2 = 0;
    int parity = 0;
    if (ip == -1 || ip == 7) { // optical photon, photon
      spin2 = 2;
      parity = -1;
    } else if (!paprop.lhadro(ip)) {
      spin2 = 1;
      parity = 0;
    } else if (paprop.ibarch(ip) == 0) {
      spin2 = 0;
      parity = -1;
    } else if (ip > 0) {
      spin2 = (ip == 38 || ip == 39 || ip == 40) ? 3 : 1; // the omega hyperons have spin 3/2
      parity = paprop.ibarch(ip);
    } else {
      // Light nuclei: deuteron 1+, triton and 3-He 1/2+, 4-He 0+ (spin in units of one half);
      // any other negative code keeps what it has.
      switch (ip) {
      case -3: spin2 = 2, parity = 1; break;
      case -4:
      case -5: spin2 = 1, parity = 1; break;
      case -6: spin2 = 0, parity = 1; break;
      default: spin2 = paprop.jspinp(ip), parity = paprop.iparty(ip); break;
      }
    }
    paprop.jspinp(ip) = spin2;
    paprop.iparty(ip) = parity;
    part.idcflg(ip) = 1;
  }
}

} // namespace voran

namespace voran {

void prtopp(int idpart) {
  const Part& p = part;
  if (idpart < Part::kHad.lo || idpart > Part::kHad.hi)
    rt::stop_error(" PRTOPP: ENTRY OUT OF RANGE");
  const int k = p.kptoip(idpart);
  if (k < -6 || k > 64) rt::stop_error(" PRTOPP: ENTRY WITHOUT A TRANSPORT CODE");
  Paprop& q = paprop;
  q.am(k) = p.am(idpart);
  q.amdisc(k) = p.amdisc(idpart);
  q.tmnlf(k) = p.tau(idpart);
  q.ichrge(k) = p.ich(idpart);
  q.ibarch(k) = p.ibar(idpart);
  q.iparid(k) = p.iptype(k);
}

} // namespace voran
