// The desktop toolkit as the programs see it: a window loaded from a table of
// controls, popup menus, message and input boxes, the clipboard.
// Every text is GBK; every control's toolkit object name is its table name.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "text.h"
#include "winapi.h"

namespace platform {

enum class ControlKind {
  Frame,       // a plain container; a child may be placed (and moved) inside it
  PictureBox,  // native window; hosts the engine
  HScrollBar,
  VScrollBar,
  StatusBar,  // 20 high along the bottom edge of the window, panes
  Label,      // native window (the hidden player label hosts the engine)
  Button,
  Slider,      // horizontal trackbar, 0..32767, page 5, line 1, ticks below
  Timer,       // not visible
  DropTarget,  // not visible; registered on a window handle at run time
  FileDialog,  // not visible; the common open/save dialog
};

using Handler = std::function<void()>;
using TextHandler = std::function<void(const Text&)>;

// Every member has an initializer, so a table written with designated
// initializers may leave any of them out without a warning.
struct ControlSpec {
  Text name{};
  ControlKind kind{};
  Text parent{};  // "" = the window's client area
  int32_t x = 0, y = 0, width = 0, height = 0;
  Text caption{};
  bool hidden = false;
  bool disabled = false;
  int32_t minimum = 0, maximum = 0, position = 0;  // scroll bars, sliders
  int32_t interval_ms = 0;                         // timers (running from load)
  std::vector<int32_t> pane_widths{};              // status bar
  Text default_extension{};                        // file dialog
  Handler on_event{};     // scroll/slider position changed, button clicked, timer
  TextHandler on_text{};  // drop target: got file
};

struct FormSpec {
  Text title{};
  int32_t x = 0, y = 0, outer_width = 0, outer_height = 0;
  std::vector<ControlSpec> controls{};
  Handler on_created{};  // raised by Form::open, after the controls exist, before the loop
  Handler on_resized{};  // after every change of the client size, the first sizing included
};

enum class DialogKind { Open, Save };

// One control of a form. Operations that do not apply to its kind do nothing
// (and read as 0 or "").
class Control {
 public:
  virtual ~Control() = default;

  virtual HWND window_handle() = 0;
  virtual int32_t left() = 0;
  virtual int32_t top() = 0;
  virtual int32_t width() = 0;
  virtual int32_t height() = 0;
  virtual void move(int32_t left, int32_t top, int32_t width, int32_t height) = 0;
  void set_left(int32_t v) { move(v, top(), width(), height()); }
  void set_top(int32_t v) { move(left(), v, width(), height()); }
  void set_width(int32_t v) { move(left(), top(), v, height()); }
  void set_height(int32_t v) { move(left(), top(), width(), v); }

  virtual Text caption() = 0;
  virtual void set_caption(const Text& caption) = 0;
  virtual bool hidden() = 0;
  virtual void set_hidden(bool hidden) = 0;
  virtual bool disabled() = 0;
  virtual void set_disabled(bool disabled) = 0;

  // Scroll bars (a negative maximum behaves as 0) and sliders (0..32767 on every
  // write; reading the position gives the value last stored). Writes from code
  // raise no event.
  virtual int32_t minimum() = 0;
  virtual void set_minimum(int32_t v) = 0;
  virtual int32_t maximum() = 0;
  virtual void set_maximum(int32_t v) = 0;
  virtual int32_t position() = 0;
  virtual void set_position(int32_t v) = 0;

  // Status bar panes, 0-based.
  virtual int32_t pane_width(int32_t pane) = 0;
  virtual void set_pane_width(int32_t pane, int32_t width) = 0;
  virtual Text pane_text(int32_t pane) = 0;
  virtual void set_pane_text(int32_t pane, const Text& text) = 0;

  // Timer.
  virtual int32_t interval() = 0;
  virtual void set_interval(int32_t ms) = 0;

  // Drop target: accepts files dropped on that window; got file delivers the
  // path, or for several files every path followed by "\r\n".
  virtual bool register_drop(HWND window) = 0;

  // File dialog. The filter has the form "RZ布局文件(*.rzlay)|*.rzlay".
  // show_dialog: true when a file was chosen; file_name() then holds its path.
  virtual void set_dialog_kind(DialogKind kind) = 0;
  virtual void set_dialog_title(const Text& title) = 0;
  virtual void set_filter(const Text& filter) = 0;
  virtual Text start_folder() = 0;
  virtual void set_start_folder(const Text& folder) = 0;
  virtual Text file_name() = 0;
  virtual void set_file_name(const Text& name) = 0;
  virtual bool show_dialog() = 0;
};

class Form {
 public:
  // Builds the window and its controls; nothing is shown or raised yet.
  // nullptr when the window cannot be made.
  static std::unique_ptr<Form> create(const FormSpec& spec);
  virtual ~Form() = default;

  // Raises created, then shows the window (which raises the first resize).
  virtual void open() = 0;

  // The control of that name; a missing name is a fatal runtime error.
  virtual Control& control(const Text& name) = 0;
  virtual HWND window_handle() = 0;
  virtual int32_t client_width() = 0;
  virtual int32_t client_height() = 0;
};

// A popup menu of a form's window.
class PopupMenu {
 public:
  static std::unique_ptr<PopupMenu> create(Form& owner, const Text& name);
  virtual ~PopupMenu() = default;
  virtual void add_entry(const Text& name, const Text& caption, Handler command) = 0;
  virtual void add_separator() = 0;
  virtual Text caption(const Text& entry_name) = 0;
  virtual void set_caption(const Text& entry_name, const Text& caption) = 0;
  // Shows the menu at the screen cursor + (3, 3) and returns when it closes; the
  // chosen command runs after the current event handler has returned.
  virtual void popup() = 0;
};

// Message box without owner, task-modal. flags 0x40: OK + information icon,
// 0x10: OK + error icon. Returns the Windows button id (IDOK = 1).
int32_t message_box(const Text& text, uint32_t flags, const Text& title);

// Text input box: true and the edited text on OK; false on Cancel or close.
bool input_box(const Text& prompt, const Text& title, const Text& initial, Text* result);

// Plain text on the clipboard; false when the clipboard cannot be set.
bool set_clipboard_text(const Text& text);

}  // namespace platform
