// The photon/hadron generator's particle table: filling of the rows, the hash table from PDG
// code to internal code, the lightest hadrons and two-hadron thresholds of given flavours, the
// decay table, and the code, charge, baryon-number, name and mass functions.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include "photohadron/particle_table_data.hpp"
#include "photohadron/photohadron.hpp"
#include "records/podebg.hpp"
#include "records/poevt1.hpp"
#include "records/poevt2.hpp"
#include "records/poinou.hpp"
#include "records/pomdls.hpp"
#include "records/popar1.hpp"
#include "records/popar2.hpp"
#include "records/popar3.hpp"
#include "records/pydat1.hpp"
#include "runtime/io.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

namespace {

constexpr int kMaxCode = 99999;

// Start slot of a code in the hash table; 0 for a multiple of 577, which no slot holds.
int start_slot(int nin) { return nin <= Popar1::nhash ? nin : nin % Popar1::nhash; }
int next_slot(int s) {
  s += 5;
  return s > Popar1::nhash ? s % Popar1::nhash : s;
}

// PDG codes of the lightest pseudoscalar and vector mesons (quark i, antiquark j; d, u, s, c).
constexpr int psm[4][4] = {
    {111, -211, 311, -411}, {211, 111, 321, -421}, {-311, -321, 221, -431}, {411, 421, 431, 441}};
constexpr int vem[4][4] = {
    {113, -213, 313, -413}, {213, 113, 323, -423}, {-313, -323, 333, -433}, {413, 423, 433, 20443}};
// Lightest octet and decuplet baryons of three flavours (sorted d <= u <= s <= c).
struct Triple {
  int f[3];
  int b8, b10;
};
constexpr Triple baryons[20] = {
    {{1, 1, 1}, 1114, 1114}, {{1, 1, 2}, 2112, 2114}, {{1, 1, 3}, 3112, 3114},
    {{1, 1, 4}, 4112, 4114}, {{1, 2, 2}, 2212, 2214}, {{1, 2, 3}, 3212, 3214},
    {{1, 2, 4}, 4122, 4214}, {{1, 3, 3}, 3312, 3314}, {{1, 3, 4}, 4132, 4314},
    {{1, 4, 4}, 4412, 4414}, {{2, 2, 2}, 2224, 2224}, {{2, 2, 3}, 3222, 3224},
    {{2, 2, 4}, 4222, 4224}, {{2, 3, 3}, 3322, 3324}, {{2, 3, 4}, 4232, 4324},
    {{2, 4, 4}, 4422, 4424}, {{3, 3, 3}, 3334, 3334}, {{3, 3, 4}, 4332, 4334},
    {{3, 4, 4}, 4432, 4434}, {{4, 4, 4}, 4444, 4444}};

// Mass of a table entry, or the constituent masses of its flavours where the entry is empty.
double entry_mass(int id, std::initializer_list<int> flav) {
  if (id != 0) return popar2.xm_list(std::abs(id));
  double m = 0.0;
  for (int q : flav) m += wkt_pmass(q, 3);
  return m;
}

[[noreturn]] void bad_index(const char* what, int id, int mode, int i) {
  if (poinou.lpri > 4) rt::write(poinou.lo, "(1X,A,3I8)", what, id, mode, i);
  wkt_fatal(what);
}

} // namespace

void wkt_cpcini(int nrows, const int* number, int* list) {
  const bool talk = poinou.lpri > 4;
  std::fill(list, list + Popar1::nhash, 0);
  for (int ip = 1; ip <= nrows; ++ip) {
    const int nin = number[ip - 1];
    if (nin < 1 || nin > kMaxCode) {
      if (talk) rt::write(poinou.lo, "(1X,A,I10)", "wkt_cpcini: invalid particle ID", nin);
      continue;
    }
    int s = start_slot(nin);
    if (s == 0) s = next_slot(s);
    int probes = 0;
    while (list[s - 1] != 0) {
      if (number[list[s - 1] - 1] == nin && talk)
        rt::write(poinou.lo, "(1X,A,I10)", "wkt_cpcini: double particle ID", nin);
      s = next_slot(s);
      if (++probes > Popar1::nhash) {
        rt::write(poinou.lo, "(1X,A,I10)", "wkt_cpcini: no free slot left in ID_LIST for", nin);
        wkt_fatal("wkt_cpcini: hash table ID_LIST full");
      }
    }
    list[s - 1] = ip;
  }
}

