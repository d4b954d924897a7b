// The main sequence of patimp and the helpers every step shares.
#include "patimp/patimp.h"

#include "console/program_end.h"
#include "platform/paths.h"

// Compares the whole identifier, so an unknown or shortened one gives -1, which ReadGdtLine takes
// as a field to count but not keep.
int CapturedFields::IndexOf(std::string_view identifier) {
  for (int i = 0; i < kCount; ++i) {
    if (identifier == kIdentifiers[i]) return i;
  }
  return -1;
}

bool ConvertInteger(std::string_view text, int32_t* value) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  bool hexadecimal = false;
  if (i < text.size() && text[i] == '$') {
    hexadecimal = true;
    ++i;
  }
  // Rejects empty text, blanks only, and a lone sign or "$", since no digit is left to read.
  if (i == text.size()) return false;
  // The negative decimal limit is one higher, so "-2147483648" converts while "2147483648" does
  // not.
  const uint64_t limit = hexadecimal ? 0xFFFFFFFFull : (negative ? 2147483648ull : 2147483647ull);
  uint64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (hexadecimal && c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (hexadecimal && c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return false;
    }
    magnitude = magnitude * (hexadecimal ? 16 : 10) + static_cast<uint64_t>(digit);
    // Checking after each digit keeps the magnitude within 32 bits before the next multiplication,
    // so the 64-bit value cannot overflow however long the text is.
    if (magnitude > limit) return false;
  }
  uint32_t bits = static_cast<uint32_t>(magnitude);
  // Negating as unsigned avoids signed overflow: 2147483648 stays $80000000, which is -2147483648.
  // In the same way "$FFFFFFFF" becomes -1 and "-$FFFFFFFF" becomes 1.
  if (negative) bits = 0u - bits;
  *value = static_cast<int32_t>(bits);
  return true;
}

Patimp::Patimp(const std::vector<std::string>& args, Platform& platform)
    : console(platform.terminal, platform.clock),
      platform_(platform),
      gdt_(platform.fs, TextKind::kExchange),
      pid_(platform.fs) {
  if (!args.empty()) program_argument_ = ShortString(args[0]);
  // The program name is left out, so args_[0] is the first real argument and Main can count from
  // 0.
  for (size_t i = 1; i < args.size(); ++i) args_.push_back(ShortString(args[i]));
  ShortString directory, name, extension;
  platform_.fs.path_rules().SplitPath(platform_.env.ProgramPath(program_argument_), &directory,
                                      &name, &extension);
  state.program_directory = directory;
}

// An argument names the target file only with exactly these two endings.
static bool IsPidName(const ShortString& name) {
  return name.EndsWith(".pid") || name.EndsWith(".PID");
}

void Patimp::Main() {
  // Also guards the debug output below, which reads args_[0] without a check.
  if (args_.empty() || args_.size() > 2) {
    ShowHelp();
    EndProgram(96);
  }

  // Out of sight until ShowConsoleWindow: a run without messages shows no window at all.
  console.SetOrigin(-2000, -2000);

  ReadConfiguration();
  console.SetBreakCheck(false);

  if (settings.debug) {
    ShowBanner();
    console.WriteLine("Debug-Ausgabe aktiviert.");
    console.WriteLine();
    console.WriteLine("Aufruf-Parameter 1: " + args_[0]);
    console.WriteLine("Aufruf-Parameter 2: " + (args_.size() > 1 ? args_[1] : ShortString()));
    console.WriteLine();
  }

  for (const ShortString& argument : args_) {
    // There is no break, so when both arguments have the ending the second one names the target.
    if (IsPidName(argument)) state.target_file_name = argument;
  }
  if (state.target_file_name.empty()) {
    ShowBanner();
    ShowConsoleWindow();
    console.WriteLine("Nur Dateinamen mit der Endung *.pid oder *.PID k\xF6nnen als Ausgabedatei");
    console.WriteLine("angegeben werden.");
    console.WriteLine("Programm abgebrochen");
    EndProgram(91);
  }

  // The order matters: the lines to keep are read from the existing file before writing recreates
  // it.
  OpenPidFile();
  WritePidFile(true);
  ClosePidFile();

  WaitForGdtFile();
  ReadGdtRecord();

  if (settings.debug) {
    console.Write(
        "Eine beliebige Taste dr\xFC"
        "cken... ");
    state.last_key = console.ReadKey();
  }

  // Presets consent, so without a confirmation the record counts as accepted, and a key pressed at
  // the debug stop above cannot pass for a refusal.
  state.last_key = 'J';
  if (settings.askforconfirmation) AskForConfirmation();

  bool no = state.last_key == 'n' || state.last_key == 'N' || state.last_key == 'f' ||
            state.last_key == 'F';
  // The kept lines are read again, from the file as it stands after the wait; a refusal then
  // writes the abort content once more.
  OpenPidFile();
  WritePidFile(no);
  ClosePidFile();

  if (settings.debug) {
    PressKeyToContinue();
  } else {
    console.SetPixelSize(100, 100);
    console.Write(" ");
  }
  EndProgram(0, true);
}

int Patimp::Run() {
  // Main never returns normally: success also arrives here as a ProgramEnd, with code 0, so
  // nothing has to follow the handlers.
  try {
    Main();
  } catch (const ProgramEnd& end) {
    if (end.close_window) console.Close();
    return end.code;
  } catch (const RunTimeFailure& failure) {
    // Left open, like every plain end, so that the report can be read.
    ShowConsoleWindow();
    console.WriteLine("Laufzeitfehler " + IntText(failure.code));
    return failure.code;
  }
}

int RunPatimp(const std::vector<std::string>& args, Platform& platform) {
  Patimp run(args, platform);
  return run.Run();
}
