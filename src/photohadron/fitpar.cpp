// Model parameter sets of the soft part of the model (Regge trajectories and couplings,
// triple-Regge vertices, vector-meson dominance, two-channel eikonal), chosen by the two
// colliding particles and their parton densities: from the internal table, else from the file
// "fitpar.dat"; single values overridden from the model parameters; then the hard-scattering
// set-up of the collision.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

#include "numerics/environment.hpp"
#include "photohadron/photohadron.hpp"
#include "records/chcmpt.hpp"
#include "records/po2cha.hpp"
#include "records/podebg.hpp"
#include "records/pogcms.hpp"
#include "records/poinou.hpp"
#include "records/pomdls.hpp"
#include "records/poppdf.hpp"
#include "records/popreg.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

struct SetKey {
  int code, igrp, iset, iext;
};
struct ParamSet {
  SetKey a, b;
  float v[27];
};

constexpr float kPP[27] = {1.1,    0.25,  6.387, 6.387, 1.161, 1.161, 0.45, 0.9, 10.263,
                           10.263, 1.171, 1.171, 0.156, 0.5,   0.612, 0.3,  1,   0,
                           1,      0,     3.5,   2,     0.6,   0.6,   1.1,  1.1, 3};
constexpr float kPPbar[27] = {1.1,    0.25, 6.387, 6.387, 1.161, 1.161, 0.45, 0.9, 15.174,
                              15.174, 1.54, 1.54,  0.156, 0.5,   0.612, 0.3,  1,   0,
                              1,      0,    3.5,   2,     0.6,   0.6,   1.1,  1.1, 3};
constexpr float kGP3[27] = {1.097, 0.25,  2.745, 6.827, 1.225, 1.136, 0.5, 1,       4.721,
                            11.74, 0.462, 0.428, 0.17,  0.5,   0.612, 0.3, 0.00431, 0.00008,
                            1,     0,     3.2,   1,     0.7,   0.6,   1,   1.1,     3};
constexpr float kGG4[27] = {1.097,   0.25,    2.745, 2.745, 1.225, 1.225, 0.5, 1,       4.721,
                            4.721,   0.462,   0.462, 0.17,  0.5,   0.612, 0.3, 0.00431, 0.00008,
                            0.00431, 0.00008, 3.2,   1,     0.7,   0.7,   1,   1,       3};
constexpr float kGG7[27] = {1.097,   0.25,    3.117, 3.117, 1.345, 1.345, 0.302, 1,       6.605,
                            6.605,   0.175,   0.175, 0.17,  0.5,   0.612, 0.3,   0.00409, 0.00009,
                            0.00409, 0.00009, 3.2,   1,     0.7,   0.7,   1,     1,       3};
constexpr float kGG8[27] = {1.097,   0.25,   2.554, 2.554, 1.091, 1.091, 0.5, 1,       4.258,
                            4.258,   0.49,   0.49,  0.17,  0.5,   0.612, 0.3, 0.00457, 0.0001,
                            0.00457, 0.0001, 3.2,   1,     0.7,   0.7,   1,   1,       3};
constexpr float kGG9[27] = {1.097,   0.25,   2.533, 2.533, 1.134, 1.134, 0.501, 1,       4.23,
                            4.23,    0.493,  0.493, 0.17,  0.5,   0.612, 0.3,   0.00459, 0.0001,
                            0.00459, 0.0001, 3.2,   1,     0.7,   0.7,   1,     1,       3};
constexpr float kGG10[27] = {1.097,   0.25,    2.822, 2.822, 1.091, 1.091, 0.491, 1,       4.687,
                             4.687,   0.458,   0.458, 0.17,  0.5,   0.612, 0.3,   0.00466, 0.00003,
                             0.00466, 0.00003, 3.2,   1,     0.7,   0.7,   1,     1,       3};
