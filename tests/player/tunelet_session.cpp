/*
 * Runs Tunelet as a child with SDL's disk audio driver writing into the session's folder and a
 * widget probe preloaded that answers on a Unix socket, then drives it with X input.
 * wait_for_window must succeed first: it sets window_ and client_, which click and drop_files add
 * to their client-area coordinates and close_window needs. widgets asks the probe for a fresh dump
 * on every call and parses one tab-separated line per widget; wait_until polls it.
 */
#include "tunelet_session.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "x_display.h"

#include <cstring>
#include <sstream>

namespace player_test {

namespace {

// What the engine opens the audio device with.
constexpr int kCaptureRate = 44100;
// The capture is read as two interleaved channels.
constexpr int kCaptureChannels = 2;

std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(s);
  while (std::getline(in, part, sep)) parts.push_back(part);
  // getline yields no empty field after a trailing separator, so one is added: "a\t" gives {"a",
  // ""}; an empty string gives none.
  if (!s.empty() && s.back() == sep) parts.emplace_back();
  return parts;
}

// The probe's whole answer to one request, up to the empty line.
std::string ask_probe(const std::string& socket_path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path is cut to fit, and the zeroed address keeps its terminating zero.
  std::strncpy(address.sun_path, socket_path.c_str(), sizeof address.sun_path - 1);
  std::string answer;
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      write(fd, "dump\n", 5) == 5) {
    // With this timeout a probe that stops mid-answer ends the read after 2 s instead of blocking;
    // a failed connect or write leaves the answer empty.
    timeval timeout{2, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    char buffer[4096];
    ssize_t n;
    // Stops at the blank line that ends the answer, when the probe closes, or on error or timeout.
    while (answer.find("\n\n") == std::string::npos && (n = read(fd, buffer, sizeof buffer)) > 0)
      answer.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  return answer;
}

}  // namespace

TuneletSession::TuneletSession(const StartOptions& options)
    : probe_socket_(folder_.file("probe.sock")),
      capture_(folder_.file("capture.raw"), kCaptureRate, kCaptureChannels) {
  // Without a program or working folder in options, TUNELET_PATH runs in the session's folder.
  child_ = test_support::ChildProcess::start(
      options.program.empty() ? TUNELET_PATH : options.program, options.args,
      {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + folder_.file("capture.raw"),
       std::string("LD_PRELOAD=") + WIDGET_PROBE_PATH, "WIDGET_PROBE_SOCKET=" + probe_socket_},
      options.working_folder.empty() ? folder_.path() : options.working_folder);
}

bool TuneletSession::wait_for_window() {
  if (!child_) return false;
  window_ = test_support::find_window("Tunelet v0.1");
  if (!window_) return false;
  const auto rect = test_support::window_rect(window_);
  if (!rect) return false;
  client_ = *rect;
  // Clicks go to whatever is on top at a screen point: keep the player there.
  if (Display* dpy = test_support::x_display()) {
    XRaiseWindow(dpy, window_);
    XSync(dpy, False);
  }
  // The probe answers once the program's event loop runs.
  return wait_until([](const WidgetStates& w) { return !w.empty(); }, std::chrono::seconds(5));
}

WidgetStates TuneletSession::widgets() {
  WidgetStates states;
  for (const auto& line : split(ask_probe(probe_socket_), '\n')) {
    const auto f = split(line, '\t');
    // Lines with fewer than 8 fields, such as the empty one ending the dump, are skipped; a
    // repeated name overwrites the earlier one.
    if (f.size() < 8) continue;
    WidgetState& s = states[f[0]];
    s.kind = f[1];
    s.text = f[2];
    s.enabled = f[3] == "1";
    s.visible = f[4] == "1";
    s.value = std::stoi(f[5]);
    s.minimum = std::stoi(f[6]);
    s.maximum = std::stoi(f[7]);
  }
  return states;
}

bool TuneletSession::wait_until(const std::function<bool(const WidgetStates&)>& condition,
                                std::chrono::milliseconds timeout) {
  return test_support::wait_until(
      [&] {
        const WidgetStates states = widgets();
        // An empty dump means the probe does not answer yet; it counts as not met, so condition
        // never sees a map lacking its widgets.
        return !states.empty() && condition(states);
      },
      timeout);
}

void TuneletSession::click(int x, int y) {
  test_support::click_at(client_.x + x, client_.y + y);
  // The pause gives the program time to handle the click before the next read.
  test_support::pause_ms(100);
}

void TuneletSession::press_key(const std::string& keysym_name) {
  test_support::keys(keysym_name);
  test_support::pause_ms(100);
}

bool TuneletSession::drop_files(const std::vector<std::string>& paths, int x, int y) {
  return test_support::drop_files(window_, client_.x + x, client_.y + y, paths);
}

std::optional<int> TuneletSession::close_window() {
  Display* dpy = test_support::x_display();
  if (!dpy || !window_ || !child_) return std::nullopt;
  XEvent event{};
  // The WM_DELETE_WINDOW message a window manager sends when the user closes the window.
  event.xclient.type = ClientMessage;
  event.xclient.window = window_;
  event.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(dpy, window_, False, NoEventMask, &event);
  XFlush(dpy);
  // nullopt when the program has not ended within 5 s.
  return child_->wait_exit(std::chrono::seconds(5));
}

std::string TuneletSession::stderr_text() { return child_ ? child_->stderr_text() : ""; }

}  // namespace player_test
