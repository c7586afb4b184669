// Defaults of the QMD generator's input records and its optional parameter file "devo.file":
// one group "input" of assignments by name.
#include <string>

#include "numerics/oauxfi.hpp"
#include "qmd/qmd_run.hpp"
#include "records/iounit.hpp"
#include "records/nlist.hpp"
#include "records/qmdrun.hpp"
#include "runtime/io.hpp"
#include "runtime/namelist.hpp"
#include "runtime/stop.hpp"

namespace voran {

void getinp() {
  Nlist1& l1 = nlist1;
  Nlist2& l2 = nlist2;
  Nlist3& l3 = nlist3;
  l2.n1 = l2.iz1 = l2.n2 = l2.iz2 = 2;
  l2.nruns = 9999999;
  l3.elgev = 1.0f;
  l2.idtcl = -1;
  for (int s : {6, 8, 10, 11, 23}) l2.switch_(s) = true;
  for (int s : {9, 12, 16}) l2.switch_(s) = false;
  if (!iounits.ieflag) return;

  int ierr = 0;
  oauxfi("devo.file", lunqin, "formatted", ierr);
  if (ierr != 0) {
    rt::write_l(iounit::lunerr, " ---> earger", ierr);
    rt::stop_error(" ---> aerger reading  devo.file  <--- ");
  }
  const rt::NamelistItem items[] = {
      rt::nml_item("header", &l1.header),
      rt::nml_item("n1", &l2.n1),
      rt::nml_item("iz1", &l2.iz1),
      rt::nml_item("n2", &l2.n2),
      rt::nml_item("iz2", &l2.iz2),
      rt::nml_item("ndt", &l2.ndt),
      rt::nml_item("nprint", &l2.nprint),
      rt::nml_item("nruns", &l2.nruns),
      rt::nml_item("ref", &l1.ref),
      rt::nml_item("elgev", &l3.elgev),
      rt::nml_item("inttyp", &l2.inttyp),
      rt::nml_item("ieos", &l2.ieos),
      rt::nml_item("b", &l3.b),
      rt::nml_item("dt", &l3.dt),
      rt::nml_item("sepfp", &l3.sepfp),
      rt::nml_item("sepft", &l3.sepft),
      rt::nml_item("switch", l2.switch_.data(), 24),
      rt::nml_item("cutfct", &l3.cutfct),
      rt::nml_item("iseed", &l2.iseed),
      rt::nml_item("idtcl", &l2.idtcl),
  };
  rt::NamelistError err;
  const bool ok = rt::read_namelist(lunqin, "input", items, err);
  rt::close_unit(lunqin);
  if (!ok) {
    std::string why = " ---> error reading devo.file";
    if (!err.item.empty()) why += ", item " + err.item;
    if (err.line > 0) why += ", line " + std::to_string(err.line);
    why += ": " + err.reason;
    rt::write_l(iounit::lunerr, why);
    rt::stop_error(why);
  }
}

} // namespace voran
