#include "ergexp/ergexp.h"

#include "console/program_end.h"
#include "ergexp/configuration.h"
#include "platform/paths.h"

Ergexp::Ergexp(const std::vector<std::string>& args, Platform& platform)
    : args_(args),
      platform_(platform),
      console_(platform.terminal, platform.clock),
      field_writer_{writer_settings_, counters_, console_},
      in_reader_(platform.fs, TextKind::kExchange),
      temp_writer_(platform.fs),
      out_writer_(platform.fs) {
  if (args_.empty()) args_.push_back("ergexp");
}

int Ergexp::Run() {
  try {
    StartUp();
    Drive();
    return ergexp_exit::kSuccess;
  } catch (const ProgramEnd& end) {
    DiscardPendingOutput();
    return end.code;
  } catch (const RunTimeFailure& failure) {
    DiscardPendingOutput();
    console_.WriteLine(("Laufzeitfehler " + IntText(failure.code)).view());
    return failure.code;
  }
}

void Ergexp::StartUp() {
  console_.SetBufferSize(80, 80);
  driver_.ProgQuelle = platform_.env.ProgramPath(args_[0]);
  SetUpWorkingPaths(platform_.fs, driver_.ProgQuelle, args_, &paths_);
  LoadMessages(platform_.env, paths_.msgfilename.view(), &messages_);
  ReadLocaleSeparators(platform_.env, &separators_);
}

void Ergexp::Drive() {
  size_t count = args_.size() - 1;
  if (count == 0 || count >= 4 || (count == 3 && !IsDebugSwitch(args_[3]))) {
    Help();
    EndProgram(ergexp_exit::kHelpShown);
  }

  SplitProgramPath();
  ReadConfiguration();
  ChooseResultFile();

  DebugPause();
  OpenInFile();
  OpenTempFile();
  DebugPause();
  ConvertFile();
  DebugPause();
  CloseInFile();
  CloseTempFile();
  DebugPause();
  Make_Final_Outfile_From_Tempfile();
  DebugPause();
}

void Ergexp::SplitProgramPath() {
  platform_.fs.path_rules().SplitPath(driver_.ProgQuelle.view(), &driver_.ProgQuelldir,
                                      &driver_.ProgQuellname, &driver_.ProgQuellext);
}

void Ergexp::Banner() {
  console_.WriteLine("ergexp for Windows");
  console_.WriteLine("Version 1.8 (GDT/LDT-Export)");
  console_.WriteLine();
}

void Ergexp::Help() {
  Banner();
  static constexpr const char* kLines[] = {
      "ergexp ist ein Konvertierungsprogramm, welches Dateien, die von",
      "Frabina for Windows erzeugt wurden, ins GDT-Format umsetzt. Dieses",
      "Format kann von Praxis-Management-Programmen gelesen werden.",
      "",
      "Aufruf: ergexp [konfigurationsdatei.ini] quelldatei.frb [/debug]",
      "",
      "Die umzusetzende Quelldatei mu\xDF beim Aufruf angegeben werden.",
      "",
      "Wenn keine Konfigurationsdatei angegeben wird, wird ergexp.ini",
      "im aktuellen Verzeichnis gesucht und verwendet. Die Konfigurationsdatei",
      "kann mit einem Text-Editor gelesen und ver\xE4ndert werden.",
      "",
      // Octal for the u-umlaut: a hex escape would swallow the "be" that follows.
      "Eine tempor\xE4re Datei wird im aktuellen Verzeichnis vor\374bergehend erstellt.",
      "Die Ergebnisdatei im GDT-Format wird ins aktuelle Verzeichnis geschrieben,",
      "oder alternativ in ein in der Konfigurationsdatei angegebenes Verzeichnis.",
      "",
      "ergexp kann von Frabina for Windows aus auch automatisch nach jeder",
      "Patientenbefragung aufgerufen werden. Weitere Informationen hierzu sind",
      "in der on-line-Hilfe von Frabina for Windows enthalten.",
      "",
      "Weitere Informationen zu Frabina for Windows: https://www.velmar.example",
  };
  for (const char* line : kLines) console_.WriteLine(line);
}

void Ergexp::Pause() {
  console_.WriteLine();
  console_.WriteLine("Press any key to continue...");
  console_.ReadKey();
  console_.WriteLine();
}

void Ergexp::DebugPause() {
  if (settings_.debug_pause) Pause();
}

void Ergexp::Abort(const ShortString& message, int code) {
  Banner();
  console_.WriteLine(message.view());
  console_.WriteLine("Programm abgebrochen.");
  EndProgram(code);
}

void Ergexp::AbortOpening(int error, const ShortString& name) {
  Abort("Fehler " + IntText(error) +
            " beim \xD6"
            "ffnen der Datei " +
            name + ".",
        error);
}

void Ergexp::AbortClosing(int error, const ShortString& name) {
  Abort("Fehler " + IntText(error) +
            " beim Schlie\xDF"
            "en der Datei " +
            name + ".",
        error);
}

void Ergexp::SyncWriterSettings() {
  writer_settings_.konvertANSItoCP437 = settings_.konvertANSItoCP437;
  writer_settings_.replaceCharsBelow32by254 = settings_.replaceCharsBelow32by254;
  writer_settings_.debug = settings_.debug;
  writer_settings_.debug_ansi_cp437 = settings_.debug_ansi_cp437;
}

Ergexp::Retry Ergexp::AfterNameClash(int error, const ShortString& path, int* vanished) {
  // Many runs at once on one directory can take and free the same name several times while
  // one run looks; a refusal that is not a clash keeps coming back every time.
  constexpr int kMaxVanishedInARow = 8;
  if (error != io::kAccessDenied) return Retry::kGiveUp;
  DirEntry entry;
  if (platform_.fs.FindFirst(path.view(), &entry) == io::kOk) {
    *vanished = 0;
    return Retry::kNextName;
  }
  if (++*vanished > kMaxVanishedInARow) return Retry::kGiveUp;
  return Retry::kSameName;
}

void Ergexp::DiscardPendingOutput() {
  if (out_writer_.is_open()) out_writer_.Close();  // its error no longer matters
  if (!output_.pending_path.empty()) {
    platform_.fs.Delete(output_.pending_path.view());
    output_.pending_path.Clear();
  }
}

int RunErgexp(const std::vector<std::string>& args, Platform& platform) {
  Ergexp run(args, platform);
  return run.Run();
}
