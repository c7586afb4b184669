// The record a tabulated nucleus leaves in the storage pool: a header of 4-byte words at k0+1 ..
// k0+41, a block of 61 scalars and the shell, bin and level tables as double words, reached
// through the origins kept in ncsfta.  The cascade reads the tables in place.
#include "nuclear/isotope_tabulation.hpp"

#include <cstdlib>

#include "records/blnkcm.hpp"
#include "records/currpt.hpp"
#include "records/incpot.hpp"
#include "records/ncdnvp.hpp"
#include "records/ncsfta.hpp"
#include "records/nucflg.hpp"
#include "records/nucgeo.hpp"
#include "records/nuclev.hpp"
#include "records/nucpot.hpp"
#include "records/nucsft.hpp"
#include "records/nucsfx.hpp"
#include "records/resnuc.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {

constexpr int kHeaderWords = 41;
constexpr int kScalars = 61;

// Lays out the record of slot s after kblnkl and files its base under iiiso.
void reserve_record(int s, int iiiso) {
  auto& a = addrcm;
  auto& p = ncsfta;
  a.kblnkl += 2; // the two words before the header are left as they are
  const long k0 = a.kblnkl;
  p.kasftb(iiiso) = static_cast<int>(k0);
  a.kblnkl = k0 + kHeaderWords;
  // The scalar block starts on the first double word not below the header's end.
  p.isfaut(s) = static_cast<int>(a.kblnkl / 2 + a.kblnkl % 2);
  const int lv = isotope_tables.izpair + isotope_tables.inpair;
  const int mr = p.mrsfbn(s), mv = p.mvsfbn(s), mc = p.mcsfbn(s), h = p.nsfrht(s);
  p.isfrat(s) = p.isfaut(s) + kScalars + 1;
  p.isfrpt(s) = p.isfrat(s) + mc;
  p.isfrnt(s) = p.isfrpt(s) + h * mv;
  p.isfrit(s) = p.isfrnt(s) + h * mv + 1;
  p.isfvpt(s) = p.isfrit(s) + mr;
  p.isfcot(s) = p.isfvpt(s) + 2 * mv;
  p.isfpft(s) = p.isfcot(s) + mc;
  p.isflvt(s) = p.isfpft(s) + 2 * mr;
  p.isfrlt(s) = p.isflvt(s) + lv;
  p.isfret(s) = p.isfrlt(s) + lv;
  p.isfeet(s) = p.isfret(s) + lv;
  p.isflpt(s) = p.isfeet(s) + lv;
  p.isfvet(s) = p.isflpt(s) + 2 * mv;
  a.kblnkl = 2L * (p.isfvet(s) + 2L * mv + 1);
}

// A record that reaches the end of the pool, or the area reserved from its top, ends the run.
void check_pool(int lout) {
  const auto& a = addrcm;
  long shortfall = 0;
  if (a.kblnkl >= a.mblnmx) {
    shortfall = a.kblnkl - a.mblnmx;
  } else if (a.kblnkl >= a.ktmbgn) {
    shortfall = a.kblnkl - a.ktmbgn;
  } else {
    return;
  }
  const int lerr = std::abs(lout);
  rt::write(lerr,
            "(/,' **** Tesmur stopped in Wstoap: insufficient blank ','common dimension, ',I8,"
            "' cells missing ****',/,' ***** Increase the ',"
            "'Nblnmx parameter in the Blnkcm include module ****')",
            shortfall);
  rt::stop({}, rt::kExitError);
}

int flag(bool b) { return b ? 1 : 0; }

void store_header(int s, long k0) {
  const auto& p = ncsfta;
  const int words[] = {resnuc.ibtar,
                       resnuc.ichtar,
                       p.mrsfbn(s),
                       p.mvsfbn(s),
                       p.mcsfbn(s),
                       p.mrsfbn(s),
                       p.isfaut(s),
                       p.isfrat(s),
                       p.isfrpt(s),
                       p.isfrnt(s),
                       p.nsfrht(s),
                       p.isfrit(s),
                       p.isfvpt(s),
                       p.isfcot(s),
                       p.isfpft(s),
                       p.isflvt(s),
                       p.isfrlt(s),
                       p.isfret(s),
                       p.isfeet(s),
                       p.isflpt(s),
                       p.isfvet(s),
                       nucsft.ivcomx(s),
                       flag(incpot.lexpif(1, s)),
                       flag(incpot.lexpif(2, s)),
                       flag(incpot.lexpkf(1, s)),
                       flag(incpot.lexpkf(2, s)),
                       flag(incpot.lexpln(1, s)),
                       flag(incpot.lexpln(2, s)),
                       flag(incpot.lrhfl1(s)),
                       flag(incpot.lrhfl2(s)),
                       flag(incpot.lrhfl3(s)),
                       flag(nucflg.lpnrho(s)),
                       flag(ncdnvp.lshmdu),
                       flag(wstoap_state.lflvsu),
                       flag(nuclev.lrlvsl(s)),
                       flag(wstoap_state.leqsbu),
                       flag(nuclev.lexrlv(s)),
                       flag(nuclev.lunprl(1, s)),
                       flag(nuclev.lunprl(2, s))};
  long k = k0;
  for (int w : words) blnkcm.iset(++k, w);
}

