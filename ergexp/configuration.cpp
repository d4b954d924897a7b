#include "ergexp/configuration.h"

#include "console/program_end.h"
#include "ergexp/ergexp.h"
#include "platform/paths.h"
#include "platform/text_file.h"

namespace {

bool IsConfigurationName(const std::string& argument) {
  return EndsWith(argument, ".ini") || EndsWith(argument, ".INI");
}

const char* YesNoText(bool value) { return value ? "TRUE" : "FALSE"; }

// The settings, by key, in the order the reader tests them.
struct FlagKey {
  std::string_view key;
  bool ErgexpSettings::*member;
};
struct TextKey {
  std::string_view key;
  ShortString ErgexpSettings::*member;
};
struct ListKey {
  std::string_view key;
  TextList ErgexpSettings::*member;
};

constexpr FlagKey kFlagKeys[] = {
    {"konvertANSItoCP437", &ErgexpSettings::konvertANSItoCP437},
    {"replaceCharsBelow32by254", &ErgexpSettings::replaceCharsBelow32by254},
    {"writeout6227languageversion", &ErgexpSettings::writeout6227languageversion},
    {"writeout8432and8439", &ErgexpSettings::writeout8432and8439},
    {"writeout8410testident", &ErgexpSettings::writeout8410testident},
    {"writeout8421unit", &ErgexpSettings::writeout8421unit},
    {"replaceMissingUnitWithkAfor8421", &ErgexpSettings::replaceMissingUnitWithkAfor8421},
    {"synthesizeldt", &ErgexpSettings::synthesizeldt},
    {"transferpidevenforldt", &ErgexpSettings::transferpidevenforldt},
    {"pid_delete_leading_trailing_spaces", &ErgexpSettings::pid_delete_leading_trailing_spaces},
    {"pid_if_pid_has_interspersed_spaces_then_reset_to_zero",
     &ErgexpSettings::pid_if_pid_has_interspersed_spaces_then_reset_to_zero},
    {"pid_if_pid_has_interspersed_chars_below_32_then_reset_to_zero",
     &ErgexpSettings::pid_if_pid_has_interspersed_chars_below_32_then_reset_to_zero},
    {"pid_if_pid_has_interspersed_chars_above_126_then_reset_to_zero",
     &ErgexpSettings::pid_if_pid_has_interspersed_chars_above_126_then_reset_to_zero},
    {"pid_if_pid_has_interspersed_nondigits_then_reset_to_zero",
     &ErgexpSettings::pid_if_pid_has_interspersed_nondigits_then_reset_to_zero},
    {"pid_if_pid_exceeds_10_digits_reset_to_zero",
     &ErgexpSettings::pid_if_pid_exceeds_10_digits_reset_to_zero},
    {"pid_delete_interspersed_spaces", &ErgexpSettings::pid_delete_interspersed_spaces},
    {"pid_delete_any_chars_below_32", &ErgexpSettings::pid_delete_any_chars_below_32},
    {"pid_delete_any_chars_above_126", &ErgexpSettings::pid_delete_any_chars_above_126},
    {"pid_delete_any_non_digits", &ErgexpSettings::pid_delete_any_non_digits},
    {"pid_strip_all_leading_zeros", &ErgexpSettings::pid_strip_all_leading_zeros},
    {"writeout8490languageversion", &ErgexpSettings::writeout8490languageversion},
    {"writeout8432and8433", &ErgexpSettings::writeout8432and8433},
};

constexpr TextKey kTextKeys[] = {
    {"gdtversion", &ErgexpSettings::gdtversion},
    {"sourcedir", &ErgexpSettings::sourcedir},
    {"destdir", &ErgexpSettings::destdir},
    {"outfilename", &ErgexpSettings::outfilename},
    {"field8402devicemethod", &ErgexpSettings::field8402devicemethod},
    {"field8316gdtidsender", &ErgexpSettings::field8316gdtidsender},
    {"field8315gdtidreceiver", &ErgexpSettings::field8315gdtidreceiver},
    {"ldtversion", &ErgexpSettings::ldtversion},
    {"field0201receiverarztnummer", &ErgexpSettings::field0201receiverarztnummer},
    {"field0203receiverarztname", &ErgexpSettings::field0203receiverarztname},
    {"field0205receiverpraxisadressestrasse",
     &ErgexpSettings::field0205receiverpraxisadressestrasse},
    {"field0215receiverpraxisadresseplz", &ErgexpSettings::field0215receiverpraxisadresseplz},
    {"field0216receiverpraxisort", &ErgexpSettings::field0216receiverpraxisort},
    {"field8300labor", &ErgexpSettings::field8300labor},
    {"field8320laborname", &ErgexpSettings::field8320laborname},
    {"field8321laboradressestrasse", &ErgexpSettings::field8321laboradressestrasse},
    {"field8322laboradresseplz", &ErgexpSettings::field8322laboradresseplz},
    {"field8323laboradresseort", &ErgexpSettings::field8323laboradresseort},
    {"field0101kbvpruefnummer", &ErgexpSettings::field0101kbvpruefnummer},
    {"field9106verwendeterzeichensatz", &ErgexpSettings::field9106verwendeterzeichensatz},
    {"field8312kundenarztnummer", &ErgexpSettings::field8312kundenarztnummer},
};

constexpr ListKey kListKeys[] = {
    {"selectlabel", &ErgexpSettings::selectlabel},
    {"recodesource", &ErgexpSettings::recodesource},
    {"recodetarget", &ErgexpSettings::recodetarget},
};

}  // namespace

