#include "qmd/qmd_ident.hpp"

#include <cmath>
#include <cstdlib>

#include "numerics/flabrt.hpp"
#include "qmd/qmd_run.hpp"
#include "records/parmbl.hpp"
#include "records/qmdrun.hpp"
#include "runtime/io.hpp"

namespace voran {

void transl(int iref, int& itp, int& npid, int& kl2) {
  if (iref == -1) {
    switch (itp) {
    case 1:
    case 10: kl2 = 42; return;
    case 2:
    case 11: kl2 = 41; return;
    case 3: kl2 = 64; return;
    case 4: kl2 = 63; return;
    case 5: kl2 = 62; return;
    case 6: kl2 = 61; return;
    case 7: kl2 = (npid == 0 || npid == 3) ? -17 : -27; return;
    case 8: kl2 = (npid == 0 || npid == 3) ? 23 : 33; return;
    case 9: kl2 = (npid == 0 || npid == 3) ? 17 : 27; return;
    case 12: kl2 = 24; return;
    case 13: kl2 = 57; return;
    case 14:
      if (npid == 1 || npid == -1) kl2 = 19 * npid;
      if (npid == 2 || npid == -2) kl2 = 9 * npid;
      return;
    case 15:
      if (npid >= -1 && npid <= 1) kl2 = 44 - npid;
      return;
    case -9999: kl2 = 0; return;
    default:
      if (itp >= 85 && itp <= 99) {
        kl2 = npid;
        return;
      }
      if (iounits.ioflag) rt::write_l(iounits.iou, "-8- itp=", itp, "npid=", npid, "iref=", iref);
      errex("itp not known in transl");
      return;
    }
  }
  if (iref != 1) return;
  switch (kl2) {
  case 42: itp = 1, npid = 0; return;
  case 41: itp = 2, npid = 0; return;
  case 64: itp = 3, npid = 1; return;
  case 63: itp = 4, npid = 1; return;
  case 62: itp = 5, npid = 1; return;
  case 61: itp = 6, npid = 1; return;
  case 17: itp = 9, npid = 0; return;
  case -17: itp = 7, npid = 0; return;
  case 23:
  case -23: itp = 8, npid = 0; return;
  case 27: itp = 9, npid = 2; return;
  case -27: itp = 7, npid = 2; return;
  case 33:
  case -33: itp = 8, npid = 2; return;
  case 24:
  case -24: itp = 12, npid = 2; return;
  case 57: itp = 13, npid = 0; return;
  case 18:
  case -18: itp = 14, npid = kl2 / 9; return;
  case 19:
  case -19: itp = 14, npid = kl2 / 19; return;
  case 43: itp = 15, npid = 1; return;
  case 44: itp = 15, npid = 0; return;
  case 45: itp = 15, npid = -1; return;
  case 0: itp = -9999, npid = 0; return;
  default: break;
  }
  const int sigma = kl2 < 0 ? -1 : 1;
  const int a = std::abs(kl2);
  const int h = a / 100;
  if (h == 0) {
    itp = 99;
  } else {
    itp = 84 + h;
    if (h < 1 || h > 15) {
      if (iounits.ioflag) rt::write_l(iounits.iou, "-8-", a, sigma, h);
      errex("transl:itp<85/>99");
    }
  }
  kl2 = sigma * (a % 100);
  npid = kl2;
}

void oldnew(int jwhat, int& ityp, int& npidec, float emin, int& kmult, int& ltype) {
  const Iounits& io = iounits;
  if (jwhat != 0) {
    kmult = -2;
    transl(-1, ityp, npidec, ltype);
    bool ranged = false; // the class comes from the multiplet rules and is range-checked
    switch (ityp) {
    case -9999:
    case 1:
    case 2: kmult = 0; break;
    case 7:
    case 8:
    case 9:
      if (npidec == 0 || npidec == 2) {
        kmult = 0;
      } else if (npidec == 1 || npidec == 3 || npidec == 4) {
        kmult = -1;
      } else {
        errex("oldnew: wrong kmult");
      }
      break;
    case 12: kmult = (npidec == 2 && emin < 0.6f) ? 0 : -1; break;
    case 13:
    case 15: kmult = emin < 1.2f ? 0 : -1; break;
    case 14: kmult = emin < 0.5f ? 0 : -1; break;
    case 10:
    case 11:
      if (npidec == 3 || npidec == 4) {
        kmult = -1;
      } else {
        kmult = (-npidec) % 100;
        ranged = true;
      }
      break;
    case 98: kmult = -1; break;
    case 99: kmult = 0; break;
    default:
      if (ityp < 7) {
        if (npidec == 3 || npidec == 4) {
          kmult = -1;
        } else if (npidec == 0 || npidec == 1) {
          kmult = 0;
        } else {
          kmult = (-npidec) % 100;
          ranged = true;
        }
      } else if (ityp >= 85 && ityp <= 95) {
        kmult = ityp - 84;
        ranged = true;
      } else {
        if (io.ioflag) rt::write_l(io.iou, "-8- ityp=", ityp);
        errex("oldnew: this type not implemented");
        errex("oldnew: wrong kmult");
      }
      break;
    }
    if (ranged && (kmult < -1 || kmult > 11)) errex("oldnew: wrong kmult");
    return;
  }

  transl(1, ityp, npidec, ltype);
  if (kmult > 13) {
    errex("oldnew 0:kmult out of range");
    return;
  }
  if (kmult > 0) {
    if (ltype >= -40 && ltype <= 40) {
      npidec = ltype;
      ityp = kmult + 84;
    } else if (ityp == 99) {
      ityp = kmult + 84;
    } else if (ityp == 13) {
      ityp = kmult + 84;
      npidec = 57;
    } else if (ityp == 15) {
      ityp = kmult + 84;
      npidec = 44 - npidec;
    } else if (ityp >= 1 && ityp <= 6) {
      npidec = -kmult;
      if (ityp <= 2) ityp += 9;
    } else {
      if (io.ioflag) rt::write_l(io.iou, "-8-", ityp, npidec);
      errex("oldnew 0, wrong ityp for baryon");
    }
  } else if (kmult == -1) {
    if (ityp == 99) {
      ityp = 98;
    } else if (ityp < 1 || ityp > 15) {
      errex("oldnew 0, kmult=-1, wrong ityp");
    } else if (ityp >= 7 && ityp <= 9) {
      npidec = npidec == 0 ? 3 : 4;
    } else if (ityp <= 6) {
      npidec = 3;
      if (ityp <= 2) ityp += 9;
    }
  } else if (kmult < -1) {
    errex("oldnew:kmult out of range");
  }
}

void substi(int& ityp, int& npid) {
  if (ityp < 85 || ityp > 97) errex("wrong input in substi");
  const int s = npid < 0 ? -1 : 1;
  const int a = std::abs(npid);
  if (npid >= 61 && npid <= 64) {
    ityp = 67 - npid;
    npid = 3;
  } else if (a == 17 || a == 23 || a == 27 || a == 33) {
    ityp = 8 + s * (((a % 10) - 3) / 4);
    npid = (a == 17 || a == 23) ? 3 : 4;
  } else if (npid == 41 || npid == 42) {
    ityp = 52 - npid;
    npid = 3;
  } else if (npid == -42 || npid == -41 || (npid >= -64 && npid <= -61)) {
    // antinucleons and anti-Deltas keep their excited form
  } else if (npid == 24) {
    ityp = 12;
    npid = 3;
  } else if (npid == 57) {
    ityp = 13;
    npid = 0;
  } else if (a == 18 || a == 19) {
    ityp = 14;
    npid = s * (20 - a);
  } else if (npid >= 43 && npid <= 45) {
    ityp = 15;
    npid = 44 - npid;
  } else {
    ityp = 98;
  }
}

void subst2(int idir, int& ityp, int& npid) {
  const int t = ityp, n = npid;
  if (idir == 1) {
    if (t >= 3 && t <= 6 && n >= -10 && n <= -1) {
      npid = 67 - t;
      ityp = 84 - n;
    } else if ((t == 10 || t == 11) && n >= -10 && n <= -1) {
      npid = 52 - t;
      ityp = 84 - n;
    }
    return;
  }
  if (t >= 85 && t <= 97 && n >= 61 && n <= 64) {
    npid = 84 - t;
    ityp = 67 - n;
  } else if (t >= 85 && t <= 97 && (n == 41 || n == 42)) {
    npid = 84 - t;
    ityp = 52 - n;
  }
}

void qinvrt(int& itp1, int& npd1, float em1) {
  const Prtpar& pp = prtpar;
  int c = 0;
  if (itp1 == 10 || itp1 == 11 || (itp1 >= 3 && itp1 <= 6 && npd1 != 0 && npd1 != 1)) {
    subst2(1, itp1, npd1);
    c = itp1 > 11 ? -5 : 1;
  } else if (itp1 == 98) {
    if ((npd1 >= -64 && npd1 <= -61) || (npd1 >= -42 && npd1 <= -41))
      c = -1;
    else if ((npd1 >= -45 && npd1 <= -43) || npd1 == -57)
      c = 0;
    else
      c = -3;
  } else if ((itp1 >= 7 && itp1 <= 9) || itp1 == 12) {
    c = -2;
  } else if (itp1 == 13 || itp1 == 15) {
    c = em1 >= pp.emlamb + pp.empion ? -4 : 0;
  } else if (itp1 >= 85 && itp1 <= 97) {
    c = -5;
  }
  const int itpold = itp1, npdold = npd1;
  int k = 0;
  transl(-1, itp1, npd1, k);
  if (k == 23 || k == 24 || k == 25 || k == 33 || k == 34 || k == 35 || k == 36) k = -k;
  int code = -k;
  transl(1, itp1, npd1, code);
  switch (c) {
  case 1:
  case -4: itp1 = 98; break;
  case -5:
    itp1 = itpold;
    npd1 = -k;
    if (npd1 > 40) subst2(2, itp1, npd1);
    break;
  case -3: itp1 = itpold; break;
  case -2: npd1 = npdold; break;
  case -1:
    if (itp1 >= 3 && itp1 <= 6) {
      npd1 = 3;
    } else if (itp1 == 1 || itp1 == 2) {
      itp1 += 9;
      npd1 = 3;
    } else {
      if (iounits.ioflag) {
        rt::write_l(iounits.iou, "-8- ires,itp1,npd1,em1");
        rt::write_l(iounits.iou, "-8-", c, itp1, npd1, em1);
      }
      errex("what is this particle in qinvrt?????");
      npd1 = 3;
    }
    break;
  default: break;
  }
}

int ianout(int kl1, int istra1, int ifla1, int iflb1, int iflc1, int kl2, int istra2, int ifla2,
           int iflb2) {
  (void)kl1;
  const int s = iflc1 + ifla1 + iflb1 + ifla2 + iflb2;
  const int sg = iflc1 < 0 ? -1 : 1;
  const int q = 3 * sg;
  const bool has_q = ifla2 == q || iflb2 == q;
  const bool has_aq = ifla2 == -q || iflb2 == -q;
  const bool s2q = s - 2 * q == sg || s - 2 * q == 2 * sg;
  int ian = -1; // none
  if (istra2 == 2) {
    if (istra1 > 0)
      ian = istra1;
    else if (kl2 == 24 || kl2 == 25)
      ian = 0;
  } else if (istra2 == 1) {
    switch (istra1) {
    case 0:
      if (has_q && sg * s >= 5 && sg * s <= 7) ian = 1;
      break;
    case 1:
      if (has_aq)
        ian = 0;
      else if (s2q)
        ian = 2;
      break;
    case 2:
      if (has_aq)
        ian = 1;
      else if (s == 3 * q)
        ian = 3;
      break;
    case 3:
      if (has_aq) ian = 2;
      break;
    default: break;
    }
  } else if (istra2 == 0) {
    switch (istra1) {
    case 0:
      if (std::abs(s) >= 3 && std::abs(s) <= 6) ian = 0;
      break;
    case 1:
      if (sg * s >= 5 && sg * s <= 7) ian = 1;
      break;
    case 2:
      if (s2q) ian = 2;
      break;
    case 3:
      if (s == 3 * q && std::abs(kl2) % 10 != 3) ian = 3;
      break;
    default: break;
    }
  }
  return ian + 1;
}

int idnbar(int kf) {
  const int a = std::abs(kf);
  if (a >= 61 && a <= 64) return 1;
  if (a == 41 || a == 42) return 2;
  if (a == 57) return 3;
  if (a >= 43 && a <= 45) return 4;
  if (a == 46 || a == 47) return 5;
  if (a >= 65 && a <= 67) return 6;
  if (a == 68 || a == 69) return 7;
  if (a == 70) return 8;
  return 0;
}

int idnmes(int kf) {
  const int a = std::abs(kf);
  if (a == 17 || a == 23) return 1;
  if (kf == 24) return 2;
  if (kf == 25) return 3;
  if (a == 18 || a == 19) return 4;
  if (a == 27 || a == 33) return 5;
  if (kf == 34) return 6;
  if (kf == 35) return 7;
  if (a == 28 || a == 29) return 8;
  errex("wrong input in idnmes");
  return 0;
}

int issers(int jeng, int ida38, int itp, int npid, float emin) {
  int kmult = 0, l = 0;
  oldnew(1, itp, npid, emin, kmult, l);
  if (jeng == 0 && kmult != 0) return 0;
  const int a = std::abs(l);
  switch (ida38) {
  case 1: return (a == 18 || a == 19 || (jeng != 0 && (a == 28 || a == 29))) ? 1 : 0;
  case 2:
    return (a == 57 || a == 44 || (jeng != 0 && ((a >= 43 && a <= 47) || (a >= 65 && a <= 70))))
               ? 1
               : 0;
  case 5: return l == 35 ? 1 : 0;
  case 7: return (a == 46 || a == 47 || a == 68 || a == 69) ? 1 : 0;
  default: errex("issers:undefined ida38"); return 0;
  }
}

float redcqi(int imeso, int iexpon) {
  static int v = 0; // valence quarks of the last valid call
  if (imeso == 1)
    v = 2;
  else if (imeso == 0)
    v = 3;
  else
    errex("redcqi:wrong imeso");
  if (v == 0) return 0.0f;
  const int d = std::abs(iexpon) % 100;
  const int t = d / 10, u = d % 10;
  float r;
  if (t == 1 || t == 2)
    r = u != 3 ? 2.0f : 1.6f;
  else if (t == 3)
    r = u != 3 ? 1.6f : 1.2f;
  else
    r = u != 3 ? 1.0f : 0.6f;
  return r / static_cast<float>(v);
}

namespace {
// The two-body momentum; a product that rounding leaves at or below zero gives 0.
float two_body(float a, float b, float c) {
  const float prod = (a * a - (b + c) * (b + c)) * (a * a - (b - c) * (b - c));
  if (!(prod > 0.0f) || !(a > 0.0f)) return 0.0f;
  return std::sqrt(prod) / (2.0f * a);
}
} // namespace

float pcmsr(float a, float b, float c) {
  if (a < b + c) {
    if ((b + c) - a < 1.0e-6f * a) return 0.0f;
    flabrt("devo:pcmsr", "illegal call of pcmsr");
  }
  return two_body(a, b, c);
}

float prcms(float a, float b, float c) {
  if (b + c > a) {
    errex("prcms-abort");
    return 0.0f;
  }
  return two_body(a, b, c);
}

void iswap(int& ix1, int& ix2) {
  const int t = ix1;
  ix1 = ix2;
  ix2 = t;
}

void swap(float& x1, float& x2) {
  const float t = x1;
  x1 = x2;
  x2 = t;
}

} // namespace voran
