// Normalisation of the estimators of a cosmic-ray run: results per unit incident flux, with
// areas and volumes of the concentric atmospheric shells, whose regions are numbered like the
// shells.
#include <cmath>
#include <string_view>

#include "records/csmcry.hpp"
#include "records/iounit.hpp"
#include "records/usrbx.hpp"
#include "records/usrsnc.hpp"
#include "records/usrtc.hpp"
#include "records/usryl.hpp"
#include "runtime/io.hpp"
#include "source/gcrspe.hpp"

namespace voran {

namespace {

using iounit::lunout;
constexpr std::string_view kAbsolute = " already in absolute units ***";
constexpr std::string_view kUnitFlux = " normalized to incident unit flux ***";

// Whether k is a shell index whose surface the table holds.
bool shell_surface(int k) {
  return atnucm.natmsh <= csmlim::mxatsh && k >= 1 && k <= atnucm.natmsh;
}
// Whether k is a layer between two held shells.
bool shell_layer(int k) { return atnucm.natmsh <= csmlim::mxatsh && k > 0 && k < atnucm.natmsh; }
double radius(int k) { return std::sqrt(csmcry.srscrn(k) / csmcry.doscrn); }

void surface_rule(double& member, int k, double f) {
  member *= f;
  if (shell_surface(k)) member *= csmcry.srscrn(k);
}
void volume_rule(double& member, int k, double f, bool whole_atmosphere = false) {
  member *= f;
  if (!whole_atmosphere && shell_layer(k))
    member = member * csmcry.doscrn * (std::pow(radius(k), 3) - std::pow(radius(k + 1), 3)) / 3;
}
void flat_rule(double& member, int k, double f) {
  member *= f;
  if (shell_layer(k)) member *= radius(k) - radius(k + 1);
}

enum class Rule { Surface, Volume, Flat, Plain };

void boundary(Rule rule, double f) {
  for (int i = 1; i <= usrbx.nusrbx; ++i) {
    if (rule == Rule::Plain)
      usrbx.ausbdx(i) *= f;
    else
      surface_rule(usrbx.ausbdx(i), usrbx.nr2usx(i), f);
  }
}
void yields(Rule rule, double f) {
  for (int i = 1; i <= usryl.nusryl; ++i) {
    if (rule == Rule::Plain)
      usryl.usnryl(i) *= f;
    else
      surface_rule(usryl.usnryl(i), usryl.nr2uyl(i), f);
  }
}
void tracks(Rule rule, double f) {
  for (int i = 1; i <= usrtc.nusrtc; ++i) {
    if (rule == Rule::Flat)
      flat_rule(usrtc.vusrtc(i), usrtc.nrustc(i), f);
    else
      volume_rule(usrtc.vusrtc(i), usrtc.nrustc(i), f);
  }
}
void residuals(double f) {
  for (int i = 1; i <= usrsnc.nursnc; ++i)
    volume_rule(usrsnc.vursnc(i), usrsnc.nrursn(i), f, usrsch.tiursn(i).index("AllAtmo") > 0);
}

void line(std::string_view label, std::string_view qualifier) {
  rt::write(lunout, "(2A)", label, qualifier);
}

} // namespace

void gcr_normalise_estimators() {
  if (!csmcry.lgcrnr) {
    csmcry.crbnnr = 1;
    return;
  }
  constexpr std::string_view kBx = " *** Boundary crossing estimators";
  constexpr std::string_view kYl = " *** Particle yield estimators";
  constexpr std::string_view kTc = " *** Track length/Collision estimators";
  constexpr std::string_view kRn = " *** Residual Nuclei estimators";
  if (csmcry.iflxfl == 1) {
    // The power law has no absolute flux: every kind takes the flux per primary.
    const double f = crsour.fluxpr;
    boundary(Rule::Surface, f);
    line(kBx, kUnitFlux);
    yields(Rule::Surface, f);
    line(kYl, kUnitFlux);
    residuals(f);
    rt::write_l(lunout, std::string(kRn) + std::string(kAbsolute), crsour.fluxpr, crsour.fluxst);
    tracks(Rule::Volume, f);
    line(kTc, kAbsolute);
    return;
  }
  const double f = crsour.fluxpr / crsour.fluxst;
  const bool flat = csmcry.iflxfl == 2 && crsour.lgeofl;
  boundary(flat ? Rule::Plain : Rule::Surface, f);
  line(kBx, kAbsolute);
  yields(flat ? Rule::Plain : Rule::Surface, f);
  line(kYl, kAbsolute);
  tracks(flat ? Rule::Flat : Rule::Volume, f);
  line(kTc, kAbsolute);
  if (!flat) {
    residuals(f);
    line(kRn, kAbsolute);
  }
  csmcry.crbnnr = f;
  if (csmcry.iflxfl != 2) line(" *** Track length and Dose binnings", kAbsolute);
}

} // namespace voran
