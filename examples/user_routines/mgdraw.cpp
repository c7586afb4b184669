// Example user event dump: instead of the library's binary dump file, one line on the listing
// per history with the primaries the source put on the stack.  A replacement of mgdraw defines
// all six entries with the argument lists of src/user/mgdraw.hpp; the ones with nothing to do
// stay empty.
#include "user/mgdraw.hpp"

#include "records/caslim.hpp"
#include "records/iounit.hpp"
#include "records/qvzstk.hpp"
#include "runtime/io.hpp"

namespace voran {

void mgdraw(const int& /*icode*/, const int& /*mreg*/) {}

void bxdraw(const int& /*icode*/, const int& /*mreg*/, const int& /*newreg*/,
            const double& /*xsco*/, const double& /*ysco*/, const double& /*zsco*/) {}

void eedraw(const int& /*icode*/) {}

void endraw(const int& /*icode*/, const int& /*mreg*/, const double& /*rull*/,
            const double& /*xsco*/, const double& /*ysco*/, const double& /*zsco*/) {}

void sodraw() {
  const Qvzstk& s = qvzstk;
  for (int i = 1; i <= s.npqvza; ++i)
    rt::write(iounit::lunout, "(' USER SODRAW: history',I4,', particle',I4,', weight',F7.3)",
              caslim.ncase, s.iloqvz(i), s.wtqvz(i));
}

void usdraw(const int& /*icode*/, const int& /*mreg*/, const double& /*xsco*/,
            const double& /*ysco*/, const double& /*zsco*/) {}

} // namespace voran