int iwkt_pdg2id(int id_pdg) {
  const int nin = std::abs(id_pdg);
  const auto& p = popar1;
  if (nin == 0 || nin > kMaxCode) {
    if (poinou.lpri > 4 && podebg.ideb(71) > 5)
      rt::write(poinou.lo, "(1X,A,I10)", "iwkt_pdg2id: invalid PDG ID number", id_pdg);
    return 0;
  }
  int s = start_slot(nin);
  if (s != 0) {
    for (int probes = 0; probes < Popar1::nhash; ++probes) {
      const int row = p.id_list(s);
      if (row == 0) break;
      if (p.id_pdg_list(row) == nin) return id_pdg < 0 ? -row : row;
      s = next_slot(s);
    }
  }
  if (poinou.lpri > 4 && podebg.ideb(71) >= 0)
    rt::write(poinou.lo, "(1X,A,I10)", "iwkt_pdg2id: particle not in table", id_pdg);
  return 0;
}

int iwkt_id2pdg(int id_bam) {
  const int a = std::abs(id_bam);
  if (a == 0 || a > popar1.id_pdg_max) return 0;
  const int c = popar1.id_pdg_list(a);
  return id_bam < 0 ? -c : c;
}

void wkt_pardat() {
  using namespace photohadron_data;
  auto& p1 = popar1;
  auto& p2 = popar2;
  auto& p3 = popar3;
  p1.id_pdg_max = 260;
  for (int i = 1; i <= 260; ++i) {
    const ParticleRow& r = rows[i - 1];
    p1.id_pdg_list(i) = r.pdg;
    p1.name_list(i) = r.name;
    p2.xm_list(i) = r.mass;
    p2.gam_list(i) = r.width;
    p2.tau_list(i) = 0.0;
    p2.ich3_list(i) = r.ich3;
    p2.iba3_list(i) = r.iba3;
    for (int k = 1; k <= 3; ++k) p2.iq_list(k, i) = r.iq[k - 1];
    for (int k = 1; k <= 3; ++k) p3.idec_list(k, i) = 0;
  }
  wkt_cpcini(p1.id_pdg_max, p1.id_pdg_list.data(), p1.id_list.data());

  // Lightest hadrons of given flavours; codes missing from the table give 0 silently.
  const int keep = podebg.ideb(71);
  podebg.ideb(71) = -1;
  p2.id_psm_list.fill(0);
  p2.id_vem_list.fill(0);
  p2.id_b8_list.fill(0);
  p2.id_b10_list.fill(0);
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 4; ++j) {
      p2.id_psm_list(i, j) = iwkt_pdg2id(psm[i - 1][j - 1]);
      p2.id_vem_list(i, j) = iwkt_pdg2id(vem[i - 1][j - 1]);
    }
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 4; ++j)
      for (int k = 1; k <= 4; ++k) {
        std::array<int, 3> f{i, j, k};
        std::sort(f.begin(), f.end());
        for (const Triple& t : baryons)
          if (t.f[0] == f[0] && t.f[1] == f[1] && t.f[2] == f[2]) {
            p2.id_b8_list(i, j, k) = iwkt_pdg2id(t.b8);
            p2.id_b10_list(i, j, k) = iwkt_pdg2id(t.b10);
          }
      }
  podebg.ideb(71) = keep;

  // Decay table: products converted to internal codes, then the channel of the collapsed
  // string (92) into two pions.
  int nch = 0;
  for (int d = 0; d < n_decay_rows; ++d) {
    const DecayRow& r = decay_rows[d];
    p3.idec_list(1, r.row) = r.level;
    p3.idec_list(2, r.row) = r.first;
    p3.idec_list(3, r.row) = r.last;
    for (int c = r.first; c <= r.last; ++c) {
      ++nch;
      p3.wg_sec_list(c) = channels[c - 1].weight;
      for (int k = 1; k <= 3; ++k) {
        const int code = channels[c - 1].products[k - 1];
        p3.isec_list(k, c) = code == 0 ? 0 : iwkt_pdg2id(code);
      }
    }
  }
  (void)nch;

  // Lowest two-hadron masses; the created pair runs over d, u, s.
  auto& pa = p2;
  for (int i = 1; i <= 6; ++i)
    for (int j = 1; j <= 6; ++j) {
      double mp = 1000.0, mv = 1000.0;
      for (int l = 1; l <= 3; ++l) {
        mp = std::min(mp, entry_mass(pa.id_psm_list(i, l), {i, l}) +
                              entry_mass(pa.id_psm_list(l, j), {l, j}));
        mv = std::min(mv, entry_mass(pa.id_vem_list(i, l), {i, l}) +
                              entry_mass(pa.id_vem_list(l, j), {l, j}));
      }
      pa.xm_psm2_list(i, j) = mp;
      pa.xm_vem2_list(i, j) = mv;
    }
  for (int i = 1; i <= 6; ++i)
    for (int j = 1; j <= 6; ++j)
      for (int k = 1; k <= 6; ++k) {
        double m8 = 1000.0, m10 = 1000.0;
        for (int l = 1; l <= 3; ++l) {
          const double mm = std::min(entry_mass(pa.id_psm_list(k, l), {k, l}),
                                     entry_mass(pa.id_vem_list(k, l), {k, l}));
          m8 = std::min(m8, entry_mass(pa.id_b8_list(i, j, l), {i, j, l}) + mm);
          m10 = std::min(m10, entry_mass(pa.id_b10_list(i, j, l), {i, j, l}) + mm);
        }
        pa.xm_b82_list(i, j, k) = m8;
        pa.xm_b102_list(i, j, k) = m10;
      }
  for (int i = 1; i <= 6; ++i)
    for (int j = 1; j <= 6; ++j)
      for (int ii = 1; ii <= 6; ++ii)
        for (int jj = 1; jj <= 6; ++jj) {
          double m8 = 1000.0, m10 = 1000.0;
          for (int l = 1; l <= 3; ++l) {
            m8 = std::min(m8, entry_mass(pa.id_b8_list(i, j, l), {i, j, l}) +
                                  entry_mass(pa.id_b8_list(ii, jj, l), {ii, jj, l}));
            m10 = std::min(m10, entry_mass(pa.id_b10_list(i, j, l), {i, j, l}) +
                                    entry_mass(pa.id_b10_list(ii, jj, l), {ii, jj, l}));
          }
          pa.xm_bb82_list(i, j, ii, jj) = m8;
          pa.xm_bb102_list(i, j, ii, jj) = m10;
        }

  // The collapsed-string row decays into pi+ pi-.
  const int ir = iwkt_pdg2id(92);
  p3.idec_list(1, ir) = 1;
  p3.idec_list(2, ir) = 256;
  p3.idec_list(3, ir) = 256;
  p3.wg_sec_list(256) = 1.0;
  p3.isec_list(1, 256) = iwkt_pdg2id(211);
  p3.isec_list(2, 256) = iwkt_pdg2id(-211);
  p3.isec_list(3, 256) = 0;
}

