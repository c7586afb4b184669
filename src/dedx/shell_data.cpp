// Shell data. Each kept K shell carries the fraction of the material's electrons that sit in
// K shells of that element; the outer shell takes the rest at the energy that keeps the
// electron-weighted mean of ln E equal to ln I. When more K shells exist than requested, those
// with the smallest product of fraction and energy fold into the outer shell.
#include "dedx/shell_data.hpp"

#include <cmath>

#include "emshower/fluorescence.hpp"
#include "records/dimpar.hpp"
#include "records/dpdxcm.hpp"
#include "records/enlssf.hpp"
#include "records/fluoxr.hpp"
#include "records/iounit.hpp"
#include "records/qvzmat.hpp"
#include "records/wydswt.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {

constexpr double kSqrtE = 1.6487212707001282;
constexpr double kTwoThirds = 0.6666666666666666;

[[noreturn]] void out_of_slots() {
  rt::write_l(iounit::lunout, " *** Voran stopped in Hosufl,",
              " increase the ICHMAX parameter ***");
  rt::stop_error("");
}

// Puts shell j: energy e, fraction f, element charge z and weight a, level parameter l.
void put(int j, double e, double f, double z, double a, double l) {
  Qvzcmp& c = qvzcmp;
  c.ehovru(j) = e;
  c.elnhfl(j) = std::log(e);
  c.fosvru(j) = f;
  c.zhovru(j) = z;
  c.ahovru(j) = a;
  c.elivru(j) = l;
}

void move_shell(int to, int from) {
  Qvzcmp& c = qvzcmp;
  c.ehovru(to) = c.ehovru(from);
  c.elnhfl(to) = c.elnhfl(from);
  c.fosvru(to) = c.fosvru(from);
  c.zhovru(to) = c.zhovru(from);
  c.ahovru(to) = c.ahovru(from);
  c.elivru(to) = c.elivru(from);
}

bool loaded = false; // the fluorescence data were loaded for this run

// K edge (GeV) of element z; outside 1..100 (no element) the energy e given.
double k_edge(int z, double e) {
  if (z < 1 || z > 100) return e;
  if (!loaded) {
    fluoin();
    loaded = true;
  }
  return fluoxr.eiedge(fluoxr.nflndx(2, z - 1) + 1) * wydswt.wyd2gv;
}

} // namespace

void hosufl() {
  Qvzcmp& c = qvzcmp;
  loaded = fluoxr.flyldk(100) > 5e-16;
  int jl = 0;
  for (int i = 1; i <= qvzmat.nmat; ++i) {
    const int m = dpdxcm.maltmt(i) > 0 ? dpdxcm.maltmt(i) : i;
    const double ep = c.plivru(m);
    if (ep < 5e-16) continue;
    const double ip = 1e-9 * dpdxcm.avionp(m);
    if (enlssf.landfl(m) && enlssf.nkdgfl > 0) {
      c.jc0vru(m) = jl;
      int k = 0;
      double n = 0;
      if (qvzmat.icomp(m) < 1) {
        if (jl > dimpar::ichmax - 2) out_of_slots();
        const int z = rt::nint(qvzmat.ztar(m));
        const bool kshell = z >= 3;
        put(jl + 1, k_edge(z, ip), kshell ? 2 * qvzmat.aocmbm(m) : 0.0, qvzmat.ztar(m),
            qvzmat.amss(m), 0);
        k = kshell ? 1 : 0;
        n = qvzmat.ztar(m) * qvzmat.aocmbm(m);
      } else {
        if (jl + qvzcmp.icompl(m) + 1 > dimpar::ichmax) out_of_slots();
        const int i0 = qvzmat.icomp(m);
        for (int ic = i0; ic < i0 + qvzcmp.icompl(m); ++ic) {
          const int e = qvzcmp.matnum(ic);
          const int z = rt::nint(qvzmat.ztar(e));
          const bool kshell = z >= 3;
          put(jl + k + 1, k_edge(z, ip), kshell ? 2 * qvzcmp.aocmbc(ic) : 0.0, qvzmat.ztar(e),
              qvzmat.amss(e), 0);
          if (kshell) ++k; // a slot of hydrogen or helium is reused by the next component
          n += qvzmat.ztar(e) * qvzcmp.aocmbc(ic);
        }
      }
      double fo = 1;
      for (int j = jl + 1; j <= jl + k; ++j) {
        const double f = n > 0 ? c.fosvru(j) / n : 0.0;
        c.fosvru(j) = f;
        const double l = kSqrtE * c.ehovru(j) / ep + kTwoThirds * f;
        c.elivru(j) = l * l;
        fo -= f;
      }
      // Fold the K shells that carry the least into the outer shell.
      while (k > enlssf.nkdgfl) {
        int low = jl + 1;
        for (int j = jl + 2; j <= jl + k; ++j)
          if (c.fosvru(j) * c.ehovru(j) < c.fosvru(low) * c.ehovru(low)) low = j;
        fo += c.fosvru(low);
        for (int j = low; j < jl + k; ++j) move_shell(j, j + 1);
        --k;
      }
      if (k == 0 || !(fo > 0)) {
        // A single shell at the mean ionisation potential (also when the K shells would hold
        // every electron).
        c.jchvru(m) = 1;
        put(jl + 1, ip, 1, -1, -1, -1e30);
      } else {
        double s = 0;
        for (int j = jl + 1; j <= jl + k; ++j) s += c.fosvru(j) * c.elnhfl(j);
        const double io = std::exp((std::log(ip) - s) / fo);
        const double l = kSqrtE * io / ep + kTwoThirds * fo;
        put(jl + k + 1, io, fo, -1, -1, l * l);
        c.jchvru(m) = k + 1;
      }
    } else {
      if (jl + 1 > dimpar::ichmax) out_of_slots();
      c.jc0vru(m) = jl;
      c.jchvru(m) = 1;
      put(jl + 1, ip, 1, -1, -1, -1e30);
    }
    jl = c.jc0vru(m) + c.jchvru(m);
    if (m != i) {
      c.jc0vru(i) = c.jc0vru(m);
      c.jchvru(i) = c.jchvru(m);
    }
  }
}

} // namespace voran