bool IsDebugSwitch(std::string_view argument) {
  std::string_view wanted = "/DEBUG";
  if (argument.size() != wanted.size()) return false;
  for (size_t i = 0; i < argument.size(); ++i) {
    char c = argument[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != wanted[i]) return false;
  }
  return true;
}

bool YesValue(std::string_view value) {
  return !value.empty() &&
         std::string_view("1tTwWyYjJ").find(value.front()) != std::string_view::npos;
}

int16_t IntegerValue(std::string_view value, int16_t low, int16_t high) {
  std::string_view digits = value.substr(0, 3);
  size_t i = 0;
  while (i < digits.size() && (digits[i] == ' ' || digits[i] == '\t')) ++i;
  bool negative = false;
  if (i < digits.size() && (digits[i] == '+' || digits[i] == '-')) {
    negative = digits[i] == '-';
    ++i;
  }
  int number = 0;
  bool valid = i < digits.size();
  for (; i < digits.size(); ++i) {
    if (digits[i] < '0' || digits[i] > '9') {
      valid = false;
      break;
    }
    number = number * 10 + (digits[i] - '0');
  }
  if (!valid) number = 0;
  if (negative) number = -number;
  if (number < low) number = low;
  if (number > high) number = high;
  return static_cast<int16_t>(number);
}

ShortString TrimConfigurationLine(const ShortString& line) {
  size_t begin = 0;
  size_t end = line.size();
  while (begin < end && line.byte(begin) <= 32) ++begin;
  while (end > begin && line.byte(end - 1) <= 32) --end;
  return line.Substr(begin, end - begin);
}

bool SplitConfigurationLine(const ShortString& line, ShortString* key, ShortString* value) {
  if (line.empty() || line[0] == ';') return false;
  size_t equals = line.Find('=');
  if (equals == ShortString::npos) return false;
  *key = line.Substr(0, equals);
  *value = line.Substr(equals + 1);
  return true;
}

bool ApplySetting(const ShortString& key, const ShortString& value, ErgexpSettings* settings) {
  for (const FlagKey& flag : kFlagKeys) {
    if (key == flag.key) {
      settings->*flag.member = YesValue(value.view());
      return true;
    }
  }
  for (const TextKey& text : kTextKeys) {
    if (key == text.key) {
      settings->*text.member = value;
      return true;
    }
  }
  if (key == "writeout8410algorithm") {
    settings->writeout8410algorithm = IntegerValue(value.view(), 1, 6);
    return true;
  }
  if (key == "pid_add_leading_zeros_up_to_n_digits") {
    settings->pid_add_leading_zeros_up_to_n_digits = IntegerValue(value.view(), 0, 31);
    return true;
  }
  if (key == "writeout8406and8407") {
    // Version 01.x of GDT has no fields 8406 and 8407.
    if (!settings->gdtversion.StartsWith("01."))
      settings->writeout8406and8407 = YesValue(value.view());
    return true;
  }
  for (const ListKey& list : kListKeys) {
    if (key == list.key) {
      (settings->*list.member).Add(value);
      return true;
    }
  }
  return false;
}

