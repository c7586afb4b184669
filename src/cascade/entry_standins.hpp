// The entry, tracking and collision routines that the cascade loop calls: the projectile's
// entry into the nucleus and its next steps, the tracking of a list particle to its next
// collision point, and the collision handlers of nucleons, hadrons, mesons, antinucleons and
// absorption processes.
#pragma once

namespace voran {

// Entry of projectile jproj with direction (txx, tyy, tzz) into the current nucleus (jproj 0:
// the nucleus only): the impact point, the first collision channel, the struck nucleon and the
// orbital angular momentum brought in.  lblwbr: the projectile stays below the Coulomb barrier.
void bimsel(int jproj, double txx, double tyy, double tzz, bool lbchck, bool& lblwbr);
// The next step of the projectile in its entry phase.
void bimnxt(bool lbchck, bool& lblwbr);
// Tracks list entry |ikn| to its next collision point (ltrppd in: may be trapped; out:
// trapped); a negative ikn refuses a reinteraction below the caller's threshold ethres.
void nwisel(int ikn, bool lbchck, bool& ltrppd, double ethres);
// The same for the product the collision handler left to be followed.
void nwinxt(bool lbchck, bool& ltrppd);

// Collision handlers with the common argument list: the current particle (nucge3 kprin and
// nucge2) collides by the channel switch of nucflg that is set; the products go to parnuc and
// the holes and excitations to nucgii; ltrnxt true asks for product ikpmx to be followed.
#define VORAN_CASCADE_HANDLER(name)                                                           \
  void name(int& ikpmx, int& krflin, double wee, double& erecmn, bool& lbimpc, int& icycl,    \
            int& nhole, int& nprot, int& nneut, int& npro0, int& nneu0, bool& ltrnxt)
VORAN_CASCADE_HANDLER(nucnuc); // nucleon elastic scattering and charge exchange
VORAN_CASCADE_HANDLER(hdncin); // inelastic hadron-nucleon collision on one target nucleon
VORAN_CASCADE_HANDLER(hdncgl); // inelastic collision on several target nucleons
VORAN_CASCADE_HANDLER(deustr); // deuteron stripping
VORAN_CASCADE_HANDLER(pionuc); // pion elastic scattering and charge exchange
VORAN_CASCADE_HANDLER(pioabs); // pion absorption on two nucleons, in flight or at rest
VORAN_CASCADE_HANDLER(piabth); // pion absorption on three nucleons
VORAN_CASCADE_HANDLER(kaonuc); // kaon elastic scattering and charge exchange
VORAN_CASCADE_HANDLER(kbanuc); // antikaon elastic scattering and charge exchange
VORAN_CASCADE_HANDLER(kbsnuc); // antikaon strangeness exchange
VORAN_CASCADE_HANDLER(ancnuc); // antinucleon elastic scattering and charge exchange
VORAN_CASCADE_HANDLER(anncan); // antinucleon annihilation
VORAN_CASCADE_HANDLER(rsnnuc); // elastic scattering and charge exchange of a resonance
VORAN_CASCADE_HANDLER(muoabs); // capture of a stopped negative muon
VORAN_CASCADE_HANDLER(nucdcy); // decay inside the nucleus
VORAN_CASCADE_HANDLER(lpncln); // charged-lepton collision
#undef VORAN_CASCADE_HANDLER
// Neutrino collision inside the nucleus; lntape: the event is read from an external file.
void nuncln(int& ikpmx, int& krflin, double wee, double& erecmn, bool& lbimpc, int& icycl,
            int& nhole, int& nprot, int& nneut, int& npro0, int& nneu0, bool& ltrnxt,
            bool lntape);

} // namespace voran