constexpr float kGP11[27] = {1.097, 0.25,  3.305, 6.827, 0.945, 1.136, 0.45, 1,       6.712,
                             11.74, 0.258, 0.462, 0.17,  0.5,   0.612, 0.3,  0.00334, 0.00024,
                             1,     0,     2,     1,     0.7,   0.6,   1,    1.1,     3};
constexpr float kGG13[27] = {1.097,   0.25,    3.305, 3.305, 0.945, 0.945, 0.45, 1,       6.712,
                             6.712,   0.258,   0.258, 0.17,  0.5,   0.612, 0.3,  0.00334, 0.00024,
                             0.00334, 0.00024, 2,     1,     0.7,   0.7,   1,    1,       3};
constexpr float kGP15[27] = {1.097, 0.25,  3.145, 6.827, 1.049, 1.136, 0.45, 1,       6.368,
                             11.74, 0.147, 0.462, 0.17,  0.5,   0.612, 0.3,  0.00387, 0.00011,
                             1,     0,     2,     1,     0.7,   0.6,   1,    1.1,     3};
constexpr float kGG17[27] = {1.097,   0.25,   3.145, 3.145, 1.049, 1.049, 0.45, 1,       6.368,
                             6.368,   0.147,  0.147, 0.17,  0.5,   0.612, 0.3,  0.00387, 0.00011,
                             0.00387, 0.0001, 2,     1,     0.7,   0.7,   1,    1,       3};
constexpr float kGP19[27] = {1.097, 0.25,  3.051, 6.827, 1.05, 1.136, 0.45, 1,       6.006,
                             11.74, 0.205, 0.462, 0.17,  0.5,  0.612, 0.3,  0.00402, 0.0001,
                             1,     0,     2,     1,     0.7,  0.6,   1,    1.1,     3};
constexpr float kGG21[27] = {1.097,   0.25,   3.051, 3.051, 1.05, 1.05,  0.45, 1,       6.006,
                             6.006,   0.205,  0.205, 0.17,  0.5,  0.612, 0.3,  0.00402, 0.0001,
                             0.00402, 0.0001, 2,     1,     0.7,  0.7,   1,    1,       3};

struct TableSet {
  SetKey a, b;
  const float* v;
};
constexpr SetKey kP{2212, 5, 6, 0};
constexpr SetKey kPbar{-2212, 5, 6, 0};
constexpr TableSet kTable[22] = {
    {kP, kP, kPP},
    {kP, kPbar, kPPbar},
    {{22, 5, 3, 0}, kP, kGP3},
    {{22, 5, 3, 0}, {22, 5, 3, 0}, kGG4},
    {{22, 5, 4, 4}, kP, kGP3},
    {{22, 5, 4, 4}, {22, 5, 4, 4}, kGG4},
    {{22, 1, 1, 4}, {22, 1, 1, 4}, kGG7},
    {{22, 1, 2, 4}, {22, 1, 2, 4}, kGG8},
    {{22, 1, 3, 4}, {22, 1, 3, 4}, kGG9},
    {{22, 1, 4, 4}, {22, 1, 4, 4}, kGG10},
    {{22, 3, 1, 3}, kP, kGP11},
    {{22, 3, 1, 2}, kP, kGP11},
    {{22, 3, 1, 3}, {22, 3, 1, 3}, kGG13},
    {{22, 3, 1, 2}, {22, 3, 1, 2}, kGG13},
    {{22, 3, 2, 3}, kP, kGP15},
    {{22, 3, 2, 2}, kP, kGP15},
    {{22, 3, 2, 3}, {22, 3, 2, 3}, kGG17},
    {{22, 3, 2, 2}, {22, 3, 2, 2}, kGG17},
    {{22, 3, 3, 3}, kP, kGP19},
    {{22, 3, 3, 2}, kP, kGP19},
    {{22, 3, 3, 3}, {22, 3, 3, 3}, kGG21},
    {{22, 3, 3, 2}, {22, 3, 3, 2}, kGG21},
};

