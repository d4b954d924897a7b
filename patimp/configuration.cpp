/*
 * Finds the configuration file and turns its lines into members of PatimpSettings. The table kKeys
 * ties each key name to a member, so ApplyConfigurationLine needs no code per key; logmaxsize
 * alone is handled outside it. LoadConfiguration settles the file name, applies the lines in file
 * order and then expands environment variables in the path settings, and it returns an error
 * number instead of ending the run. ReadConfiguration is the wrapper that ends the run on such an
 * error.
 */
#include "patimp/configuration.h"

#include <cstring>

#include "base/number_text.h"
#include "common/config_line.h"
#include "common/path_variables.h"
#include "patimp/import_abort.h"
#include "platform/paths.h"
#include "text/text_file.h"

namespace {

// The three numeric kinds share one branch in ApplyConfigurationLine. Only kMilliseconds accepts
// negative numbers; the two positive kinds also accept zero and differ from each other only in the
// unit they document.
enum class KeyKind { kText, kSwitch, kMilliseconds, kPositiveMilliseconds, kPositiveMinutes };

// One row of the table. Exactly one of the three member pointers is set, the one that belongs to
// `kind`. ApplyConfigurationLine follows it without a null test, so rows should be built with the
// functions below, whose parameter types refuse a member of the wrong type.
struct Key {
  const char* name;
  KeyKind kind;
  ShortString PatimpSettings::*text = nullptr;
  bool PatimpSettings::*flag = nullptr;
  int32_t PatimpSettings::*number = nullptr;  // milliseconds or minutes
};

constexpr Key Text(const char* name, ShortString PatimpSettings::*member) {
  return Key{name, KeyKind::kText, member, nullptr, nullptr};
}
constexpr Key Switch(const char* name, bool PatimpSettings::*member) {
  return Key{name, KeyKind::kSwitch, nullptr, member, nullptr};
}
// waitingtime and foundwaitingtime keep their value when the number is negative.
constexpr Key PositiveMilliseconds(const char* name, int32_t PatimpSettings::*member) {
  return Key{name, KeyKind::kPositiveMilliseconds, nullptr, nullptr, member};
}
// maxgdtfileage, in minutes, keeps its value when the number is negative, as the pauses do.
constexpr Key PositiveMinutes(const char* name, int32_t PatimpSettings::*member) {
  return Key{name, KeyKind::kPositiveMinutes, nullptr, nullptr, member};
}
// Whatever converts is stored, negative numbers included; errorwaitingtime is the one key of this
// kind.
constexpr Key Milliseconds(const char* name, int32_t PatimpSettings::*member) {
  return Key{name, KeyKind::kMilliseconds, nullptr, nullptr, member};
}

using S = PatimpSettings;
// Names must match as spelled here, "citiy" included, and the search stops at the first match, so
// a name may stand here only once. A new row needs the count in the static_assert raised. A new
// key that names a file or directory also belongs in kPathKeys and in the list given to
// CutPathSetting in LoadConfiguration.
constexpr Key kKeys[] = {
    Switch("konvertCP437toANSI", &S::konvertCP437toANSI),
    Switch("replaceCharsBelow32by128", &S::replaceCharsBelow32by128),
    Text("infilename", &S::infilename),
    Text("sourcedir", &S::sourcedir),
    Text("destdir", &S::destdir),
    Text("expectfield8000satzidentifikation", &S::expectfield8000satzidentifikation),
    Text("expectfield8316gdtidsender", &S::expectfield8316gdtidsender),
    Text("expectfield8315gdtidreceiver", &S::expectfield8315gdtidreceiver),
    Text("expectfield8402devicemethod", &S::expectfield8402devicemethod),
    PositiveMilliseconds("waitingtime", &S::waitingtime),
    PositiveMilliseconds("foundwaitingtime", &S::foundwaitingtime),
    Milliseconds("errorwaitingtime", &S::errorwaitingtime),
    Switch("displaywaitingmessage", &S::displaywaitingmessage),
    Switch("reducescreensize", &S::reducescreensize),
    Switch("debug", &S::debug),
    Switch("askforconfirmation", &S::askforconfirmation),
    Switch("deleteinfile", &S::deleteinfile),
    PositiveMinutes("maxgdtfileage", &S::maxgdtfileage),
    Text("gdtcharset", &S::gdtcharset),
    Switch("tolerantgdt", &S::tolerantgdt),
    Text("label3000", &S::label3000),
    Switch("writeout3000pid", &S::writeout3000pid),
    Text("label3104_3102_3100_3101_inline", &S::label3104_3102_3100_3101_inline),
    Switch("writeout3104titleinline", &S::writeout3104titleinline),
    Switch("writeout3102firstnameinline", &S::writeout3102firstnameinline),
    Switch("writeout3100nameprefixinline", &S::writeout3100nameprefixinline),
    Switch("writeout3101lastnameinline", &S::writeout3101lastnameinline),
    Text("label3100nameprefixseparate", &S::label3100nameprefixseparate),
    Switch("writeout3100nameprefixseparate", &S::writeout3100nameprefixseparate),
    Text("label3101lastnameseparate", &S::label3101lastnameseparate),
    Switch("writeout3101lastnameseparate", &S::writeout3101lastnameseparate),
    Text("label3102firstnameseparate", &S::label3102firstnameseparate),
    Switch("writeout3102firstnameseparate", &S::writeout3102firstnameseparate),
    Text("label3104titleseparate", &S::label3104titleseparate),
    Switch("writeout3104titleseparate", &S::writeout3104titleseparate),
    Text("label3103dob", &S::label3103dob),
    Switch("writeout3103dob", &S::writeout3103dob),
    Text("label3106zipcityinline", &S::label3106zipcityinline),
    Switch("writeout3106zipinline", &S::writeout3106zipinline),
    Switch("writeout3106cityinline", &S::writeout3106cityinline),
    Text("label3106zipseparate", &S::label3106zipseparate),
    Switch("writeout3106zipseparate", &S::writeout3106zipseparate),
    Text("label3106citiyseparate", &S::label3106citiyseparate),
    Switch("writeout3106citiyseparate", &S::writeout3106citiyseparate),
    Text("label3107address", &S::label3107address),
    Switch("writeout3107address", &S::writeout3107address),
    Text("label3105insurednumber", &S::label3105insurednumber),
    Switch("writeout3105insurednumber", &S::writeout3105insurednumber),
    Text("label3108insuredtype", &S::label3108insuredtype),
    Switch("writeout3108insuredtype", &S::writeout3108insuredtype),
    Text("label3110sex", &S::label3110sex),
    Switch("writeout3110sex", &S::writeout3110sex),
    Text("label3622size", &S::label3622size),
    Switch("writeout3622size", &S::writeout3622size),
    Text("label3623weight", &S::label3623weight),
    Switch("writeout3623weight", &S::writeout3623weight),
    Text("label3628mothertongue", &S::label3628mothertongue),
    Switch("writeout3628mothertongue", &S::writeout3628mothertongue),
    Switch("writeout8402devicemethod", &S::writeout8402devicemethod),
    Switch("writeout8410testident", &S::writeout8410testident),
    Text("logfile", &S::logfile),
    Switch("logpatientdata", &S::logpatientdata),
};
// The 57 keys of the import, the two of the character set, two of the run log, the age of a
// GDT file; logmaxsize, a byte count, is read apart.
static_assert(sizeof(kKeys) / sizeof(kKeys[0]) == 62);

// The keys that name files and directories; their values take environment variables.
constexpr ShortString PatimpSettings::*const kPathKeys[] = {
    &S::infilename,
    &S::sourcedir,
    &S::destdir,
    &S::logfile,
};

// "1", true, wahr, yes. Not "j": ergexp's switches know it, patimp's never did.
bool SwitchValue(const ShortString& value) {
  // Only the first character counts: "10" is on, "01" is off. strchr also finds the zero byte that
  // ends its string, so without the last test a value starting with such a byte would switch the
  // setting on.
  return !value.empty() && std::strchr("1tTwWyY", value[0]) != nullptr && value[0] != '\0';
}

bool IsIniName(const ShortString& name) { return name.EndsWith(".ini") || name.EndsWith(".INI"); }

}  // namespace

