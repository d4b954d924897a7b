#include "platform/win32/input_pump.h"

#include <deque>

#include "platform/platform.h"

struct InputPumpState {
  InputPumpState() {
    InitializeCriticalSection(&lock);
    ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  }
  ~InputPumpState() {
    if (ready != nullptr) CloseHandle(ready);
    DeleteCriticalSection(&lock);
  }
  InputPumpState(const InputPumpState&) = delete;
  InputPumpState& operator=(const InputPumpState&) = delete;

  HANDLE source = INVALID_HANDLE_VALUE;
  CRITICAL_SECTION lock;
  HANDLE ready;  // set while bytes wait or the input has ended
  std::deque<unsigned char> bytes;
  bool ended = false;
};

namespace {

DWORD WINAPI PumpInput(void* parameter) {
  std::unique_ptr<std::shared_ptr<InputPumpState>> owner(
      static_cast<std::shared_ptr<InputPumpState>*>(parameter));
  InputPumpState& pump = **owner;
  for (;;) {
    char chunk[256];
    DWORD got = 0;
    BOOL ok = ReadFile(pump.source, chunk, sizeof chunk, &got, nullptr);
    EnterCriticalSection(&pump.lock);
    if (ok && got > 0) {
      pump.bytes.insert(pump.bytes.end(), chunk, chunk + got);
    } else {
      pump.ended = true;
    }
    SetEvent(pump.ready);
    bool ended = pump.ended;
    LeaveCriticalSection(&pump.lock);
    if (ended) return 0;
  }
}

}  // namespace

int InputEndedAfterTheTime(DWORD start, DWORD timeout) {
  DWORD elapsed = GetTickCount() - start;
  if (elapsed < timeout) Sleep(timeout - elapsed);
  return Terminal::kInputEnded;
}

int InputPump::WaitForKey(DWORD timeout) {
  DWORD start = GetTickCount();
  if (state_ == nullptr) Start();
  for (;;) {
    EnterCriticalSection(&state_->lock);
    int key = -1;
    bool ended = state_->ended;
    if (!state_->bytes.empty()) {
      key = state_->bytes.front();
      state_->bytes.pop_front();
    }
    if (state_->bytes.empty() && !state_->ended) ResetEvent(state_->ready);
    LeaveCriticalSection(&state_->lock);
    if (key >= 0) return key;
    if (ended) {
      if (!end_reported_) {
        end_reported_ = true;
        return Terminal::kInputEnded;
      }
      return InputEndedAfterTheTime(start, timeout);
    }
    DWORD elapsed = GetTickCount() - start;
    if (elapsed >= timeout) return Terminal::kNoKey;
    WaitForSingleObject(state_->ready, timeout - elapsed);
  }
}

void InputPump::Start() {
  state_ = std::make_shared<InputPumpState>();
  state_->source = source_;
  auto* owner = new std::shared_ptr<InputPumpState>(state_);
  HANDLE thread = nullptr;
  if (source_ != nullptr && source_ != INVALID_HANDLE_VALUE && state_->ready != nullptr) {
    thread = CreateThread(nullptr, 64 * 1024, PumpInput, owner, 0, nullptr);
  }
  if (thread == nullptr) {
    delete owner;
    state_->ended = true;  // no input to read at all
    return;
  }
  CloseHandle(thread);
}
