#include "geometry/expr_normalise.hpp"

#include <array>
#include <string>

#include "geometry/region_expr.hpp"
#include "geometry/zone_optimise.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {

bool operand(const Token& t) { return !is_binop(t); }
bool plus_or_minus(const Token& t) { return t == "+" || t == "-"; }

// The rewritten expression must fit the token array.
void check_growth(int ntx, int growth, std::span<Token> tx) {
  if (static_cast<std::size_t>(ntx) + static_cast<std::size_t>(growth) > tx.size())
    rt::stop_error("RPNRUL: Increase MXEXEL (region expression grows beyond " +
                   std::to_string(tx.size()) + " tokens)");
}

[[noreturn]] void malformed(const char* routine) {
  rt::stop_error(std::string(routine) + ": region expression is not in reverse Polish form");
}

// One pass over the products of the expression: each is simplified by the zone optimiser and
// rewritten when terms were dropped; empty products are removed.
void prune(int& ntx, std::span<Token> tx) {
  std::array<Token, mxprod> plus, minus;
  auto add_term = [](int& n, std::array<Token, mxprod>& list, const Token& t) {
    if (n >= mxprod)
      rt::stop_error("RPNORM: Increase MXPROD (more than " + std::to_string(mxprod) +
                     " bodies in one product)");
    list[static_cast<std::size_t>(n++)] = t;
  };

  int i = 1;
  while (i < ntx - 1) {
    if (!(operand(tokat(tx, i)) && operand(tokat(tx, i + 1)) && plus_or_minus(tokat(tx, i + 2)))) {
      ++i;
      continue;
    }
    int e = i + 2;
    while (e + 2 <= ntx && operand(tokat(tx, e + 1)) && plus_or_minus(tokat(tx, e + 2))) e += 2;

    int nplus = 0, nminus = 0;
    add_term(nplus, plus, tokat(tx, i));
    for (int k = i + 1; k < e; k += 2) {
      if (tokat(tx, k + 1) == "+")
        add_term(nplus, plus, tokat(tx, k));
      else
        add_term(nminus, minus, tokat(tx, k));
    }
    optzon(nplus, plus, nminus, minus);

    if (nplus == 0 && nminus == 0) {
      int low = i;
      delsz(ntx, tx, low, e - i);
      i = low + 1;
      continue;
    }

    bool all_blank = true;
    for (int k = 0; k < nplus; ++k) all_blank = all_blank && plus[k] == "";
    if (all_blank && nplus > 0) plus[0] = "@"; // nothing positive left: the whole space
    int nempty = 0;
    for (int k = 0; k < nplus; ++k) nempty += plus[k] == "" ? 1 : 0;
    for (int k = 0; k < nminus; ++k) nempty += minus[k] == "" ? 1 : 0;
    if (nempty == 0) {
      i = e + 1;
      continue;
    }

    const int remaining = nplus + nminus - nempty;
    const int newlen = 2 * remaining - 1;
    deltx(ntx, tx, i, (e - i + 1) - newlen);
    int pos = i;
    bool first = true;
    for (int k = 0; k < nplus; ++k) {
      if (plus[k] == "") continue;
      tokat(tx, pos++) = plus[k];
      if (!first) tokat(tx, pos++) = "+";
      first = false;
    }
    for (int k = 0; k < nminus; ++k) {
      if (minus[k] == "") continue;
      tokat(tx, pos++) = minus[k];
      tokat(tx, pos++) = "-";
    }
    i += newlen + 1; // the token right after the product is not taken as a product start
  }
}

} // namespace

void rpnorm(int& ntx, std::span<Token> tx, int mxexel) {
  if (static_cast<std::size_t>(mxexel) < tx.size()) tx = tx.first(static_cast<std::size_t>(mxexel));
  for (;;) {
    bool changed = false;
    int i = ntx;
    while (i > 4) {
      if (!is_binop(tokat(tx, i))) {
        --i;
        continue;
      }
      const int before = ntx;
      int irule = 0;
      rpnrul(ntx, tx, i, irule);
      if (irule != 0) {
        changed = true;
        i += before - ntx;
      } else {
        --i;
      }
    }
    if (!changed) return;
    prune(ntx, tx);
  }
}

