// The console's operations while the window is out of sight and there is no window of the
// program's own to draw them unseen: kept in order, up to a limit, until the window is shown.
#ifndef PLATFORM_WIN32_HELD_OUTPUT_H_
#define PLATFORM_WIN32_HELD_OUTPUT_H_

#include <cstddef>
#include <string>
#include <vector>

// One console operation of the Terminal interface.
struct ConsoleOp {
  enum Kind { kText, kNewLine, kWrap, kCarriageReturn, kMove, kClearToEndOfLine, kClearScreen };
  Kind kind;
  std::string text;
  int column;
  int row;
};

class HeldOutput {
 public:
  // Output held back beyond this many bytes (text, and one for each operation) is dropped.
  static constexpr size_t kLimit = 1024 * 1024;

  // Keeps `op` unless the limit would be passed.
  void Hold(ConsoleOp op) {
    size_t size = op.text.size() + 1;
    if (bytes_ + size > kLimit) return;
    bytes_ += size;
    ops_.push_back(std::move(op));
  }
  // Everything held, in order; nothing is held afterwards.
  std::vector<ConsoleOp> Take() {
    std::vector<ConsoleOp> held;
    held.swap(ops_);
    bytes_ = 0;
    return held;
  }
  void Drop() { Take(); }

 private:
  std::vector<ConsoleOp> ops_;
  size_t bytes_ = 0;
};

#endif  // PLATFORM_WIN32_HELD_OUTPUT_H_
