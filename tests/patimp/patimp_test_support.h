// patimp over the fake platform: a run with a configuration, a .pid file and a GDT file.
#ifndef TESTS_PATIMP_PATIMP_TEST_SUPPORT_H_
#define TESTS_PATIMP_PATIMP_TEST_SUPPORT_H_

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "gdt_record_builder.h"
#include "patimp/patimp.h"
#include "patimp/run_state.h"
#include "patimp/settings.h"
#include "platform/fake/fake_platform.h"

namespace patimp_test {

constexpr const char* kProgram = "/opt/praxis/patimp";
constexpr const char* kGdtPath = "/work/VIREDUZE.000";
constexpr const char* kPidPath = "/work/x.pid";
// The sibling that takes each new content of the .pid before it is renamed over it.
constexpr const char* kPidSibling = "/work/~x.pid.PRAXIS-PC1-4711.tmp";
// Each write of the .pid first looks for the siblings that ended runs left: a search of its
// directory and a look at the earlier versions' sibling, two FakeOp::kFind calls.
constexpr int kFindsOfAPidWrite = 2;
inline bool IsPidSiblingLookup(std::string_view path) {
  return path.substr(0, 13) == "/work/~x.pid.";
}

// The .pid file as Frabina leaves it before a run.
inline const std::string kPidBefore = "[Frabina]\r\nsession=17\r\nkeep me\r\n\r\nold content\r\n";
// What every failure after the start leaves in it.
inline const std::string kPidAbort =
    "[Frabina]\r\nsession=17\r\nkeep me\r\n\r\n"
    "group/pid:     (abort)\r\nname:          (abort)\r\ndate of birth: (abort)\r\n";
// The kept lines and the empty line in front of the patient content.
inline const std::string kPidHead = "[Frabina]\r\nsession=17\r\nkeep me\r\n\r\n";

// Lines joined with CR LF after each.
inline std::string CrLf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// A record that the default settings accept.
inline Fields GoodFields() {
  return {{"8000", "6302"},     {"8100", "*"},        {"8315", "Kondiskp"},
          {"8316", "ZAVA_VOD"}, {"3000", "4711"},     {"3101", "Muster"},
          {"3102", "Anna"},     {"3103", "05031961"}, {"8402", "ALLG00"}};
}

// The confirmation dialogue for GoodFields() with the last name M\xFCller, as written: each
// field line with the blank after its colon, the question without its answer.
inline std::vector<std::string> ConfirmationLines() {
  return {"Anzeige der eingelesenen Daten:",
          "",
          "8000: 6302",
          "8100: 00134",
          "8316: ZAVA_VOD",
          "8315: Kondiskp",
          "9218: ",
          "3000: 4711",
          "3100: ",
          "3101: M\xFCller",
          "3102: Anna",
          "3103: 05031961",
          "3104: ",
          "3105: ",
          "3106: ",
          "3107: ",
          "3108: ",
          "3110: ",
          "3622: ",
          "3623: ",
          "3628: ",
          "8402: ALLG00",
          "8410: ",
          "",
          "Soll die Befragung f\xFCr diesen Patienten durchgef\xFChrt werden? (J/N) "};
}

// A fake with patimp.ini, the .pid file and (optionally) the GDT file, and the run.
struct PatimpRig {
  // `ini` is the configuration file's text; small pauses keep the fake clock's runs short.
  explicit PatimpRig(const std::string& ini = "", const std::string* gdt = nullptr) {
    fake.env.program_path = kProgram;
    fake.fs.AddDirectory("/opt/praxis");
    fake.fs.AddFile("/work/patimp.ini", ini);
    fake.fs.AddFile(kPidPath, kPidBefore);
    if (gdt != nullptr) fake.fs.AddFile(kGdtPath, *gdt);
  }

  int Run(std::vector<std::string> args = {"x.pid"}) {
    args.insert(args.begin(), kProgram);
    return RunPatimp(args, fake.platform);
  }

  std::string Pid() { return fake.fs.Content(kPidPath); }
  std::vector<std::string> Lines() { return fake.terminal.Lines(); }

  // Whether `block` occurs as consecutive lines of the console output.
  bool Shows(const std::vector<std::string>& block) {
    std::vector<std::string> lines = Lines();
    return std::search(lines.begin(), lines.end(), block.begin(), block.end()) != lines.end();
  }

  FakePlatform fake;
};

// The structs of one run over `platform`, as RunPatimp builds them, for calling one step.
struct PatimpParts {
  PatimpParts(const std::vector<std::string>& args, Platform& platform)
      : platform(platform), console(platform.terminal, platform.clock), state(args, platform) {}

  Platform& platform;
  Console console;
  PatimpState state;
  PatimpSettings settings;
};

// The banner and the abort text around a failure message, as the console shows them with
// a positive errorwaitingtime of `seconds` * 1000.
inline std::vector<std::string> AbortScreen(const std::vector<std::string>& message,
                                            const std::string& seconds) {
  std::vector<std::string> lines = {"patimp for Windows", "Version 0.3", ""};
  lines.insert(lines.end(), message.begin(), message.end());
  lines.insert(lines.end(), {"",
                             "GDT-Import abgebrochen. Frabina for Windows wird dar\xFC"
                             "ber",
                             "informiert, da\xDF keine g\xFCltige Patienten-ID vorliegt.", "",
                             "Dieses Fenster schlie\xDFt sich nach " + seconds +
                                 " Sekunden oder auf Tastendruck."});
  return lines;
}

}  // namespace patimp_test

#endif  // TESTS_PATIMP_PATIMP_TEST_SUPPORT_H_