struct FitparState {
  bool loaded = false;
  int codes[2] = {0, 0};
};
FitparState fit;

bool key_is_side(const SetKey& k, int side) {
  const auto& p = poppdf;
  return k.code == pogcms.ifpap(side) && k.igrp == p.igrp(side) && k.iset == p.iset(side) &&
         k.iext == p.iext(side);
}

// Stores the 27 values of a set, those of particle a on side sa and of b on side sb.
void store(const double* v, int sa, int sb) {
  auto& r = popreg;
  auto& c = po2cha;
  r.alpom = v[0];
  r.alpomp = v[1];
  r.gp(sa) = v[2];
  r.gp(sb) = v[3];
  r.b0pom(sa) = v[4];
  r.b0pom(sb) = v[5];
  r.alreg = v[6];
  r.alregp = v[7];
  r.gr(sa) = v[8];
  r.gr(sb) = v[9];
  r.b0reg(sa) = v[10];
  r.b0reg(sb) = v[11];
  r.gppp = v[12];
  r.b0ppp = v[13];
  r.gppr = v[14];
  r.b0ppr = v[15];
  r.vdmfac(2 * sa - 1) = v[16];
  r.vdmfac(2 * sa) = v[17];
  r.vdmfac(2 * sb - 1) = v[18];
  r.vdmfac(2 * sb) = v[19];
  r.b0har = v[20];
  r.akfac = v[21];
  c.phisup(sa) = v[22];
  c.phisup(sb) = v[23];
  c.rmass(sa) = v[24];
  c.rmass(sb) = v[25];
  c.var = v[26];
}

// Opens "fitpar.dat" in the working directory, else in the installation directory.
bool open_fitpar(std::ifstream& in) {
  in.open("fitpar.dat");
  if (in) return true;
  in.clear();
  const std::string inst = comput.kfldir >= 1 ? std::string(chcmpt.hfldir.sub(1, comput.kfldir))
                                              : std::string(default_install_dir());
  in.open(inst + "fitpar.dat");
  return static_cast<bool>(in);
}

// Reads n numbers in free format (blanks or commas between them) from the following lines.
bool read_values(std::ifstream& in, double* out, int n) {
  int got = 0;
  std::string line;
  for (int lines = 0; got < n && lines < 100 && std::getline(in, line); ++lines) {
    for (char& ch : line)
      if (ch == ',' || ch == '\t' || ch == '\r') ch = ' ';
    const char* s = line.c_str();
    while (got < n) {
      while (*s == ' ') ++s;
      if (*s == '\0') break;
      char* end = nullptr;
      const double v = std::strtod(s, &end);
      if (end == s || (*end != ' ' && *end != '\0') || !std::isfinite(v)) return false;
      out[got++] = v;
      s = end;
    }
  }
  return got == n;
}

enum class KeyRead { Match, Mismatch, Error };
KeyRead read_key(std::ifstream& in, int side, std::string& last) {
  std::string line;
  if (!std::getline(in, line)) return KeyRead::Error;
  line.resize(std::max<std::size_t>(line.size(), 36), ' ');
  last = line.substr(0, 8);
  int code = 0, grp = 0, set = 0, third = 0;
  if (rt::read_internal(line, "(I8,2X,8X,3I6)", code, grp, set, third) != 0) return KeyRead::Error;
  const rt::FixedString<8> name(line.substr(10, 8));
  const auto& p = poppdf;
  const bool ok = code == pogcms.ifpap(side) && name == p.pdfnam(side) && grp == p.igrp(side) &&
                  set == p.iset(side);
  return ok ? KeyRead::Match : KeyRead::Mismatch;
}

