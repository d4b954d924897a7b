#include "platform/win32/console_input.h"

#include "base/encoding.h"
#include "platform/platform.h"

int KeyOfInputRecord(const INPUT_RECORD& record) {
  if (record.EventType != KEY_EVENT) return -1;
  const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
  wchar_t c = key.uChar.UnicodeChar;
  // Alt with a key is a shortcut, not a character (AltGr, which comes with Ctrl, types one).
  const DWORD alt = LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED;
  const DWORD ctrl = LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED;
  bool alt_shortcut = (key.dwControlKeyState & alt) != 0 && (key.dwControlKeyState & ctrl) == 0;
  if (alt_shortcut && key.bKeyDown) return -1;
  if (c == 0) {
    // Some consoles (wine's on a terminal among them) give these keys no character.
    if (!key.bKeyDown) return -1;
    switch (key.wVirtualKeyCode) {
      case VK_ESCAPE:
        return 27;
      case VK_RETURN:
        return 13;
      case VK_BACK:
        return 8;
      case VK_TAB:
        return 9;
      default:
        return -1;
    }
  }
  // A character typed as Alt + digits arrives when Alt is let go.
  if (!key.bKeyDown && key.wVirtualKeyCode != VK_MENU) return -1;
  return Windows1252FromCodePoint(static_cast<uint32_t>(c));
}

int WaitForConsoleKey(HANDLE input, DWORD timeout, std::deque<int>* repeats) {
  DWORD start = GetTickCount();
  for (;;) {
    INPUT_RECORD records[32];
    DWORD count = 0;
    // A console input that fails (its console gone, the handle no longer one) takes no more
    // keys: the terminal went away.
    if (!PeekConsoleInputW(input, records, 32, &count)) return Terminal::kInputGone;
    DWORD used = count;
    int key = -1;
    for (DWORD i = 0; i < count && key < 0; ++i) {
      key = KeyOfInputRecord(records[i]);
      if (key >= 0) {
        used = i + 1;
        for (WORD r = 1; r < records[i].Event.KeyEvent.wRepeatCount; ++r) repeats->push_back(key);
      }
    }
    // Whatever does not type a character (key releases, shift keys, focus, menus) is taken
    // away, so that the wait below does not wake for it again.
    if (used > 0) {
      DWORD taken = 0;
      ReadConsoleInputW(input, records, used, &taken);
    }
    if (key >= 0) return key;
    if (count > 0) continue;
    DWORD elapsed = GetTickCount() - start;
    if (elapsed >= timeout) return Terminal::kNoKey;
    if (WaitForSingleObject(input, timeout - elapsed) == WAIT_FAILED) return Terminal::kInputGone;
  }
}
