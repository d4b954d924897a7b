#include <clocale>
#include <string>
#include <unistd.h>

#include "platform/encoding.h"
#include "platform/ini_profile.h"
#include "platform/posix/posix_platform.h"
#include "platform/slash_path.h"

namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

ShortString CutToBuffer(std::string_view text, size_t buffer_size) {
  if (buffer_size == 0) return ShortString();
  return ShortString(text.substr(0, buffer_size - 1));
}

class PosixEnvironment : public Environment {
 public:
  explicit PosixEnvironment(FileSystem& fs) : fs_(fs), start_directory_(fs.CurrentDirectory()) {}

  ShortString ProgramPath(std::string_view argv0) override {
    char buffer[4096];
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
    if (length > 0 && static_cast<size_t>(length) < sizeof buffer) {
      return ShortString(std::string_view(buffer, static_cast<size_t>(length)));
    }
    return ShortString(ResolveSlashPath(start_directory_.view(), argv0));
  }

  // The file last asked about is read once and kept for the run, as the Windows profile
  // functions keep theirs: the message catalogue asks 184 times.
  ShortString ProfileString(std::string_view file, std::string_view section, std::string_view key,
                            std::string_view fallback, size_t buffer_size) override {
    if (!profile_read_ || profile_path_ != file) {
      profile_.Read(fs_, file);
      profile_path_ = std::string(file);
      profile_read_ = true;
    }
    return profile_.Lookup(section, key, fallback, buffer_size);
  }

  // The system-wide profile is the C library's locale; of it only the separators of "Intl".
  ShortString SystemProfileString(std::string_view section, std::string_view key,
                                  std::string_view fallback, size_t buffer_size) override {
    if (!SameIgnoringCase(section, "Intl")) return CutToBuffer(fallback, buffer_size);
    bool decimal = SameIgnoringCase(key, "sDecimal");
    if (!decimal && !SameIgnoringCase(key, "sThousand")) return CutToBuffer(fallback, buffer_size);
    std::string value = LocaleSeparator(decimal);
    if (value.empty()) return CutToBuffer(fallback, buffer_size);
    return CutToBuffer(Windows1252FromUtf8(value), buffer_size);
  }

 private:
  // The user's locale is switched on just for the question, so that nothing else in the
  // process (number formatting above all) sees it.
  static std::string LocaleSeparator(bool decimal) {
    const char* current = setlocale(LC_ALL, nullptr);
    std::string previous = current != nullptr ? current : "C";
    std::string value;
    if (setlocale(LC_ALL, "") != nullptr) {
      const lconv* conventions = localeconv();
      const char* text = decimal ? conventions->decimal_point : conventions->thousands_sep;
      if (text != nullptr) value = text;
    }
    setlocale(LC_ALL, previous.c_str());
    return value;
  }

  FileSystem& fs_;
  ShortString start_directory_;
  bool profile_read_ = false;
  std::string profile_path_;
  ProfileFile profile_;
};

}  // namespace

std::unique_ptr<Environment> NewPosixEnvironment(FileSystem& fs) {
  return std::make_unique<PosixEnvironment>(fs);
}
