// Keys from console input records: characters, the keys without one, and Alt shortcuts.
#include "platform/win32/console_input.h"

#include <gtest/gtest.h>

namespace {

// Builds the record of one key event, with fields not set here left at zero. For letters the
// virtual key is the capital's character code, so 'J' stands for the key whether it types j or J.
INPUT_RECORD Key(bool down, WORD virtual_key, wchar_t c, DWORD state) {
  INPUT_RECORD record = {};
  record.EventType = KEY_EVENT;
  record.Event.KeyEvent.bKeyDown = down ? TRUE : FALSE;
  record.Event.KeyEvent.wRepeatCount = 1;
  record.Event.KeyEvent.wVirtualKeyCode = virtual_key;
  record.Event.KeyEvent.uChar.UnicodeChar = c;
  record.Event.KeyEvent.dwControlKeyState = state;
  return record;
}

// A result of -1 means that the record yields no key. Alt alone suppresses the character, even for
// escape, but right Alt together with left Ctrl is AltGr and keeps it: AltGr+Q gives '@'. Releases
// give -1 except that of Alt itself, which delivers the character typed as digits, here 0xE4.
TEST(Win32ConsoleInputTest, KeyOfInputRecord) {
  struct Case {
    const char* name;
    INPUT_RECORD record;
    int key;
  };
  const Case cases[] = {
      {"letter", Key(true, 'J', L'j', 0), 'j'},
      {"capital with shift", Key(true, 'J', L'J', SHIFT_PRESSED), 'J'},
      {"umlaut", Key(true, VK_OEM_1, L'\u00FC', 0), 0xFC},
      {"release", Key(false, 'J', L'j', 0), -1},
      {"escape", Key(true, VK_ESCAPE, 27, 0), 27},
      {"escape without a character", Key(true, VK_ESCAPE, 0, 0), 27},
      {"enter without a character", Key(true, VK_RETURN, 0, 0), 13},
      {"ctrl+c with the break check off", Key(true, 'C', 3, LEFT_CTRL_PRESSED), 3},
      {"cursor key", Key(true, VK_LEFT, 0, ENHANCED_KEY), -1},
      {"function key", Key(true, VK_F1, 0, 0), -1},
      {"shift alone", Key(true, VK_SHIFT, 0, SHIFT_PRESSED), -1},
      {"alt+x", Key(true, 'X', L'x', LEFT_ALT_PRESSED), -1},
      {"right alt+x", Key(true, 'X', L'x', RIGHT_ALT_PRESSED), -1},
      {"alt+escape", Key(true, VK_ESCAPE, 27, LEFT_ALT_PRESSED), -1},
      {"alt+escape without a character", Key(true, VK_ESCAPE, 0, LEFT_ALT_PRESSED), -1},
      {"alt+j on a keyboard layout that types it", Key(true, 'J', L'j', LEFT_ALT_PRESSED), -1},
      {"altgr+q types @", Key(true, 'Q', L'@', RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED), '@'},
      {"alt+digits: the character comes with alt's release", Key(false, VK_MENU, L'\u00E4', 0),
       0xE4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(KeyOfInputRecord(c.record), c.key);
  }
  // A record that is no key event must give -1 as well; its union holds other data than a
  // KeyEvent.
  INPUT_RECORD focus = {};
  focus.EventType = FOCUS_EVENT;
  EXPECT_EQ(KeyOfInputRecord(focus), -1);
}

}  // namespace