// Lines are applied one at a time, so when a key is repeated, the last usable value wins.
void ApplyConfigurationLine(const ShortString& line, PatimpSettings& settings) {
  ShortString key, value;
  if (!SplitConfigurationLine(line, &key, &value)) return;
  if (key == "logmaxsize") {
    LogMaxSizeValue(value, &settings.logmaxsize);  // an unreadable value keeps the last
    return;
  }
  for (const Key& k : kKeys) {
    if (key != k.name) continue;
    switch (k.kind) {
      case KeyKind::kText:
        settings.*k.text = value;
        break;
      case KeyKind::kSwitch:
        // Unlike a number that does not convert, a word that is not recognised does not keep the
        // old value: it switches the setting off.
        settings.*k.flag = SwitchValue(value);
        break;
      case KeyKind::kMilliseconds:
      case KeyKind::kPositiveMilliseconds:
      case KeyKind::kPositiveMinutes: {
        // The number goes into a local first, so a refused value leaves the setting as it was.
        // "waitingtime=-5" is dropped, "waitingtime=0" is stored, and "errorwaitingtime=-5" is
        // stored as -5.
        int32_t number = 0;
        if (!ConvertInteger(value, &number)) break;
        if (k.kind != KeyKind::kMilliseconds && number < 0) break;
        settings.*k.number = number;
        break;
      }
    }
    return;
  }
}

