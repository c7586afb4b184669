// Writes the neutrino-nucleon cross-section table "nunstab.data" (resonance, deep-inelastic and
// charm sigma/E in 1e-38 cm^2/GeV on 161 energies 10^(-1 + 0.04375 i) GeV, proton and
// neutron, six charged-current flavours and the neutral-current neutrino and antineutrino)
// from the program's own models with the settings of START (GRV98 leading-order densities of
// the installed "grv98lo.grid", Lorentzian Q^2 sampling, resonance/deep-inelastic transition
// linear between W = 1.4 and 2 GeV, resonance factor 1):
// - deep inelastic and charm: the total cross-section test of the deep-inelastic driver
//   (nuntcs), summed over struck and outgoing partons with the Cabibbo factors; the
//   neutral-current charm rows are 0, since the event generator has no neutral-current charm;
// - resonance: dsigma/dW dQ^2 of the Delta(1232) (nudlds) integrated over W from the channel
//   threshold to min(sqrt(s) - m_lepton, 2 GeV) and over Q^2 between the kinematic limits at
//   each W, within the channel's Q^2 limits (in ln(1 + Q^2)).
// The muon neutrino and antineutrino stand for the neutral-current rows (massless leptons:
// the same for every flavour).
//
// usage: cmake --build build --target voran_gen_nunstab
//        build/voran_gen_nunstab data/sources/neutrino/nunstab.data [jobs]
// (the density grid is read from the build's data directory, which make data fills)
// (a fourth argument: print the three channels at that energy for the muon neutrino on the
// proton and stop)
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "neutrino/dis_driver.hpp"
#include "neutrino/generator_setup.hpp"
#include "neutrino/kinematics.hpp"
#include "neutrino/resonance.hpp"
#include "numerics/quadrature.hpp"
#include "records/nikncm.hpp"
#include "particles/particles.hpp"
#include "numerics/random.hpp"

using namespace voran;

namespace {

constexpr int kEnergies = 161;
constexpr double kA0 = -1, kDa = 0.04375;
// Columns of a line: CC nu_e, nu_mu, nu_tau, CC anti-nu_e, anti-nu_mu, anti-nu_tau, NC nu, NC
// anti-nu: hadron-table code and current.
constexpr int kCode[8] = {5, 27, 133, 6, 28, 134, 27, 28};
constexpr int kCurrent[8] = {1, 1, 1, 1, 1, 1, 0, 0};
constexpr int kTarget[2] = {1, 8};

// Resonance cross section (1e-38 cm^2) at energy e.
double resonance(int code, int target, int cc, double e) {
  bool below = false;
  niknst(code, target, cc, 2, e, true, below);
  const Nikncm& k = nikncm;
  if (below || !(k.umnikn > 0)) return 0;
  const double wlo = std::sqrt(k.w2mnnk), whi = std::min(k.umnikn - k.amlnik, k.swrsds);
  if (!(whi > wlo)) return 0;
  static double w_now;
  // In t = ln(1 + Q^2): the density is largest at small Q^2 and falls over decades above.
  auto over_q2 = [](double& t) {
    double v = 0;
    const double u = std::exp(t);
    nudlds(nikncm.eneink, w_now, u - 1, v);
    return v * u;
  };
  auto over_w = [&](double& w) {
    const Nikncm& kk = nikncm;
    const double s = kk.umnksq, ml = kk.amlnik, rs = kk.umnikn;
    const double el = (s - w * w + ml * ml) / (2 * rs);
    if (el <= ml) return 0.0;
    const double pl = std::sqrt(el * el - ml * ml);
    const double qmin = std::max(2 * kk.pcmink * (el - pl) - ml * ml, kk.q2mnnk);
    const double qmax = std::min(2 * kk.pcmink * (el + pl) - ml * ml, kk.q2mxnk);
    if (!(qmax > qmin)) return 0.0;
    w_now = w;
    return flgau2(over_q2, std::log1p(qmin), std::log1p(qmax), 1e-6, 2, 0);
  };
  return flgaus(over_w, wlo, whi, 1e-5, 2, 0);
}

// Deep-inelastic (idint 3) or charm (4) cross section (1e-38 cm^2) from the test mode.
double dis(int code, int target, int cc, int idint, double e) {
  if (idint == 4 && cc == 0) return 0;
  bool below = false;
  niknst(code, target, cc, idint, e, true, below);
  if (below || !(nikncm.umnikn > 0)) return 0;
  double sg = 0;
  nuntcs(0, 1, sg);
  return std::max(sg, 0.0);
}

std::string block(int i, double e, const double v[3][2][8]) {
  std::ostringstream o;
  char buf[40];
  for (int ch = 0; ch < 3; ++ch) {
    if (ch > 0) o << '\n';
    for (int t = 0; t < 2; ++t) {
      std::snprintf(buf, sizeof buf, "%12.5e %2d %2d", e, ch + 2, t + 1);
      o << buf;
      for (int c = 0; c < 8; ++c) {
        std::snprintf(buf, sizeof buf, " %13.6e", v[ch][t][c] / e);
        o << buf;
      }
      o << '\n';
    }
  }
  (void)i;
  return o.str();
}

void energy_values(double e, double v[3][2][8]) {
  for (int t = 0; t < 2; ++t)
    for (int c = 0; c < 8; ++c) {
      v[0][t][c] = resonance(kCode[c], kTarget[t], kCurrent[c], e);
      v[1][t][c] = dis(kCode[c], kTarget[t], kCurrent[c], 3, e);
      v[2][t][c] = dis(kCode[c], kTarget[t], kCurrent[c], 4, e);
    }
}

} // namespace

