// Set-ups of the electromagnetic shower run at START.
#pragma once

namespace voran {

// Materials of the electromagnetic shower.
void wydmnb();
// Electromagnetic-shower initialisation (only when showers are on).
void wydini();
// Shell entries and plasma energy of every shower medium for the ionisation fluctuations;
// lxflfi true while the fluorescence data are not read (cleared when they are read here).
void hosuem(bool& lxflfi);
// Refuses a pre-computed shower data file: message and stop.
[[noreturn]] void wydret();

} // namespace voran
