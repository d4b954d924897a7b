// The least a waiting loop can cost: blocks in poll on standard input with the given timeout,
// over and over, and does nothing else. bench/run measures it beside patimp's waiting so the
// cost of the wake-ups themselves can be told apart from patimp's own work.
//
//   bench_idle SLICE_MS
#include <poll.h>
#include <unistd.h>

#include <cstdlib>

int main(int argc, char** argv) {
  const int slice_ms = argc > 1 ? std::atoi(argv[1]) : 20;
  for (;;) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (poll(&input, 1, slice_ms) > 0) {
      char byte;
      if (read(STDIN_FILENO, &byte, 1) <= 0) return 0;
    }
  }
}