namespace {
// Index of a particle given as internal code (0), PDG code (1) or record position (2); sets
// `pseudo` for a bookkeeping entry and `string_entry` for a string entry of the record.
bool index_of(int id, int mode, int& idx, bool& pseudo, bool& string_entry) {
  pseudo = string_entry = false;
  if (mode == 0) {
    idx = id;
  } else if (mode == 1) {
    idx = iwkt_pdg2id(id);
  } else if (mode == 2) {
    if (id < 1 || id > poevt1.nmxhep) return false;
    if (poevt1.isthep(id) > 11) {
      pseudo = true;
      return true;
    }
    const int c = poevt1.idhep(id);
    string_entry = c >= 90 && c <= 92;
    idx = poevt2.impart(id);
  } else {
    return false;
  }
  return true;
}
} // namespace

int iwkt_bar3(int id, int mode) {
  int idx = 0;
  bool pseudo, str;
  if (!index_of(id, mode, idx, pseudo, str)) {
    if (poinou.lpri > 4)
      rt::write(poinou.lo, "(1X,A,2I8)", "iwkt_bar3: invalid mode (ID,mode):", id, mode);
    return 0;
  }
  if (pseudo) return 0;
  if (str) return poevt2.icolor(2, id);
  if (mode == 1 && idx == 0) return 0;
  const int a = std::abs(idx);
  if (a == 0) bad_index("iwkt_bar3: invalid arguments (ID,mode,i):", id, mode, idx);
  if (a > popar1.id_pdg_max) {
    if (poinou.lpri > 4)
      rt::write(poinou.lo, "(1X,A,3I8)", "iwkt_bar3: invalid arguments (ID,mode,i):", id, mode,
                idx);
    return 0;
  }
  return idx < 0 ? -popar2.iba3_list(a) : popar2.iba3_list(a);
}

