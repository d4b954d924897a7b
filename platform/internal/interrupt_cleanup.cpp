#include "platform/internal/interrupt_cleanup.h"

#include <atomic>
#include <cstring>

namespace {

// A signal handler can reach nothing but static storage, so this table is the one place where
// the platform keeps state of its own beyond the objects it hands out. A slot is written only
// while its state says so; the handlers read only slots marked in use.
enum SlotState : int { kFree = 0, kWriting = 1, kInUse = 2 };
static_assert(std::atomic<int>::is_always_lock_free, "the handlers need lock-free atomics");

struct Slot {
  std::atomic<int> state{kFree};
  char path[kOwnFilePathMax];
};
Slot slots[kOwnFileSlots];
std::atomic<int> open_changes{0};
std::atomic<bool> ending{false};

bool Holds(const Slot& slot, std::string_view path) {
  return std::strlen(slot.path) == path.size() &&
         std::memcmp(slot.path, path.data(), path.size()) == 0;
}

}  // namespace

// Sequentially consistent on purpose: a stretch announces itself, then looks for the end; the
// handler announces the end, then looks for stretches. One of the two always sees the other.
OwnFileChange::OwnFileChange() {
  open_changes.fetch_add(1);
  if (ending.load()) {
    open_changes.fetch_sub(1);
    ParkUntilTheEnd();
  }
}
OwnFileChange::~OwnFileChange() { open_changes.fetch_sub(1); }
bool OwnFileChangeOpen() { return open_changes.load() != 0; }
void BeginEnding() { ending.store(true); }

void RememberOwnFile(std::string_view path) {
  if (path.empty() || path.size() >= kOwnFilePathMax) return;
  for (Slot& slot : slots) {
    int expected = kFree;
    if (!slot.state.compare_exchange_strong(expected, kWriting, std::memory_order_acquire)) {
      continue;
    }
    std::memcpy(slot.path, path.data(), path.size());
    slot.path[path.size()] = '\0';
    slot.state.store(kInUse, std::memory_order_release);
    return;
  }
}

void ForgetOwnFile(std::string_view path) {
  for (Slot& slot : slots) {
    if (slot.state.load(std::memory_order_acquire) != kInUse || !Holds(slot, path)) continue;
    slot.state.store(kFree, std::memory_order_release);
    return;
  }
}

bool IsOwnFile(std::string_view path) {
  for (const Slot& slot : slots) {
    if (slot.state.load(std::memory_order_acquire) == kInUse && Holds(slot, path)) return true;
  }
  return false;
}

void ForgetAllOwnFiles() {
  for (Slot& slot : slots) slot.state.store(kFree, std::memory_order_release);
}

void RemoveOwnFiles() {
  for (Slot& slot : slots) {
    if (slot.state.load(std::memory_order_acquire) == kInUse) RemoveFileNow(slot.path);
  }
}
