#include "geometry/body_input.hpp"

#include <algorithm>
#include <cmath>
#include <span>

#include "geometry/body_directives.hpp"
#include "geometry/names.hpp"
#include "geometry/polyhedra.hpp"
#include "numerics/flabrt.hpp"
#include "records/cmnear.hpp"
#include "records/comeps.hpp"
#include "records/global.hpp"
#include "records/gomloc.hpp"
#include "records/iounit.hpp"
#include "records/parem.hpp"
#include "records/vxlgcm.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {

using iounit::lunerr;
using iounit::lunout;

constexpr int kMaxWords = 30; // parameter words of the largest body (ARB)
constexpr int kCardLength = 132;
using Words = std::array<double, kMaxWords>;

// Parameter words a body of type index t occupies in fpd.
int stored_words(int t) { return 6 + std::max(0, ibias[static_cast<std::size_t>(t - 1)]); }

// Stored type code that the tracking reads for each input type: the cylinders along one axis
// share a code whatever their cross-section, and so do the three axis-parallel planes.
constexpr std::array<int, kBodyTypes> kStoredCode = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                                     10, 11, 11, 11, 12, 13, 13, 14, 14, 15};

double sq(double x) { return x * x; }

// Largest linear extent from the origin of a body in input form, p[0] being the first parameter.
// It measures how far the geometry reaches, and from that the accuracy the tracking can hold.
// `previous` is the size of the body read before (a quadric falls back on it when none of its
// terms bounds it); `named` selects the name-based rule for REC.
double body_size(int t, const double* p, bool named, double previous) {
  double s = 0.0;
  switch (t) {
  case body::arb:
  case body::wed: return 100.0;
  case body::sph:
    for (int k = 0; k < 3; ++k) s = std::max(s, std::fabs(p[k]));
    return s + p[3];
  case body::rcc:
    for (int k = 0; k < 3; ++k) s = std::max(s, std::fabs(p[k] + p[3 + k]));
    return s + p[6];
  case body::rec:
    // The number-based rule leaves the first semi-axis out.
    for (int k = 0; k < 3; ++k)
      s = std::max(s, std::fabs(p[k] + p[3 + k]) + (named ? std::fabs(p[6 + k]) : 0.0) +
                          std::fabs(p[9 + k]));
    return s;
  case body::trc:
    for (int k = 0; k < 3; ++k) s = std::max(s, std::fabs(p[k] + p[3 + k]));
    return s + std::max(p[6], p[7]);
  case body::ell:
    for (int k = 0; k < 6; ++k) s = std::max(s, std::fabs(p[k] + p[6]));
    return s;
  case body::box:
    for (int k = 0; k < 3; ++k)
      s = std::max(s, std::fabs(p[k]) + std::fabs(p[3 + k]) + std::fabs(p[6 + k]) +
                          std::fabs(p[9 + k]));
    return s;
  case body::rpp:
    for (int k = 0; k < 6; ++k) s = std::max(s, std::fabs(p[k]));
    return s;
  case body::zcc:
  case body::xcc:
  case body::ycc: return std::max(std::fabs(p[0]), std::fabs(p[1])) + p[2];
  case body::zec:
  case body::xec:
  case body::yec: return std::max(std::fabs(p[0]), std::fabs(p[1])) + std::max(p[2], p[3]);
  case body::xyp:
  case body::xzp:
  case body::yzp: return std::fabs(p[0]);
  case body::pla: return std::sqrt(sq(p[0]) + sq(p[1]) + sq(p[2]));
  case body::qua: {
    // Normalised coefficients: a term of weight c reaches sqrt(|A0|/|c|) (quadratic) or
    // |A0|^(1/2)/|c| (linear); small coefficients describe surfaces too far out to count.
    const double sa0 = std::sqrt(std::fabs(p[9]));
    s = previous;
    for (int k = 0; k < 6; ++k)
      if (std::fabs(p[k]) > 0.05) s = std::max(s, sa0 / std::sqrt(std::fabs(p[k])));
    for (int k = 6; k < 9; ++k)
      if (std::fabs(p[k]) > 0.05) s = std::max(s, sa0 / std::fabs(p[k]));
    return s;
  }
  default: return 0.0;
  }
}

