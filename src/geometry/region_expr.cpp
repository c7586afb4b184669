#include "geometry/region_expr.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "geometry/zone_optimise.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/strings.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {

// Characters that form a token by themselves on a region line.
constexpr std::string_view kSingles = "#()+-|";

bool single_char(char c) { return kSingles.find(c) != std::string_view::npos; }

// True when line token i is one of the one-character tokens above.
bool lone_single(std::span<LineToken> txelem, std::span<int> lenel, int i) {
  return lenel[i - 1] == 1 && single_char(txelem[i - 1](1));
}

} // namespace

void rparse(std::string_view txline, std::span<LineToken> txelem, int& nelem, std::span<int> lenel,
            int mxelem, int lenrec) {
  const int cap =
      std::min({mxelem, static_cast<int>(txelem.size()), static_cast<int>(lenel.size())});
  // Opens a slot for a token at position `pos`, moving the tokens from there up by one.
  auto open_slot = [&](int pos) {
    if (nelem >= cap)
      flabrt("RPARSE", "MORE THAN MXELEM = " + std::to_string(cap) + " TOKENS ON ONE LINE");
    for (int k = nelem; k >= pos; --k) {
      txelem[k] = txelem[k - 1];
      lenel[k] = lenel[k - 1];
    }
    ++nelem;
  };

  const std::string_view line =
      txline.substr(0, static_cast<std::size_t>(std::clamp(lenrec, 0, 132)));
  const int n = static_cast<int>(line.size());
  nelem = 0;
  for (int k = 0; k < n;) {
    const char c = line[k];
    if (c == ' ') {
      ++k;
      continue;
    }
    int start = k++;
    if (!single_char(c))
      while (k < n && line[k] != ' ' && !single_char(line[k])) ++k;
    open_slot(nelem + 1);
    txelem[nelem - 1] = line.substr(start, k - start);
    lenel[nelem - 1] = k - start;
  }
  if (nelem == 0) return;

  if (nelem == 1) {
    if ((lenel[0] == 3 && txelem[0] == "END") || txelem[0] == ")") return;
    if (lone_single(txelem, lenel, 1)) flabrt("RPARSE", " NELEM=1, IMPOSSIBLE IC1!!");
    // A bare body name: the inside of the body.
    open_slot(1);
    txelem[0] = "+";
    lenel[0] = 1;
    return;
  }

  // Where the expression starts: after the region name and its neighbour count on a region
  // line, at the first token otherwise.
  int start = 1;
  if (lone_single(txelem, lenel, 1)) {
    start = 1;
  } else if (nelem > 2 && (txelem[1] == "+" || txelem[1] == "-") && lenel[1] == 1 &&
             !lone_single(txelem, lenel, 3) && lnumch(txelem[2].view())) {
    // A signed neighbour count split from its sign: join the two.
    const std::string joined = std::string(txelem[1].sub(1, 1)) + std::string(txelem[2].trimmed());
    txelem[1] = joined;
    lenel[1] += lenel[2];
    for (int k = 3; k < nelem; ++k) {
      txelem[k - 1] = txelem[k];
      lenel[k - 1] = lenel[k];
    }
    --nelem;
    if (!lnumch(txelem[1].view())) flabrt("RPARSE", "?? .NOT. LNUMCH");
    start = 3;
  } else if (!lone_single(txelem, lenel, 2) && lnumch(txelem[1].view())) {
    start = 3;
  }

  // Juxtaposed bodies are intersected: a word not preceded by "+", "-" or "#" gets a "+".
  char previous = ' ';
  for (int i = start; i <= nelem; ++i) {
    const char first = txelem[i - 1](1);
    if (!single_char(first) && previous != '+' && previous != '-' && previous != '#') {
      open_slot(i);
      txelem[i - 1] = "+";
      lenel[i - 1] = 1;
      ++i;
    }
    previous = first;
  }
}

namespace {

// Priorities of the infix conversion: incoming and on the stack.
struct Priority {
  int in;
  int out;
};

Priority priority(const Token& t) {
  if (t == "(") return {99, 0};
  if (t == "|") return {1, 2};
  if (t == "+" || t == "-") return {3, 4};
  if (t == ")") return {0, 99};
  return {101, 100}; // operand
}

} // namespace