int LoadConfiguration(PatimpSettings& settings, PatimpState& state, Platform& platform) {
  for (const ShortString& argument : state.arguments) {
    // There is no break, so the last matching argument wins. Without one the name already in
    // `state` stays, so the caller must have put the default there.
    if (IsIniName(argument)) state.configuration_file_name = argument;
  }

  TextReader reader(platform.fs, TextKind::kLocal);
  int error = reader.Open(state.configuration_file_name);
  // Only a missing file leads to the second place. Any other error is returned as it is, and a
  // name with a directory part is looked for nowhere else.
  if (error == io::kFileNotFound &&
      !platform.fs.path_rules().HasDirectoryPart(state.configuration_file_name)) {
    // A bare name is looked for in the current directory, then beside the program.
    state.configuration_file_name.Prepend(state.program_directory);
    if (reader.Open(state.configuration_file_name) == io::kOk) {
      error = io::kOk;
    } else {
      // Whatever kept the second open from succeeding, the result is this one number. The name
      // keeps the program's directory in front, so the failure text shows the last place tried.
      error = io::kFileNotOpen;
    }
  }
  // The first path setting whose line was longer than 255 bytes: cut, it would name another
  // file, so the run is refused with it and the setting is not used.
  std::string long_key, long_value;
  if (error == io::kOk) {
    std::string whole;
    std::string key, value;
    while (!reader.Eof()) {
      reader.ReadLine(&whole);
      int read_error = reader.error();
      // Checked before the line is used: a line whose reading failed is not applied, while those
      // before it stay in force.
      if (read_error != io::kOk) {
        error = read_error;
        break;
      }
      // Has to see `whole`, since the ShortString made from it below holds at most 255 bytes and
      // would hide the excess. `key` and `value` are overwritten by later lines, hence the
      // separate copies of the first hit.
      if (CutPathSetting(whole, {"infilename", "sourcedir", "destdir", "logfile"}, &key, &value) &&
          long_key.empty()) {
        long_key = key;
        long_value = value;
      }
      ApplyConfigurationLine(ShortString(whole), settings);
    }
    // The first error is the one returned: an error of the reader counts only if the loop found
    // none, and one from Close only if reading went well. Close is called in either case.
    if (error == io::kOk) error = reader.error();
    int close_error = reader.Close();
    if (error == io::kOk) error = close_error;
  }
  // The loop has already stored the cut value, so the key is applied once more with nothing after
  // the "=". As this comes after the loop, a shorter line for the same key further down does not
  // survive either.
  if (!long_key.empty()) ApplyConfigurationLine(ShortString(long_key + "="), settings);
  // Also after a failure: the run log of a failed run goes where the workstation names it.
  ExpandPathSettings(settings, kPathKeys, platform.env, &state.too_long_setting);
  // Comes after ExpandPathSettings, which is given the same field: a line that was too long in the
  // file takes precedence over a value that became too long by expansion.
  if (!long_key.empty()) state.too_long_setting = long_value;
  return error;
}

// LoadConfiguration must have run before, because it may change the file name in `state` that is
// printed here.
ShortString ConfigurationFailureText(int error, const PatimpState& state) {
  return "Fehler " + IntText(error) + " beim Lesen der Konfigurationsdatei " +
         state.configuration_file_name + ".";
}

void ReadConfiguration(PatimpSettings& settings, PatimpState& state, Platform& platform,
                       Console& console) {
  if (int error = LoadConfiguration(settings, state, platform); error != io::kOk) {
    // FailImport receives the settings as far as they were read before the error, with their paths
    // already expanded.
    FailImport(error, {ConfigurationFailureText(error, state)}, settings, console, platform.clock);
  }
}