// Turns the input form of a body into the working form the tracking reads.
void set_up_body(int t, double* w) {
  switch (t) {
  case body::sph: w[4] = w[3] * w[3]; break;
  case body::zcc:
  case body::xcc:
  case body::ycc:
    w[4] = w[5] = w[2];
    w[2] = w[3] = w[2] * w[2];
    break;
  case body::zec:
  case body::xec:
  case body::yec:
    w[4] = std::max(w[2], w[3]);
    w[5] = std::min(w[2], w[3]);
    w[2] *= w[2];
    w[3] *= w[3];
    break;
  case body::xyp: w[1] = 3.0; break;
  case body::xzp: w[1] = 2.0; break;
  case body::yzp: w[1] = 1.0; break;
  case body::pla: {
    const double h = std::sqrt(sq(w[0]) + sq(w[1]) + sq(w[2]));
    if (!(h > 0.0)) flabrt("BODYGN", "PLA WITH A ZERO NORMAL VECTOR");
    for (int k = 0; k < 3; ++k) w[k] /= h;
    w[3] = -(w[0] * w[3] + w[1] * w[4] + w[2] * w[5]);
    w[4] = w[5] = 0.0;
    break;
  }
  case body::qua: {
    double h2 = 0.0;
    for (int k = 0; k < 10; ++k) h2 += sq(w[k]);
    const double hq = std::sqrt(h2);
    if (!(hq > 0.0)) flabrt("BODYGN", "QUA WITH ALL COEFFICIENTS ZERO");
    for (int k = 0; k < 10; ++k) w[k] /= hq;
    break;
  }
  default: break;
  }
}

// An elliptical cylinder needs its height and both semi-axes mutually perpendicular, to the
// precision of the body's size s.
void check_rec(const double* w, double s) {
  auto dot = [](const double* a, const double* b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
  };
  const double* hv = w + 3;
  const double* r1 = w + 6;
  const double* r2 = w + 9;
  const double h = std::sqrt(dot(hv, hv));
  const double a = std::sqrt(dot(r1, r1));
  const double b = std::sqrt(dot(r2, r2));
  if (!(h > 0.0) || !(a > 0.0) || !(b > 0.0))
    flabrt("BODYGN", "REC HEIGHT OR SEMIAXIS OF ZERO LENGTH");
  const double tol = 2.0e-15 * s;
  if (std::fabs(dot(hv, r1)) / std::sqrt(h * a) > tol)
    flabrt("BODYGN", "REC HEIGHT NOT PERP. TO 1ST SEMIAXIS");
  if (std::fabs(dot(hv, r2)) / std::sqrt(h * b) > tol)
    flabrt("BODYGN", "REC HEIGHT NOT PERP. TO 2ND SEMIAXIS");
  if (std::fabs(dot(r1, r2)) / std::sqrt(b * a) > tol)
    flabrt("BODYGN", "REC 1ST AND 2ND SEMIAXIS NOT PERP.");
}

// The three largest body sizes so far, with the number and type index of the two largest.
struct SizeRanking {
  double dsbmax = 1.0e-4, dsbmx1 = 1.0e-4, dsmbdy = 1.0e-4;
  int ialmax = 0, itymax = 0, ialmx1 = 0, itymx1 = 0;

  void rank(double s, int number, int t) {
    if (s > dsbmax) {
      dsmbdy = dsbmx1;
      dsbmx1 = dsbmax;
      ialmx1 = ialmax;
      itymx1 = itymax;
      dsbmax = s;
      ialmax = number;
      itymax = t;
    } else if (s > dsbmx1) {
      dsmbdy = dsbmx1;
      dsbmx1 = s;
      ialmx1 = number;
      itymx1 = t;
    } else if (s > dsmbdy) {
      dsmbdy = s;
    }
  }
};

[[noreturn]] void unclosed_directive(int iout, std::string_view word) {
  constexpr std::string_view fmt =
      "(' *** Start_',A,' directive without corresponding',               ' End_',A,', "
      "execution terminated *** ' )";
  rt::write(iout, fmt, word, word);
  if (iout != lunout) rt::write(lunout, fmt, word, word);
  rt::write(lunerr, fmt, word, word);
  rt::stop({}, rt::kExitError);
}

// Next record of the scratch unit; the body list must end with its END record.
void next_record(int in, rt::FixedString<kCardLength>& card, int& icread) {
  const int ios = rt::read(in, "( A132 )", card);
  if (ios < 0) flabrt("BODYGN", "BODY LIST WITHOUT END RECORD");
  if (ios > 0) flabrt("BODYGN", "READ ERROR ON THE GEOMETRY SCRATCH UNIT");
  ++icread;
}

void check_read(int ios) {
  if (ios < 0) flabrt("BODYGN", "BODY LIST WITHOUT END RECORD");
  if (ios > 0) flabrt("BODYGN", "READ ERROR ON THE GEOMETRY SCRATCH UNIT");
}

