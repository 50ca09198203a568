/*
 * Rectangle arithmetic and the bounded dirty region that decide which pixels a frame redraws.
 * diff_frames skips the calls two frames share at the start and at the end, then adds the bounds
 * of the calls between. subtract adds what a newly visible area needs beyond what is already
 * valid. DirtyRegion keeps at most 16 rectangles by merging, so the region may cover more than
 * strictly changed but never less.
 */
#include "draw_list.h"

#include <algorithm>

namespace plexa {

IntRect intersect(const IntRect& a, const IntRect& b) {
  IntRect r{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
  // An empty intersection is always all zeros.
  if (r.empty()) return {};
  return r;
}

IntRect unite(const IntRect& a, const IntRect& b) {
  // An empty rectangle never stretches the union.
  if (a.empty()) return b;
  if (b.empty()) return a;
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

bool overlaps(const IntRect& a, const IntRect& b) {
  return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

void DirtyRegion::add(const IntRect& rect) {
  if (rect.empty()) return;
  for (int i = 0; i < count_; ++i) {
    const IntRect& r = rects_[i];
    // A rectangle already inside one held adds nothing.
    if (rect.x0 >= r.x0 && rect.y0 >= r.y0 && rect.x1 <= r.x1 && rect.y1 <= r.y1) return;
  }
  if (count_ < kMaxRects) {
    rects_[count_++] = rect;
    return;
  }
  // Full: the new rectangle joins whichever one grows least in area; on a tie the earliest wins.
  int best = 0;
  int64_t best_growth = INT64_MAX;
  for (int i = 0; i < count_; ++i) {
    int64_t growth = unite(rects_[i], rect).area() - rects_[i].area();
    if (growth < best_growth) {
      best_growth = growth;
      best = i;
    }
  }
  rects_[best] = unite(rects_[best], rect);
}

void DirtyRegion::clip(const IntRect& to) {
  int kept = 0;
  for (int i = 0; i < count_; ++i) {
    // Rectangles wholly outside `to` are dropped and the rest packed to the front.
    IntRect r = intersect(rects_[i], to);
    if (!r.empty()) rects_[kept++] = r;
  }
  count_ = kept;
}

void diff_frames(const std::vector<DrawCall>& before, const std::vector<DrawCall>& after,
                 DirtyRegion& out) {
  // A pixel that no differing call touches sees the same calls in the same
  // order in both frames, so only the differing calls' bounds can change.
  size_t prefix = 0;
  const size_t common = std::min(before.size(), after.size());
  while (prefix < common && same_call(before[prefix], after[prefix])) ++prefix;
  size_t suffix = 0;
  // Bounded by common - prefix, so prefix and suffix never count the same call twice. Two
  // identical 5-call frames give prefix 5 and suffix 0.
  while (suffix < common - prefix &&
         same_call(before[before.size() - 1 - suffix], after[after.size() - 1 - suffix]))
    ++suffix;
  const size_t before_end = before.size() - suffix;
  const size_t after_end = after.size() - suffix;
  // True exactly when both frames have the same number of calls.
  if (before_end - prefix == after_end - prefix) {
    // Same count in the middle: the calls pair up one to one.
    for (size_t i = prefix; i < before_end; ++i) {
      if (same_call(before[i], after[i])) continue;
      out.add(before[i].bounds);
      out.add(after[i].bounds);
    }
    return;
  }
  // Counts differ, so calls cannot be paired: every middle call's bounds are added.
  for (size_t i = prefix; i < before_end; ++i) out.add(before[i].bounds);
  for (size_t i = prefix; i < after_end; ++i) out.add(after[i].bounds);
}

void subtract(const IntRect& a, const IntRect& b, DirtyRegion& out) {
  IntRect inner = intersect(a, b);
  if (inner.empty()) {
    out.add(a);
    return;
  }
  // Above and below span a's whole width; left and right only inner's rows, so the four never
  // overlap. Empty pieces are dropped by add.
  out.add({a.x0, a.y0, a.x1, inner.y0});          // above
  out.add({a.x0, inner.y1, a.x1, a.y1});          // below
  out.add({a.x0, inner.y0, inner.x0, inner.y1});  // left
  out.add({inner.x1, inner.y0, a.x1, inner.y1});  // right
}

}  // namespace plexa