int iwkt_chr3(int id, int mode) {
  int idx = 0;
  bool pseudo, str;
  if (!index_of(id, mode, idx, pseudo, str)) {
    if (poinou.lpri > 4)
      rt::write(poinou.lo, "(1X,A,2I8)", "iwkt_chr3: invalid mode (ID,mode):", id, mode);
    return 0;
  }
  if (pseudo) return 0;
  if (str) return poevt2.icolor(1, id);
  if (mode == 1 && idx == 0) return 0;
  const int a = std::abs(idx);
  if (a == 0) {
    if (poinou.lpri > 4) {
      rt::write(poinou.lo, "(1X,A,3I8)", "iwkt_chr3: invalid arguments (ID,mode,i):", id, mode,
                idx);
      wkt_prevnt(0);
    }
    wkt_fatal("iwkt_chr3: invalid arguments (ID,mode,i):");
  }
  if (a > popar1.id_pdg_max) {
    if (poinou.lpri > 4)
      rt::write(poinou.lo, "(1X,A,3I8)", "iwkt_chr3: invalid arguments (ID,mode,i):", id, mode,
                idx);
    return 0;
  }
  return idx < 0 ? -popar2.ich3_list(a) : popar2.ich3_list(a);
}

int iwkt_cnv1(int ipart) {
  if (ipart == 0) return 21;
  const int a = std::abs(ipart);
  if (a >= 7 && a <= 12) return ipart < 0 ? -(a - 6) : a - 6;
  return ipart;
}

rt::FixedString<15> wkt_pname(int id, int mode) {
  rt::FixedString<15> res("(" + std::string(13, '?') + ")");
  int idx = 0, code = 0;
  if (mode == 0) {
    idx = id;
    code = iwkt_id2pdg(id);
    if (code == 0) return res;
  } else if (mode == 1) {
    idx = iwkt_pdg2id(id);
    code = id;
    if (idx == 0) return res;
  } else if (mode == 2) {
    if (id < 1 || id > poevt1.nmxhep) return res;
    const int st = poevt1.isthep(id);
    if (st > 11) {
      switch (st) {
      case 20: return "hard ini. part.";
      case 21: return "hard fin. part.";
      case 25: return "hard scattering";
      case 30: return "diff. diss.    ";
      case 35: return "elastic scatt. ";
      case 40: return "central scatt. ";
      default: return res;
      }
    }
    idx = poevt2.impart(id);
    code = poevt1.idhep(id);
  } else {
    if (poinou.lpri > 4)
      rt::write(poinou.lo, "(1X,A,2I8)", "wkt_pname: invalid arguments (ID,mode):", id, mode);
    return res;
  }
  const int a = std::abs(idx);
  if (a < 1 || a > popar1.id_pdg_max) return res;
  char w[15];
  std::fill(w, w + 15, ' ');
  const auto nm = popar1.name_list(a).view();
  std::copy(nm.begin(), nm.end(), w);
  int k = 2; // first blank from position 2 on (1-based)
  while (k <= 15 && w[k - 1] != ' ') ++k;
  int c3 = idx < 0 ? -popar2.ich3_list(a) : popar2.ich3_list(a);
  const int c = (c3 % 3 == 0) ? c3 / 3 : 0;
  auto put = [&](char ch) {
    if (k <= 15) w[k - 1] = ch;
    ++k;
  };
  if (idx < 0) {
    const int qs = popar2.iq_list(1, a) + popar2.iq_list(2, a) + popar2.iq_list(3, a);
    if (popar2.iba3_list(a) != 0)
      put('~');
    else if ((qs != 0 && c == 0) || code == -12 || code == -14 || code == -16)
      put('~');
  }
  switch (c) {
  case -2:
    put('-');
    put('-');
    break;
  case -1: put('-'); break;
  case 1: put('+'); break;
  case 2:
    put('+');
    put('+');
    break;
  default: break;
  }
  res.assign(std::string_view(w, 15));
  return res;
}