// Suggested accuracy of the boundary search for a geometry of dimension d (cm).
double suggested_accuracy(double d) {
  const double x = d / 2000.0;
  return x * 1.0e-4 * std::sqrt((300.0 / (std::sqrt(x) + 1.0) + 1.0) / (150.0 + x));
}

} // namespace

void numbered_body_name(int number, rt::FixedString<8>& bodnam) {
  if (vxlgcm.lvxlgm) {
    // The voxel cage and the two box bodies of every voxel region.
    if (number == vxlgcm.nb0vxl) {
      bodnam = "VOXEL";
      return;
    }
    if (number >= vxlgcm.nbvxlg) {
      const bool first_box = number < vxlgcm.nbvxlg + vxlgcm.nrvxlg;
      const int k =
          first_box ? number - vxlgcm.nbvxlg + 1 : number - vxlgcm.nbvxlg - vxlgcm.nrvxlg + 1;
      if (k > 9999) flabrt("BODYGN", "IB >= 10000");
      if (first_box) {
        if (k <= 9)
          rt::write_internal(bodnam, "('VOXEL00',I1)", k);
        else if (k <= 99)
          rt::write_internal(bodnam, "('VOXEL0', I2)", k);
        else if (k <= 999)
          rt::write_internal(bodnam, "('VOXEL',  I3)", k);
        else
          rt::write_internal(bodnam, "('VOXE',   I4)", k);
      } else {
        if (k <= 9)
          rt::write_internal(bodnam, "('VOXELB0',I1)", k);
        else if (k <= 99)
          rt::write_internal(bodnam, "('VOXELB', I2)", k);
        else if (k <= 999)
          rt::write_internal(bodnam, "('VOXEB',  I3)", k);
        else
          rt::write_internal(bodnam, "('VOXB',   I4)", k);
      }
      return;
    }
  }
  if (number < 0) flabrt("BODYGN", "NEGATIVE BODY NUMBER");
  if (number < 10)
    rt::write_internal(bodnam, "('Body.#',I1)", number);
  else if (number < 100)
    rt::write_internal(bodnam, "('Body.#',I2)", number);
  else if (number < 1000)
    rt::write_internal(bodnam, "('Body#',I3)", number);
  else if (number < 10000)
    rt::write_internal(bodnam, "('Bod#',I4)", number);
  else if (number < 100000)
    rt::write_internal(bodnam, "('Bod',I5)", number);
  else if (number < 1000000)
    rt::write_internal(bodnam, "('Bd',I6)", number);
  else if (number < 10000000)
    rt::write_internal(bodnam, "('B',I7)", number);
  else if (number <= 99999999)
    rt::write_internal(bodnam, "(I8)", number);
  else
    rt::stop_error(" BODYGN:BODY-NUMBER-TOO-LARGE");
}

