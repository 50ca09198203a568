// Walks of the X window tree, up through a window's ancestors or down to the
// deepest window under a point, never more than kMaxDepth windows deep: a tree
// that loops or is being rebuilt while it is walked cannot hold a walk forever.
// Header-only and free of the engine, so the platform layer walks the same way
// without linking anything of the engine. The walks send only the questions
// their callers give them, one window at a time.
#pragma once

#include <X11/Xlib.h>

#include <optional>

namespace window_tree {

inline constexpr int kMaxDepth = 64;

// A window's root and parent as XQueryTree gives them (parent 0 for the root).
struct Parentage {
  Window root = 0, parent = 0;
};

// From `from` up through its ancestors. For each window `at(window)` comes
// first, false ending the walk there; then the window's parent is asked (the
// walk ends when the server cannot tell) and `climb(window, parentage)` says
// whether to go on to that parent.
template <class At, class Climb>
void walk_up(Display* display, Window from, At at, Climb climb) {
  Window window = from;
  for (int depth = 0; depth < kMaxDepth; ++depth) {
    if (!at(window)) return;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) return;
    if (children) XFree(children);
    if (!climb(window, Parentage{root, parent})) return;
    window = parent;
  }
}

// From `from` down through the children `child_of(window, depth)` names (0 for
// none, std::nullopt when the server cannot tell) to the deepest window
// reached; std::nullopt when a question went unanswered.
template <class ChildOf>
std::optional<Window> walk_down(Window from, ChildOf child_of) {
  Window window = from;
  for (int depth = 0; depth < kMaxDepth; ++depth) {
    const std::optional<Window> child = child_of(window, depth);
    if (!child) return std::nullopt;
    if (*child == 0) break;
    window = *child;
  }
  return window;
}

}  // namespace window_tree