void exp2rp(int& ntx, std::span<Token> tx, int mxexel) {
  if (static_cast<std::size_t>(mxexel) < tx.size()) tx = tx.first(static_cast<std::size_t>(mxexel));
  std::array<Token, mxstck> stack;
  std::array<int, mxstck> stpri{};
  int nstack = 0;
  int m = 0;     // tokens written
  int depth = 0; // operands the reverse Polish form written so far leaves on its stack
  auto emit = [&](const Token& t) {
    if (is_binop(t)) {
      if (depth < 2) rt::stop_error("EXP2RP: Operand missing in region expression");
      --depth;
    } else {
      ++depth;
    }
    tokat(tx, ++m) = t;
  };

  bool newproduct = true;
  for (int i = 1; i <= ntx; ++i) {
    Token t = tokat(tx, i);
    if (newproduct) {
      if (t == "|") continue;
      if (t == "+") {
        newproduct = false;
        continue;
      }
      if (t == "-") { // a product that starts by subtracting: whole space minus ...
        if (static_cast<std::size_t>(ntx) >= tx.size())
          rt::stop_error("EXP2RP: Increase MXEXEL (region expression longer than " +
                         std::to_string(tx.size()) + " tokens)");
        instx(ntx, tx, i, 1);
        tokat(tx, i) = "@";
        t = tokat(tx, i);
      }
    }
    newproduct = t == "(" || t == "|";
    const Priority p = priority(t);
    while (nstack > 0 && stpri[nstack - 1] > p.in) {
      const Token top = stack[--nstack];
      if (top != "(") emit(top);
    }
    if (t == ")") {
      if (nstack == 0) rt::stop_error("EXP2RP: Unbalanced parenthesis");
      --nstack;
    } else {
      if (nstack + 1 >= mxstck) rt::stop_error("EXP2RP: Increase MXSTCK");
      stack[nstack] = t;
      stpri[nstack] = p.out;
      ++nstack;
    }
  }
  while (nstack > 0) {
    const Token top = stack[--nstack];
    if (top == "(") rt::stop_error("EXP2RP: Unbalanced parenthesis");
    emit(top);
  }
  // Two operands side by side (a body next to a parenthesis) leave more than one result.
  if (m > 0 && depth != 1) rt::stop_error("EXP2RP: Operator missing in region expression");
  ntx = m;
}

void rp2exp(int ntx, std::span<Token> tx, int& ntxnew, std::span<Token> txnew, int mxexel) {
  const int cap = std::min(mxexel, static_cast<int>(txnew.size()));
  std::array<Token, mxprod> plus, minus;
  int nplus = 0, nminus = 0;
  auto add_term = [](int& n, std::array<Token, mxprod>& list, const Token& t) {
    if (n >= mxprod)
      rt::stop_error("RP2EXP: Increase MXPROD (more than " + std::to_string(mxprod) +
                     " bodies in one zone)");
    list[static_cast<std::size_t>(n++)] = t;
  };
  auto put = [&](const Token& t) {
    if (ntxnew >= cap)
      rt::stop_error("RP2EXP: Increase MXEXEL (zone list longer than " + std::to_string(cap) +
                     " tokens)");
    tokat(txnew, ++ntxnew) = t;
  };
  auto end_product = [&] {
    optzon(nplus, plus, nminus, minus);
    bool any = false;
    for (int k = 0; k < nplus; ++k)
      if (plus[k] != "") {
        put("+");
        put(plus[k]);
        any = true;
      }
    for (int k = 0; k < nminus; ++k)
      if (minus[k] != "") {
        put("-");
        put(minus[k]);
        any = true;
      }
    if (any) put("|");
    nplus = nminus = 0;
  };

  ntxnew = 0;
  put("|");
  int depth = 0;
  // Every product end steps back at most two tokens, so the scan is bounded.
  long steps = 0;
  const long max_steps = 3L * ntx + 3;
  for (int i = 1; i <= ntx; ++i) {
    if (++steps > max_steps || i < 1)
      rt::stop_error("RP2EXP: region expression is not a union of products");
    const Token& t = tokat(tx, i);
    int recorded = 0; // 1: into plus, 2: into minus
    if (!is_binop(t)) {
      const Token* next = i < ntx ? &tokat(tx, i + 1) : nullptr;
      if (nplus == 0) {
        add_term(nplus, plus, t);
        recorded = 1;
      } else if (next && *next == "+") {
        add_term(nplus, plus, t);
        recorded = 1;
      } else if (next && *next == "-") {
        add_term(nminus, minus, t);
        recorded = 2;
      }
      ++depth;
    } else {
      --depth;
    }
    bool ends = false;
    if (depth == 0) {
      ends = true;
    } else if (depth == 3) {
      // The operand just read opens the next product: give it back and rescan from it.
      if (recorded == 1) --nplus;
      if (recorded == 2) --nminus;
      i -= 2;
      ends = true;
    } else if (t == "|") {
      i -= 2;
      ends = true;
    } else if (i == ntx) {
      ends = true;
    }
    if (ends) {
      end_product();
      depth = 0;
    }
  }
  if (ntxnew > 0) --ntxnew; // the "|" after the last zone
  rmdbls(ntxnew, txnew);
  if (ntxnew == 0) flabrt("RP2EXP", "After geometrical optimisation region ### is empty.");
}

} // namespace voran