void bodygn(const PoolInts& ma, const PoolDoubles& fpd, int& n, int& icread, int /*i1*/, int iout,
            int in, int& lfpdck) {
  // Tolerances of the body tracing.
  comeps.epscgm = 1.0e-12;
  comeps.epsp1 = 1.000000000001;
  comeps.epso10 = 1.0e-13;
  comeps.epsx10 = 1.0e-11;
  comeps.epsohu = 1.0e-14;
  comeps.epscg2 = 1.0e-13;
  comeps.csneps = 5.0e-16;
  comeps.onepsh = 1.00000000000001;

  // The tracer starts far outside everything, along the main diagonal.
  parem.pinf = 1.0e20;
  parem.pinfmn = 9.999999e19;
  for (int k = 1; k <= 3; ++k) {
    parem.xb(k) = 1.999e10;
    parem.wb(k) = 0.5773502691896257;
  }
  parem.kloop = 0;
  parem.kmloop = 0;
  parem.irp = 1;
  cmnear.bnnear = 0.0;
  cmnear.dsnear = 0.0;
  cmnear.ldnear = false;
  vxlgcm.linvxl = false;
  vxlgcm.icrvxl = 0;
  vxlgcm.ifcvxl = 0;

  SizeRanking sizes;
  rt::rewind_unit(in);
  for (int i = 1; i <= gomloc.ltma; ++i) ma.set(i, 0);
  rt::write(iout, "( /, /, 50X, 'Body data' )");
  icread = 0;

  // Directive state: none open.
  bool lexfct = false, ltrans = false, lrottr = false;
  double expfct = 1.0, xtrans = 0.0, ytrans = 0.0, ztrans = 0.0;
  int irottr = 0;

  const bool named = global.lnmgeo;
  const PoolNames chfpd(fpd.base(), fpd.size());
  n = 1;
  int ll3 = 0;
  int base = 4;  // the current body's parameters begin at fpd(base + 1)
  int lused = 4; // last parameter word of the bodies stored so far
  double dsbcur = 0.0;
  rt::FixedString<kCardLength> card;

  for (;;) {
    ++ll3;
    int l1 = base + 1;
    int l2 = base + 6;

    // Comments and directives up to the body record.
    for (;;) {
      next_record(in, card, icread);
      const char c1 = card(1);
      if (c1 == '!' || c1 == '*') {
        rt::write(iout, "( 1X, '*' )");
        rt::write(iout, "(' *---------------   ',A79,'   ---------------*')", card.sub(2, 80));
        rt::write(iout, "( 1X, '*' )");
        continue;
      }
      if (c1 == '$' &&
          lextrt(card.view(), lexfct, ltrans, lrottr, expfct, xtrans, ytrans, ztrans, irottr, iout))
        continue;
      if (named && rt::trim_right(card.view()).empty()) continue;
      break;
    }

    // Body record: type, name or number, and the first six parameter words.
    Words w{};
    std::span<double> first6(w.data(), 6);
    rt::FixedString<3> type;
    rt::FixedString<8> bodnam;
    int ialp = 0;
    if (named) {
      check_read(rt::read_internal(card.view(), "( 2X, A3, 1X, A8, 1X, I9 )", type, bodnam, ialp));
      check_read(rt::read(in, "( 6D22.15 )", first6));
      ++icread;
    } else {
      check_read(rt::read_internal(card.view(), "( 2X, A3, I5, 6D20.13 )", type, ialp, first6));
    }
    if (ialp == 0) ialp = ll3;
    if (named)
      rt::write(iout, "( 2X, A3, 1X, A8, 1X, I9, 6D16.8, I10 )", type, bodnam, ialp, first6, l1);
    else
      rt::write(iout, "( 2X, A3, I5, 6D15.7, I5 )", type, ialp, first6, l1);

    int t = 0;
    for (int k = 1; k <= kBodyTypes + 1; ++k)
      if (type == chety[static_cast<std::size_t>(k - 1)]) {
        t = k;
        break;
      }
    if (t == 0) {
      const std::span<const std::string_view> all(chety);
      std::array<rt::FixedString<3>, kBodyTypes + 1> names;
      for (std::size_t k = 0; k < names.size(); ++k) names[k] = all[k];
      rt::write(iout,
                "( ' ITYPE=', A3, ' does not equal any of the following  :',         /, 2X, "
                "21(A3,2X) )",
                type, std::span<const rt::FixedString<3>>(names));
      rt::stop({}, rt::kExitError);
    }
    if (t == body::end) break;

    if (!named) numbered_body_name(ialp, bodnam);
    const int l01 = l1;
    const int extra = ibias[static_cast<std::size_t>(t - 1)];
    if (extra > 0) {
      l1 = l2 + 1;
      l2 = l2 + extra;
      std::span<double> more(w.data() + 6, static_cast<std::size_t>(extra));
      check_read(rt::read(in, named ? "( 6D22.15 )" : "( 10X, 6D20.13 )", more));
      icread += (extra + 5) / 6;
      rt::write(iout, named ? "( 24X, 6D16.8 )" : "( 10X, 6D15.7  )", more);
    }
    // The parameter block and the body record must fit the tables the reader laid out.
    if (l2 > fpd.size()) flabrt("BODYGN", "BODY PARAMETERS BEYOND THE FPD TABLE");
    if (n + 7 > ma.size()) flabrt("BODYGN", "BODY RECORDS BEYOND THE MA TABLE");

    if (lexfct) bdexpn(t, w, extra + 6, expfct);
    if (ltrans) bdtran(t, w, extra + 6, xtrans, ytrans, ztrans);

    if (t != body::qua) dsbcur = body_size(t, w.data(), named, dsbcur);
    set_up_body(t, w.data());
    if (t == body::qua) dsbcur = body_size(t, w.data(), named, dsbcur);
    if (t == body::rec) check_rec(w.data(), dsbcur);
    sizes.rank(dsbcur, ialp, t);

    if (t == body::arb) {
      // A polyhedron whose faces cannot be turned into planes would be traced as an empty or
      // wrong body; the faulty face has been reported, and the run stops here.
      int ierr = 0;
      albert(std::span<double, 30>(w.data(), 30), ierr, iout);
      if (ierr != 0) flabrt("BODYGN", "ARB WITH A FAULTY FACE DESCRIPTION");
    }

    chfpd.set(l01 - 4, bodnam.view());
    const int nw = stored_words(t);
    for (int k = 0; k < nw; ++k) fpd.set(l01 + k, w[static_cast<std::size_t>(k)]);
    ma.set(n, ialp);
    // The trace cache starts empty, as in a fresh pool: no stamp or deferral mark left by a
    // geometry read before in the same process can pass for a trace of this body.
    ma.set(n + 1, 0);
    ma.set(n + 3, 0);
    ma.set(n + 4, 0);
    ma.set(n + 2, kStoredCode[static_cast<std::size_t>(t - 1)]);
    ma.set(n + 6, l01 - 2);
    ma.set(n + 7, irottr);
    n += 8;
    base = l2 + 4;
    lused = l2;
  }

  // End of the list.
  if (lexfct) unclosed_directive(iout, "expansion");
  if (ltrans) unclosed_directive(iout, "translat");
  if (lrottr) unclosed_directive(iout, "transform");
  gomloc.numb = n / 8;
  rt::write(iout,
            "( 1X, 'Number of bodies   ', I7, /,                                 1X, 'Length "
            "of FPD-Array', I7 )",
            gomloc.numb, lused);

  // The geometry dimension: the second-largest body (the largest usually encloses everything
  // as the black-hole shell), or the third when the largest is an infinite cylinder or a plane,
  // whose size says nothing about the extent of the geometry.
  const bool unbounded = sizes.itymax >= body::zcc && sizes.itymax <= body::yec;
  sizes.dsmbdy = unbounded ? sizes.dsmbdy : std::max(sizes.dsmbdy, sizes.dsbmx1);
  const double dsuggest = suggested_accuracy(sizes.dsmbdy);
  if (!(comeps.dsmamx > 0.0)) comeps.dsmamx = dsuggest;
  rt::write(lunout, "(/,2X,'Accuracy parameter:',1P,G10.2,' suggested:',G10.2)", comeps.dsmamx,
            dsuggest);
  rt::write(lunout, "(/,2X,'Detected max. geometry dimension:',1P,G10.2,' cm')", sizes.dsmbdy);
  comeps.dsmstd = std::max(comeps.epsx10, 1.0e-6 * comeps.dsmamx);
  comeps.dxbabs = 1.0e7 * comeps.dsmamx;

  if (parem.idbg != 0) {
    rt::write(iout, "( 50X,'FPD Array' )");
    for (int i = 1; i <= lused; i += 5) {
      std::array<double, 5> v{};
      for (int k = 0; k < 5; ++k)
        if (i + k <= fpd.size()) v[static_cast<std::size_t>(k)] = fpd.get(i + k);
      rt::write(iout, "( I7, 5D20.7,I7 )", i, std::span<const double>(v), i + 4);
    }
  }
  lfpdck = lused;
}

