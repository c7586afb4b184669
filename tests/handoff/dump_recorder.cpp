#include "handoff/dump_recorder.hpp"

#include "support/scoring_recorder.hpp"
#include "user/mgdraw.hpp"

namespace voran {
namespace test {

std::vector<DumpCall>& dump_calls() {
  static std::vector<DumpCall> log;
  return log;
}

} // namespace test

void mgdraw(const int& icode, const int& mreg) {
  test::dump_calls().push_back(
      {"mgdraw", icode, mreg, 0, 0, 0, 0, 0, test::scoring_calls().size()});
}
void bxdraw(const int& icode, const int& mreg, const int& newreg, const double& xsco,
            const double& ysco, const double& zsco) {
  test::dump_calls().push_back(
      {"bxdraw", icode, mreg, newreg, 0, xsco, ysco, zsco, test::scoring_calls().size()});
}
void eedraw(const int& icode) {
  test::dump_calls().push_back({"eedraw", icode, 0, 0, 0, 0, 0, 0, test::scoring_calls().size()});
}
void endraw(const int& icode, const int& mreg, const double& rull, const double& xsco,
            const double& ysco, const double& zsco) {
  test::dump_calls().push_back(
      {"endraw", icode, mreg, 0, rull, xsco, ysco, zsco, test::scoring_calls().size()});
}
void usdraw(const int& icode, const int& mreg, const double& xsco, const double& ysco,
            const double& zsco) {
  test::dump_calls().push_back(
      {"usdraw", icode, mreg, 0, 0, xsco, ysco, zsco, test::scoring_calls().size()});
}

} // namespace voran
