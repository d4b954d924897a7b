// The fake program environment: a program path set by the test, profile files read from the
// file system it is given (the fake one, in tests), and a system-wide profile held in a map.
#ifndef PLATFORM_FAKE_FAKE_ENVIRONMENT_H_
#define PLATFORM_FAKE_FAKE_ENVIRONMENT_H_

#include <map>
#include <string>
#include <string_view>

#include "base/short_string.h"
#include "platform/platform.h"

class FakeEnvironment : public Environment {
 public:
  explicit FakeEnvironment(FileSystem& fs) : fs_(fs) {}
  std::string program_path = "/opt/praxis/ergexp";
  std::string computer_name = "PRAXIS-PC1";
  // The environment variables, by name (compared exactly, as on POSIX).
  std::map<std::string, std::string, std::less<>> variables;
  // The system-wide profile: section -> key -> value.
  std::map<std::string, std::map<std::string, std::string>> system_profile;

  ShortString ProgramPath(std::string_view argv0) override;
  ShortString ProfileString(std::string_view file, std::string_view section, std::string_view key,
                            std::string_view fallback, size_t buffer_size) override;
  ShortString SystemProfileString(std::string_view section, std::string_view key,
                                  std::string_view fallback, size_t buffer_size) override;
  ShortString ComputerName() override { return ShortString(computer_name); }
  bool Variable(std::string_view name, ShortString* value) override;

 private:
  FileSystem& fs_;
};

#endif  // PLATFORM_FAKE_FAKE_ENVIRONMENT_H_
