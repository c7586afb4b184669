#include "qmd_doubles.hpp"

#include <map>

#include "qmd/qmd_run.hpp"
#include "qmd/qmd_state.hpp"
#include "records/dtevt.hpp"
#include "records/qmdtab.hpp"

namespace voran {

test::QmdScript& test::qmd_script() {
  static QmdScript s;
  return s;
}

void event() {
  test::QmdScript& s = test::qmd_script();
  const int attempt = ++s.events;
  countb.ncollt = 0;
  countb.npaubl = 0;
  if (s.initial_state) initev();
  s.fail(attempt);
  countb.ncollt = s.collisions(attempt);
}

void endev() {
  test::QmdScript& s = test::qmd_script();
  ++s.endevs;
  Dtevt1& e = dtevt1;
  for (int st : s.statuses) {
    ++e.nhkk;
    e.isthkk(e.nhkk) = st;
  }
}

void paulin(int ind, int& ntag) {
  test::QmdScript& s = test::qmd_script();
  static std::map<int, int> calls;
  if (s.paulins++ == 0) {
    calls.clear();
    s.positions.clear();
    for (int l = 1; l <= bl1.nt; ++l)
      for (int mu = 1; mu <= 3; ++mu) s.positions.push_back(bl4.x(mu, l));
  }
  ntag = ++calls[ind] <= s.blocked ? -1 : 0;
}

} // namespace voran
