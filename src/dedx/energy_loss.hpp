// Ionisation energy loss over a step with its fluctuations, and delta rays, as the transport
// loop uses them (multiple scattering: dedx/multiple_scattering.hpp).
#pragma once
#include "dedx/continuous_loss.hpp"
#include "dedx/delta_rays.hpp"
