// Classification of a colour string by the flavours of its two end partons.
#include <cstdlib>

#include "photohadron/partons.hpp"
#include "photohadron/photohadron.hpp"
#include "records/poinou.hpp"
#include "runtime/io.hpp"

namespace voran {

void wkt_id2str(int id1, int id2, int& nobam, int& ibam1, int& ibam2, int& ibam3, int& ibam4) {
  const bool q1 = std::abs(id1) <= 6;
  const bool q2 = std::abs(id2) <= 6;
  // Integer division and remainder truncate towards zero, so an antidiquark gives two
  // antiquark codes.
  const auto major = [](int id) { return id / 1000; };
  const auto minor = [](int id) { return (id % 1000) / 100; };
  const long long prod = static_cast<long long>(id1) * id2;
  ibam1 = ibam2 = ibam3 = ibam4 = 0;
  if (q1 && q2 && prod < 0) {
    nobam = 3;
    ibam1 = id1;
    ibam2 = id2;
    return;
  }
  if (q1 && !q2 && prod > 0) {
    nobam = 4;
    ibam1 = id1;
    ibam2 = major(id2);
    ibam3 = minor(id2);
    return;
  }
  if (!q1 && q2 && prod > 0) {
    nobam = 6;
    ibam1 = major(id1);
    ibam2 = minor(id1);
    ibam3 = id2;
    return;
  }
  if (!q1 && !q2) {
    if (id1 == 21 && id2 == 21) {
      nobam = 7;
      ibam1 = 21;
      ibam2 = 21;
      return;
    }
    if (prod < 0) {
      nobam = 5;
      ibam1 = major(id1);
      ibam2 = minor(id1);
      ibam3 = major(id2);
      ibam4 = minor(id2);
      return;
    }
  }
  if (poinou.lpri > 4)
    rt::write(poinou.lo, "(//1X,A,2I10)", "WKT_ID2STR: invalid flavors for string (ID1,ID2)", id1,
              id2);
  wkt_abort();
}

} // namespace voran
