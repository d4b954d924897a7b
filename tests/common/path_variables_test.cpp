#include "common/path_variables.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/fake/fake_platform.h"

namespace {

TEST(PathVariablesTest, ExpandsTheVariablesThatAreSet) {
  FakeFileSystem fs;
  FakeEnvironment env(fs);
  env.variables = {{"PLATZ", "PC2"},        {"USERNAME", "anna"},   {"LEER", ""},
                   {"UMLAUT", "M\xFCller"}, {"PROZENT", "%PLATZ%"}, {"x", "klein"}};
  const std::string x250(250, 'x');
  struct Row {
    std::string value;
    std::string expanded;
  } rows[] = {
      {"", ""},
      {"/srv/gdt/", "/srv/gdt/"},
      {"/srv/gdt/%PLATZ%/", "/srv/gdt/PC2/"},
      {"%PLATZ%", "PC2"},
      {"%PLATZ%%USERNAME%", "PC2anna"},
      {"/home/%USERNAME%/%PLATZ%.pid", "/home/anna/PC2.pid"},
      {"a%LEER%b", "ab"},  // set but empty
      {"%UMLAUT%", "M\xFCller"},
      {"%FEHLT%/x", "%FEHLT%/x"},      // not set: stays as written
      {"%FEHLT%PLATZ%", "%FEHLTPC2"},  // its closing % opens the next name
      {"%platz%", "%platz%"},          // names compare as the system does
      {"%x%", "klein"},
      {"100%", "100%"},
      {"%", "%"},
      {"%%", "%%"},
      {"%%PLATZ%", "%PC2"},
      {"a%b", "a%b"},
      {"%PROZENT%", "%PLATZ%"},                    // a value is not expanded again
      {"%COMPUTERNAME%\\gdt", "PRAXIS-PC1\\gdt"},  // not set: the computer's name
      {"%computername%", "PRAXIS-PC1"},            // as Windows finds it in any case
      {x250 + "%PLATZ%%PLATZ%", x250 + "PC2PC"},   // cut at 255
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.value);
    EXPECT_EQ(ExpandVariables(row.value, env), ShortString(row.expanded));
  }

  env.variables["COMPUTERNAME"] = "EMPFANG";
  EXPECT_EQ(ExpandVariables("%COMPUTERNAME%", env), "EMPFANG");
  env.variables.erase("COMPUTERNAME");
  env.computer_name.clear();
  EXPECT_EQ(ExpandVariables("%COMPUTERNAME%/x", env), "%COMPUTERNAME%/x");
}

struct PathSettings {
  ShortString dir;
  ShortString name;
  ShortString other;
};

TEST(PathVariablesTest, ExpandsOnlyTheListedSettings) {
  FakeFileSystem fs;
  FakeEnvironment env(fs);
  env.variables = {{"A", "1"}};
  PathSettings settings{"%A%/", "n%A%", "%A%"};
  constexpr ShortString PathSettings::*const kPaths[] = {&PathSettings::dir, &PathSettings::name};
  std::string too_long;
  EXPECT_TRUE(ExpandPathSettings(settings, kPaths, env, &too_long));
  EXPECT_EQ(settings.dir, "1/");
  EXPECT_EQ(settings.name, "n1");
  EXPECT_EQ(settings.other, "%A%");
  EXPECT_EQ(too_long, "");
}

// A value that would be cut is emptied, never kept cut or unexpanded; the others are expanded.
// A variable of 255 bytes (all that a text holds) may be the start of a longer one.
TEST(PathVariablesTest, AnExpansionThatDoesNotFitIsEmptiedAndReported) {
  FakeFileSystem fs;
  FakeEnvironment env(fs);
  const std::string big(200, 'b');
  env.variables = {{"A", "1"}, {"BIG", big}, {"FULL", std::string(255, 'f')}};
  struct Row {
    const char* dir;
    bool fits;
    std::string dir_after;
    std::string too_long;
  };
  const std::string fits = "/%BIG%/" + std::string(52, 'x') + "/";  // 255 bytes expanded
  const std::string one_more = "/%BIG%/" + std::string(53, 'x') + "/";
  const Row rows[] = {
      {"%BIG%/", true, big + "/", ""},
      {fits.c_str(), true, "/" + big + "/" + std::string(52, 'x') + "/", ""},
      {one_more.c_str(), false, "", "/" + big + "/" + std::string(53, 'x') + "/"},
      {"%BIG%%BIG%", false, "", big + big},
      {"%FULL%", false, "", std::string(255, 'f') + "\x85"},
  };
  for (const Row& row : rows) {
    PathSettings settings{row.dir, "n%A%", "%A%"};
    constexpr ShortString PathSettings::*const kPaths[] = {&PathSettings::dir, &PathSettings::name};
    std::string too_long;
    EXPECT_EQ(ExpandPathSettings(settings, kPaths, env, &too_long), row.fits) << row.dir;
    EXPECT_EQ(settings.dir, ShortString(row.dir_after)) << row.dir;
    EXPECT_EQ(settings.name, "n1") << row.dir;
    EXPECT_EQ(too_long, row.too_long) << row.dir;
  }
}

}  // namespace