// Searches the file for the set of the two sides; true when found and read.
bool search_file(bool talk) {
  const int lo = poinou.lo;
  std::ifstream in;
  auto cannot_find = [&] {
    if (talk) rt::write(lo, "(/1X,A)", " WKT_FITPAR: cannot find parameter set in file fitpar.dat");
  };
  if (!open_fitpar(in)) {
    cannot_find();
    return false;
  }
  std::string line, last = "        ";
  for (long n = 0; n < 10000000 && std::getline(in, line); ++n) {
    line.resize(std::max<std::size_t>(line.size(), 8), ' ');
    const std::string key = line.substr(0, 8);
    last = key;
    if (key == "STOP    ") break;
    if (key != "NEXTDATA") continue;
    const KeyRead k1 = read_key(in, 1, last);
    KeyRead k2 = KeyRead::Mismatch;
    if (k1 == KeyRead::Match) k2 = read_key(in, 2, last);
    if (k1 == KeyRead::Error || k2 == KeyRead::Error) {
      if (talk) {
        rt::write(lo, "(/1X,A)", " WKT_FITPAR: cannot read file fitpar.dat");
        rt::write(lo, "(1X,A,10X,A)", " last data card: ", last);
      }
      cannot_find();
      return false;
    }
    if (k2 != KeyRead::Match) continue;
    if (talk) rt::write(lo, "(/1X,A)", "WKT_FITPAR: parameter set found");
    double v[27];
    if (!read_values(in, v, 27)) {
      rt::write(lo, "(/1X,A)", " WKT_FITPAR: read error in the values of the parameter set");
      wkt_fatal("WKT_FITPAR: read error in file fitpar.dat");
    }
    store(v, 1, 2);
    return true;
  }
  cannot_find();
  return false;
}

} // namespace

void wkt_fitpar_forget() { fit = FitparState{}; }

