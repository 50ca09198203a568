#include "tunelet_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace player_test {

namespace {

using Clock = std::chrono::steady_clock;

// What the engine opens the audio device with.
constexpr int kCaptureRate = 44100;
constexpr int kCaptureChannels = 2;

std::vector<char*> c_argv(std::vector<std::string>& argv) {
  std::vector<char*> out;
  for (auto& a : argv) out.push_back(a.data());
  out.push_back(nullptr);
  return out;
}

// Starts argv with stdout on a pipe; returns the child's pid and the read end.
pid_t spawn(std::vector<std::string> argv, int* stdout_fd) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe");
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    close(fds[1]);
    auto args = c_argv(argv);
    execvp(args[0], args.data());
    _exit(127);
  }
  close(fds[1]);
  *stdout_fd = fds[0];
  return pid;
}

// One line from fd, waiting at most timeout; "" on timeout or end.
std::string read_line(int fd, std::chrono::milliseconds timeout) {
  std::string line;
  const auto deadline = Clock::now() + timeout;
  while (Clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (poll(&p, 1, static_cast<int>(std::max<int64_t>(left.count(), 0))) <= 0) break;
    char c;
    if (read(fd, &c, 1) != 1) break;
    if (c == '\n') return line;
    line += c;
  }
  return line;
}

std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(s);
  while (std::getline(in, part, sep)) parts.push_back(part);
  if (!s.empty() && s.back() == sep) parts.emplace_back();
  return parts;
}

// The id of the visible window with exactly that title, "" when none.
std::string find_window(const std::string& title_pattern) {
  const std::string out = run_command({"xdotool", "search", "--onlyvisible", "--name", title_pattern});
  return out.substr(0, out.find('\n'));
}

void xdotool(std::vector<std::string> args) {
  args.insert(args.begin(), "xdotool");
  run_command(args);
}

void move_pointer(int x, int y) { xdotool({"mousemove", std::to_string(x), std::to_string(y)}); }

}  // namespace

std::string run_command(const std::vector<std::string>& argv) {
  int fd;
  const pid_t pid = spawn(argv, &fd);
  std::string out;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<size_t>(n));
  close(fd);
  int status;
  waitpid(pid, &status, 0);
  return out;
}

void sleep_for(double seconds) {
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

TempFolder::TempFolder() {
  char pattern[] = "/tmp/tunelet_test_XXXXXX";
  if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

TuneletSession::TuneletSession(const StartOptions& options)
    : probe_socket_(folder_.file("probe.sock")),
      stderr_path_(folder_.file("stderr.txt")),
      capture_(folder_.file("capture.raw"), kCaptureRate, kCaptureChannels) {
  std::vector<std::string> argv{options.program.empty() ? TUNELET_PATH : options.program};
  argv.insert(argv.end(), options.args.begin(), options.args.end());
  const std::string folder = options.working_folder.empty() ? folder_.path() : options.working_folder;
  const std::string capture_path = folder_.file("capture.raw");
  pid_ = fork();
  if (pid_ == 0) {
    const int err = open(stderr_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(err, 1);
    dup2(err, 2);
    if (chdir(folder.c_str()) != 0) _exit(126);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", capture_path.c_str(), 1);
    setenv("LD_PRELOAD", WIDGET_PROBE_PATH, 1);
    setenv("WIDGET_PROBE_SOCKET", probe_socket_.c_str(), 1);
    auto args = c_argv(argv);
    execv(args[0], args.data());
    _exit(127);
  }
}

TuneletSession::~TuneletSession() {
  end_drop_source();
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  const auto deadline = Clock::now() + std::chrono::seconds(3);
  int status;
  while (waitpid(pid_, &status, WNOHANG) == 0) {
    if (Clock::now() > deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      break;
    }
    sleep_for(0.02);
  }
}

bool TuneletSession::wait_for_window() {
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  std::string id;
  while ((id = find_window("^Tunelet v0\\.1$")).empty()) {
    if (Clock::now() > deadline) return false;
    sleep_for(0.05);
  }
  // X=.. Y=.. of the window's client area on the screen.
  for (const auto& line : split(run_command({"xdotool", "getwindowgeometry", "--shell", id}), '\n')) {
    if (line.rfind("X=", 0) == 0) window_x_ = std::atoi(line.c_str() + 2);
    if (line.rfind("Y=", 0) == 0) window_y_ = std::atoi(line.c_str() + 2);
  }
  // The probe answers once the program's event loop runs.
  return wait_until([](const WidgetStates& w) { return !w.empty(); }, std::chrono::seconds(5));
}

WidgetStates TuneletSession::widgets() {
  WidgetStates states;
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, probe_socket_.c_str(), sizeof address.sun_path - 1);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return states;
  }
  const char request[] = "dump\n";
  if (write(fd, request, sizeof request - 1) < 0) {
    close(fd);
    return states;
  }
  for (;;) {
    const std::string line = read_line(fd, std::chrono::seconds(2));
    if (line.empty()) break;
    const auto f = split(line, '\t');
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
  close(fd);
  return states;
}

bool TuneletSession::wait_until(const std::function<bool(const WidgetStates&)>& condition,
                                std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    const WidgetStates states = widgets();
    if (!states.empty() && condition(states)) return true;
    if (Clock::now() > deadline) return false;
    sleep_for(0.05);
  }
}

void TuneletSession::click(int x, int y) {
  move_pointer(screen_x(x), screen_y(y));
  sleep_for(0.05);
  xdotool({"click", "1"});
  sleep_for(0.1);
}

void TuneletSession::press_key(const std::string& key) {
  xdotool({"key", key});
  sleep_for(0.1);
}

bool TuneletSession::drop_files(const std::vector<std::string>& paths) {
  constexpr int kSourceX = 700, kSourceY = 500;
  std::vector<std::string> argv{DROP_SOURCE_PATH, std::to_string(kSourceX), std::to_string(kSourceY)};
  argv.insert(argv.end(), paths.begin(), paths.end());
  end_drop_source();
  int out;
  const pid_t helper = spawn(argv, &out);
  drop_source_ = helper;
  bool dropped = false;
  if (read_line(out, std::chrono::seconds(10)) == "ready") {
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (find_window("^drop source$").empty() && Clock::now() < deadline) sleep_for(0.05);
    sleep_for(0.2);
    // Press on the helper, travel to the player's window in steps, release there.
    move_pointer(kSourceX + 30, kSourceY + 30);
    sleep_for(0.1);
    xdotool({"mousedown", "1"});
    sleep_for(0.2);
    const int to_x = screen_x(200), to_y = screen_y(20);
    for (int step = 1; step <= 10; ++step) {
      move_pointer(kSourceX + 30 + (to_x - kSourceX - 30) * step / 10,
                   kSourceY + 30 + (to_y - kSourceY - 30) * step / 10);
      sleep_for(0.05);
    }
    sleep_for(0.3);
    xdotool({"mouseup", "1"});
    dropped = read_line(out, std::chrono::seconds(5)) == "dropped";
  }
  close(out);
  return dropped;
}

// The helper serves the dropped data for a while after the drop; it is ended
// before the next drop and with the session.
void TuneletSession::end_drop_source() {
  if (drop_source_ <= 0) return;
  kill(drop_source_, SIGTERM);
  int status;
  waitpid(drop_source_, &status, 0);
  drop_source_ = -1;
}

std::string TuneletSession::stderr_text() const {
  std::ifstream in(stderr_path_);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace player_test
