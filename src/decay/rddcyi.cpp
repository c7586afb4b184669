#include "decay/rddcyi.hpp"

#include <algorithm>
#include <string>

#include "records/blnkcm.hpp"
#include "records/iounit.hpp"
#include "records/parevt.hpp"
#include "records/prvsdc.hpp"
#include "records/rdcycm.hpp"
#include "records/rddgtr.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {
constexpr int mxactv = 1100000; // elements of the activity table
constexpr int mxidau = 110;     // members of one chain

void list_tables(bool cooling) {
  const Rdcycm& c = rdcycm;
  using iounit::lunout;
  rt::write(lunout,
            "(/,I6,' irradiation intervals defined',/,5X,'    #    Length (s)  Intensity (p/s)')",
            c.nirrdt);
  for (int ir = 1; ir <= c.nirrdt; ++ir)
    rt::write(lunout, "(5X,0P,I5,1P,3X,E12.5,4X,E12.5)", ir, c.tirrdt(ir), c.birrdt(ir));
  if (!cooling) return;
  rt::write(lunout, "(/,I6,' decay (cooling) times defined',/,5X,'    #    Length (s)')", c.ntrdcy);
  for (int it = 1; it <= c.ntrdcy; ++it)
    rt::write(lunout, "(5X,0P,I5,1P,3X,E12.5)", it, c.tirdcy(it));
}
// The cooling times of the run on standard output, five a line: a blank field of a DCYTIMES
// card adds the time 0, and the estimators refer to the times by their order.
void say_cooling_times() {
  const Rdcycm& c = rdcycm;
  using iounit::lunstd;
  rt::write(lunstd, "(/,1X,'*** Radioactive decay at definite times:',I5,' cooling time(s), s,',A)",
            c.ntrdcy, " after the end of the irradiation (DCYTIMES, in order): ***");
  for (int it = 1; it <= c.ntrdcy; it += 5) {
    std::string line = " ***";
    for (int k = it; k <= std::min(c.ntrdcy, it + 4); ++k)
      line += rt::format("(I6,':',1P,E12.5)", k, c.tirdcy(k));
    rt::write(lunstd, "(A)", line);
  }
}
} // namespace

// Set-up of radioactive decay at START: the listing block, the treatment's tables and the
// decay-matrix cache in the storage pool.
void rddcyi() {
  using iounit::lunout;
  Rdcycm& c = rdcycm;
  Rddgtr& d = rddgtr;
  Rddgxb& x = rddgxb;
  Addrcm& a = addrcm;
  x.nactxb = 0;
  x.mactxb = 0;
  x.iactmn = 0;
  x.wactmn = 1e30;
  if (!c.ldordc) {
    rt::write(lunout, "(/,/,A,/,/)", " No radioactive products/decays requested ");
  } else {
    rt::write(lunout, "('1',/,/,A,A,/,/)", " ========= Radioactive products and decays",
              " =========");
    d.iacact = d.izcact = d.iscact = -1;
    d.ndcact = 0;
    parevt.lismrs = c.lismpt;
    if (c.lardcy) {
      rt::write(lunout, "(/,/,A,/)", " Semi-analogue decays requested and implemented");
      if (c.nirrdt > 0) {
        rt::write(lunout, "(/,' !!!',I6,A,A,/,A,A,/)", c.nirrdt,
                  " irradiation  interval defined but analogue",
                  " decays requested. Intensity ignored and !!!",
                  " !!! irradiation profile applied to radioactive", " products only !!!");
        const double total = c.cirrdt(c.nirrdt);
        if (!(total > 0)) {
          rt::write(lunout, "(A)", " *** Rddcyi: irradiation profile without particles");
        } else {
          for (int ir = 1; ir <= c.nirrdt; ++ir) {
            c.birrdt(ir) /= total;
            c.cirrdt(ir) /= total;
          }
        }
        list_tables(false);
      }
      if (c.ntrdcy > 0) {
        rt::write(lunout, "(/,' !!!',I6,A,A,/)", c.ntrdcy,
                  " decay (cooling) times defined but analogue", " decays requested. Ignored !!!");
        rt::write(iounit::lunstd, "(/,1X,'*** Semi-analogue radioactive decays:',I5,A)", c.ntrdcy,
                  " cooling time(s) of DCYTIMES not used ***");
      }
      c.ntrdcy = 0;
      c.nxidau = mxidau;
    } else {
      c.nxidau = std::min(mxidau, (mxactv / std::max(1, c.nirrdt)) / std::max(1, c.ntrdcy));
      rt::write(lunout, "(/,/,A,A,/)", " Evolution of products/decays at definite times",
                " requested and implemented");
      list_tables(true);
      say_cooling_times();
      const long kmem = 220L * (c.ntrdcy + 1) + 110;
      const long machlp = std::min({50L, (a.ktmbgn - a.kblnkl - 50) / kmem, 350000L / kmem});
      x.mactxb = static_cast<int>(machlp);
      if (machlp > 0) {
        const long lim = std::min(a.mblnmx, a.ktmbgn);
        for (int kx = 1; kx <= machlp; ++kx) {
          x.wactxb(kx) = 0;
          x.ndactx(kx) = 0;
          x.iiactx(kx) = 0;
          const long k = a.kblnkl + (a.kblnkl % 2 != 0 ? 1 : 0);
          if (k + kmem >= lim) {
            x.kactxb(kx) = 0;
            x.mactxb = kx - 1;
            break;
          }
          x.kactxb(kx) = static_cast<int>(k);
          a.kblnkl = k + kmem;
        }
        if (x.mactxb >= 1) {
          a.kdmbgn = x.kactxb(1);
          a.kdmlst = a.kblnkl;
          rt::write(lunout,
                    "(/,1X,'***** decay matrices in blank common start at',' location ',I9,"
                    "' *****',/,1X,'***** end at location ',I9,' (I*4 addresses) *****')",
                    a.kdmbgn + 1, a.kdmlst);
          rt::write(lunout, "(/,1X,I6,' auxiliary decay matrices allocated',/)", x.mactxb);
        }
      }
    }
  }
  for (int ir = c.nirrdt + 1; ir <= Rdcycm::mxirrd; ++ir)
    c.tirrdt(ir) = c.birrdt(ir) = c.cirrdt(ir) = 0;
  for (int it = c.ntrdcy + 1; it <= Rdcycm::mxtrdc; ++it) {
    c.tirdcy(it) = 0;
    c.werdcy(it) = -1e30;
  }
  const Prvsdc& p = prvsdc;
  rt::write(lunout, "(/,/,A,A)", " Flags for applying biasing to prompt and/or decay",
            " radiation:");
  rt::write(lunout, "(22X,A,A,A)", "  Hadr/muon   ", "      EM      ", " Low en. Neut.");
  rt::write(lunout, "(22X,3A)", " Prompt/Decay ", " Prompt/Decay ", " Prompt/Decay ");
  static constexpr const char* labels[3] = {
      "  Inter./decay length:", "  Leading Particle   :", "  Importance and WW  :"};
  for (int i = 1; i <= 3; ++i)
    rt::write(lunout, "(A,3(4X,L1,4X,L1,4X))", labels[i - 1], p.lpvdhm(i, 1), p.lpvdhm(i, 2),
              p.lpvdem(i, 1), p.lpvdem(i, 2), p.lpvdne(i, 1), p.lpvdne(i, 2));
  rt::write(lunout, "(/,/,A,A)",
            "  EM transport threshold multipliers:", "      prompt       decay");
  rt::write(lunout, "(42X,1P,E9.2,3X,E9.2)", p.emctml(1), p.emctml(2));
}

} // namespace voran
