// Trajectory machinery of the intranuclear cascade: the frame of the trajectory plane, the
// Coulomb approach of an entering projectile, the representative radii of the shells, the
// turning limits in the step potential, the stepping from one shell boundary to the next with
// refraction and reflection, and the saved entry state of a nucleus projectile.
//
// Shell tables are passed as pointers into the storage pool (radsft[k] the boundary radius k,
// k = 0..mcsfbn); the potential of the particle per shell is vptbpr of nucpot.
#pragma once

namespace voran {

// The frame whose z axis is the orbital angular momentum (lbrctr).  lfirst: the entering
// projectile (direction cximpc.. and impact direction ubimpc.. of nucge2, nucge3), with the
// asymptotic kinematics, the Coulomb strength, the focusing factor bfcmax and bimmax of nucpwi;
// otherwise cascade particle ikpmx of parnuc (the frame only).  lmmdbr is not used.
void rcfset(bool lfirst, bool lmmdbr, int ikpmx, double& bfcmax);

// Brings the entering projectile from infinity to the edge of the potential along its Coulomb
// orbit (straight line when neutral), or to its turning point; leaves the current point in
// lbrctr and nucsfx and isfint = mvsfbn + 1.
void couini();

// The plane quantities of cascade particle ikpmx from its stored position and momentum (after
// rcfset for it and with vpcrsf the potential at its point).
void couset(int ikpmx);

// Representative radii rdbnmd(0..n+1) of nucpot from the boundaries radsft[0..n].
void setrbm(const double* radsft, int mcsfbn);

// Turning radius (inward motion; sets ibsfmn) or outer limit (outward; sets ibsfmx) of a
// straight trajectory, and vprbim of nucge2.  vcosft, vposft are not used.
double bimstr(int mrsfbn, int mvsfbn, int mcsfbn, const double* radsft, const double* vcosft,
              const double* vposft);
// The same for the curved trajectory, with the smoothing of grazing steps, the holding of a
// particle inside and the table of crossings by reduced angular momentum (potart); 1e30 when
// nothing stops the particle.
double bimcal(int mrsfbn, int mvsfbn, int mcsfbn, const double* radsft, const double* vcosft,
              const double* vposft);

// One straight step to the next shell boundary with the refraction or reflection there:
// dcurbn its length (fm), sbbin its mean free paths, sdbin their decay part.  mvsfbn, nsfrht,
// rhosft, rhisft, vcosft, vposft are not used.
void sbcomp(double& dcurbn, double& sbbin, double& sdbin, int mrsfbn, int mvsfbn, int mcsfbn,
            int nsfrht, double sigmp0, double sigmn0, double sigdc0, const double* radsft,
            const double* rhosft, const double* rhisft, const double* vcosft, const double* vposft,
            bool lstrtr);
// Places the particle at the point of the last step where sbused of nucge2 mean free paths are
// used (the collision point ximptr.. of nucge2).
void rscomp(double sbbin, double dcurbn);
// Places the particle at the end of the last step; with lfinal also into parnuc entry ikpmx.
void fscomp(int ikpmx, bool lfinal);

// Saves the frame and the entry-point state of a nucleus projectile in ioprcm.
void stiopr(int kproj);

namespace cascade {
// Renormalises the unit vector (u, v, w) (w = nullptr: a pair), writing a line headed by label
// to the error unit when its squared length is off by more than thr.
void renormalise(const char* label, double thr, double& u, double& v, double* w);
} // namespace cascade

} // namespace voran
