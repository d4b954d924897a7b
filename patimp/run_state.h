// What one patimp run learns and changes besides its settings: the command line, the last key,
// the GDT file and its captured fields, the .pid file. RunPatimp owns it; every step takes it
// with the settings, the platform and the console.
#ifndef PATIMP_RUN_STATE_H_
#define PATIMP_RUN_STATE_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/short_string.h"
#include "patimp/gdt_record_data.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "text/text_file.h"

struct PatimpState {
  static constexpr int kEscape = 27;

  // `args[0]` is the program as started (argument 0), the rest are its arguments.
  PatimpState(const std::vector<std::string>& args, Platform& platform)
      : gdt_file(platform.fs, TextKind::kExchange) {
    ShortString program_argument;
    if (!args.empty()) program_argument = ShortString(args[0]);
    for (size_t i = 1; i < args.size(); ++i) arguments.push_back(ShortString(args[i]));
    ShortString directory, name, extension;
    platform.fs.path_rules().SplitPath(platform.env.ProgramPath(program_argument), &directory,
                                       &name, &extension);
    program_directory = directory;
  }

  // The command line.
  std::vector<ShortString> arguments;  // without argument 0
  ShortString program_directory;       // with its trailing separator
  ShortString configuration_file_name = "patimp.ini";
  ShortString target_file_name;  // the chosen .pid argument, without destdir
  int last_key = 0;
  bool check_only = false;  // patimp /check: nothing is changed, the run log included
  // The first path setting whose expansion did not fit 255 bytes, uncut (empty: none).
  std::string too_long_setting;

  // Waiting for the GDT file.
  ShortString gdt_base_name;  // sourcedir + infilename
  ShortString gdt_file_name;  // the candidate that was opened
  int candidate_number = 0;
  DirEntry last_entry;  // what the last pattern search reported (debug output only)
  // The waiting display's two texts each move one column per drawing, to the right edge
  // and back to the left.
  struct BouncingText {
    int indent = 0;  // blanks before the text
    int step = 1;    // +1 while it moves right, -1 while it moves left
  };
  BouncingText waiting_text;  // " Warte auf GDT-Datei. "
  BouncingText escape_hint;   // " Programm kann mit ESC abgebrochen werden... "
  bool display_prepared = false;
  // A line below the two texts about what the search met in this pass (an unreachable
  // sourcedir, a file passed over for its age); empty: none. Whether the display shows one
  // that a later drawing must clear.
  ShortString wait_notice;
  ShortString wait_notice_tail;  // a directory: when the row is too narrow its start goes
  bool wait_notice_shown = false;
  TextReader gdt_file;  // open from WaitForGdtFile until ReadGdtRecord closes it
  FileLooks gdt_looks;
  FileIdentity gdt_identity;  // the file as its record was read, for DeleteGdtFile
  // The other candidates present when the file was found ("VIREDUZE.001, VIREDUZE.002").
  ShortString other_requests;
  // What the run log's line says besides the message (the request kept, others waiting).
  ShortString log_note;

  // The record.
  CapturedFields fields;
  int32_t processed_bytes = 0;  // sum of the stated lengths of the accepted lines
  int skipped_lines = 0;        // lines skipped for a wrong length or identifier
  ShortString field_8004;       // the record's length where a GDT 3 writer puts it
  bool has_8004 = false;
  GdtCharset gdt_charset = GdtCharset::kCp437;  // the set the record was read in
  CharsetEvidence gdt_charset_evidence;         // what the file told about its set

  // The .pid file.
  ShortString saved_lines[3];
  int pid_write_error = 0;         // a failure of WritePidFile that ClosePidFile reports
  bool pid_holds_patient = false;  // the patient content may be in the .pid file
};

#endif  // PATIMP_RUN_STATE_H_
