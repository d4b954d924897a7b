#include <langinfo.h>
#include <locale.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "base/encoding.h"
#include "base/letter_case.h"
#include "platform/internal/ini_profile.h"
#include "platform/internal/slash_path.h"
#include "platform/posix/posix_platform.h"
#include "platform/posix/system_names.h"

namespace {

class PosixEnvironment : public Environment {
 public:
  explicit PosixEnvironment(FileSystem& fs) : fs_(fs), start_directory_(fs.CurrentDirectory()) {}

  ShortString ProgramPath(std::string_view argv0) override {
    char buffer[4096];
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
    if (length > 0 && static_cast<size_t>(length) < sizeof buffer) {
      return ShortString(NameFromSystem(std::string_view(buffer, static_cast<size_t>(length))));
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
    if (!SameIgnoringAsciiCase(section, "Intl")) return CutToBuffer(fallback, buffer_size);
    bool decimal = SameIgnoringAsciiCase(key, "sDecimal");
    if (!decimal && !SameIgnoringAsciiCase(key, "sThousand"))
      return CutToBuffer(fallback, buffer_size);
    if (!separators_read_) {
      ReadSeparators(&decimal_point_, &thousands_sep_);
      separators_read_ = true;
    }
    const std::string& value = decimal ? decimal_point_ : thousands_sep_;
    if (value.empty()) return CutToBuffer(fallback, buffer_size);
    return CutToBuffer(Windows1252FromUtf8(value), buffer_size);
  }

  ShortString ComputerName() override {
    char buffer[256] = {};
    if (gethostname(buffer, sizeof buffer - 1) != 0) return ShortString();
    return ShortString(NameFromSystem(buffer));
  }

  // Values go into paths: they are read back as the names of the system are, UTF-8 as a
  // shell sets it converted, other bytes kept (system_names.h).
  bool Variable(std::string_view name, ShortString* value) override {
    const char* text = getenv(std::string(name).c_str());
    if (text == nullptr) return false;
    *value = ShortString(NameFromSystem(text));
    return true;
  }

 private:
  // The separators of the user's locale, as setlocale(LC_ALL, "") and localeconv give them,
  // both empty when that locale cannot be had. The locale is built apart (newlocale), so
  // nothing else in the process (number formatting above all) sees it. Only its numeric
  // part is loaded when every category names the same locale: the separators are numeric
  // data, and a locale's categories load or fail together. Categories that name different
  // locales are all loaded, since any of them that fails makes the whole locale fail.
  static void ReadSeparators(std::string* decimal_point, std::string* thousands_sep) {
    int mask = AllCategoriesAlike() ? LC_NUMERIC_MASK : LC_ALL_MASK;
    locale_t user = newlocale(mask, "", static_cast<locale_t>(0));
    if (user == static_cast<locale_t>(0)) return;
    if (const char* text = nl_langinfo_l(RADIXCHAR, user)) *decimal_point = text;
    if (const char* text = nl_langinfo_l(THOUSEP, user)) *thousands_sep = text;
    freelocale(user);
  }

  // Whether the environment gives every category the locale it gives LC_NUMERIC: LC_ALL
  // first, then the category's own variable, then LANG, each only when not empty.
  static bool AllCategoriesAlike() {
    auto value = [](const char* name) -> std::string_view {
      const char* text = getenv(name);
      return text != nullptr ? std::string_view(text) : std::string_view();
    };
    if (!value("LC_ALL").empty()) return true;
    auto named = [&](const char* category) {
      std::string_view own = value(category);
      return own.empty() ? value("LANG") : own;
    };
    std::string_view numeric = named("LC_NUMERIC");
    for (const char* category :
         {"LC_CTYPE", "LC_COLLATE", "LC_MONETARY", "LC_MESSAGES", "LC_TIME", "LC_PAPER", "LC_NAME",
          "LC_ADDRESS", "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION"}) {
      if (named(category) != numeric) return false;
    }
    return true;
  }

  FileSystem& fs_;
  ShortString start_directory_;
  bool profile_read_ = false;
  std::string profile_path_;
  ProfileFile profile_;
  bool separators_read_ = false;
  std::string decimal_point_;
  std::string thousands_sep_;
};

}  // namespace

std::unique_ptr<Environment> NewPosixEnvironment(FileSystem& fs) {
  return std::make_unique<PosixEnvironment>(fs);
}
