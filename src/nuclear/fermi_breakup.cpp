// Fermi break-up of a light excited nucleus.
#include "nuclear/fermi_breakup.hpp"

namespace voran {

// Minimal version: the break-up declines every nucleus, which the evaporation then takes.
void frmbrk(int& /*iares*/, int& /*izres*/, double& /*amresd*/, double& /*excres*/,
            double& /*ekstar*/, double& /*pxstar*/, double& /*pystar*/, double& /*pzstar*/,
            double& /*prstar*/, int& /*istres*/, int& /*ismres*/, int /*ihyres*/,
            const int* /*khyres*/, const double* /*bhyres*/, bool& lcfrbk) {
  lcfrbk = false;
}

} // namespace voran
