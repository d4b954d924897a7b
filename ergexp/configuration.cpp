/*
 * Fills a run's settings from the lines of the configuration file. ReadConfiguration opens the
 * file, splits each line into key and value and passes the pair to ApplySetting, which finds the
 * key in a table of member pointers and converts the value by its kind. DriverState carries what
 * outlives a line: the file name in use, whether debug output was announced, and a path that was
 * too long. Lines take effect in file order. ExpandPathVariables works on the finished settings,
 * so it belongs after the reading.
 */
#include "ergexp/configuration.h"

#include "base/number_text.h"
#include "common/config_line.h"
#include "common/path_variables.h"
#include "ergexp/abort.h"
#include "ergexp/console_texts.h"
#include "platform/paths.h"
#include "text/text_file.h"

namespace {

const char* YesNoText(bool value) { return value ? "TRUE" : "FALSE"; }

// The settings by key, one table as patimp's: a key names its member. logmaxsize (a byte count)
// and writeout8406and8407 (which depends on gdtversion) are read apart.
enum class KeyKind { kSwitch, kText, kNumber, kList };

// One row of the key table. Only the member pointer that fits `kind` is set and the others stay
// null, so `kind` must be checked before one is used.
struct Key {
  const char* name;
  KeyKind kind;
  bool ErgexpSettings::*flag = nullptr;
  ShortString ErgexpSettings::*text = nullptr;
  int16_t ErgexpSettings::*number = nullptr;
  TextList ErgexpSettings::*list = nullptr;
  int16_t low = 0, high = 0;  // the range a number is brought into
};

// The four helpers fill Key by position, with nullptr for the pointers before their own; a change
// in the order of Key's fields has to be followed in each of them.
constexpr Key Switch(const char* name, bool ErgexpSettings::*member) {
  return Key{name, KeyKind::kSwitch, member};
}
constexpr Key Text(const char* name, ShortString ErgexpSettings::*member) {
  return Key{name, KeyKind::kText, nullptr, member};
}
// IntegerValue: the first three characters, brought into low..high.
constexpr Key Number(const char* name, int16_t ErgexpSettings::*member, int16_t low, int16_t high) {
  return Key{name, KeyKind::kNumber, nullptr, nullptr, member, nullptr, low, high};
}
// Each line adds one entry.
constexpr Key List(const char* name, TextList ErgexpSettings::*member) {
  return Key{name, KeyKind::kList, nullptr, nullptr, nullptr, member};
}

using S = ErgexpSettings;
// The search takes the first row with a matching name, so a name belongs here once. The path
// settings are also listed in kPathKeys and in ReadConfiguration's call of CutPathSetting; a new
// path setting needs an entry in all three places.
constexpr Key kKeys[] = {
    Switch("konvertANSItoCP437", &S::konvertANSItoCP437),
    Switch("replaceCharsBelow32by254", &S::replaceCharsBelow32by254),
    Switch("writeout6227languageversion", &S::writeout6227languageversion),
    Switch("writeout8432and8439", &S::writeout8432and8439),
    Switch("writeout8410testident", &S::writeout8410testident),
    Switch("writeout8421unit", &S::writeout8421unit),
    Switch("replaceMissingUnitWithkAfor8421", &S::replaceMissingUnitWithkAfor8421),
    Switch("synthesizeldt", &S::synthesizeldt),
    Switch("transferpidevenforldt", &S::transferpidevenforldt),
    Switch("pid_delete_leading_trailing_spaces", &S::pid_delete_leading_trailing_spaces),
    Switch("pid_if_pid_has_interspersed_spaces_then_reset_to_zero",
           &S::pid_if_pid_has_interspersed_spaces_then_reset_to_zero),
    Switch("pid_if_pid_has_interspersed_chars_below_32_then_reset_to_zero",
           &S::pid_if_pid_has_interspersed_chars_below_32_then_reset_to_zero),
    Switch("pid_if_pid_has_interspersed_chars_above_126_then_reset_to_zero",
           &S::pid_if_pid_has_interspersed_chars_above_126_then_reset_to_zero),
    Switch("pid_if_pid_has_interspersed_nondigits_then_reset_to_zero",
           &S::pid_if_pid_has_interspersed_nondigits_then_reset_to_zero),
    Switch("pid_if_pid_exceeds_10_digits_reset_to_zero",
           &S::pid_if_pid_exceeds_10_digits_reset_to_zero),
    Switch("pid_delete_interspersed_spaces", &S::pid_delete_interspersed_spaces),
    Switch("pid_delete_any_chars_below_32", &S::pid_delete_any_chars_below_32),
    Switch("pid_delete_any_chars_above_126", &S::pid_delete_any_chars_above_126),
    Switch("pid_delete_any_non_digits", &S::pid_delete_any_non_digits),
    Switch("pid_strip_all_leading_zeros", &S::pid_strip_all_leading_zeros),
    Switch("writeout8490languageversion", &S::writeout8490languageversion),
    Switch("writeout8432and8433", &S::writeout8432and8433),
    Switch("logpatientdata", &S::logpatientdata),
    Text("gdtversion", &S::gdtversion),
    Text("sourcedir", &S::sourcedir),
    Text("destdir", &S::destdir),
    Text("outfilename", &S::outfilename),
    Text("field8402devicemethod", &S::field8402devicemethod),
    Text("field8316gdtidsender", &S::field8316gdtidsender),
    Text("field8315gdtidreceiver", &S::field8315gdtidreceiver),
    Text("ldtversion", &S::ldtversion),
    Text("field0201receiverarztnummer", &S::field0201receiverarztnummer),
    Text("field0203receiverarztname", &S::field0203receiverarztname),
    Text("field0205receiverpraxisadressestrasse", &S::field0205receiverpraxisadressestrasse),
    Text("field0215receiverpraxisadresseplz", &S::field0215receiverpraxisadresseplz),
    Text("field0216receiverpraxisort", &S::field0216receiverpraxisort),
    Text("field8300labor", &S::field8300labor),
    Text("field8320laborname", &S::field8320laborname),
    Text("field8321laboradressestrasse", &S::field8321laboradressestrasse),
    Text("field8322laboradresseplz", &S::field8322laboradresseplz),
    Text("field8323laboradresseort", &S::field8323laboradresseort),
    Text("field0101kbvpruefnummer", &S::field0101kbvpruefnummer),
    Text("field9106verwendeterzeichensatz", &S::field9106verwendeterzeichensatz),
    Text("field8312kundenarztnummer", &S::field8312kundenarztnummer),
    Text("logfile", &S::logfile),
    Number("writeout8410algorithm", &S::writeout8410algorithm, 1, 6),
    Number("pid_add_leading_zeros_up_to_n_digits", &S::pid_add_leading_zeros_up_to_n_digits, 0, 31),
    List("selectlabel", &S::selectlabel),
    List("recodesource", &S::recodesource),
    List("recodetarget", &S::recodetarget),
};
// Stops the build when a row is lost or doubled by an edit; the number changes with each key added
// or removed.
static_assert(sizeof(kKeys) / sizeof(kKeys[0]) == 50);

// The keys that name files and directories; their values take environment variables.
constexpr ShortString ErgexpSettings::*const kPathKeys[] = {
    &S::sourcedir,
    &S::destdir,
    &S::outfilename,
    &S::logfile,
};

}  // namespace

