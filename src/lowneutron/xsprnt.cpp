// Listing of the group cross sections of the library media of the run.
#include "lowneutron/xsprnt.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "numerics/flabrt.hpp"
#include "records/blnkcm.hpp"
#include "records/iounit.hpp"
#include "records/lowneu.hpp"
#include "records/lownpt.hpp"
#include "runtime/io.hpp"

namespace voran {
namespace {

using iounit::lunout;

constexpr int kPartials = 6; // partial probabilities shown per group
// The angle pairs one transfer entry prints: the library's 20 cosine bins and room to spare.
constexpr int kMaxAngles = 40;

float word(long k) { return blnkcm.fget(k); }

// The pool words first..last as a list of single-precision values (empty when last < first).
std::vector<float> words(long first, long last) {
  std::vector<float> v;
  for (long k = first; k <= last; ++k) v.push_back(word(k));
  return v;
}

// Transfer row of group jg of medium im: its first word, the last word before the trailing
// zeros are cut, and its full last word.
struct Row {
  long idw0, idw1, jdw1;
};
Row transfer_row(int im, int jg) {
  Row r{};
  r.idw0 = static_cast<long>(lownpt.jpdwpm(im)) + lownpt.jxffst(im) +
           blnkcm.iget(lownpt.jsdwv(im) + jg) + 1;
  const int ndsk = blnkcm.iget(lownpt.jndwg(im) + jg);
  r.idw1 = r.jdw1 = r.idw0 + ndsk - 1;
  for (long k = r.jdw1; k >= r.idw0; --k)
    if (word(k) > 0) {
      r.idw1 = k;
      break;
    }
  return r;
}

} // namespace

void xsprnt() {
  if (lowneu.kprlow < 1) return;
  const int npxsec = lowneu.npxsec;
  const int ngrpn = lownpt.ngrpn, ngrpg = lownpt.ngrpg, nansct = lownpt.nansct;
  if (npxsec != kPartials) {
    rt::write_l(lunout, "");
    for (const char* line : {" !!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!",
                             " !!! Inconsistent number of partial Xsec  !!!",
                             " !!! Change the Mpxsec parameter in the   !!!",
                             " !!! Xsprnt routine and the relevant for- !!!",
                             " !!! mats to match the Npxsec value of the!!!",
                             " !!!        cross section data file       !!!",
                             " !!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!"})
      rt::write_l(lunout, line);
    rt::write_l(lunout, "");
  }
  if (nansct > kMaxAngles) flabrt("XSPRNT", "MORE THAN 40 DISCRETE ANGLES");

  for (int i = 1; i <= lownpt.nxsmed; ++i) {
    int im = 0;
    for (int j = 1; j <= dimpar::mxxmdf && im == 0; ++j)
      if (lowneu.imd2nr(j) == i) im = j;
    // A requested medium that the library lacks got no load position: the run goes on without
    // its data (the reader says so), and so does the printout.
    if (im == 0) continue;
    rt::write(lunout, "('1',20X,' Cross sections for media ',I5 )", i);
    if (lowneu.klnrnc(im) > 0)
      rt::write(lunout, "(21X,' (Residual nuclei informations available)' )");
    const long joff = lownpt.jxffst(im);

    // The values of one group row.
    struct Values {
      float sigt, sigst, pnup, pnabs, gamgen, nufis, edep;
      std::array<float, kPartials> part;
    };
    auto values = [&](int jg) {
      Values v{};
      const long ioff = jg + joff;
      v.sigt = word(ioff + lownpt.jxstlc(im));
      v.sigst = word(ioff + lownpt.jxsslc(im));
      v.pnup = word(ioff + lownpt.jnusct(im));
      v.pnabs = word(ioff + lownpt.jnvctg(im));
      v.gamgen = ngrpg < 1 ? 0.0f : word(ioff + lownpt.jgvctg(im));
      v.nufis = word(ioff + lownpt.jfsspg(im));
      v.edep = word(lowneu.ikrbgn + static_cast<long>(i - 1) * ngrpn + jg);
      const long ixp0 = lowneu.ipxbgn +
                        static_cast<long>(npxsec) * (jg + static_cast<long>(i - 1) * ngrpn - 1) + 1;
      for (int k = 0; k < kPartials; ++k) v.part[static_cast<std::size_t>(k)] = word(ixp0 + k);
      return v;
    };

    if (lowneu.kprlow <= 1) {
      rt::write(lunout,
                "(1X,'GROUP    SIGT    SIGST   PNUP   PNABS  GAMGEN NU*FIS',        '   EDEP    "
                "PNEL   PXN    PFISS PNGAM PNP   PNA  ',/,             1X,'         barn     barn "
                "                             ',        '  GeV/col' )");
      for (int jg = 1; jg <= ngrpn; ++jg) {
        const Values v = values(jg);
        rt::write(lunout, "(1X,I4,1P,2E10.3,0P,4F7.4,1P,E10.3,0P,6F6.3)", jg, v.sigt, v.sigst,
                  v.pnup, v.pnabs, v.gamgen, v.nufis, v.edep, std::span<const float>(v.part));
      }
      continue;
    }

    // Long table with the transfer rows.
    rt::write(lunout,
              "(1X,'GROUP    SIGT    SIGST   PNUP   PNABS  GAMGEN NU*FIS',        '   EDEP      "
              "DOWNSCATTER MATRIX',/,                              1X,'         barn     barn  "
              "(PNEL   PXN  PFISS PNGAM',            ' PNP   PNA  )  GeV/col' )");
    for (int jg = 1; jg <= ngrpn; ++jg) {
      const Values v = values(jg);
      const Row r = transfer_row(im, jg);
      const long jdwn = std::min(r.idw0 + 7, r.idw1);
      const std::vector<float> head = words(r.idw0, jdwn);
      rt::write(lunout, "(1X,I4,1P,2E10.3,0P,4F7.4,1P,E10.3,0P,8F8.4)", jg, v.sigt, v.sigst, v.pnup,
                v.pnabs, v.gamgen, v.nufis, v.edep, std::span<const float>(head));
      const std::vector<float> rest = words(jdwn + 1, r.idw1);
      rt::write(lunout, "(23X, '(',6F6.3,')' , 2X,8F8.4,/,(63X,8F8.4))",
                std::span<const float>(v.part), std::span<const float>(rest));
    }

    if (ngrpg > 0) {
      rt::write(lunout,
                "('1',10X,' Neutron to gamma transfers for media  ',I4,             /,' Neut "
                "Group     Gamgen       Transfer Probabilities',          / )",
                i);
      for (int jg = 1; jg <= ngrpn; ++jg) {
        const long igg0 = joff + lownpt.jtpn2g(im) + static_cast<long>(jg - 1) * ngrpg + 1;
        const long igag = jg + joff + lownpt.jgvctg(im);
        const std::vector<float> row = words(igg0, igg0 + ngrpg - 1);
        rt::write(lunout, "(1X,4X,I5,5X,1P,E10.4,3X,0P,10F8.4,/(28X,10F8.4))", jg, word(igag),
                  std::span<const float>(row));
      }
    }

    if (nansct > 0 && lowneu.kprlow > 2) {
      rt::write(lunout,
                "('1',' Scattering Probabilities and Angles for Media',             ' Number "
                "',I5)",
                i);
      const std::vector<rt::FixedString<1>> blanks(static_cast<std::size_t>(nansct));
      {
        std::vector<rt::IoItem> items;
        for (const auto& b : blanks) items.push_back(rt::io_item(b));
        rt::write_fmt(lunout, "('     Gr to Gr',7(A1,'  Prob   Angle '))", items);
      }
      std::array<float, 2 * kMaxAngles> prbang{};
      for (int jgstr = 1; jgstr <= ngrpn; ++jgstr) {
        const Row r = transfer_row(im, jgstr);
        const long ndsk = blnkcm.iget(lownpt.jndwg(im) + jgstr) + r.idw1 - r.jdw1;
        for (long jd = 1; jd <= ndsk; ++jd) {
          const long jgend = jgstr + jd - lownpt.nupsc - 1;
          if (jgend <= 0) continue;
          const long e = blnkcm.iget(lownpt.jsdwv(im) + jgstr) + jd - 1;
          const long iproff = lownpt.jangpr(im) + joff + e * nansct;
          const long ianoff = lownpt.janmtx(im) + joff + e * nansct;
          for (int jn = 1; jn <= nansct; ++jn) {
            prbang[static_cast<std::size_t>(2 * jn - 2)] = word(iproff + jn);
            prbang[static_cast<std::size_t>(2 * jn - 1)] = word(ianoff + jn);
          }
          rt::write(lunout, "(2I6,12F8.4,/,(12X,12F8.4))", jgstr, static_cast<int>(jgend),
                    std::span<const float>(prbang.data(), static_cast<std::size_t>(2 * nansct)));
        }
      }
    }

    if (lowneu.klnrnc(im) > 0 && lowneu.kprlow > 3) {
      rt::write(lunout, "('1',5X,'Residual nuclei informations for medium ',I4,/)", im);
      const long kazrnc = lowneu.klnrnc(im) + 2L;
      const long nazrsd = blnkcm.iget(kazrnc);
      const long kazgrp = kazrnc + 2 * nazrsd;
      for (int jg = 1; jg <= ngrpn; ++jg) {
        rt::write(lunout, "(/,' Group: ',I4,'   A     Z    Prob ')", jg);
        const long kazig0 = kazgrp + ngrpn + (jg == 1 ? 0 : blnkcm.iget(kazgrp + jg - 1));
        const long kazig1 = kazgrp + ngrpn + blnkcm.iget(kazgrp + jg);
        for (long j = kazig0 + 1; j <= kazig1; j += 2) {
          const int idrsdl = blnkcm.iget(j);
          const float brnchn = word(j + 1);
          int iarsdl = 0, izrsdl = 0;
          if (idrsdl > 0) {
            if (idrsdl > nazrsd) flabrt("XSPRNT", "RESIDUAL SPECIES INDEX OUT OF RANGE");
            iarsdl = blnkcm.iget(kazrnc + 2L * idrsdl - 1);
            izrsdl = blnkcm.iget(kazrnc + 2L * idrsdl);
          } else if (idrsdl == 0) {
            continue;
          } else {
            // Light nuclei: p, d, t, helium-3, alpha; other negative indices have no nucleus.
            constexpr int a[] = {1, 2, 3, 3, 4}, z[] = {1, 1, 1, 2, 2};
            if (idrsdl < -6 || idrsdl > -2) continue;
            iarsdl = a[-idrsdl - 2];
            izrsdl = z[-idrsdl - 2];
          }
          rt::write(lunout, "(13X,I3,3X,I3,1P,2X,E10.2)", iarsdl, izrsdl, brnchn);
        }
      }
    }
  }
}

} // namespace voran
