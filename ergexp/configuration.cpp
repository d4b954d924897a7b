#include "ergexp/configuration.h"

#include "base/number_text.h"
#include "common/config_line.h"
#include "ergexp/abort.h"
#include "ergexp/console_texts.h"
#include "platform/path_variables.h"
#include "platform/paths.h"
#include "platform/text_file.h"

namespace {

const char* YesNoText(bool value) { return value ? "TRUE" : "FALSE"; }

// The settings, by key, in the order the reader tests them. A key is its member's name.
template <typename Value>
struct Key {
  std::string_view key;
  Value ErgexpSettings::*member;
};
#define SETTING(name) \
  { #name, &ErgexpSettings::name }

constexpr Key<bool> kFlagKeys[] = {
    SETTING(konvertANSItoCP437),
    SETTING(replaceCharsBelow32by254),
    SETTING(writeout6227languageversion),
    SETTING(writeout8432and8439),
    SETTING(writeout8410testident),
    SETTING(writeout8421unit),
    SETTING(replaceMissingUnitWithkAfor8421),
    SETTING(synthesizeldt),
    SETTING(transferpidevenforldt),
    SETTING(pid_delete_leading_trailing_spaces),
    SETTING(pid_if_pid_has_interspersed_spaces_then_reset_to_zero),
    SETTING(pid_if_pid_has_interspersed_chars_below_32_then_reset_to_zero),
    SETTING(pid_if_pid_has_interspersed_chars_above_126_then_reset_to_zero),
    SETTING(pid_if_pid_has_interspersed_nondigits_then_reset_to_zero),
    SETTING(pid_if_pid_exceeds_10_digits_reset_to_zero),
    SETTING(pid_delete_interspersed_spaces),
    SETTING(pid_delete_any_chars_below_32),
    SETTING(pid_delete_any_chars_above_126),
    SETTING(pid_delete_any_non_digits),
    SETTING(pid_strip_all_leading_zeros),
    SETTING(writeout8490languageversion),
    SETTING(writeout8432and8433),
    SETTING(logpatientdata),
};

constexpr Key<ShortString> kTextKeys[] = {
    SETTING(gdtversion),
    SETTING(sourcedir),
    SETTING(destdir),
    SETTING(outfilename),
    SETTING(field8402devicemethod),
    SETTING(field8316gdtidsender),
    SETTING(field8315gdtidreceiver),
    SETTING(ldtversion),
    SETTING(field0201receiverarztnummer),
    SETTING(field0203receiverarztname),
    SETTING(field0205receiverpraxisadressestrasse),
    SETTING(field0215receiverpraxisadresseplz),
    SETTING(field0216receiverpraxisort),
    SETTING(field8300labor),
    SETTING(field8320laborname),
    SETTING(field8321laboradressestrasse),
    SETTING(field8322laboradresseplz),
    SETTING(field8323laboradresseort),
    SETTING(field0101kbvpruefnummer),
    SETTING(field9106verwendeterzeichensatz),
    SETTING(field8312kundenarztnummer),
    SETTING(logfile),
};

constexpr Key<TextList> kListKeys[] = {
    SETTING(selectlabel),
    SETTING(recodesource),
    SETTING(recodetarget),
};

#undef SETTING

// The keys that name files and directories; their values take environment variables.
constexpr ShortString ErgexpSettings::*const kPathKeys[] = {
    &ErgexpSettings::sourcedir,
    &ErgexpSettings::destdir,
    &ErgexpSettings::outfilename,
    &ErgexpSettings::logfile,
};

}  // namespace

bool ExpandPathVariables(ErgexpSettings& settings, Environment& env, std::string* too_long) {
  return ExpandPathSettings(settings, kPathKeys, env, too_long);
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
  uint64_t magnitude = 0;  // stays 0 for a value that is no number
  ParseUnsigned(digits.substr(i), 999, &magnitude);
  int number = static_cast<int>(magnitude);
  if (negative) number = -number;
  if (number < low) number = low;
  if (number > high) number = high;
  return static_cast<int16_t>(number);
}

bool ApplySetting(const ShortString& key, const ShortString& value, ErgexpSettings* settings) {
  for (const Key<bool>& flag : kFlagKeys) {
    if (key == flag.key) {
      settings->*flag.member = YesValue(value.view());
      return true;
    }
  }
  for (const Key<ShortString>& text : kTextKeys) {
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
  if (key == "logmaxsize") {
    LogMaxSizeValue(value.view(), &settings->logmaxsize);  // an unreadable value keeps the last
    return true;
  }
  if (key == "writeout8406and8407") {
    // Version 01.x of GDT has no fields 8406 and 8407.
    if (!settings->gdtversion.StartsWith("01."))
      settings->writeout8406and8407 = YesValue(value.view());
    return true;
  }
  for (const Key<TextList>& list : kListKeys) {
    if (key == list.key) {
      (settings->*list.member).Add(value);
      return true;
    }
  }
  return false;
}

void ReadConfiguration(FileSystem& fs, Console& console, const CommandLine& command_line,
                       DriverState& driver, ErgexpSettings& settings) {
  if (command_line.debug) {
    driver.configfilename = command_line.configfilename_at_debug;
    DebugActivation(console, command_line, driver, settings, /*from_command_line=*/true);
  }
  driver.configfilename = command_line.configfilename;

  TextReader reader(fs, TextKind::kLocal);
  int error = reader.Open(driver.configfilename.view());
  if (error == io::kFileNotFound &&
      !fs.path_rules().HasDirectoryPart(driver.configfilename.view())) {
    driver.configfilename = driver.ProgQuelldir + driver.configfilename;
    error = reader.Open(driver.configfilename.view());
  }

  if (error == io::kOk) {
    ShortString line, key, value;
    std::string whole, long_key, long_value;
    while (!reader.Eof()) {
      reader.ReadLine(&whole);
      line = ShortString(whole);
      // A path setting cut with its line would name another file: refused after the reading.
      if (CutPathSetting(whole, {"sourcedir", "destdir", "outfilename", "logfile"}, &long_key,
                         &long_value) &&
          driver.too_long_setting.empty()) {
        driver.too_long_setting = long_value;
        driver.too_long_key = long_key;
      }
      if (!SplitConfigurationLine(line, &key, &value)) continue;
      if (key == "debug" && !driver.debugfromcommandline) {
        settings.debug = YesValue(value.view());
        if (settings.debug) {
          DebugActivation(console, command_line, driver, settings, /*from_command_line=*/false);
        }
      }
      if (key == "debug_ansi_cp437") settings.debug_ansi_cp437 = YesValue(value.view());
      if (key == "debug_pause") settings.debug_pause = YesValue(value.view());
      if (settings.debug) console.WriteLine((key + " = " + value).view());
      ApplySetting(key, value, &settings);
    }
    error = reader.error();
    int closed = reader.Close();
    if (error == io::kOk) error = closed;
    // Never the cut name: the run is refused, and its log not written under it.
    if (!driver.too_long_key.empty()) {
      ApplySetting(ShortString(driver.too_long_key), ShortString(), &settings);
    }
  }

  if (error != io::kOk) {
    Abort(console,
          "Fehler " + IntText(error) + " beim Lesen der Konfigurationsdatei " +
              driver.configfilename + ".",
          error);
  }
}

void DebugActivation(Console& console, const CommandLine& command_line, DriverState& driver,
                     ErgexpSettings& settings, bool from_command_line) {
  if (!driver.debugnotyetannounced) return;
  driver.debugnotyetannounced = false;
  console.SetBufferSize(127, 512);
  Banner(console);
  console.WriteLine();
  if (from_command_line) {
    console.WriteLine("Debug output activated from command line parameter DEBUG...");
    console.WriteLine("Additionally activating debug_pause by default...");
    settings.debug = true;
    settings.debug_pause = true;
    driver.debugfromcommandline = true;
  } else {
    console.WriteLine("Debug output activated from config file paramter debug=true...");
    console.WriteLine("Information used before config file was read:");
  }
  DebugInformationBlock(console, command_line, driver, settings);
}

void DebugInformationBlock(Console& c, const CommandLine& command_line, const DriverState& driver,
                           const ErgexpSettings& settings) {
  c.WriteLine();
  c.WriteLine(
      (ShortString("debug_pause      is currently: ") + YesNoText(settings.debug_pause)).view());
  c.WriteLine(
      (ShortString("debug_ansi_cp437 is currently: ") + YesNoText(settings.debug_ansi_cp437))
          .view());
  c.WriteLine("^both parameters may be changed from the configuration file");
  c.WriteLine();
  const size_t count = command_line.count;
  c.WriteLine(("Command line paramcount:   " + IntText(static_cast<long long>(count))).view());
  c.WriteLine(("Command line parameter(0): " + driver.ProgQuelle).view());
  for (size_t n = 1; n <= 4 && n <= count; ++n) {
    ShortString label = "Command line parameter(" + IntText(static_cast<long long>(n)) + "): ";
    c.WriteLine((label + ShortString(command_line.args[n])).view());
  }
  c.WriteLine();
  c.WriteLine(("ProgQuelle:    " + driver.ProgQuelle).view());
  c.WriteLine("^from paramstr(0) - splitting into:");
  c.WriteLine();
  c.WriteLine(("ProgQuelldir:  " + driver.ProgQuelldir).view());
  c.WriteLine(("ProgQuellname: " + driver.ProgQuellname).view());
  c.WriteLine(("ProgQuellext:  " + driver.ProgQuellext).view());
  c.WriteLine();
  c.WriteLine("Info: This filename splitting might cause trouble on SUBST drives,");
  c.WriteLine("      please use mapped network drives with NET USE instead.");
  c.WriteLine();
  c.WriteLine(("Reading config file:       " + driver.configfilename).view());
  if (settings.debug_pause) AskForAnyKey(c);
}