// Only the members in kPathKeys are handed on for expansion. On a false return the check mode
// refuses the run and reports the value in `too_long`.
bool ExpandPathVariables(ErgexpSettings& settings, Environment& env, std::string* too_long) {
  return ExpandPathSettings(settings, kPathKeys, env, too_long);
}

// The first character alone decides: "1", "true", "Yes" and "ja" give true, while an empty value,
// "0" or a value with a leading space gives false.
bool YesValue(std::string_view value) {
  return !value.empty() &&
         std::string_view("1tTwWyYjJ").find(value.front()) != std::string_view::npos;
}

// Reads a short signed number and brings it into low..high. Sign and blanks use up part of the
// three characters: before the range is applied, "1234" gives 123, " 1234" gives 12 and "-123"
// gives -12. With the range 1 to 6, text that is no number counts as 0 and becomes 1.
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
  // Three characters cannot hold more than 999, so the casts and the change of sign below cannot
  // overflow.
  ParseUnsigned(digits.substr(i), 999, &magnitude);
  int number = static_cast<int>(magnitude);
  if (negative) number = -number;
  if (number < low) number = low;
  if (number > high) number = high;
  return static_cast<int16_t>(number);
}

// Stores the value of one key and returns whether the key is known. Two keys with rules of their
// own come before the table. The debug keys are in neither place and give false; ReadConfiguration
// handles them itself.
bool ApplySetting(const ShortString& key, const ShortString& value, ErgexpSettings* settings) {
  if (key == "logmaxsize") {
    LogMaxSizeValue(value.view(), &settings->logmaxsize);  // an unreadable value keeps the last
    return true;
  }
  // The test sees gdtversion as it stands at this line, so a gdtversion line has to come earlier
  // in the file to count. The key is reported as known even when its value is passed over.
  if (key == "writeout8406and8407") {
    // Version 01.x of GDT has no fields 8406 and 8407.
    if (!settings->gdtversion.StartsWith("01."))
      settings->writeout8406and8407 = YesValue(value.view());
    return true;
  }
  for (const Key& k : kKeys) {
    if (key != k.name) continue;
    // The row holds a pointer to a member, not an address; applying it to `settings` lets one
    // constant table serve whichever object the caller passes.
    switch (k.kind) {
      case KeyKind::kSwitch:
        settings->*k.flag = YesValue(value.view());
        break;
      case KeyKind::kText:
        settings->*k.text = value;
        break;
      case KeyKind::kNumber:
        settings->*k.number = IntegerValue(value.view(), k.low, k.high);
        break;
      // A repeated key appends one more entry, whereas a repeated switch, text or number replaces
      // the earlier value.
      case KeyKind::kList:
        (settings->*k.list).Add(value);
        break;
    }
    return true;
  }
  return false;
}