void cmgchk() {
  rt::FixedString<8> bodnam, bodchk;
  for (int i = 1; i < gomloc.numb; ++i) {
    gtbdnm(i, bodnam);
    for (int j = i + 1; j <= gomloc.numb; ++j) {
      gtbdnm(j, bodchk);
      if (bodnam == bodchk) {
        constexpr std::string_view fmt =
            "(' Body n.:',I10,' and body n.:',I10,' have the',                  ' same name: ', "
            "A8, /, ' Execution terminated' )";
        rt::write(lunout, fmt, i, j, bodnam);
        rt::write(lunerr, fmt, i, j, bodnam);
        flabrt("CMGCHK", "BODNAM==BODCHK");
      }
    }
  }
  rt::FixedString<8> regnam, regchk;
  for (int i = 1; i < gomloc.irtru; ++i) {
    gtrgnm(i, regnam);
    for (int j = i + 1; j <= gomloc.irtru; ++j) {
      gtrgnm(j, regchk);
      if (regnam == regchk) {
        constexpr std::string_view fmt =
            "(' Regions n.:',I10,' and n.:',I10,' have the',                    ' same name: ', "
            "A8, /, ' Execution terminated' )";
        rt::write(lunout, fmt, i, j, regnam);
        rt::write(lunerr, fmt, i, j, regnam);
        flabrt("CMGCHK", "REGNAM==REGCHK");
      }
    }
  }
}

} // namespace voran
