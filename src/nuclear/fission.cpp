#include "nuclear/fission.hpp"

#include "records/higfis.hpp"

namespace voran {

// Minimal version: the barrier is out of reach, so that fission never competes.
double fssbrr(double /*z*/, double /*a*/, double /*se*/, double& db, bool /*lncmss*/) {
  db = 0.0;
  return 1e30;
}

// Minimal version: no fission.
double fprob(double /*z*/, double /*a*/, double /*u*/, bool /*lncmss*/, const int* /*ilvflg*/) {
  return 0.0;
}

// Minimal version: the barrier lets nothing through.
double fsbrtr(int /*ja*/, int /*jz*/, double /*ebfiss*/, double /*dbfiss*/, double /*u*/) {
  return 0.0;
}

// Minimal version: every fission is declined.
void fisfra(int /*ja*/, int /*jz*/, double /*u*/, double /*ekrs*/, double /*umo*/, double /*gamcm*/,
            double /*etacm*/, double /*amumev*/, bool /*lncmss*/, int /*ihyres*/,
            const int* /*khyres*/, const double* /*bhyres*/) {
  higfis.lhefss = false;
}

} // namespace voran
