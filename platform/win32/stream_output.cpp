#include "platform/win32/stream_output.h"

#include <algorithm>

#include "base/encoding.h"

namespace {
constexpr size_t kFlushSize = 64 * 1024;
}  // namespace

void StreamOutput::Text(std::string_view cp1252) {
  AppendWindows1252AsConsoleUtf8(cp1252, &buffer_);
  FlushWhenLarge();
}

void StreamOutput::NewLine() {
  buffer_ += '\n';
  FlushWhenLarge();
}

void StreamOutput::CarriageReturn() {
  buffer_ += '\r';
  FlushWhenLarge();
}

void StreamOutput::FlushWhenLarge() {
  if (buffer_.size() >= kFlushSize) Flush();
}

void StreamOutput::Flush() {
  size_t done = 0;
  while (done < buffer_.size()) {
    DWORD written = 0;
    DWORD want = static_cast<DWORD>(std::min<size_t>(buffer_.size() - done, 1 << 20));
    if (!WriteFile(out_, buffer_.data() + done, want, &written, nullptr) || written == 0) {
      break;
    }
    done += written;
  }
  buffer_.clear();
}