void wkt_fitpar(int ioutp) {
  auto& g = pogcms;
  auto& m = pomdls;
  const int lo = poinou.lo;
  const bool talk = poinou.lpri > 4;
  if (!(fit.loaded && fit.codes[0] == g.ifpap(1) && fit.codes[1] == g.ifpap(2))) {
    fit.loaded = true;
    fit.codes[0] = g.ifpap(1);
    fit.codes[1] = g.ifpap(2);
    double ala = 0, q2mi = 0, q2ma = 0, xmi = 0, xma = 0;
    rt::FixedString<8> name[2];
    wkt_actpdf(g.ifpap(1), 1);
    wkt_getpdf(1, name[0], ala, q2mi, q2ma, xmi, xma);
    wkt_actpdf(g.ifpap(2), 2);
    wkt_getpdf(2, name[1], ala, q2mi, q2ma, xmi, xma);
    (void)wkt_alphas(0.0, -4);
    if (podebg.ideb(54) >= 0 && talk) {
      rt::write(lo, "(1X)");
      for (int k = 1; k <= 2; ++k)
        rt::write(lo, "(1X,A,I7,2X,A,3I4)", "WKT_FITPAR: looking for PDF", g.ifpap(k), name[k - 1],
                  poppdf.igrp(k), poppdf.iset(k), poppdf.iext(k));
    }
    int found = 0;
    for (int pass = 0; pass < 2 && !found; ++pass) {
      const int sa = pass == 0 ? 1 : 2, sb = pass == 0 ? 2 : 1;
      for (const TableSet& t : kTable) {
        if (key_is_side(t.a, sa) && key_is_side(t.b, sb)) {
          double v[27];
          for (int k = 0; k < 27; ++k) v[k] = t.v[k];
          store(v, sa, sb);
          found = 1;
          break;
        }
      }
    }
    if (talk) {
      if (found)
        rt::write(lo, "(/1X,A)", "WKT_FITPAR: parameter set found in internal table");
      else
        rt::write(lo, "(1X,A)", "WKT_FITPAR: parameter set not found in internal table");
    }
    if (found < m.ipamdl(99)) {
      if (talk) rt::write(lo, "(1X,A)", "WKT_FITPAR: loading parameter set from file fitpar.dat");
      if (search_file(talk)) found = 1;
    }
    if (!found) {
      // The run stops: the reason is listed at every print level.
      rt::write(lo, "(/1X,A)", " WKT_FITPAR: could not find parameter set");
      rt::write(lo, "(10X,A)", "(copy fitpar.dat into the working directory and/or");
      rt::write(lo, "(10X,A)", " request the missing parameter set via e-mail from");
      rt::write(lo, "(10X,A)", " the maintainers of this installation)");
      wkt_fatal("WKT_FITPAR: could not find parameter set");
    }
  }

  // Overrides given as model parameters act once, on this call.
  auto& r = popreg;
  auto& c = po2cha;
  double* slots[] = {&r.alpom,     &r.alpomp,    &r.gp(1),     &r.gp(2),    &r.b0pom(1),
                     &r.b0pom(2),  &r.alreg,     &r.alregp,    &r.gr(1),    &r.gr(2),
                     &r.b0reg(1),  &r.b0reg(2),  &r.gppp,      &r.b0ppp,    &r.vdmfac(1),
                     &r.vdmfac(2), &r.vdmfac(3), &r.vdmfac(4), &r.b0har,    &r.akfac,
                     &c.phisup(1), &c.phisup(2), &c.rmass(1),  &c.rmass(2), &c.var};
  for (int k = 0; k < 25; ++k) {
    double& p = m.parmdl(301 + k);
    if (p > -99999.0) {
      *slots[k] = p;
      p = -100000.0;
    }
  }
  if (m.parmdl(327) > -99999.0) {
    r.gppr = m.parmdl(327);
    m.parmdl(327) = -100000.0;
  }
  if (m.parmdl(328) > -99999.0) {
    r.b0ppr = m.parmdl(328);
    m.parmdl(328) = -100000.0;
  }
  for (int k = 1; k <= 4; ++k) r.vdmq2f(k) = r.vdmfac(k);

  if ((podebg.ideb(54) >= 5 || ioutp >= 1) && talk) {
    rt::write(lo, "(/1X,A,/1X,A)", " WKT_FITPAR: parameter set", std::string(25, '-'));
    rt::write(lo, "(1X,A,F8.3,A,F8.3,A,2F8.3,A,2F8.3)", "  ALPOM:", r.alpom, " ALPOMP:", r.alpomp,
              " GP:", r.gp(1), r.gp(2), " B0POM:", r.b0pom(1), r.b0pom(2));
    rt::write(lo, "(1X,A,F8.3,A,F8.3,A,2F8.3,A,2F8.3)", "  ALREG:", r.alreg, " ALREGP:", r.alregp,
              " GR:", r.gr(1), r.gr(2), " B0REG:", r.b0reg(1), r.b0reg(2));
    rt::write(lo, "(1X,A,F8.3,A,F8.3,A,F8.3,A,F8.3)", "  GPPP :", r.gppp, " B0PPP:", r.b0ppp,
              " GPPR :", r.gppr, " B0PPR:", r.b0ppr);
    rt::write(lo, "(1X,A,4F10.5)", " VDMFAC:", r.vdmfac(1), r.vdmfac(2), r.vdmfac(3), r.vdmfac(4));
    rt::write(lo, "(1X,A,4F10.5)", " VDMQ2F:", r.vdmq2f(1), r.vdmq2f(2), r.vdmq2f(3), r.vdmq2f(4));
    rt::write(lo, "(1X,A,F8.3)", "  B0HAR:", r.b0har);
    rt::write(lo, "(1X,A,F8.3)", "  AKFAC:", r.akfac);
    rt::write(lo, "(1X,A,2F8.3)", " PHISUP:", c.phisup(1), c.phisup(2));
    rt::write(lo, "(1X,A,3F8.3)", "  RMASS:", c.rmass(1), c.rmass(2), c.var);
  }
  wkt_harini(1, g.ifpap(1), g.ifpap(2), g.pvirt(1), g.pvirt(2), 6, ioutp - 1);
}

} // namespace voran
