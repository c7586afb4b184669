// Bookkeeping of every executed collision and fusion of the QMD event: the last-interaction or
// tracked-class record of each serial number, the report of a tracked particle that
// disappears, and the particle records of the binary history stream.
#include <span>

#include "qmd/qmd_evolve.hpp"
#include "qmd/qmd_ident.hpp"
#include "records/kstorbk.hpp"
#include "records/parmbl.hpp"
#include "records/potblk.hpp"
#include "records/qmdrun.hpp"
#include "records/qmdtab.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

// The history stream, opened on its own file at its first record.
bool history_open() {
  if (rt::unit_opened(lunqhs)) return true;
  rt::OpenSpec how;
  how.file = "devo.history";
  how.status = rt::Status::Unknown;
  how.form = rt::Form::Unformatted;
  return rt::open_unit(lunqhs, how) == 0;
}

// Identities of the incoming pair, kept between calls.
struct Pair {
  int itol = 0, npol = 0;
  float p0ol = 0, pxol = 0, pyol = 0, pzol = 0, emol = 0;
};
Pair inc1, inc2;

int short_subcode(int np) { return np < -99 ? -((-np) % 100) : np; }

void last_interaction(int id, const rt::FArray<float, rt::Dim{0, 3}>* point, int row) {
  Kstorbk& k = kstorbk;
  const Bl4& r = bl4;
  k.kstor(id, 1) = 1;
  for (int mu = 0; mu <= 3; ++mu) k.stork(id, mu + 1) = point ? (*point)(mu) : r.x(mu, row);
  for (int j = 1; j <= 3; ++j) k.stork(id, 5 + j) = r.p(j, row);
}

void tracked_record(int id) {
  Kstorbk& k = kstorbk;
  const Ioutbk& o = ioutbk;
  const Bl1& b = bl1;
  const Bl4& r = bl4;
  k.stork(id, 1) = routbk.srt;
  k.stork(id, 2) = inc1.emol;
  k.stork(id, 3) = inc2.emol;
  k.stork(id, 4) = r.em(o.i1);
  k.stork(id, 5) = r.em(o.i2);
  k.kstor(id, 1) = inc1.itol;
  k.kstor(id, 2) = inc1.npol;
  k.kstor(id, 3) = inc2.itol;
  k.kstor(id, 4) = inc2.npol;
  k.kstor(id, 5) = o.ichanl;
  k.kstor(id, 6) = b.itdth(2, b.issn(o.i1));
  k.kstor(id, 7) = b.itdth(2, b.issn(o.i2));
}

void report(int id, int flag, const Pair& in) {
  const int u = iounits.iou;
  const Kstorbk& k = kstorbk;
  rt::write(u, "(' -13-',1x,4(i7,1x),1x,4(f7.3,1x))", id, flag, in.itol, in.npol, in.p0ol, -in.pxol,
            -in.pyol, -in.pzol);
  rt::write(u, "(' -13-',1x,5(f7.3,1x))", k.stork(id, 1), k.stork(id, 2), k.stork(id, 3),
            k.stork(id, 4), k.stork(id, 5));
  rt::write(u, "(' -13-',1x,5(i7,1x),2(i4,1x))", k.kstor(id, 1), k.kstor(id, 2), k.kstor(id, 3),
            k.kstor(id, 4), k.kstor(id, 5), k.kstor(id, 6), k.kstor(id, 7));
}

} // namespace

void history_particle(int l, bool full) {
  if (!history_open()) return;
  const Bl1& b = bl1;
  const Bl4& r = bl4;
  const int s = b.issn(l);
  // Serial numbers outside the table have no tail words.
  const bool tail = full && s >= 1 && s <= ntotma;
  const float tdtg = tail ? r.tdtg(s) : 0.0f;
  const int it2 = tail ? b.itdth(2, s) : 0, it3 = tail ? b.itdth(3, s) : 0;
  rt::write_bin(lunqhs, b.ityp(l), s, b.npidec(l), std::span<const float>(&r.x(0, l), 4),
                std::span<const float>(&r.p(0, l), 4), r.em(l), tdtg, it2, it3);
}

void history_end_of_event() {
  if (!history_open()) return;
  const int z = 0;
  const float r0 = 0.0f;
  rt::write_bin(lunqhs, z, z, z, r0, z, z);
}

