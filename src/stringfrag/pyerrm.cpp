// Error handling of the string-fragmentation package.
#include "records/pydat1.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

void pyerrm(int merr, std::string_view chmess) {
  auto& mstu = pydat1.mstu;
  const int lu = mstu(11);
  if (merr <= 10) {
    ++mstu(27);
    mstu(28) = merr;
    if (mstu(25) == 1 && mstu(27) <= mstu(26))
      rt::write(lu, "(/5X,'Advisory warning type',I2,' given after',I9,' PYEXEC calls:'/5X,A)",
                merr, mstu(31), chmess);
    return;
  }
  if (merr <= 20) {
    ++mstu(23);
    mstu(24) = merr - 10;
    if (mstu(21) <= 0) return;
    if (mstu(23) <= mstu(22))
      rt::write(lu, "(/5X,'Error type',I2,' has occured after',I9,' PYEXEC calls:'/5X,A)",
                merr - 10, mstu(31), chmess);
    if (mstu(21) >= 2 && mstu(23) > mstu(22)) {
      rt::write(lu, "(/5X,'Error type',I2,' has occured after',I9,' PYEXEC calls:'/5X,A)",
                merr - 10, mstu(31), chmess);
      rt::write(lu, "(5X,'Execution will be stopped after listing of last ','event!')");
      if (merr != 17) pylist(2);
      rt::stop({}, rt::kExitError);
    }
    return;
  }
  rt::write(lu,
            "(/5X,'Fatal error type',I2,' has occured after',I9,' PYEXEC calls:'/5X,A/5X,"
            "'Execution will now be stopped!')",
            merr - 20, mstu(31), chmess);
  rt::stop({}, rt::kExitError);
}

} // namespace voran