int main(int argc, char** argv) {
  const std::string out = argc > 1 ? argv[1] : "data/sources/neutrino/nunstab.data";
  const int jobs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1;
  reset_particle_tables();
  derive_particle_properties();
  fl64in(19283, 11, 0, 0);
  nuevin(0);
  if (argc > 3) {
    const double e = std::atof(argv[3]);
    std::printf("RES %g DIS %g charm %g (1e-38 cm^2)\n", resonance(27, 1, 1, e),
                dis(27, 1, 1, 3, e), dis(27, 1, 1, 4, e));
    return 0;
  }
  std::vector<pid_t> pids;
  for (int j = 0; j < jobs; ++j) {
    const pid_t pid = fork();
    if (pid == 0) {
      std::ofstream part(out + ".part" + std::to_string(j));
      for (int i = j; i < kEnergies; i += jobs) {
        const double e = std::pow(10.0, kA0 + i * kDa);
        double v[3][2][8];
        energy_values(e, v);
        part << "@" << i << '\n' << block(i, e, v);
        part.flush();
      }
      std::_Exit(0);
    }
    pids.push_back(pid);
  }
  for (pid_t p : pids) {
    int status = 0;
    waitpid(p, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::fprintf(stderr, "a job failed\n");
      return 1;
    }
  }
  std::vector<std::string> blocks(kEnergies);
  for (int j = 0; j < jobs; ++j) {
    const std::string name = out + ".part" + std::to_string(j);
    std::ifstream in(name);
    std::string line, cur;
    int idx = -1;
    while (std::getline(in, line)) {
      if (!line.empty() && line[0] == '@') {
        if (idx >= 0) blocks[idx] = cur;
        idx = std::atoi(line.c_str() + 1);
        cur.clear();
        continue;
      }
      cur += line + '\n';
    }
    if (idx >= 0) blocks[idx] = cur;
    std::remove(name.c_str());
  }
  std::ofstream o(out);
  char date[64];
  const std::time_t now = std::time(nullptr);
  std::strftime(date, sizeof date, "%Y-%m-%d %H:%M UTC", std::gmtime(&now));
  const Nikncm& k = nikncm;
  o << "gen_nunstab.cpp GRV98-LO RES/DIS sigma/E (1e-38 cm2/GeV), source data/generators/gen_nunstab.cpp\n"
    << date << " from grv98lo.grid and the Delta(1232) model\n"
    << "pdf set, Q2 sampling, correction, F1 option, lower-Q2 option\n"
    << nuncom.ipdfid << ' ' << nuncom.iq2sam << ' ' << nuncom.ixcorr << ' ' << nuncom.if1cor << ' '
    << nuncom.iq2exp << '\n'
    << "W res/DIS, upper W of the transition, resonance factor, transition mode\n"
    << k.wrsdsl << ' ' << k.swrsds << ' ' << nurscm.frsenh << ' ' << k.iwrsds << '\n'
    << kA0 << ' ' << kDa << '\n'
    << "energy channel target CC nu_e nu_mu nu_tau anti-nu_e anti-nu_mu anti-nu_tau NC nu "
       "anti-nu\n";
  for (int i = 0; i < kEnergies; ++i) {
    const std::string& b = blocks[i];
    // Three skipped lines, RES p, n, a skipped line, DIS p, n, a skipped line, charm p, n and a
    // skipped line.
    std::istringstream is(b);
    std::string l[9];
    for (std::string& s : l) std::getline(is, s);
    o << "\n\n block " << i << "\n"
      << l[0] << '\n'
      << l[1] << "\n\n"
      << l[3] << '\n'
      << l[4] << "\n\n"
      << l[6] << '\n'
      << l[7] << "\n\n";
  }
  return 0;
}
