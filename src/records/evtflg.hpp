// Flags of the event that ended the current step of the current particle, read by the user
// hooks and the residual-nuclei scoring to tell one event from another, and the running track
// number of the history.
#pragma once
namespace voran {
struct Evtflg {
  bool lelevt = false; // elastic hadron-nucleus interaction
  bool linevt = false; // inelastic interaction
  bool ldecay = false; // decay of an unstable particle
  bool ldltry = false; // delta-ray production (Moller or Bhabha scattering for electrons)
  bool lpairp = false; // pair production
  bool lbrmsp = false; // bremsstrahlung
  bool lannrs = false; // positron annihilation at rest
  bool lannfl = false; // positron annihilation in flight
  bool lphoel = false; // photoelectric absorption
  bool lcmptn = false; // Compton scattering
  bool lcohsc = false; // coherent (Rayleigh) scattering
  bool llensc = false; // low-energy-neutron interaction
  bool loppsc = false; // optical-photon interaction
  bool leldis = false; // electromagnetic dissociation
  bool lrdcay = false; // decay products of a radioactive nucleus
  int ntrcks = 0;      // running track number; after 2000000000 it continues at -1999999999
};
inline Evtflg evtflg;
} // namespace voran
