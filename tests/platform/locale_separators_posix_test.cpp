// The separators of "Intl" on POSIX against what the C library's whole user locale gives
// (setlocale(LC_ALL, "") and localeconv), for a table of locale variables: the environment
// loads only the numeric part where it can, and must answer the same.
//
// Locales that this machine lacks fail alike on both sides; with LOCPATH naming a directory
// of compiled locales (localedef) the named ones are compared for real.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <clocale>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "base/encoding.h"
#include "platform/posix/posix_platform.h"

namespace {

const char* const kVariables[] = {
    "LC_ALL",       "LC_CTYPE",       "LC_NUMERIC",        "LC_TIME", "LC_COLLATE",
    "LC_MONETARY",  "LC_MESSAGES",    "LC_PAPER",          "LC_NAME", "LC_ADDRESS",
    "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION", "LANG"};

// Sets exactly `settings` of the locale variables; puts the old ones back when it goes.
class LocaleVariables {
 public:
  explicit LocaleVariables(const std::map<std::string, std::string>& settings) {
    for (const char* name : kVariables) {
      const char* value = getenv(name);
      if (value != nullptr) saved_[name] = value;
      unsetenv(name);
    }
    for (const auto& [name, value] : settings) setenv(name.c_str(), value.c_str(), 1);
  }
  ~LocaleVariables() {
    for (const char* name : kVariables) unsetenv(name);
    for (const auto& [name, value] : saved_) setenv(name.c_str(), value.c_str(), 1);
  }

 private:
  std::map<std::string, std::string> saved_;
};

// What the whole user locale gives, in Windows-1252; nothing when the locale cannot be had.
std::optional<std::string> WholeLocaleSeparator(bool decimal) {
  std::optional<std::string> value;
  if (setlocale(LC_ALL, "") != nullptr) {
    const lconv* conventions = localeconv();
    value = Windows1252FromUtf8(decimal ? conventions->decimal_point : conventions->thousands_sep);
  }
  setlocale(LC_ALL, "C");
  return value;
}

TEST(LocaleSeparatorsTest, SameAsTheWholeUserLocale) {
  const std::map<std::string, std::string> rows[] = {
      {},
      {{"LANG", "C"}},
      {{"LANG", "C.UTF-8"}},
      {{"LANG", "POSIX"}},
      {{"LANG", "de_DE.UTF-8"}},
      {{"LANG", "de_CH.UTF-8"}},
      {{"LANG", "fr_FR.UTF-8"}},
      {{"LANG", "de_DE.UTF-8"}, {"LC_CTYPE", "xx_XX.nirgends"}},
      {{"LANG", "C.UTF-8"}, {"LC_MESSAGES", "xx_XX.nirgends"}},
      {{"LANG", "C"}, {"LC_NUMERIC", "de_DE.UTF-8"}},
      {{"LANG", "xx_XX.nirgends"}, {"LC_NUMERIC", "de_DE.UTF-8"}},
      {{"LC_NUMERIC", "xx_XX.nirgends"}},
      {{"LC_ALL", "fr_FR.UTF-8"}, {"LANG", "xx_XX.nirgends"}},
      {{"LC_ALL", "xx_XX.nirgends"}, {"LANG", "C.UTF-8"}},
      {{"LC_ALL", ""}, {"LANG", "de_DE.UTF-8"}, {"LC_NUMERIC", ""}},
      {{"LANG", "de_DE.UTF-8"}, {"LC_TIME", "de_DE.UTF-8"}, {"LC_NUMERIC", "fr_FR.UTF-8"}},
  };
  for (const auto& row : rows) {
    std::string trace;
    for (const auto& [name, value] : row) trace += name + "=" + value + " ";
    SCOPED_TRACE(trace);
    LocaleVariables variables(row);
    std::optional<std::string> decimal = WholeLocaleSeparator(true);
    std::optional<std::string> thousands = WholeLocaleSeparator(false);

    std::unique_ptr<FileSystem> fs = NewPosixFileSystem();
    std::unique_ptr<Environment> env = NewPosixEnvironment(*fs);
    // A fallback that no locale gives shows where the locale gave nothing.
    std::string got_decimal(env->SystemProfileString("Intl", "sDecimal", "#", 16).view());
    std::string got_thousands(env->SystemProfileString("Intl", "sThousand", "#", 16).view());
    EXPECT_EQ(got_decimal, decimal.value_or("").empty() ? "#" : *decimal);
    EXPECT_EQ(got_thousands, thousands.value_or("").empty() ? "#" : *thousands);
  }
  EXPECT_STREQ(setlocale(LC_ALL, nullptr), "C");
}

}  // namespace
