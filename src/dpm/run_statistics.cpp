// Run statistics of the dual-parton-model generator: event, Glauber and chain counters and the
// rejection counters, cleared before the first event and printed at the end of the run.
#include <algorithm>
#include <array>

#include "dpm/dpm_events.hpp"
#include "dpm/dpm_init.hpp"
#include "dpm/event_stages.hpp"
#include "photohadron/photohadron.hpp"
#include "records/dtchai.hpp"
#include "records/dtglgp.hpp"
#include "records/dtqvza.hpp"
#include "records/dtrejc.hpp"
#include "runtime/io.hpp"

namespace voran {
namespace {

void reset_counters() {
  // The final-configuration counters (irexci) belong to the nuclear stage and survive a reset.
  const auto irexci = dtrejc.irexci;
  dtsta1 = Dtsta1{};
  dtrejc = Dtrejc{};
  dtrejc.irexci = irexci;
}

// Table rows of the photon/hadron chain-system statistics: label and category; category -1 is
// an empty line, -2 the chains this generator treated below the switch energy.
struct Row {
  const char* label;
  int cat;
};
constexpr int kEmpty = -1, kLowAccepted = -2;

void print_chain_handover(int lout, double nsamp) {
  const Dtsta1& s = dtsta1;
  rt::write(lout, "(//,1X,'WINTOR-treatment of chain systems above  ',F4.1,' GeV')", dtmodl.elojet);
  rt::write(lout, "(/,1X,'1. chain system statistics - total numbers:',/,30X,'--------------',/,"
                  "/,12X,'s-s',5X,'d-s',5X,'s-d',5X,'s-v',5X,'d-v',5X,'v-s',5X,'v-d',5X,'v-v')");
  static constexpr Row totals[] = {{"", kEmpty},
                                   {" req.to.", 0},
                                   {"", kEmpty},
                                   {" low rq.", 1},
                                   {" low ac.", kLowAccepted},
                                   {"", kEmpty},
                                   {" WINTOR ", 2},
                                   {"   sngl ", 29},
                                   {"", kEmpty},
                                   {" no-dif.", 3},
                                   {" el-sca.", 4},
                                   {" qel-sc.", 5},
                                   {" dbl-Po.", 6},
                                   {" diff-1 ", 7},
                                   {"  low   ", 19},
                                   {"  high  ", 20},
                                   {"  h-diff", 21},
                                   {" diff-2 ", 8},
                                   {"  low   ", 22},
                                   {"  high  ", 23},
                                   {"  h-diff", 24},
                                   {" dbl-di.", 9},
                                   {"  lo-lo ", 25},
                                   {"  hi-hi ", 26},
                                   {"  lo-hi ", 27},
                                   {"  hi-lo ", 28},
                                   {" dir-ga.", 10},
                                   {"", kEmpty},
                                   {" dir-1  ", 11},
                                   {" dir-2  ", 12},
                                   {" dbl-dir", 13},
                                   {" s-Pom. ", 14},
                                   {" h-Pom. ", 15},
                                   {" s-Reg. ", 16},
                                   {" enh-trg", 17},
                                   {" enh-log", 18}};
  std::array<int, 8> v{};
  for (const Row& r : totals) {
    if (r.cat == kEmpty) {
      rt::write(lout, "(A)", "");
      continue;
    }
    for (int i = 1; i <= 8; ++i)
      v[i - 1] =
          r.cat == kLowAccepted ? static_cast<int>(0.5 * s.icchai(2, i)) : s.icevtg(i, r.cat);
    rt::write(lout, "(A,8I8)", r.label, std::span<const int>(v));
  }
  static constexpr Row means[] = {{"", kEmpty},
                                  {" req.to.    ", 0},
                                  {"", kEmpty},
                                  {" low rq.    ", 1},
                                  {" low ac.    ", kLowAccepted},
                                  {"", kEmpty},
                                  {" WINTOR     ", 2},
                                  {"", kEmpty},
                                  {" no-dif.    ", 3},
                                  {" el-sca.    ", 4},
                                  {" qel-sc.    ", 5},
                                  {" dbl-Po.    ", 6},
                                  {" diff-1     ", 7},
                                  {" diff-2     ", 8},
                                  {" dbl-di.    ", 9},
                                  {" dir-ga.    ", 10},
                                  {"", kEmpty},
                                  {" dir-1      ", 11},
                                  {" dir-2      ", 12},
                                  {" dbl-dir    ", 13},
                                  {" s-Pom.     ", 14},
                                  {" h-Pom.     ", 15},
                                  {" s-Reg.     ", 16},
                                  {" enh-trg    ", 17},
                                  {" enh-log    ", 18}};
  auto half = [&](int i0, int i1) {
    std::array<double, 8> m{};
    for (const Row& r : means) {
      if (r.cat == kEmpty) {
        rt::write(lout, "(A)", "");
        continue;
      }
      for (int i = i0; i <= i1; ++i)
        m[i - i0] =
            r.cat == kLowAccepted ? s.icchai(2, i) / (2.0 * nsamp) : s.icevtg(i, r.cat) / nsamp;
      rt::write(lout, "(A,8E10.2)", r.label, std::span<const double>(m.data(), i1 - i0 + 1));
    }
  };
  rt::write(lout, "(/,1X,'2. chain system statistics -',' mean numbers per evt:',/,30X,"
                  "'---------------------',/,/,16X,'s-s',7X,'d-s',7X,'s-d')");
  half(1, 3);
  rt::write(lout, "(/,16X,'s-v',7X,'d-v',7X,'v-s',7X,'v-d',7X,'v-v')");
  half(4, 8);
}

void print_dpm_chains(int lout, double nreq, double nsamp) {
  const Dtsta1& s = dtsta1;
  const Dtrejc& r = dtrejc;
  rt::write(lout, "(/,1X,'mean number of sea-sea chain rejections per',' event',3X,F9.1)",
            s.icrjss / nsamp);
  if (dtchai.isicha == 1)
    rt::write(lout,
              "(/,1X,'Reggeon contribution:',/,1X,'mean number ','of single chains  per event',"
              "13X,F9.1)",
              s.icvv2s / nsamp);
  rt::write(lout, "(/,1X,'chain system statistics:  (per event)',/,23X,"
                  "'mean number of chains      mean number of chains',/,23X,"
                  "'sampled    hadronized      having mass of a reso.')");
  static constexpr const char* labels[8] = {
      "sea     - sea     ", "disea   - sea     ", "sea     - disea   ", "sea     - valence ",
      "disea   - valence ", "valence - sea     ", "valence - disea   ", "valence - valence "};
  for (int j = 1; j <= 8; ++j)
    rt::write(lout, "(1X,A,6X,F4.1,8X,F4.1,17X,F4.1)", labels[j - 1],
              s.icchai(1, j) / (2.0 * nsamp), s.icchai(2, j) / (2.0 * nreq),
              s.icres(j) / (2.0 * nreq));
  rt::write(lout, "(1X,'fused chains      ',18X,F4.1,/)",
            s.icchai(2, 9) / std::max<double>(s.icchai(1, 9), 0.001));
  const double cron1 = std::max<double>(r.ircron(1), 0.001);
  rt::write(lout, "(/,1X,'Rejection counter:  (NEVT = no. of events)',/)");
  rt::write(lout, "(1X,'Cronin-effect (CRONIN)',15X,'IRCRON(2)/IRCRON(1) = ',F7.2)",
            r.ircron(2) / cron1);
  rt::write(lout, "(38X,'IRCRON(3)/IRCRON(1) = ',F7.2)", r.ircron(3) / cron1);
  rt::write(lout, "(1X,'Intrins. p_t (GETSPT)',21X,'IRPT     /NEVT = ',F7.2)", r.irpt / nreq);
  rt::write(lout, "(1X,'Chain mass corr. for resonances (EVTRES)',2X,'IRRES(1) /NEVT = ',F7.2)",
            r.irres(1) / nreq);
  rt::write(lout, "(33X,'(CH2RES)  IRRES(2) /','NEVT = ',F7.2)", r.irres(2) / nreq);
  rt::write(lout, "(43X,'LOMRES   /NEVT = ',F7.2)", r.lomres / nreq);
  rt::write(lout, "(43X,'LOBRES   /NEVT = ',F7.2)", r.lobres / nreq);
  rt::write(lout, "(1X,'Kinem. corr. of',' 2-chain systems (CHKINE)  IRCHKI(1)/NEVT = ',F7.2)",
            r.irchki(1) / nreq);
  rt::write(lout, "(43X,'IRCHKI(2)/NEVT = ',F7.2)", r.irchki(2) / nreq);
  rt::write(lout, "(1X,'Diffraction',31X,'IRDIFF(1)/NEVT = ',F7.2)", r.irdiff(1) / nreq);
  rt::write(lout, "(43X,'IRDIFF(2)/NEVT = ',F7.2)", r.irdiff(2) / nreq);
  rt::write(lout, "(1X,'Total no. of rej.',' in chain-systems treatment (GETCSY)')");
  rt::write(lout, "(43X,'IRHHA    /NEVT = ',F7.2)", r.irhha / nreq);
  rt::write(lout, "(1X,'Fragmentation (EVTFRA)',' (not yet used!)',4X,'IRFRAG   /NEVT = ',F7.2)",
            r.irfrag / nreq);
  rt::write(lout, "(1X,'Total no. of rej. in DPM-treatment of one event',' (EVENTA)')");
  rt::write(lout, "(43X,'IREVT    /NEVT = ',F7.2)", r.irevt / nreq);
  rt::write(lout, "(1X,'Treatment of final nucleon conf.',10X,'IREXCI(1)/NEVT = ',F7.2)",
            r.irexci(1) / nreq);
  rt::write(lout, "(43X,'IREXCI(2)/NEVT = ',F7.2)", r.irexci(2) / nreq);
  rt::write(lout, "(48X,'IREXCI(3) = ',I5,/)", r.irexci(3));
}

} // namespace

void dt_statis(int mode) {
  if (mode != 2) {
    reset_counters();
    return;
  }
  const Dtsta1& s = dtsta1;
  const bool out = dtqvza.lpri > 4;
  const int lout = dtqvza.lout;
  // The end-of-run caller asks only after at least one event; the floors keep a direct call on
  // an empty run from dividing by zero.
  const double nreq = std::max(s.icrequ, 1), nsamp = std::max(s.icsamp, 1);
  if (out) {
    rt::write(lout, "(//,1X,'STATIS:',20X,'statistics of the run',/,28X,'---------------------')");
    rt::write(lout,
              "(/,1X,'number of events requested / sampled',13X,I8,' / ',I8,/,1X,"
              "'number of samp. evts per requested ','event',11X,F9.1)",
              s.icrequ, s.icsamp, s.icsamp / nreq);
    if (dtimpa.icentr > 0) {
      const double ncpro = std::max(s.iccpro, 1);
      rt::write(lout,
                "(/,1X,'central production:',/,2X,'mean number',' of sampled Glauber-events per "
                "event',9X,F9.1,/,2X,'fraction of production cross section',21X,F10.6)",
                s.iccpro / nsamp, s.icsamp / ncpro);
    }
    rt::write(lout,
              "(/,54X,'proj.    targ.',/,1X,'average number of wounded',' nucleons after "
              "x-sampling',4X,F6.2,4X,F6.2)",
              s.icdpr / nsamp, s.icdta / nsamp);
    if (dtmodl.mcgene == 1) print_dpm_chains(lout, nreq, nsamp);
    if (dtmodl.mcgene == 2) print_chain_handover(lout, nsamp);
  }
  dt_chasta(1);
  const Dtfrpa& f = dtfrpa;
  if (out && (f.pdbsea(1) > 0.0 || f.pdbsea(2) > 0.0 || f.pdbsea(3) > 0.0)) {
    const Dtdiqb& d = dtdiqb;
    auto sum2 = [](const Dtdiqb::Tab& t, int j) { return t(1, j) + t(2, j); };
    auto rec = [&](const char* label, auto value, int j0) {
      rt::write_l(lout, label, value(j0), value(j0 + 1), value(j0 + 2), value(j0 + 3));
    };
    rec(
        "YGS1S,YGS2S,YUS1S,YUS2S", [&](int j) { return sum2(d.dbrka, j); }, 1);
    rec(
        "YGS1R,YGS2R,YUS1R,YUS2R", [&](int j) { return sum2(d.dbrkr, j); }, 1);
    rec(
        "YGSA1S,YGSA2S,YUSA1S,YUSA2S", [&](int j) { return sum2(d.dbrka, j); }, 5);
    rec(
        "YGSA1R,YGSA2R,YUSA1R,YUSA2R", [&](int j) { return sum2(d.dbrkr, j); }, 5);
    rec(
        "YG31S,YG32S,YU31S,YU32S", [&](int j) { return d.dbrka(3, j); }, 1);
    rec(
        "YG31R,YG32R,YU31R,YU32R", [&](int j) { return d.dbrkr(3, j); }, 1);
    rec(
        "YG3A1S,YG3A2S,YU3A1S,YU3A2S", [&](int j) { return d.dbrka(3, j); }, 5);
    rec(
        "YG3A1R,YG3A2R,YU3A1R,YU3A2R", [&](int j) { return d.dbrkr(3, j); }, 5);
  }
  if (dtmodl.mcgene == 2) {
    double p1[4] = {0, 0, 0, 0}, p2[4] = {0, 0, 0, 0}, fac = 1.0;
    int irej = 0;
    wkt_event(-2, p1, p2, &fac, irej);
  }
  dt_xtime();
}

} // namespace voran
