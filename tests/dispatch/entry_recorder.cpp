#include "dispatch/entry_recorder.hpp"

#include "records/scohlp.hpp"
#include "scoring/scoring_dispatch.hpp"
#include "scoring/scoring_entries.hpp"

namespace voran::test {
namespace {

std::vector<EntryCall>& store() {
  static std::vector<EntryCall> calls;
  return calls;
}

void keep(std::string_view entry, int ij, int mreg, int jreg, double amount, int icall,
          double energy, double momentum = 0) {
  store().push_back({entry, ij, mreg, jreg, amount, icall, energy, momentum});
  scohlp.iscrng = 7;
  scohlp.jscrng = 3;
}

} // namespace

const std::vector<EntryCall>& entry_calls() { return store(); }
void clear_entry_calls() { store().clear(); }
std::vector<std::string_view> entry_names() {
  std::vector<std::string_view> out;
  for (const EntryCall& c : store()) out.push_back(c.entry);
  return out;
}

} // namespace voran::test

namespace voran {

using test::keep;

void usrsco(int ij, double, double, double, int kreg, double rul0, int icall, int, double ekcont) {
  keep("usrsco", ij, kreg, 0, rul0, icall, ekcont);
}
void usrscs(int ij, double, double, double, int kreg, double rul0, int icall, int, double ekcont) {
  keep("usrscs", ij, kreg, 0, rul0, icall, ekcont);
}
void usrstb(int ij, double, double, double, int kreg, double rul0, int icall, int, double ekcont) {
  keep("usrstb", ij, kreg, 0, rul0, icall, ekcont);
}
void usrsmb(int ij, double, double, double, int kreg, double rul0, int icall, int, double ekcont) {
  keep("usrsmb", ij, kreg, 0, rul0, icall, ekcont);
}
void usract(int ij, double, double, double, int kreg, double rul0, int icall, int, double ekcont) {
  keep("usract", ij, kreg, 0, rul0, icall, ekcont);
}
void usrchr(int ij, double, double, double, int kreg, double rul0, int icall, int, double ekcont) {
  keep("usrchr", ij, kreg, 0, rul0, icall, ekcont);
}
void usrsct(int ij, double, double, double, int kreg, double rul0, int icall, int, double ekcont) {
  keep("usrsct", ij, kreg, 0, rul0, icall, ekcont);
}
void usrscc(int ij, double, double, double, int kreg, double rul0, int icall, int, double ekcont) {
  keep("usrscc", ij, kreg, 0, rul0, icall, ekcont);
}
void usrscx(int ij, double, double, double, double, double, double, int kreg, int jreg, double rul0,
            int icall, int, double ekcont) {
  keep("usrscx", ij, kreg, jreg, rul0, icall, ekcont);
}
void usrscy(int ij, double, double, double, double, double, double, int kreg, int jreg, double rul0,
            int icall, int, double ekcont, double ppcont) {
  keep("usrscy", ij, kreg, jreg, rul0, icall, ekcont, ppcont);
}
void usrsrn(int ij, double, double, double, int nreg, double wtrn, int icall, int, double econtr) {
  keep("usrsrn", ij, nreg, 0, wtrn, icall, econtr);
}
void detect(int nreg, double edep, int itype) { keep("detect", itype, nreg, 0, edep, 0, 0); }

} // namespace voran
