// Example user source: one proton per history along +z from the origin, with a kinetic energy
// that rises by 10 MeV from one history to the next.  It replaces the library's beamlet sampler
// because it defines `source` with exactly the argument list of src/user/source.hpp.
#include "user/source.hpp"

#include <cmath>

#include "records/caslim.hpp"
#include "records/iounit.hpp"
#include "records/paprop.hpp"
#include "records/qvzstk.hpp"
#include "records/sumcou.hpp"
#include "runtime/io.hpp"

namespace voran {

void source(int& nomore) {
  nomore = 0;
  Qvzstk& s = qvzstk;
  const int k = ++s.npqvza;
  const int proton = 1;
  const double ekin = 0.1 + 0.01 * (caslim.ncase - 1); // GeV
  const double m = paprop.am(proton);
  s.iloqvz(k) = proton;
  s.loqvz(k) = 1;
  s.wtqvz(k) = 1.0;
  s.tkeqvz(k) = ekin;
  s.pmoqvz(k) = std::sqrt(ekin * (ekin + 2 * m));
  s.xqvz(k) = s.yqvz(k) = s.zqvz(k) = 0.0;
  s.txqvz(k) = s.tyqvz(k) = 0.0;
  s.tzqvz(k) = 1.0;
  s.txpol(k) = -2.0;
  s.aknshr(k) = -2.0;
  s.ispark(11, k) = k;
  s.numpar(k) = ++s.nparma;
  sumcou.weipri += s.wtqvz(k);
  rt::write(iounit::lunout, "(' USER SOURCE: history',I4,', kinetic energy',F7.3,' GeV')",
            caslim.ncase, ekin);
}

} // namespace voran
