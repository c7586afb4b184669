// Simplification of zones before they are written back as region text.
//
// A zone is an intersection of body terms: the positive list holds the bodies a point of the
// zone lies inside, the negative list the bodies it lies outside.  Entries are ten-character
// tokens holding body names; removing a term blanks its entry and never changes the list's
// count.  "@" in the positive list stands for the whole space.  Both counts 0 on return means
// the zone holds no point.
//
// The optimisation level is comeps.ipropt modulo 1000 (truncating): 1 or less applies only the
// basic rules (doubled terms, A and not-A, the whole-space marker), 2 adds the rules for the
// axis-parallel half-spaces XYP/XZP/YZP, 3 or more adds the bounding-box rules.
#pragma once
#include <span>
#include <string_view>

#include "geometry/expr_tokens.hpp"

namespace voran {

// Removes doubled and whole-space terms, finds contradictory zones, applies the level's rules
// and sorts both lists.
void optzon(int& nplus, std::span<Token> plus, int& nminus, std::span<Token> minus);
// Applies the rules that the optimisation level asks for.
void optgeo(int& nplus, std::span<Token> plus, int& nminus, std::span<Token> minus);
// Rules of the axis-parallel half-spaces: redundant terms are blanked, incompatible ones empty
// the zone.
void optpla(int& nplus, std::span<Token> plus, int& nminus, std::span<Token> minus);
// Bounding-box rules: positive bodies whose boxes do not overlap empty the zone, negative bodies
// whose boxes miss the zone's box are blanked.
void optbbx(int& nplus, std::span<Token> plus, int& nminus, std::span<Token> minus);
// Decision for two half-space terms on the same axis, term a ("+" coordinate below posa, "-"
// above) against term b: -1 no point satisfies both, 0 both stay, 1 drop a, 2 drop b.
int kilpla(std::string_view signa, double posa, std::string_view signb, double posb);
// Sorts the first n entries ascending in byte order (blank entries first).
void bblsrt(int n, std::span<Token> tx);
// Removes from a region text ("|" before each zone, terms as sign and name tokens) every zone
// that another zone of the text absorbs, and the separator of a text left with one zone.
void rmdbls(int& ntx, std::span<Token> tx);

} // namespace voran
