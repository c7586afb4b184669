// Initialisation of the nuclear interaction models at START.
#pragma once
#include <string_view>

namespace voran {

// Prepares every nuclear interaction model once per run, in order: the generator cards and
// tables, the number-of-collision tables, the nuclear data and cross sections, the neutrino
// generators, a heavy-ion beam, the nucleus-nucleus generators and the ion-model energy limits.
// what (six values) and sdum are the EVENTYPE card's.
void evvini(const double* what, std::string_view sdum);
// The ion-model thresholds of genthr made consistent, and their limits printed.
void ion_model_limits();

} // namespace voran