void Ergexp::ReadConfiguration() {
  // The name, and the debug switch, from the arguments.
  size_t count = args_.size() - 1;
  if (count >= 1) {
    if (IsDebugSwitch(args_[1])) DebugActivation(true);
    if (IsConfigurationName(args_[1])) driver_.configfilename = ShortString(args_[1]);
  }
  if (count >= 2) {
    if (!settings_.debug && IsDebugSwitch(args_[2])) DebugActivation(true);
    if (IsConfigurationName(args_[2])) driver_.configfilename = ShortString(args_[2]);
  }
  if (count >= 3 && !settings_.debug && IsDebugSwitch(args_[3])) DebugActivation(true);

  TextReader reader(platform_.fs, TextKind::kLocal);
  int error = reader.Open(driver_.configfilename.view());
  if (error == io::kFileNotFound && !platform_.fs.path_rules().HasDirectoryPart(driver_.configfilename.view())) {
    driver_.configfilename = driver_.ProgQuelldir + driver_.configfilename;
    error = reader.Open(driver_.configfilename.view());
  }

  if (error == io::kOk) {
    ShortString line, key, value;
    while (!reader.Eof()) {
      reader.ReadLine(&line);
      if (!SplitConfigurationLine(TrimConfigurationLine(line), &key, &value)) continue;
      if (key == "debug" && !driver_.debugfromcommandline) {
        settings_.debug = YesValue(value.view());
        if (settings_.debug) DebugActivation(false);
      }
      if (key == "debug_ansi_cp437") settings_.debug_ansi_cp437 = YesValue(value.view());
      if (key == "debug_pause") settings_.debug_pause = YesValue(value.view());
      if (settings_.debug) console_.WriteLine((key + " = " + value).view());
      ApplySetting(key, value, &settings_);
    }
    error = reader.error();
    int closed = reader.Close();
    if (error == io::kOk) error = closed;
  }

  if (error != io::kOk) {
    Abort("Fehler " + IntText(error) + " beim Lesen der Konfigurationsdatei " +
              driver_.configfilename + ".",
          error);
  }
  SyncWriterSettings();
}

void Ergexp::DebugActivation(bool from_command_line) {
  if (!driver_.debugnotyetannounced) return;
  driver_.debugnotyetannounced = false;
  console_.SetBufferSize(127, 512);
  Banner();
  console_.WriteLine();
  if (from_command_line) {
    console_.WriteLine("Debug output activated from command line parameter DEBUG...");
    console_.WriteLine("Additionally activating debug_pause by default...");
    settings_.debug = true;
    settings_.debug_pause = true;
    driver_.debugfromcommandline = true;
  } else {
    console_.WriteLine("Debug output activated from config file paramter debug=true...");
    console_.WriteLine("Information used before config file was read:");
  }
  DebugInformationBlock();
}

void Ergexp::DebugInformationBlock() {
  Console& c = console_;
  c.WriteLine();
  c.WriteLine(
      (ShortString("debug_pause      is currently: ") + YesNoText(settings_.debug_pause)).view());
  c.WriteLine(
      (ShortString("debug_ansi_cp437 is currently: ") + YesNoText(settings_.debug_ansi_cp437))
          .view());
  c.WriteLine("^both parameters may be changed from the configuration file");
  c.WriteLine();
  size_t count = args_.size() - 1;
  c.WriteLine(("Command line paramcount:   " + IntText(static_cast<long long>(count))).view());
  c.WriteLine(("Command line parameter(0): " + driver_.ProgQuelle).view());
  for (size_t n = 1; n <= 4 && n <= count; ++n) {
    ShortString label = "Command line parameter(" + IntText(static_cast<long long>(n)) + "): ";
    c.WriteLine((label + ShortString(args_[n])).view());
  }
  c.WriteLine();
  c.WriteLine(("ProgQuelle:    " + driver_.ProgQuelle).view());
  c.WriteLine("^from paramstr(0) - splitting into:");
  c.WriteLine();
  c.WriteLine(("ProgQuelldir:  " + driver_.ProgQuelldir).view());
  c.WriteLine(("ProgQuellname: " + driver_.ProgQuellname).view());
  c.WriteLine(("ProgQuellext:  " + driver_.ProgQuellext).view());
  c.WriteLine();
  c.WriteLine("Info: This filename splitting might cause trouble on SUBST drives,");
  c.WriteLine("      please use mapped network drives with NET USE instead.");
  c.WriteLine();
  c.WriteLine(("Reading config file:       " + driver_.configfilename).view());
  if (settings_.debug_pause) Pause();
}
