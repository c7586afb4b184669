#include "user/mgdraw.hpp"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

#include "nuclear/heavy_ions.hpp"
#include "records/caslim.hpp"
#include "records/dimpar.hpp"
#include "records/fheavy.hpp"
#include "records/mgddcm.hpp"
#include "records/mgdsav.hpp"
#include "records/paprop.hpp"
#include "records/qvzstk.hpp"
#include "records/sourcm.hpp"
#include "records/sumcou.hpp"
#include "records/trackr.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "scoring/quenching.hpp"
#include "user/user_routine.hpp"

namespace voran {

namespace {

// Record buffers, filled in place so that a step costs no allocation: the points record of a
// trajectory (3 coordinates per point, one deposit per point, the step length), the particles
// record of the source group (9 words per stack entry, integers and reals in their 4-byte form)
// and the quenched record (one value per deposit and quenching option).
std::array<float, 3 * (dimpar::mxtrck + 1) + dimpar::mxtrck + 1> points_buffer;
std::array<std::int32_t, 9 * (dimpar::mfstck + 1)> source_buffer;
std::array<float, 10 * dimpar::mxtrck> quenched_buffer;

void write_words(int unit, const auto* words, std::size_t n) {
  const std::array<rt::IoItem, 1> items{rt::io_run(words, n)};
  rt::write_binary(unit, items);
}

// Opens the dump file at the first call that writes; the file must not exist yet.
void open_dump() {
  if (mgdsav.lfcope) return;
  mgdsav.filnam = chmgdd.cfdraw.view();
  const std::string name(mgdsav.filnam.trimmed());
  rt::OpenSpec how;
  how.file = name;
  how.status = rt::Status::New;
  how.form = rt::Form::Unformatted;
  const int err = rt::open_unit(mgddcm.iodraw, how);
  if (err != 0)
    rt::stop_error("MGDRAW: cannot create the dump file \"" + name + "\" on unit " +
                   std::to_string(mgddcm.iodraw) + ": " + std::strerror(err));
  mgdsav.lfcope = true;
}

// The quenched record of a step: for each quenching option, one value per deposit of the step.
// The quenching works on the straight segments of the step; when they are not one per deposit,
// the quenched light of all segments is shared over the deposits in proportion to their
// energies, so that no stale value and no lost light reaches the file. A step without segments
// has no length to quench over: its deposits are written as they are.
void write_quenched_step(int unit, int icode, int mreg) {
  const Trackr& t = trackr;
  auto& q = mgdsav.dtquen;
  if (t.ntrack > 0) quenmg(icode, mreg, 0.0, q);
  double total = 0;
  for (int i = 1; i <= t.mtrack; ++i) total += t.dtrack(i);
  std::size_t n = 0;
  for (int j = 1; j <= quemgd.nqemgd; ++j) {
    double light = 0;
    if (t.ntrack != t.mtrack)
      for (int i = 1; i <= t.ntrack; ++i) light += q(i, j);
    for (int i = 1; i <= t.mtrack; ++i) {
      double v = q(i, j);
      if (t.ntrack == 0)
        v = t.dtrack(i);
      else if (t.ntrack != t.mtrack)
        v = total != 0.0 ? light * t.dtrack(i) / total : 0.0;
      quenched_buffer[n++] = static_cast<float>(v);
    }
  }
  write_words(unit, quenched_buffer.data(), n);
}

// Single-precision copy of a double as the dump stores it, in its 4-byte integer form.
std::int32_t word(double v) { return std::bit_cast<std::int32_t>(static_cast<float>(v)); }

} // namespace

VORAN_USER_ROUTINE void mgdraw(const int& icode, const int& mreg) {
  open_dump();
  const Trackr& t = trackr;
  const int unit = mgddcm.iodraw;
  rt::write_bin(unit, t.ntrack, t.mtrack, t.jtrack, static_cast<float>(t.etrack),
                static_cast<float>(t.wtrack));
  std::size_t n = 0;
  for (int i = 0; i <= t.ntrack; ++i) {
    points_buffer[n++] = static_cast<float>(t.xtrack(i));
    points_buffer[n++] = static_cast<float>(t.ytrack(i));
    points_buffer[n++] = static_cast<float>(t.ztrack(i));
  }
  for (int i = 1; i <= t.mtrack; ++i) points_buffer[n++] = static_cast<float>(t.dtrack(i));
  points_buffer[n++] = static_cast<float>(t.ctrack);
  write_words(unit, points_buffer.data(), n);
  if (quemgd.lqemgd && t.mtrack > 0) write_quenched_step(unit, icode, mreg);
}

VORAN_USER_ROUTINE void bxdraw(const int& /*icode*/, const int& /*mreg*/, const int& /*newreg*/,
                               const double& /*xsco*/, const double& /*ysco*/,
                               const double& /*zsco*/) {}

VORAN_USER_ROUTINE void eedraw(const int& /*icode*/) {}

VORAN_USER_ROUTINE void endraw(const int& icode, const int& mreg, const double& rull,
                               const double& xsco, const double& ysco, const double& zsco) {
  open_dump();
  const int unit = mgddcm.iodraw;
  const int zero = 0;
  rt::write_bin(unit, zero, icode, trackr.jtrack, static_cast<float>(trackr.etrack),
                static_cast<float>(trackr.wtrack));
  rt::write_bin(unit, static_cast<float>(xsco), static_cast<float>(ysco), static_cast<float>(zsco),
                static_cast<float>(rull));
  if (quemgd.lqemgd) {
    quenmg(icode, mreg, rull, mgdsav.dtquen);
    std::size_t n = 0;
    for (int j = 1; j <= quemgd.nqemgd; ++j)
      quenched_buffer[n++] = static_cast<float>(mgdsav.dtquen(1, j));
    write_words(unit, quenched_buffer.data(), n);
  }
}

VORAN_USER_ROUTINE void sodraw() {
  open_dump();
  const Qvzstk& s = qvzstk;
  const int unit = mgddcm.iodraw;
  const int mcase = -caslim.ncase;
  rt::write_bin(unit, mcase, s.npqvza, s.nstmax, static_cast<float>(sourcm.tkesum),
                static_cast<float>(sumcou.weipri));

  // Code and energy of every entry, chosen by the kind of the top entry: a radioactive nucleus
  // of a decay source is written with its kinetic energy negated; a heavy ion with its short
  // code and total energy from the fragment masses; any other particle with its own code and
  // total energy.
  const int c = s.iloqvz(s.npqvza);
  enum class Kind { Radioactive, FullIon, ShortIon, Particle } kind;
  int ion = c;
  if (c >= 100000 && s.lraddc(s.npqvza)) {
    kind = Kind::Radioactive;
  } else if (c >= 10000 || c <= -10000) {
    kind = Kind::FullIon;
    dcdion(ion);
  } else if (c < -6) {
    kind = Kind::ShortIon;
  } else {
    kind = Kind::Particle;
  }
  std::size_t n = 0;
  for (int i = 1; i <= s.npqvza; ++i) {
    switch (kind) {
    case Kind::Radioactive:
      source_buffer[n++] = c;
      source_buffer[n++] = word(-s.tkeqvz(i));
      break;
    case Kind::FullIon:
    case Kind::ShortIon:
      source_buffer[n++] = ion;
      source_buffer[n++] = word(s.tkeqvz(i) + fheavy.amnhea(-ion));
      break;
    case Kind::Particle:
      source_buffer[n++] = s.iloqvz(i);
      source_buffer[n++] = word(s.tkeqvz(i) + paprop.am(s.iloqvz(i)));
      break;
    }
    source_buffer[n++] = word(s.wtqvz(i));
    source_buffer[n++] = word(s.xqvz(i));
    source_buffer[n++] = word(s.yqvz(i));
    source_buffer[n++] = word(s.zqvz(i));
    source_buffer[n++] = word(s.txqvz(i));
    source_buffer[n++] = word(s.tyqvz(i));
    source_buffer[n++] = word(s.tzqvz(i));
  }
  write_words(unit, source_buffer.data(), n);
}

VORAN_USER_ROUTINE void usdraw(const int& /*icode*/, const int& /*mreg*/, const double& /*xsco*/,
                               const double& /*ysco*/, const double& /*zsco*/) {
  open_dump();
}

} // namespace voran
