#include <windows.h>

#include <string>

#include "base/encoding.h"
#include "platform/internal/ini_profile.h"
#include "platform/win32/win32_platform.h"

namespace {

// Handed to the profile functions as the default: no profile value can hold these bytes, so
// getting it back means "missing" and the caller's fallback is used exactly as given (the
// system would drop trailing blanks of a default).
constexpr char kMissing[] = "\x01\x02\x03<missing>\x03\x02\x01";

// Large enough for any line a profile holds that a 255-byte text can keep.
constexpr DWORD kLookupBuffer = 4096;

template <typename Lookup>
ShortString ProfileLookup(Lookup lookup, std::string_view fallback, size_t buffer_size,
                          bool convert_utf8) {
  std::string value(kLookupBuffer, '\0');
  DWORD n = lookup(kMissing, value.data(), kLookupBuffer);
  value.resize(n);
  if (value == kMissing) return CutToBuffer(fallback, buffer_size);
  if (convert_utf8 && IsUtf8WithMultiByte(value)) value = Windows1252FromUtf8(value);
  return CutToBuffer(value, buffer_size);
}

class Win32Environment : public Environment {
 public:
  // The module's file name as the system gives it; `argv0` made absolute when that fails.
  ShortString ProgramPath(std::string_view argv0) override {
    char buffer[MAX_PATH + 1];
    DWORD n = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
    if (n > 0 && n < sizeof buffer) return ShortString(std::string_view(buffer, n));
    std::string name(argv0);
    n = GetFullPathNameA(name.c_str(), sizeof buffer, buffer, nullptr);
    if (n > 0 && n < sizeof buffer) return ShortString(std::string_view(buffer, n));
    return ShortString(argv0);
  }

  // The system's own lookup. The file is made a full path first: the system would look for a
  // bare or relative name in the Windows directory. A value that is UTF-8 holding multi-byte
  // sequences, as editors of today save it, is converted to Windows-1252.
  ShortString ProfileString(std::string_view file, std::string_view section, std::string_view key,
                            std::string_view fallback, size_t buffer_size) override {
    std::string name(file), section_name(section), key_name(key);
    char full[MAX_PATH + 1];
    DWORD n = GetFullPathNameA(name.c_str(), sizeof full, full, nullptr);
    if (n > 0 && n < sizeof full) name.assign(full, n);
    return ProfileLookup(
        [&](const char* missing, char* out, DWORD size) {
          return GetPrivateProfileStringA(section_name.c_str(), key_name.c_str(), missing, out,
                                          size, name.c_str());
        },
        fallback, buffer_size, true);
  }

  // win.ini; on Windows NT the system answers "Intl" from the user's regional settings.
  ShortString SystemProfileString(std::string_view section, std::string_view key,
                                  std::string_view fallback, size_t buffer_size) override {
    std::string section_name(section), key_name(key);
    return ProfileLookup(
        [&](const char* missing, char* out, DWORD size) {
          return GetProfileStringA(section_name.c_str(), key_name.c_str(), missing, out, size);
        },
        fallback, buffer_size, false);
  }

  // The NetBIOS name, in the ANSI code page like every name the programs handle.
  ShortString ComputerName() override {
    char buffer[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD n = sizeof buffer;
    if (!GetComputerNameA(buffer, &n)) return ShortString();
    return ShortString(std::string_view(buffer, n));
  }

  bool Variable(std::string_view name, ShortString* value) override {
    std::string variable(name);
    std::string text(kLookupBuffer, '\0');
    SetLastError(ERROR_SUCCESS);
    DWORD n = GetEnvironmentVariableA(variable.c_str(), text.data(), kLookupBuffer);
    if (n == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) return false;
    if (n >= kLookupBuffer) {
      // Too long for the buffer: the system gave the size it needs, terminator included.
      text.assign(n, '\0');
      n = GetEnvironmentVariableA(variable.c_str(), text.data(), n);
      if (n >= text.size()) n = 0;
    }
    text.resize(n);
    *value = ShortString(text);
    return true;
  }
};

}  // namespace

std::unique_ptr<Environment> NewWin32Environment() { return std::make_unique<Win32Environment>(); }
