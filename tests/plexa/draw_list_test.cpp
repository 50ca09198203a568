// Which parts of the screen must be drawn again when a frame differs from the last.
#include "draw_list.h"

#include <gtest/gtest.h>

using namespace plexa;

namespace {

// Makes a Quad whose bounds are x0, y0, x1, y1 with the far edges exclusive, as covers() reads
// them: box(20, 20, 5) spans pixels 20 to 24; only the first colour slot is set.
DrawCall box(int x, int y, int size, uint32_t color = 0xFFFFFFFF) {
  DrawCall call;
  call.kind = DrawKind::Quad;
  call.color[0] = color;
  call.bounds = {x, y, x + size, y + size};
  return call;
}

// True when any rectangle of the region holds the point, x1 and y1 excluded.
bool covers(const DirtyRegion& region, int x, int y) {
  for (int i = 0; i < region.size(); ++i)
    if (x >= region[i].x0 && x < region[i].x1 && y >= region[i].y0 && y < region[i].y1) return true;
  return false;
}

TEST(DiffFrames, EqualFramesNeedNothing) {
  std::vector<DrawCall> a{box(0, 0, 10), box(20, 20, 5)};
  DirtyRegion region;
  diff_frames(a, a, region);
  EXPECT_TRUE(region.empty());
}

// Only the middle box moves, from x = 20 to x = 40, so both its old place (22, 22) and new place
// (42, 22) must be dirty while the unchanged first and last calls stay clean.
TEST(DiffFrames, ChangedCallCoversItsOldAndNewPlace) {
  std::vector<DrawCall> a{box(0, 0, 10), box(20, 20, 5), box(100, 100, 5)};
  std::vector<DrawCall> b{box(0, 0, 10), box(40, 20, 5), box(100, 100, 5)};
  DirtyRegion region;
  diff_frames(a, b, region);
  EXPECT_TRUE(covers(region, 22, 22));
  EXPECT_TRUE(covers(region, 42, 22));
  EXPECT_FALSE(covers(region, 2, 2));
  EXPECT_FALSE(covers(region, 101, 101));
}

// Diffing in both directions checks that an inserted call and a removed one are each covered, and
// that the call after them, shifted in the list but unchanged, is not.
TEST(DiffFrames, InsertedAndRemovedCallsAreCovered) {
  std::vector<DrawCall> a{box(0, 0, 10), box(100, 100, 5)};
  std::vector<DrawCall> b{box(0, 0, 10), box(50, 50, 4), box(60, 60, 4), box(100, 100, 5)};
  DirtyRegion added, removed;
  diff_frames(a, b, added);
  diff_frames(b, a, removed);
  for (const DirtyRegion* r : {&added, &removed}) {
    EXPECT_TRUE(covers(*r, 51, 51));
    EXPECT_TRUE(covers(*r, 61, 61));
    EXPECT_FALSE(covers(*r, 101, 101));
  }
}

TEST(DiffFrames, ColourChangeAloneCounts) {
  std::vector<DrawCall> a{box(5, 5, 5, 0xFF000000)};
  std::vector<DrawCall> b{box(5, 5, 5, 0xFF000001)};
  DirtyRegion region;
  diff_frames(a, b, region);
  EXPECT_TRUE(covers(region, 6, 6));
}

// Forty disjoint 5 x 5 squares must shrink to at most kMaxRects rectangles; merging may grow them,
// but each square's centre must still be inside.
TEST(DirtyRegion, ManyRectanglesMergeButStillCoverAll) {
  DirtyRegion region;
  for (int i = 0; i < 40; ++i) region.add({i * 20, 0, i * 20 + 5, 5});
  EXPECT_LE(region.size(), DirtyRegion::kMaxRects);
  for (int i = 0; i < 40; ++i) EXPECT_TRUE(covers(region, i * 20 + 2, 2)) << i;
}

// Taking the inner square out of 0..100 must leave the border around it, and taking out a
// rectangle that contains the whole source must leave nothing.
TEST(DirtyRegion, SubtractLeavesTheOutsideParts) {
  DirtyRegion region;
  subtract({0, 0, 100, 100}, {10, 10, 50, 50}, region);
  EXPECT_TRUE(covers(region, 5, 5));
  EXPECT_TRUE(covers(region, 60, 20));
  EXPECT_TRUE(covers(region, 20, 60));
  EXPECT_FALSE(covers(region, 20, 20));
  DirtyRegion none;
  subtract({10, 10, 20, 20}, {0, 0, 100, 100}, none);
  EXPECT_TRUE(none.empty());
}

}  // namespace
