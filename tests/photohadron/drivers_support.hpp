// Beam-driver tests: a scripted event entry that records what each driver hands to it (the
// event mode, both four-momenta, the particle codes of both sides and the photon-flux record)
// and answers with a chosen cross section and rejection pattern, and a recorder of the
// histogram hook.
#pragma once
#include <fenv.h>

#include <array>
#include <functional>
#include <utility>
#include <vector>

#include "photohadron/drivers.hpp"
#include "photohadron_support.hpp"

namespace voran::test {

struct EventCall {
  int nev = 0;
  std::array<double, 4> p1{}, p2{};
  double fac = 0;
  int ifpap1 = 0, ifpap2 = 0;
  double y1 = 0, y2 = 0, q21 = 0, q22 = 0, ecm = 0;
  int hel1 = 0, hel2 = 0;
};

struct ScriptedEvents {
  std::vector<EventCall> calls;
  double sigmax = 20.0; // returned by the initialisation call, mb
  double sigcur = 15.0; // returned by every event call
  // irej of the n-th event call (1, 2, ...); empty: every event accepted.
  std::function<int(int)> reject;
  // Writes the event record of an accepted event.
  std::function<void()> fill;
  int event_calls = 0;
  int count(int nev) const {
    int n = 0;
    for (const auto& c : calls) n += c.nev == nev;
    return n;
  }
};
inline ScriptedEvents scripted;

inline void scripted_event(int nev, double* p1, double* p2, double* fac, int& irej) {
  EventCall c;
  c.nev = nev;
  for (int i = 0; i < 4; ++i) {
    c.p1[i] = p1[i];
    c.p2[i] = p2[i];
  }
  c.fac = fac[0];
  c.ifpap1 = pogcms.ifpap(1);
  c.ifpap2 = pogcms.ifpap(2);
  c.y1 = pofsrc.gyy(1);
  c.y2 = pofsrc.gyy(2);
  c.q21 = pofsrc.gq2(1);
  c.q22 = pofsrc.gq2(2);
  c.ecm = pofsrc.ggecm;
  c.hel1 = pofsrc.ighel(1);
  c.hel2 = pofsrc.ighel(2);
  scripted.calls.push_back(c);
  irej = 0;
  if (nev == -1) {
    fac[0] = scripted.sigmax;
  } else if (nev >= 1 && nev <= 3) {
    ++podebg.kevent;
    const int n = ++scripted.event_calls;
    fac[0] = scripted.sigcur;
    powght.hswght(0) = 1.0;
    if (scripted.reject) irej = scripted.reject(n);
    if (irej == 0 && scripted.fill) scripted.fill();
  }
}

inline std::vector<std::pair<int, double>> phist_calls;
inline void record_phist(int& imode, double weight) { phist_calls.emplace_back(imode, weight); }

// Fresh generator records, the scripted event entry and the recorded histogram hook.
struct DriverTest : PhotohadronTest {
  void SetUp() override {
    PhotohadronTest::SetUp();
    scripted = ScriptedEvents{};
    phist_calls.clear();
    wkt_driver_event = scripted_event;
    wkt_phist_hook = record_phist;
    wkt_presel_hook = nullptr;
    // The drivers run with the program's floating-point traps.
    feclearexcept(FE_ALL_EXCEPT);
    feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
  }
  void TearDown() override {
    fedisableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
    wkt_driver_event = &wkt_event;
    wkt_phist_hook = nullptr;
    wkt_presel_hook = nullptr;
  }
  // The event calls (mode >= 1) that were accepted, in order.
  static std::vector<EventCall> accepted() {
    std::vector<EventCall> out;
    int n = 0;
    for (const auto& c : scripted.calls) {
      if (c.nev < 1) continue;
      ++n;
      if (!scripted.reject || scripted.reject(n) == 0) out.push_back(c);
    }
    return out;
  }
};

// The numbers printed after the first occurrence of `key` on a line.
inline std::vector<double> numbers_after(const std::vector<std::string>& out,
                                         const std::string& key) {
  std::vector<double> v;
  for (const auto& l : out) {
    const auto p = l.find(key);
    if (p == std::string::npos) continue;
    std::string rest = l.substr(p + key.size());
    for (char& ch : rest)
      if (ch == 'D') ch = 'E';
    std::size_t pos = 0;
    while (pos < rest.size()) {
      try {
        std::size_t used = 0;
        v.push_back(std::stod(rest.substr(pos), &used));
        pos += used;
      } catch (...) { break; }
    }
    break;
  }
  return v;
}

// Integral of f over [a, b] (Simpson, n even intervals).
template <typename F>
double simpson(F&& f, double a, double b, int n = 200) {
  const double h = (b - a) / n;
  double s = f(a) + f(b);
  for (int i = 1; i < n; ++i) s += f(a + i * h) * (i % 2 ? 4 : 2);
  return s * h / 3;
}

} // namespace voran::test