double wkt_pmass(int id, int mode) {
  int idx = 0;
  if (mode == -1) {
    const int keep = pydat1.mstj(24);
    pydat1.mstj(24) = 0;
    for (int i = 1; i <= 22; ++i) popar2.xm_list(i) = pymass(popar1.id_pdg_list(i));
    pydat1.mstj(24) = keep;
    return 0.0;
  }
  if (mode == 0) {
    idx = id;
  } else if (mode == 1) {
    idx = iwkt_pdg2id(id);
  } else if (mode == 2) {
    if (id < 1 || id > poevt1.nmxhep)
      bad_index("wkt_pmass: invalid arguments (ID,mode):", id, mode, 0);
    if (poevt1.isthep(id) > 11) return 0.0;
    const int c = poevt1.idhep(id);
    if (c >= 90 && c <= 92) return poevt1.phep(5, id);
    idx = poevt2.impart(id);
  } else if (mode == 3) {
    const int a = std::abs(id);
    if (a >= 1 && a <= 6) return pomdls.parmdl(150 + a);
    idx = iwkt_pdg2id(id);
  } else {
    if (poinou.lpri > 4)
      rt::write(poinou.lo, "(1X,A,2I8)", "wkt_pmass: invalid arguments (ID,mode):", id, mode);
    return 0.0;
  }
  const int a = std::abs(idx);
  // An index of 0 or beyond the filled rows is a caller's error: stop.
  if (a == 0 || a > popar1.id_pdg_max) {
    if (poinou.lpri > 4)
      rt::write(poinou.lo, "(1X,A,2I8)", "wkt_pmass: invalid arguments (ID,mode):", id, mode);
    wkt_fatal("wkt_pmass: invalid arguments (ID,mode)");
  }
  return popar2.xm_list(a);
}

void wkt_hacode(int if1, int if2, int& id1, int& id2) {
  id1 = 0;
  id2 = 0;
  auto bad = [&]() {
    if (poinou.lpri > 4)
      rt::write(poinou.lo, "(1X,A,2I8)", "wkt_hacode: invalid flavours (IF1,IF2):", if1, if2);
    wkt_fatal("wkt_hacode: invalid flavours");
  };
  if (if1 * if2 < 0) {
    const int i = if1 > 0 ? if1 : if2;
    const int j = if1 > 0 ? -if2 : -if1;
    if (i < 1 || i > 6 || j < 1 || j > 6) bad();
    id1 = popar2.id_psm_list(i, j);
    id2 = popar2.id_vem_list(i, j);
    return;
  }
  const int a1 = std::abs(if1), a2 = std::abs(if2);
  int f[3];
  if (a1 > 6) {
    f[0] = a1 / 1000;
    f[1] = (a1 % 1000) / 100;
    f[2] = a2;
  } else {
    f[0] = a1;
    f[1] = a2 / 1000;
    f[2] = (a2 % 1000) / 100;
  }
  for (int q : f)
    if (q < 1 || q > 6) bad();
  id1 = popar2.id_b8_list(f[0], f[1], f[2]);
  id2 = popar2.id_b10_list(f[0], f[1], f[2]);
  if (if1 < 0) {
    id1 = -id1;
    id2 = -id2;
  }
}

} // namespace voran
