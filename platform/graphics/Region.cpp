// Clip regions as lists of disjoint rectangles: small, exact, and cheap for the one- or
// few-rectangle clips that painting child controls produces.
#include <algorithm>

#include "platform/graphics/Graphics.h"

namespace vcl {

namespace {
// When a and b do not overlap, the result has Left >= Right or Top >= Bottom, so callers test
// IsRectEmpty before keeping it.
TRect intersectRect(const TRect& a, const TRect& b) {
  return TRect{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
               std::min(a.Bottom, b.Bottom)};
}

// a minus b, appended to out as up to four disjoint pieces.
void subtractRect(const TRect& a, const TRect& b, std::vector<TRect>& out) {
  TRect i = intersectRect(a, b);
  if (IsRectEmpty(i)) {
    out.push_back(a);
    return;
  }
  // The bands above and below take a's full width, the side pieces only the overlap's height, so
  // no corner is covered twice. For a = (0,0,10,10) and b = (2,3,5,6): (0,0,10,3), (0,6,10,10),
  // (0,3,2,6) and (5,3,10,6).
  if (a.Top < i.Top) out.push_back(TRect{a.Left, a.Top, a.Right, i.Top});
  if (i.Bottom < a.Bottom) out.push_back(TRect{a.Left, i.Bottom, a.Right, a.Bottom});
  if (a.Left < i.Left) out.push_back(TRect{a.Left, i.Top, i.Left, i.Bottom});
  if (i.Right < a.Right) out.push_back(TRect{i.Right, i.Top, a.Right, i.Bottom});
}
}  // namespace

TRegion::TRegion(const TRect& R) {
  if (!IsRectEmpty(R)) FRects.push_back(R);
}

TRect TRegion::Bounds() const {
  if (FRects.empty()) return TRect{};
  TRect b = FRects[0];
  for (const TRect& r : FRects) {
    b.Left = std::min(b.Left, r.Left);
    b.Top = std::min(b.Top, r.Top);
    b.Right = std::max(b.Right, r.Right);
    b.Bottom = std::max(b.Bottom, r.Bottom);
  }
  return b;
}

bool TRegion::Contains(const TPoint& P) const {
  for (const TRect& r : FRects)
    if (PtInRect(r, P)) return true;
  return false;
}

// Adds only what FRects does not cover yet, which keeps the list disjoint; rectangles already
// there are neither changed nor merged.
void TRegion::Union(const TRect& R) {
  if (IsRectEmpty(R)) return;
  std::vector<TRect> pieces{R};
  for (const TRect& have : FRects) {
    std::vector<TRect> next;
    for (const TRect& p : pieces) subtractRect(p, have, next);
    pieces.swap(next);
    // R was covered already, so the region stays as it is.
    if (pieces.empty()) return;
  }
  FRects.insert(FRects.end(), pieces.begin(), pieces.end());
}

// If R is this region, each r is already covered, so nothing is inserted into the list being
// walked.
void TRegion::Union(const TRegion& R) {
  for (const TRect& r : R.FRects) Union(r);
}

void TRegion::Intersect(const TRect& R) {
  std::vector<TRect> out;
  for (const TRect& r : FRects) {
    TRect i = intersectRect(r, R);
    if (!IsRectEmpty(i)) out.push_back(i);
  }
  FRects.swap(out);
}

// Both lists are disjoint, so the pairwise overlaps are too. An empty R empties the region.
void TRegion::Intersect(const TRegion& R) {
  std::vector<TRect> out;
  for (const TRect& a : FRects)
    for (const TRect& b : R.FRects) {
      TRect i = intersectRect(a, b);
      if (!IsRectEmpty(i)) out.push_back(i);
    }
  FRects.swap(out);
}

void TRegion::Subtract(const TRect& R) {
  if (IsRectEmpty(R)) return;
  std::vector<TRect> out;
  // One rectangle can become four here, and nothing joins them again.
  for (const TRect& r : FRects) subtractRect(r, R, out);
  FRects.swap(out);
}

void TRegion::Offset(Integer DX, Integer DY) {
  for (TRect& r : FRects) {
    r.Left += DX;
    r.Right += DX;
    r.Top += DY;
    r.Bottom += DY;
  }
}

// Comparing the lists would not do: (0,0,10,10) equals (0,0,5,10) with (5,0,10,10).
bool operator==(const TRegion& A, const TRegion& B) {
  // Same point set: every rectangle of one is covered by the other.
  auto covered = [](const TRegion& x, const TRegion& y) {
    for (const TRect& r : x.FRects) {
      TRegion rest(r);
      for (const TRect& s : y.FRects) rest.Subtract(s);
      if (!rest.Empty()) return false;
    }
    return true;
  };
  return covered(A, B) && covered(B, A);
}

}  // namespace vcl
