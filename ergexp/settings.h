// The settings of ergexp: every configuration key, with its default, under its own name.
// Filled once by ReadConfiguration, read-only afterwards.
#ifndef ERGEXP_SETTINGS_H_
#define ERGEXP_SETTINGS_H_

#include <cstdint>
#include <vector>

#include "base/short_string.h"
#include "common/run_log.h"
#include "xdt/field_writer.h"

// An ordered list of at most 500 texts.
struct TextList {
  static constexpr size_t kMaxEntries = 500;
  std::vector<ShortString> entries;
  // Appends while fewer than 500 entries are held; ignores the text otherwise.
  void Add(const ShortString& text) {
    if (entries.size() < kMaxEntries) entries.push_back(text);
  }
  size_t size() const { return entries.size(); }
  bool empty() const { return entries.empty(); }
};

// The field writer's settings (konvertANSItoCP437, replaceCharsBelow32by254, debug,
// debug_ansi_cp437) are part of these, under the same names, so SchreibeFeld reads the
// configuration itself; so are the run log's (logfile, logpatientdata, logmaxsize).
struct ErgexpSettings : FieldWriterSettings, RunLogSettings {
  bool debug_pause = false;

  // Where the files are, and the output file's base name.
  ShortString sourcedir;
  ShortString destdir;
  ShortString outfilename = "VUDIZUVO";

  // The GDT record and which of its optional fields are written.
  ShortString gdtversion = "01.00";
  ShortString field8402devicemethod = "ALLG00";
  ShortString field8316gdtidsender = "Kondiskp";
  ShortString field8315gdtidreceiver = "ZAVA_VOD";
  bool writeout6227languageversion = true;
  bool writeout8432and8439 = true;
  bool writeout8406and8407 = false;

  // The result lines of both formats.
  bool writeout8410testident = true;
  int16_t writeout8410algorithm = 1;  // 1..6
  bool writeout8421unit = true;
  bool replaceMissingUnitWithkAfor8421 = true;
  TextList selectlabel;
  TextList recodesource;
  TextList recodetarget;

  // LDT instead of GDT; the contents of the header record 8220 (each key's name until set).
  bool synthesizeldt = false;
  bool writeout8490languageversion = true;
  bool writeout8432and8433 = true;
  ShortString ldtversion = "LDT1001.00";
  ShortString field0201receiverarztnummer = "field0201receiverarztnummer";
  ShortString field0203receiverarztname = "field0203receiverarztname";
  ShortString field0205receiverpraxisadressestrasse = "field0205receiverpraxisadressestrasse";
  ShortString field0215receiverpraxisadresseplz = "field0215receiverpraxisadresseplz";
  ShortString field0216receiverpraxisort = "field0216receiverpraxisort";
  ShortString field8300labor = "field8300labor";
  ShortString field8320laborname = "field8320laborname";
  ShortString field8321laboradressestrasse = "field8321laboradressestrasse";
  ShortString field8322laboradresseplz = "field8322laboradresseplz";
  ShortString field8323laboradresseort = "field8323laboradresseort";
  ShortString field0101kbvpruefnummer = "field0101kbvpruefnummer";
  ShortString field9106verwendeterzeichensatz = "field9106verwendeterzeichensatz";
  ShortString field8312kundenarztnummer = "field8312kundenarztnummer";

  // The patient number (3000), in the order the chain applies them: trimming, then the tests
  // that reset it to "0", then the deletions, then the zeros.
  bool transferpidevenforldt = false;
  bool pid_delete_leading_trailing_spaces = true;
  bool pid_if_pid_has_interspersed_spaces_then_reset_to_zero = false;
  bool pid_if_pid_has_interspersed_chars_below_32_then_reset_to_zero = false;
  bool pid_if_pid_has_interspersed_chars_above_126_then_reset_to_zero = false;
  bool pid_if_pid_has_interspersed_nondigits_then_reset_to_zero = false;
  bool pid_if_pid_exceeds_10_digits_reset_to_zero = false;

  bool pid_delete_interspersed_spaces = false;
  bool pid_delete_any_chars_below_32 = false;
  bool pid_delete_any_chars_above_126 = false;
  bool pid_delete_any_non_digits = false;

  bool pid_strip_all_leading_zeros = false;
  int16_t pid_add_leading_zeros_up_to_n_digits = 0;  // 0..31
};

#endif  // ERGEXP_SETTINGS_H_