// Settings that the file does not name keep what the caller put there. A failure to open, read or
// close the file ends the run through Abort with the error number as exit code, so a return means
// that the whole file was read.
void ReadConfiguration(FileSystem& fs, Console& console, const CommandLine& command_line,
                       DriverState& driver, ErgexpSettings& settings) {
  // This comes before the file is opened, so the debug block shows the settings before any line
  // has changed them. It reports the name known at the switch; the assignment after it puts the
  // final name in place.
  if (command_line.debug) {
    driver.configfilename = command_line.configfilename_at_debug;
    DebugActivation(console, command_line, driver, settings, /*from_command_line=*/true);
  }
  driver.configfilename = command_line.configfilename;

  TextReader reader(fs, TextKind::kLocal);
  int error = reader.Open(driver.configfilename.view());
  // Only a bare name that was not found gets a second try, beside the program: "ergexp.ini" with
  // ProgQuelldir "C:\prog\" becomes "C:\prog\ergexp.ini". The two are joined as they stand, so the
  // directory must end in its separator. The joined name stays in `driver`, and a later error
  // message shows it.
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
      // The short string may cut a long line, so the full text stays in `whole` for the test that
      // follows.
      line = ShortString(whole);
      // A path setting cut with its line would name another file: refused after the reading.
      if (CutPathSetting(whole, {"sourcedir", "destdir", "outfilename", "logfile"}, &long_key,
                         &long_value) &&
          driver.too_long_setting.empty()) {
        // The first value found is kept; the check mode reports it when it refuses the run.
        driver.too_long_setting = long_value;
        driver.too_long_key = long_key;
      }
      // A line that does not split into key and value is passed over without a message, in debug
      // output too.
      if (!SplitConfigurationLine(line, &key, &value)) continue;
      // A "debug=false" in the file cannot undo the command line switch. The check mode sets the
      // same flag beforehand, which keeps a debug line from starting the announcement and its
      // pause.
      if (key == "debug" && !driver.debugfromcommandline) {
        settings.debug = YesValue(value.view());
        if (settings.debug) {
          DebugActivation(console, command_line, driver, settings, /*from_command_line=*/false);
        }
      }
      if (key == "debug_ansi_cp437") settings.debug_ansi_cp437 = YesValue(value.view());
      if (key == "debug_pause") settings.debug_pause = YesValue(value.view());
      // When the file itself switches debug on, the echo begins with that very line; the lines
      // above it are not shown.
      if (settings.debug) console.WriteLine((key + " = " + value).view());
      // The result is not looked at, so an unknown key is ignored and does not end the run.
      ApplySetting(key, value, &settings);
    }
    // Fetched before Close, so that a reading error takes precedence; a closing error counts only
    // when the reading went well.
    error = reader.error();
    int closed = reader.Close();
    if (error == io::kOk) error = closed;
    // Never the cut name: the run is refused, and its log not written under it.
    if (!driver.too_long_key.empty()) {
      // The loop may already have stored the shortened value; an empty text replaces it.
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

// Announces debug output once: the first call clears debugnotyetannounced and later calls return
// at once, so two "debug=true" lines give one banner. For the command line it sets the debug
// settings itself; for the file the caller has already set settings.debug, and debug_pause stays
// as it is.
void DebugActivation(Console& console, const CommandLine& command_line, DriverState& driver,
                     ErgexpSettings& settings, bool from_command_line) {
  if (!driver.debugnotyetannounced) return;
  driver.debugnotyetannounced = false;
  // Set ahead of the banner because Console wraps text at the column count in force when it is
  // written.
  console.SetBufferSize(127, 512);
  Banner(console);
  console.WriteLine();
  if (from_command_line) {
    console.WriteLine("Debug output activated from command line parameter DEBUG...");
    console.WriteLine("Additionally activating debug_pause by default...");
    settings.debug = true;
    settings.debug_pause = true;
    // From here on ReadConfiguration passes over debug lines. A debug_pause line still takes
    // effect and can turn the pause off again.
    driver.debugfromcommandline = true;
  } else {
    console.WriteLine("Debug output activated from config file paramter debug=true...");
    console.WriteLine("Information used before config file was read:");
  }
  DebugInformationBlock(console, command_line, driver, settings);
}

// Shows the state at the moment of the call and changes none of it. When a debug line in the file
// leads here, the reading is under way, so a debug_pause line above it already shows and decides
// whether the block ends with a wait.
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
  // `args` holds count + 1 entries, so n <= count keeps the index inside it. The limit of 4 lets
  // one argument appear beyond the three that ParseCommandLine examines.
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
  // After a debug line in the file this is the name that was really opened, with the program's
  // directory if the second try was needed.
  c.WriteLine(("Reading config file:       " + driver.configfilename).view());
  if (settings.debug_pause) AskForAnyKey(c);
}
