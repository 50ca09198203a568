// The status bar: 20 pixels along the window's bottom edge, panes side by side.
#include <QLabel>
#include <vector>

#include "platform/internal/controls.h"
#include "platform/internal/qt_text.h"

namespace platform::internal {
namespace {

// Fixed bar height: creation ignores any spec height, and window_resized keeps the bar on the
// client area's bottom edge.
constexpr int kHeight = 20;

class StatusBarControl : public WidgetControl {
 public:
  StatusBarControl(QWidget* bar, const std::vector<int32_t>& widths) : WidgetControl(bar) {
    for (int32_t w : widths) {
      auto* pane = new QLabel(bar);
      pane->setTextFormat(Qt::PlainText);
      pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
      pane->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      // A negative width is stored as 0, so lay_out_panes never moves x backwards.
      panes_.push_back({pane, w < 0 ? 0 : w});
    }
    lay_out_panes();
  }

  // An index outside 0..count-1 reads as width 0 or empty text; setters ignore it.
  int32_t pane_width(int32_t pane) override { return valid(pane) ? panes_[pane].width : 0; }
  void set_pane_width(int32_t pane, int32_t width) override {
    if (!valid(pane)) return;
    panes_[pane].width = width < 0 ? 0 : width;
    lay_out_panes();
  }
  Text pane_text(int32_t pane) override {
    return valid(pane) ? from_qstring(panes_[pane].label->text()) : "";
  }
  void set_pane_text(int32_t pane, const Text& text) override {
    if (valid(pane)) panes_[pane].label->setText(to_qstring(text));
  }
  void move(int32_t left, int32_t top, int32_t width, int32_t height) override {
    // Pane heights follow the bar's height, so panes are laid out again after every move.
    WidgetControl::move(left, top, width, height);
    lay_out_panes();
  }
  void window_resized(int32_t client_width, int32_t client_height) override {
    // E.g. a 640x480 client area puts the bar at (0, 460), 640 by 20.
    move(0, client_height - kHeight, client_width, kHeight);
  }

 private:
  struct Pane {
    QLabel* label;
    int32_t width;
  };
  bool valid(int32_t pane) const { return pane >= 0 && static_cast<size_t>(pane) < panes_.size(); }
  void lay_out_panes() {
    // Panes sit left to right from x = 0: widths {100, 50} give panes at 0 and 100; space after
    // the last stays bare.
    int64_t x = 0;
    for (Pane& p : panes_) {
      set_widget_geometry(p.label, x, 0, p.width, widget_->height());
      x += p.width;
    }
  }

  std::vector<Pane> panes_;
};

}  // namespace

std::unique_ptr<ControlBase> make_status_bar(const ControlSpec& spec, QWidget* parent) {
  auto* bar = new QWidget(parent);
  set_widget_geometry(bar, spec.x, spec.y, spec.width, kHeight);
  return std::make_unique<StatusBarControl>(bar, spec.pane_widths);
}

}  // namespace platform::internal
