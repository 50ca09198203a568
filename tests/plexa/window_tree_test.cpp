// The walk down the window tree, with the server's answers made up.
// gtest first: the X headers define None, which gtest's own names would meet.
#include <gtest/gtest.h>

#include <optional>

#include "plexa/window_tree.h"

namespace {

TEST(WindowTreeWalkDown, EndsAtTheDeepestWindowAnUnansweredQuestionOrTheDepthLimit) {
  struct Case {
    const char* what;
    int children;    // windows below the first one, each the child of the last
    int unanswered;  // the depth whose question goes unanswered, -1 for none
    std::optional<Window> deepest;
    int questions;
  } cases[] = {
      {"no child", 0, -1, Window{100}, 1},
      {"three levels", 3, -1, Window{103}, 4},
      {"unanswered below the top", 3, 2, std::nullopt, 3},
      {"unanswered at once", 3, 0, std::nullopt, 1},
      {"a tree deeper than the limit", 1000, -1, Window{100 + window_tree::kMaxDepth},
       window_tree::kMaxDepth},
  };
  for (const Case& c : cases) {
    int questions = 0;
    const std::optional<Window> deepest =
        window_tree::walk_down(Window{100}, [&](Window window, int depth) -> std::optional<Window> {
          EXPECT_EQ(window, Window(100 + depth)) << c.what;
          ++questions;
          if (depth == c.unanswered) return std::nullopt;
          return depth < c.children ? window + 1 : 0;
        });
    EXPECT_EQ(deepest, c.deepest) << c.what;
    EXPECT_EQ(questions, c.questions) << c.what;
  }
}

}  // namespace