void output(int /*iwoher*/) {
  Ioutbk& o = ioutbk;
  Routbk& ro = routbk;
  const Bl1& b = bl1;
  const Parmbl& pm = parmbl;
  const int ident1 = b.issn(o.i1), ident2 = b.issn(o.i2);
  o.iexpn1 = b.itdth(2, ident1);
  o.iexpn2 = b.itdth(2, ident2);
  if (pm.ida(25) == 1) {
    oldat(1, inc1.itol, inc1.npol, inc1.p0ol, inc1.pxol, inc1.pyol, inc1.pzol, inc1.emol);
    oldat(2, inc2.itol, inc2.npol, inc2.p0ol, inc2.pxol, inc2.pyol, inc2.pzol, inc2.emol);
    inc1.npol = short_subcode(inc1.npol);
    inc2.npol = short_subcode(inc2.npol);
    if (o.nop == 1 && b.ityp(o.i1) == -9999)
      for (int mu = 0; mu <= 3; ++mu) ro.xold1(mu) = ro.xold2(mu);
    if (pm.ida(36) == 1) {
      float dens1 = 0, dens2 = 0;
      int j1 = o.i1, j2 = o.i2;
      dnscal(1, j1, j2, dens1);
      j1 = o.i1;
      j2 = o.i2;
      dnscal(1, j2, j1, dens2);
    }
  }
  const int mode = pm.ida(38);
  const int last = o.i4 + o.nop - 4;
  if (mode == 3 || mode == 4) {
    last_interaction(ident1, &ro.xold1, o.i1);
    last_interaction(ident2, &ro.xold2, o.i2);
    if (o.nop >= 3) last_interaction(b.issn(o.i3), nullptr, o.i3);
    if (o.nop >= 4)
      for (int l = o.i4; l <= last; ++l) last_interaction(b.issn(l), nullptr, l);
  }
  if ((mode == 1 || mode == 2 || mode == 5 || mode == 7) && o.ichanl >= 2) {
    const Bl4& r = bl4;
    int jeng = 1, keng = 1;
    if (mode == 5) jeng = keng = 0;
    if (mode == 7) jeng = o.nop >= 2 ? 1 : 0;
    auto cls = [mode](int eng, int itp, int npd, float em) {
      return issers(eng, mode, itp, npd, em) != 0;
    };
    const bool out1 = cls(jeng, b.ityp(o.i1), b.npidec(o.i1), r.em(o.i1));
    const bool out2 = cls(jeng, b.ityp(o.i2), b.npidec(o.i2), r.em(o.i2));
    const int isser1 = cls(jeng, inc1.itol, inc1.npol, inc1.emol) && !out1 && !out2 ? 1 : 0;
    const int isser2 = cls(jeng, inc2.itol, inc2.npol, inc2.emol) && !out1 && !out2 ? 1 : 0;
    const bool ioflag = iounits.ioflag;
    if (isser1 == 1 && ioflag) report(ident1, 0, inc1);
    if (isser2 == 1 && ioflag) report(ident2, 0, inc2);
    const bool in_class =
        cls(keng, inc1.itol, inc1.npol, inc1.emol) || cls(keng, inc2.itol, inc2.npol, inc2.emol);
    const bool out_class = cls(keng, b.ityp(o.i1), b.npidec(o.i1), r.em(o.i1)) ||
                           cls(keng, b.ityp(o.i2), b.npidec(o.i2), r.em(o.i2));
    if (!(in_class && isser1 + isser2 == 0 && out_class)) {
      tracked_record(ident1);
      tracked_record(ident2);
    }
    if (o.nop >= 3) tracked_record(b.issn(o.i3));
    if (o.nop >= 4)
      for (int l = o.i4; l <= last; ++l) tracked_record(b.issn(l));
    const int kphid = o.nop <= 1 ? -1 : -2;
    if (isser1 == 1 && ioflag) report(ident1, kphid, inc1);
    if (isser2 == 1 && ioflag) report(ident2, kphid, inc2);
  }
  if (pm.ida(42) == 1) {
    history_particle(o.i1, true);
    history_particle(o.i2, true);
    if (o.nop >= 3) history_particle(o.i3, false);
    if (o.nop >= 4)
      for (int l = o.i4; l <= last; ++l) history_particle(l, false);
  }
}

} // namespace voran