void store_scalars(int s) {
  const auto& g = nucgeo;
  const auto& v = nucpot;
  const auto& t = nucsft;
  const auto& d = ncdnvp;
  const double x[kScalars] = {
      g.radiu0(s),    g.radiu1(s),    g.radtot(s),    v.vpsqmx(1, s),   v.vpsqmx(2, s),
      t.cparvp(1, s), t.cparvp(2, s), t.aparvp(1, s), t.aparvp(2, s),   t.ravpsf(1, s),
      t.ravpsf(2, s), t.bnvpsf(1, s), t.bnvpsf(2, s), v.spauni(1, s),   v.spauni(2, s),
      t.evsfmx(1, s), t.evsfmx(2, s), v.vpemax(1, s), v.vpemax(2, s),   t.vcoumx(s),
      t.v0ccou(s),    v.vpedge(1, s), v.vpedge(2, s), v.eaprad(1, s),   v.eaprad(2, s),
      v.ecprad(1, s), v.ecprad(2, s), v.frmano(1, s), v.frmano(2, s),   v.efrano(s),
      v.e0fran(s),    v.etmrad(1, s), v.etmrad(2, s), v.tmedge(1, s),   v.tmedge(2, s),
      v.vpmxrd(1, s), v.vpmxrd(2, s), v.vqmxrd(1, s), v.vqmxrd(2, s),   v.evrdmx(1, s),
      v.evrdmx(2, s), t.v0cesf(1, s), t.v0cesf(2, s), nucsfx.aparsf(s), nucsfx.cparsf(s),
      g.rhoave(s),    g.pfrave(s),    g.ekfave(s),    t.zbourd(s),      d.rh0psf(1, 1),
      d.rhapsf(1, 1), d.rhcpsf(1, 1), d.rh0psf(2, 1), d.rhapsf(2, 1),   d.rhcpsf(2, 1),
      d.rh0psf(1, 5), d.rhapsf(1, 5), d.rhcpsf(1, 5), d.rh0psf(2, 5),   d.rhapsf(2, 5),
      d.rhcpsf(2, 5)};
  const long base = ncsfta.isfaut(s);
  for (int m = 1; m <= kScalars; ++m) blnkcm.dset(base + m, x[m - 1]);
}

void store_tables(int s) {
  const auto& p = ncsfta;
  const auto& t = isotope_tables;
  auto put = [](long i, double v) { blnkcm.dset(i, v); };
  const int mr = p.mrsfbn(s), mv = p.mvsfbn(s), mc = p.mcsfbn(s);
  put(p.isfrat(s), t.radsft(0));
  put(p.isfrit(s), t.rhisfj(0, 1) + t.rhisfj(0, 2));
  // Column c of the proton (neutron) table holds entry j at origin + (c-1)*mv + j.
  auto density = [&](int j, int column, int flavour) {
    put(p.isfrpt(s) + long(column - 1) * mv + j, t.rhosfj(j, flavour, 1));
    put(p.isfrnt(s) + long(column - 1) * mv + j, t.rhosfj(j, flavour, 2));
  };
  auto density_pair = [&](int j, int pcol, int ncol, int flavour) {
    put(p.isfrpt(s) + long(pcol - 1) * mv + j, t.rhosfj(j, flavour, 1));
    put(p.isfrnt(s) + long(ncol - 1) * mv + j, t.rhosfj(j, flavour, 2));
  };
  const bool folded = incpot.lrhfl2(s) || incpot.irhfl1 > 0;
  for (int j = 1; j <= mv; ++j) {
    const bool shell = j <= mr;
    put(p.isfrat(s) + j, t.radsft(j));
    density(j, 1, 1);
    density_pair(j, p.isfrpc(s), p.isfrnc(s), 5);
    if (incpot.lrhfl3(s)) density_pair(j, p.isfrpp(s), p.isfrnp(s), 6);
    if (folded) {
      for (int c = 2; c <= 4; ++c) density(j, c, c);
    }
    if (shell) put(p.isfrit(s) + j, t.rhisfj(j, 1) + t.rhisfj(j, 2));
    put(p.isfvpt(s) + j, t.vposft(j, 1));
    put(p.isfvpt(s) + mv + j, t.vposft(j, 2));
    if (shell) {
      put(p.isfpft(s) + j, t.pfrsft(j, 1));
      put(p.isfpft(s) + mr + j, t.pfrsft(j, 2));
    }
    put(p.isfcot(s) + j, t.vcosft(j));
    put(p.isflpt(s) + j, t.rlpsfj(j, 1, 1) + t.rlpsfj(j, 1, 2));
    put(p.isflpt(s) + mv + j, t.rlpsfj(j, 2, 1) + t.rlpsfj(j, 2, 2));
    put(p.isfvet(s) + j, t.vpesft(j, 1));
    put(p.isfvet(s) + mv + j, t.vpesft(j, 2));
  }
  for (int j = mv + 1; j <= mc; ++j) {
    put(p.isfrat(s) + j, t.radsft(j));
    put(p.isfcot(s) + j, t.vcosft(j));
  }
  auto level = [&](int off, int j, int k) {
    put(p.isflvt(s) + off + j, t.elvsft(j, k));
    put(p.isfrlt(s) + off + j, t.rlvsft(j, k));
    put(p.isfret(s) + off + j, t.rexsft(j, k));
    put(p.isfeet(s) + off + j, t.eexsft(j, k));
  };
  for (int j = 1; j <= t.izpair; ++j) level(0, j, 1);
  for (int j = 1; j <= t.inpair; ++j) level(t.izpair, j, 2);
}

} // namespace

void wstoap_store_record(int iiiso, int lout) {
  const int s = currpt.iptcur;
  // Completion: the values of the record that come from the finished tables.
  nucgeo.rhocen(s) = isotope_tables.rhosfj(1, 1, 1) + isotope_tables.rhosfj(1, 1, 2);
  nucgeo.radiu0(s) = isotope_tables.radsft(1);
  nucgeo.skindp(s) = nucgeo.radiu1(s) - nucgeo.radiu0(s);

  reserve_record(s, iiiso);
  check_pool(lout);
  store_header(s, ncsfta.kasftb(iiiso));
  store_scalars(s);
  store_tables(s);
}

} // namespace voran
