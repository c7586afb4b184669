// The per-material steps of the stopping-power set-up at START: the material constants (mean
// excitation energies, density-effect parameters, plasma energy, stopping constant, flattening
// scale, delta-ray threshold) and the material summary of the listing.
#pragma once

namespace voran::dpdx_detail {

// First choice of the mean excitation energy of every element material (and alternate): the
// density-effect row of its atomic number whose density is nearest to the material's.
void choose_first_ip();
// Mean excitation energies, density-effect row and parameters, plasma energy, stopping
// constant, flattening scale and delta-ray threshold of material m.
void material_constants(int m);
// The material summary of material m on the listing (the weighted Z/A of the last material
// whose constants were computed).
void material_summary(int m);

} // namespace voran::dpdx_detail
