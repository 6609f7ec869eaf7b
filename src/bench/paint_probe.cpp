// Starts a program and reports when the screen first shows what it finally shows: polls a grid
// of the root window's pixels, and prints the milliseconds from start until the grid first came
// within 95 % of its last state. Ends the program by its PID.
//   paint-probe SECONDS PROGRAM [ARGS...]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kColumns = 48, kRows = 27;
constexpr auto kGap = std::chrono::milliseconds(10);
constexpr double kAlike = 0.95;

using Clock = std::chrono::steady_clock;

// One strip a grid row, read from the server: the whole screen at each turn would cost the
// server and this probe hundreds of megabytes a second, taken from the program under watch, and
// would space the turns further apart.
std::vector<unsigned long> sample(Display* d, Window root, int width, int height) {
  std::vector<unsigned long> grid;
  for (int r = 0; r < kRows; ++r) {
    XImage* row = XGetImage(d, root, 0, (r * 2 + 1) * height / (kRows * 2), width, 1, AllPlanes, ZPixmap);
    if (!row) return {};
    for (int c = 0; c < kColumns; ++c) grid.push_back(XGetPixel(row, (c * 2 + 1) * width / (kColumns * 2), 0));
    XDestroyImage(row);
  }
  return grid;
}

double alike(const std::vector<unsigned long>& a, const std::vector<unsigned long>& b) {
  size_t same = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) same += a[i] == b[i];
  return a.empty() ? 0 : static_cast<double>(same) / static_cast<double>(a.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: paint-probe SECONDS PROGRAM [ARGS...]\n");
    return 2;
  }
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "paint-probe: no display\n");
    return 2;
  }
  Window root = DefaultRootWindow(d);
  int width = DisplayWidth(d, DefaultScreen(d)), height = DisplayHeight(d, DefaultScreen(d));
  auto seconds = std::chrono::seconds(std::atoi(argv[1]));

  Clock::time_point start = Clock::now();
  pid_t child = fork();
  if (child == 0) {
    execvp(argv[2], argv + 2);
    _exit(127);
  }
  std::vector<std::pair<Clock::time_point, std::vector<unsigned long>>> frames;
  while (Clock::now() - start < seconds) {
    frames.emplace_back(Clock::now(), sample(d, root, width, height));
    std::this_thread::sleep_for(kGap);
  }
  kill(child, SIGTERM);
  waitpid(child, nullptr, 0);
  const auto& last = frames.back().second;
  for (const auto& [at, grid] : frames) {
    if (alike(grid, last) >= kAlike) {
      std::printf("%lld\n", static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(at - start).count()));
      return 0;
    }
  }
  return 1;
}