void rpnrul(int& ntx, std::span<Token> tx, int n, int& irule) {
  irule = 0;
  if (n < 1 || n > ntx) return;
  const Token op = tokat(tx, n);
  if (!is_binop(op)) return;
  int lowlft = 0, lowrgt = 0;
  subtrm(n, tx, lowlft, lowrgt);
  if (lowrgt == 0) malformed("RPNRUL");
  if (lowlft == 0) return; // an operator without its left operand is left alone
  const Token rop = tokat(tx, n - 1);
  const Token lop = tokat(tx, lowrgt - 1);

  // Right operand compound: X Y Z ROP OP.
  if (is_binop(rop)) {
    int y0 = 0, z0 = 0;
    subtrm(n - 1, tx, y0, z0);
    if (y0 == 0 || z0 == 0) malformed("RPNRUL");
    const int x0 = lowlft;
    const bool oplus = op == "+", ominus = op == "-", obar = op == "|";
    const bool rplus = rop == "+", rminus = rop == "-", rbar = rop == "|";
    // Rules that regroup without copying: X Y inner Z final.
    auto regroup = [&](const char* inner, const char* final_op) {
      check_growth(ntx, 1, tx);
      instx(ntx, tx, z0, 1);
      tokat(tx, z0) = inner;
      deltx(ntx, tx, n, 1);
      tokat(tx, n) = final_op;
    };
    // Rules that distribute X over Y and Z: X Y op1 X Z op2 |.
    auto distribute = [&](const char* op1, const char* op2) {
      const int lx = y0 - x0;
      check_growth(ntx, 1 + lx, tx);
      instx(ntx, tx, z0, 1);
      tokat(tx, z0) = op1;
      copytx(ntx, tx, x0, lx, z0 + 1);
      tokat(tx, n + lx) = op2;
      tokat(tx, n + lx + 1) = "|";
    };
    if (ominus && rbar) {
      regroup("-", "-");
      irule = 1;
    } else if (oplus && rbar) {
      distribute("+", "+");
      irule = 2;
    } else if (ominus && rplus) {
      distribute("-", "-");
      irule = 3;
    } else if (oplus && rplus) {
      regroup("+", "+");
      irule = 4;
    } else if (ominus && rminus) {
      distribute("-", "+");
      irule = 5;
    } else if (oplus && rminus) {
      regroup("+", "-");
      irule = 6;
    } else if (obar && rbar) {
      regroup("|", "|");
      irule = 7;
    }
    if (irule != 0) return;
  }

  // Left operand compound: X Y LOP Z OP.
  if (!is_binop(lop)) return;
  const bool r8 = op == "+" && lop == "-";
  const bool r9 = op == "-" && lop == "|";
  const bool r10 = op == "+" && lop == "|";
  if (!(r8 || r9 || r10)) return;
  int x0 = 0, y0 = 0;
  subtrm(lowrgt - 1, tx, x0, y0);
  if (x0 == 0 || y0 == 0) malformed("RPNRUL");
  const int z0 = lowrgt;
  const int lz = n - z0;
  check_growth(ntx, lz + 1, tx);
  // A copy of "Z OP" goes in front of Y.
  copytx(ntx, tx, z0, lz + 1, y0);
  if (r8) { // X Z + Y - : the old Z and OP go
    deltx(ntx, tx, z0 + lz + 1, lz + 1);
    irule = 8;
  } else { // X Z OP Y Z OP | : the old LOP goes, a union closes the pair
    deltx(ntx, tx, z0 + lz, 1);
    instx(ntx, tx, n + lz + 1, 1);
    tokat(tx, n + lz + 1) = "|";
    irule = r9 ? 9 : 10;
  }
}

void subtrm(int npos, std::span<Token> tx, int& lowlft, int& lowrgt) {
  lowlft = 0;
  lowrgt = 0;
  int count = 0;
  bool right_found = false;
  for (int k = npos; k >= 1; --k) {
    count += is_binop(tokat(tx, k)) ? 1 : -1;
    if (count != 0) continue;
    if (!right_found) {
      lowrgt = k;
      right_found = true;
      count = 1;
    } else {
      lowlft = k;
      return;
    }
  }
}

void delsz(int& ntx, std::span<Token> tx, int& lowlft, int length) {
  int low = lowlft, len = length;
  for (;;) {
    const int next = low + len + 1;
    if (low == 1 && next > ntx) { // the whole expression is empty
      ntx = 0;
      lowlft = 1;
      return;
    }
    int opp = 0, left = 0, right = 0;
    bool t_left = false;
    if (next <= ntx && is_binop(tokat(tx, next))) {
      // The empty part is the right operand of the operator that follows it.
      opp = next;
      if (low < 2) malformed("DELSZ");
      if (operand(tokat(tx, low - 1))) {
        left = low - 1;
      } else {
        int ll = 0, lr = 0;
        subtrm(low - 1, tx, ll, lr);
        if (ll == 0) malformed("DELSZ");
        left = ll;
      }
      right = low;
    } else {
      // The empty part is the left operand of a later operator.
      int count = 0;
      for (int k = next; k <= ntx; ++k) {
        count += is_binop(tokat(tx, k)) ? -1 : 1;
        if (count == 0) {
          opp = k;
          break;
        }
      }
      if (opp == 0) malformed("DELSZ");
      left = low;
      right = next;
      t_left = true;
    }
    const Token& o = tokat(tx, opp);
    if (o == "+" || (o == "-" && t_left)) {
      // The whole operation is empty as well.
      low = left;
      len = opp - left;
      continue;
    }
    // A union, or a difference with the empty part on the right: the neighbour remains.
    if (!t_left) {
      deltx(ntx, tx, right, opp - right + 1);
      lowlft = right;
    } else {
      deltx(ntx, tx, opp, 1);
      deltx(ntx, tx, left, right - left);
      lowlft = left;
    }
    return;
  }
}

} // namespace voran
