// The real ergexp binary in scratch directories: every exit code and message a run on a disk
// can produce, the record lengths of real output files, many runs at once.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace {

namespace fs = std::filesystem;

std::string CrLf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

const std::string kMinimalFile =
    CrLf({"Velmar Frabina for Windows 5.2", "[patient identification]", "group/pid: 4711",
          "name: Hans M\xFCller", "date of birth: 24.12.1950", "[time stamp]",
          "date of test: 05.03.2007", "start time: 14:05:00", "[Q1 raw data]", "1: 3",
          "[Q1 computed test results]", "Score A: 12 Punkte", "[end of file]"});

// The GDT file of kMinimalFile.
const std::string kMinimalGdt =
    "01380006310\r\n"
    "014810000255\r\n"
    "0178315ZAVA_VOD\r\n"
    "0178316Kondiskp\r\n"
    "014921801.00\r\n"
    "01330004711\r\n"
    "0153101M\x81ller\r\n"
    "0133102Hans\r\n"
    "017310324121950\r\n"
    "0158402ALLG00\r\n"
    "017620005032007\r\n"
    "0168410Score01\r\n"
    "0168411Score A\r\n"
    "011842012\r\n"
    "0158421Punkte\r\n"
    "017843205032007\r\n"
    "0158439140500\r\n";

const std::vector<std::string> kBanner = {"ergexp for Windows", "Version 1.8 (GDT/LDT-Export)", ""};

std::vector<std::string> Failure(const std::string& message) {
  std::vector<std::string> lines = kBanner;
  lines.push_back(message);
  lines.push_back("Programm abgebrochen.");
  return lines;
}

std::vector<std::string> HelpLines() {
  std::vector<std::string> lines = kBanner;
  for (const char* line : {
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
           "Eine tempor\xE4re Datei wird im aktuellen Verzeichnis vor\xFC"
           "bergehend erstellt.",
           "Die Ergebnisdatei im GDT-Format wird ins aktuelle Verzeichnis geschrieben,",
           "oder alternativ in ein in der Konfigurationsdatei angegebenes Verzeichnis.",
           "",
           "ergexp kann von Frabina for Windows aus auch automatisch nach jeder",
           "Patientenbefragung aufgerufen werden. Weitere Informationen hierzu sind",
           "in der on-line-Hilfe von Frabina for Windows enthalten.",
           "",
           "Weitere Informationen zu Frabina for Windows: https://www.velmar.example",
       }) {
    lines.push_back(line);
  }
  return lines;
}

// Output split at "\n" (a last line without one included).
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

std::string ProgramDirectory() { return fs::canonical(ERGEXP_BINARY).parent_path().string() + "/"; }

// The debug output's candidates of the number search, down from 999 to `last`, each written
// over the one before at the start of the line.
std::string SearchedDownTo(int last) {
  std::string line;
  for (int number = 999; number >= last; --number) {
    std::string digits = std::to_string(number);
    line += "\rVUDIZUVO." + std::string(3 - digits.size(), '0') + digits;
  }
  return line;
}

struct Case {
  const char* name;
  std::vector<std::string> args;
  // Files of the start directory; a name ending in "/" is a directory.
  std::map<std::string, std::string> files;
  std::string input;
  int exit_code;
  // Expected console lines in Windows-1252; "{tempdir}" is the start directory's "temp"
  // directory (with the separator), "{prog}" the program's full path, "{progdir}",
  // "{progname}" and "{progext}" its directory (with the separator), base name and extension;
  // paths as the program names them. With `in_order`, they must appear in this order among
  // others.
  std::vector<std::string> lines;
  bool in_order = false;
  // Files that must exist afterwards (with the content, unless it is empty).
  std::map<std::string, std::string> created = {};
};

std::map<std::string, std::string> WithMinimal(std::map<std::string, std::string> files) {
  files.emplace("x.frb", kMinimalFile);
  files.emplace("ergexp.ini", "");
  return files;
}

std::vector<Case> Cases() {
  std::vector<std::string> format =
      Failure("Fehler: Die Datei x.frb entspricht nicht dem erwarteten Format.");
  std::vector<std::string> foreign =
      Failure("Fehler: Die Datei x.frb wurde nicht von Frabina for Windows erstellt.");
  std::vector<std::string> no_frb = {
      "Nur Dateinamen mit der Endung *.frb oder *.FRB k\xF6nnen verarbeitet werden.",
      "Programm abgebrochen"};
  std::vector<std::string> full = kBanner;
  full.push_back("Fehler: F\xFCr den Basisnamen VUDIZUVO ist keine Dateinummer mehr frei.");
  full.push_back("Die Datei VUDIZUVO.999 ist schon vorhanden; es wurde nichts geschrieben.");
  full.push_back("Programm abgebrochen.");
  std::map<std::string, std::string> thirteen = WithMinimal({});
  for (int i = 0; i <= 12; ++i) {
    thirteen.emplace("VUDIZUVO.0" + std::string(i < 10 ? "0" : "") + std::to_string(i), "alt");
  }

  return {
      {"HelpWithoutArguments", {}, WithMinimal({}), "", 96, HelpLines()},
      {"HelpWithFourArguments",
       {"ergexp.ini", "x.frb", "/debug", "/debug"},
       WithMinimal({}),
       "",
       96,
       HelpLines()},
      {"HelpWhenTheThirdIsNoDebugSwitch",
       {"ergexp.ini", "x.frb", "y.frb"},
       WithMinimal({}),
       "",
       96,
       HelpLines()},
      {"NoResultFileName", {"x.txt"}, WithMinimal({}), "", 99, no_frb},
      {"MixedCaseExtension", {"x.Frb"}, WithMinimal({}), "", 99, no_frb},
      {"DebugSwitchOnly",
       {"/debug"},
       WithMinimal({}),
       "k",
       99,
       {"ergexp for Windows", "Debug output activated from command line parameter DEBUG...",
        "Reading config file:       ergexp.ini", "Press any key to continue...", no_frb[0],
        no_frb[1]},
       true},
      {"ConfigurationMissing",
       {"x.frb"},
       {{"x.frb", kMinimalFile}},
       "",
       2,
       Failure("Fehler 2 beim Lesen der Konfigurationsdatei {progdir}ergexp.ini.")},
      {"ConfigurationDirectoryMissing",
       {"fehlt/praxis.ini", "x.frb"},
       WithMinimal({}),
       "",
       3,
       Failure("Fehler 3 beim Lesen der Konfigurationsdatei fehlt/praxis.ini.")},
      {"ConfigurationIsADirectory",
       {"praxis.ini", "x.frb"},
       WithMinimal({{"praxis.ini/", ""}}),
       "",
       5,
       Failure("Fehler 5 beim Lesen der Konfigurationsdatei praxis.ini.")},
      {"ResultFileMissing",
       {"fehlt.frb"},
       WithMinimal({}),
       "",
       2,
       Failure("Fehler 2 beim \xD6"
               "ffnen der Datei fehlt.frb.")},
      {"SourcedirMissing",
       {"x.frb"},
       WithMinimal({{"ergexp.ini", "sourcedir=daten/\r\n"}}),
       "",
       3,
       Failure("Fehler 3 beim \xD6"
               "ffnen der Datei x.frb.")},
      {"ResultFileIsADirectory",
       {"d.frb"},
       WithMinimal({{"d.frb/", ""}}),
       "",
       5,
       Failure("Fehler 5 beim \xD6"
               "ffnen der Datei d.frb.")},
      {"ResultFileForeign",
       {"x.frb"},
       WithMinimal({{"x.frb", "Frabina for Windows\r\n"}}),
       "",
       98,
       foreign},
      {"ResultFileEmpty", {"x.frb"}, WithMinimal({{"x.frb", ""}}), "", 98, foreign},
      {"ResultFileFormat",
       {"x.frb"},
       WithMinimal({{"x.frb", CrLf({"Velmar Frabina for Windows", "[patient identification]",
                                    "[time stamp]", "date of test: 05.03.2007", "[Q1 raw data]",
                                    "[Q1 computed test results]", "[end of file]"})}}),
       "",
       97,
       format},
      {"TemporaryFileCannotBeCreated",
       {"x.frb"},
       WithMinimal({{"temp", "eine Datei"}}),
       "",
       3,
       Failure("Fehler 3 beim \xD6"
               "ffnen der Datei {tempdir}00000000.tmp.")},
      {"DestdirMissing",
       {"x.frb"},
       WithMinimal({{"ergexp.ini", "destdir=fehlt/\r\n"}}),
       "",
       3,
       Failure("Fehler 3 beim \xD6"
               "ffnen der Datei VUDIZUVO.000.")},
      {"DestdirIsAFile",
       {"x.frb"},
       WithMinimal({{"ergexp.ini", "destdir=x.frb/\r\n"}}),
       "",
       3,
       Failure("Fehler 3 beim \xD6"
               "ffnen der Datei VUDIZUVO.000.")},
      {"SeriesFull",
       {"x.frb"},
       WithMinimal({{"VUDIZUVO.999", "alt"}}),
       "",
       95,
       full,
       false,
       {{"VUDIZUVO.999", "alt"}}},
      {"GdtFile", {"x.frb"}, WithMinimal({}), "", 0, {}, false, {{"VUDIZUVO.000", kMinimalGdt}}},
      {"GdtFileAfterThirteen",
       {"x.frb"},
       thirteen,
       "",
       0,
       {},
       false,
       {{"VUDIZUVO.013", kMinimalGdt}, {"VUDIZUVO.012", "alt"}}},
      {"GdtFileIntoDestdir",
       {"praxis.ini", "X.FRB"},
       {{"X.FRB", kMinimalFile}, {"praxis.ini", "destdir=out/\r\n"}, {"out/", ""}},
       "",
       0,
       {},
       false,
       {{"out/VUDIZUVO.000", kMinimalGdt}}},
      {"LdtFile",
       {"x.frb"},
       WithMinimal({{"ergexp.ini", "synthesizeldt=1\r\n"}}),
       "",
       0,
       {},
       false,
       {{"VUDIZ000.LDT", ""}}},
      {"DebugRun",
       {"x.frb", "/debug"},
       WithMinimal({}),
       "123456",
       0,
       {"ergexp for Windows",
        "Version 1.8 (GDT/LDT-Export)",
        "",
        "",
        "Debug output activated from command line parameter DEBUG...",
        "Additionally activating debug_pause by default...",
        "",
        "debug_pause      is currently: TRUE",
        "debug_ansi_cp437 is currently: FALSE",
        "^both parameters may be changed from the configuration file",
        "",
        "Command line paramcount:   2",
        "Command line parameter(0): {prog}",
        "Command line parameter(1): x.frb",
        "Command line parameter(2): /debug",
        "",
        "ProgQuelle:    {prog}",
        "^from paramstr(0) - splitting into:",
        "",
        "ProgQuelldir:  {progdir}",
        "ProgQuellname: {progname}",
        "ProgQuellext:  {progext}",
        "",
        "Info: This filename splitting might cause trouble on SUBST drives,",
        "      please use mapped network drives with NET USE instead.",
        "",
        "Reading config file:       ergexp.ini",
        "",
        "Press any key to continue...",
        "",
        "OpenInFile:   x.frb",
        "OpenTempFile: {tempdir}00000000.tmp",
        "ConvertFile: Converting preliminary xDT file to desired format...",
        "ConvertFile: synthesizeldt=false ->",
        "             Erzeuge Header GDT: Daten einer Untersuchung \xFC"
        "bermitteln.",
        "SchreibeFeld: 013  8000  6310",
        "SchreibeFeld: 015  3101  M\x81ller",
        "ClosedInFile.",
        "ClosedTempFile.",
        "Searching existing file with base name VUDIZUVO and highest suffix down from 999...",
        SearchedDownTo(0) + " no outfile with same base name found.",
        "Opening final output file:",
        "VUDIZUVO.000",
        "Make_Final_Outfile_From_Tempfile...",
        "Den Satz (GDT 6310 / LDT 8201) mit den eigentlichen Me\xDF"
        "daten \xFC"
        "bertragen...",
        "synthesizeldt=false  -> GDT: outfilesize nach Feld 8100 eintragen.",
        "SchreibeFeld: 014  8100  00255",
        "Rest des Satzes mit den eigentlichen Me\xDF"
        "daten \xFC"
        "bertragen...",
        "ClosedOutFile.",
        "ClosedTempFile."},
       true,
       {{"VUDIZUVO.000", kMinimalGdt}}},
      {"DebugSearchFindsTheHighestNumber",
       {"x.frb"},
       WithMinimal({{"ergexp.ini", "debug=1\r\n"}, {"VUDIZUVO.997", "alt"}}),
       "",
       0,
       {"Searching existing file with base name VUDIZUVO and highest suffix down from 999...",
        "\rVUDIZUVO.999\rVUDIZUVO.998\rVUDIZUVO.997 found.",
        "Opening final output file:", "VUDIZUVO.998", "ClosedOutFile."},
       true,
       {{"VUDIZUVO.998", kMinimalGdt}, {"VUDIZUVO.997", "alt"}}},
      {"DebugRunLdt",
       {"x.frb"},
       WithMinimal({{"ergexp.ini", "synthesizeldt=1\r\ndebug=1\r\n"}}),
       "",
       0,
       {"ConvertFile: synthesizeldt=true  ->",
        "             Erzeuge Header LDT: Labor-Facharzt-Bericht.", "SchreibeFeld: 013  8000  8201",
        "ClosedInFile.", "ClosedTempFile.",
        "Searching existing file with base name VUDIZUVO and highest suffix down from 999...",
        "Opening final output file:", "VUDIZ000.LDT", "Make_Final_Outfile_From_Tempfile...",
        "synthesizeldt=true  -> Nur f\xFCr LDT: Zus\xE4tzliche Headers erzeugen.",
        "SchreibeFeld: 013  8000  0020",
        "Den Satz (GDT 6310 / LDT 8201) mit den eigentlichen Me\xDF"
        "daten \xFC"
        "bertragen...",
        "synthesizeldt=true   -> LDT: outcoredatasize nach Feld 8100 eintragen.",
        "Rest des Satzes mit den eigentlichen Me\xDF"
        "daten \xFC"
        "bertragen...",
        "LDT: Zus\xE4tzliche Abschl\xFCsse erzeugen.", "SchreibeFeld: 013  8000  0021",
        "ClosedOutFile.", "ClosedTempFile."},
       true,
       {{"VUDIZ000.LDT", ""}}},
      {"DebugRunWithoutKeys",
       {"x.frb", "/debug"},
       WithMinimal({}),
       "",
       255,
       {"Reading config file:       ergexp.ini", "Press any key to continue..."},
       true},
      {"DebugFromTheConfiguration",
       {"x.frb"},
       WithMinimal({{"ergexp.ini", "debug=1\r\n"}}),
       "",
       0,
       {"ergexp for Windows", "Debug output activated from config file paramter debug=true...",
        "Information used before config file was read:", "debug = 1", "ClosedOutFile."},
       true,
       {{"VUDIZUVO.000", kMinimalGdt}}},
  };
}

class ErgexpRun : public testing::TestWithParam<Case> {};

TEST_P(ErgexpRun, Outcome) {
  const Case& c = GetParam();
  ScratchDir dir;
  for (const auto& [name, content] : c.files) {
    if (name.back() == '/') {
      fs::create_directories(dir / name);
    } else {
      dir.Write(name, content);
    }
  }
  std::string start = fs::canonical(dir.path()).string();
  fs::path program = fs::canonical(ERGEXP_BINARY);
  RunResult result = RunProgram(ERGEXP_BINARY, c.args, dir.path(), c.input);
  ASSERT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_code, c.exit_code);

  std::vector<std::string> expected;
  for (const std::string& line : c.lines) {
    std::string text = Replace(line, "{tempdir}", ProgramSidePath(start + "/temp/"));
    text = Replace(text, "{progdir}", ProgramSidePath(ProgramDirectory()));
    text = Replace(text, "{progname}", program.stem().string());
    text = Replace(text, "{progext}", program.extension().string());
    expected.push_back(Replace(text, "{prog}", ProgramSidePath(program.string())));
  }
  // The output is a pipe: each line whole, however wide the console window is.
  for (std::string& line : expected) line = Utf8(line);
  std::vector<std::string> lines = SplitLines(result.output);
  if (c.in_order) {
    size_t at = 0;
    for (const std::string& line : expected) {
      while (at < lines.size() && lines[at] != line) ++at;
      EXPECT_LT(at, lines.size()) << "missing or out of order: " << line;
      at = at < lines.size() ? at + 1 : 0;
    }
  } else {
    EXPECT_EQ(lines, expected);
  }

  for (const auto& [name, content] : c.created) {
    EXPECT_TRUE(dir.Exists(name)) << name;
    if (!content.empty()) {
      EXPECT_EQ(dir.Read(name), content) << name;
    }
  }
  // Never a pending output file left behind.
  for (const std::string& sub : {std::string(), std::string("out")}) {
    for (const std::string& name : dir.List(sub)) EXPECT_NE(name[0], '~') << name;
  }
  if (c.exit_code != 0) {
    for (const std::string& name : dir.List()) {
      EXPECT_NE(name, "VUDIZUVO.000");
      EXPECT_NE(name, "VUDIZ000.LDT");
    }
  }
}

// Shown by GoogleTest (and in CTest's names) instead of the case's raw bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

INSTANTIATE_TEST_SUITE_P(Cases, ErgexpRun, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// A file of field lines: each line's identifier, content and length.
struct FieldLine {
  std::string id;
  std::string content;
  size_t length;
};

std::vector<FieldLine> FieldLines(const std::string& file) {
  std::vector<FieldLine> lines;
  size_t start = 0;
  while (start < file.size()) {
    size_t end = file.find("\r\n", start);
    EXPECT_NE(end, std::string::npos) << "line without CR LF at " << start;
    if (end == std::string::npos) break;
    std::string line = file.substr(start, end - start);
    EXPECT_GE(line.size(), 7u);
    EXPECT_EQ(std::stoul(line.substr(0, 3)), line.size() + 2) << line;
    lines.push_back({line.substr(3, 4), line.substr(7), line.size() + 2});
    start = end + 2;
  }
  return lines;
}

// The length of every record (from its 8000 line to the next), by record type, in order.
std::vector<std::pair<std::string, size_t>> RecordLengths(const std::vector<FieldLine>& lines) {
  std::vector<std::pair<std::string, size_t>> records;
  for (const FieldLine& line : lines) {
    if (line.id == "8000") records.emplace_back(line.content, 0);
    if (!records.empty()) records.back().second += line.length;
  }
  return records;
}

// Names as practices write them on Windows: a share ("\\\\server\\share\\GDT\\") or a mapped
// drive letter in the configuration file's name, the result file's name and destdir.
TEST(ErgexpFiles, SharesAndMappedDrivesInEveryName) {
  if (!WindowsPrograms()) GTEST_SKIP() << "Windows names, for the programs under wine";
  ScratchDir dir;
  WineShare share(dir.path());
  ASSERT_TRUE(share.ok());
  int number = 0;
  for (const std::string& root : {share.unc(), share.drive()}) {
    SCOPED_TRACE(root);
    dir.Write("praxis.ini", "destdir=" + root + "GDT\\\r\n");
    dir.Write("Befragung.frb", kMinimalFile);
    std::filesystem::create_directories(dir / "GDT");
    RunResult r =
        RunProgram(ERGEXP_BINARY, {root + "praxis.ini", root + "Befragung.frb"}, dir.path());
    EXPECT_EQ(r.exit_code, 0) << r.output;
    std::string name = "VUDIZUVO.00" + std::to_string(number++);
    EXPECT_EQ(dir.Read("GDT/" + name), kMinimalGdt);
  }
  EXPECT_EQ(dir.List("GDT"), (std::vector<std::string>{"VUDIZUVO.000", "VUDIZUVO.001"}));
}

TEST(ErgexpFiles, ExampleGivesAGdtFileWhoseLengthIsItsSize) {
  ScratchDir dir;
  fs::copy_file(std::string(EXAMPLES_DIR) + "/ergexp.ini", dir / "ergexp.ini");
  fs::copy_file(std::string(EXAMPLES_DIR) + "/befragung.frb", dir / "befragung.frb");
  fs::create_directories(dir / "out");
  RunResult result = RunProgram(ERGEXP_BINARY, {"befragung.frb"}, dir.path());
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.output, "");
  std::string file = dir.Read("out/VUDIZUVO.000");
  std::vector<FieldLine> lines = FieldLines(file);
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0].id, "8000");
  EXPECT_EQ(lines[0].content, "6310");
  EXPECT_EQ(lines[1].id, "8100");
  EXPECT_EQ(std::stoul(lines[1].content), file.size());
  EXPECT_EQ(lines[1].content.size(), 5u);
  EXPECT_EQ(lines[2].id, "8315");
  EXPECT_EQ(lines[3].id, "8316");
  EXPECT_EQ(lines[4].id, "9218");
  EXPECT_EQ(dir.List("temp"), std::vector<std::string>{"00000000.und"});
}

TEST(ErgexpFiles, LdtFileWithItsRecordLengths) {
  ScratchDir dir;
  dir.Write("x.frb", kMinimalFile);
  dir.Write("ergexp.ini",
            "synthesizeldt=1\r\ntransferpidevenforldt=1\r\n"
            "field0203receiverarztname=Dr. med. J\xFCrgen Beispiel\r\n"
            "field8300labor=\r\n");
  RunResult result = RunProgram(ERGEXP_BINARY, {"x.frb"}, dir.path());
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.output, "");
  std::string file = dir.Read("VUDIZ000.LDT");
  std::vector<FieldLine> lines = FieldLines(file);
  std::vector<std::pair<std::string, size_t>> records = RecordLengths(lines);
  ASSERT_EQ(records.size(), 5u);
  EXPECT_EQ(records[0], std::make_pair(std::string("0020"), size_t{39}));
  EXPECT_EQ(records[1].first, "8220");
  EXPECT_EQ(records[2].first, "8201");
  EXPECT_EQ(records[3], std::make_pair(std::string("8221"), size_t{44}));
  EXPECT_EQ(records[4], std::make_pair(std::string("0021"), size_t{27}));
  size_t total = 0;
  for (const auto& record : records) total += record.second;
  EXPECT_EQ(total, file.size());
  // Every 8100 holds the length of its record; 9202 the length of the file.
  size_t record = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].id == "8000" && i > 0) ++record;
    if (lines[i].id == "8100") {
      EXPECT_EQ(std::stoul(lines[i].content), records[record].second);
    }
    if (lines[i].id == "9202") {
      EXPECT_EQ(lines[i].content.size(), 8u);
      EXPECT_EQ(std::stoul(lines[i].content), file.size());
    }
  }
  EXPECT_NE(file.find("0330203Dr. med. J\x81rgen Beispiel\r\n"), std::string::npos);
  EXPECT_NE(file.find("0098300\r\n"), std::string::npos);
  EXPECT_NE(file.find("01330004711\r\n"), std::string::npos);
}

TEST(ErgexpConcurrency, FiftyRunsAtOnceGiveFiftyCompleteFiles) {
  constexpr int kRuns = 50;
  ScratchDir dir;
  ScratchDir logs;
  dir.Write("x.frb", kMinimalFile);
  dir.Write("ergexp.ini", "destdir=out/\r\n");
  fs::create_directories(dir / "out");
  std::vector<pid_t> pids;
  for (int i = 0; i < kRuns; ++i) {
    pid_t pid = SpawnToLog(ProgramCommand(ERGEXP_BINARY, {"x.frb"}), dir.path(),
                           logs / ("run" + std::to_string(i)));
    ASSERT_GT(pid, 0);
    pids.push_back(pid);
  }
  for (pid_t pid : pids) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  for (int i = 0; i < kRuns; ++i) EXPECT_EQ(logs.Read("run" + std::to_string(i)), "");

  std::vector<std::string> names = dir.List("out");
  ASSERT_EQ(names.size(), static_cast<size_t>(kRuns));
  for (int i = 0; i < kRuns; ++i) {
    std::string name = "VUDIZUVO.0" + std::string(i < 10 ? "0" : "") + std::to_string(i);
    EXPECT_EQ(names[static_cast<size_t>(i)], name);
    EXPECT_EQ(dir.Read("out/" + name), kMinimalGdt) << name;
  }
  // Every temporary file is gone; only work directories are left in temp. (Runs that start
  // at the same moment may pick the same work directory name; only one of them makes it.)
  std::vector<std::string> temp = dir.List("temp");
  EXPECT_FALSE(temp.empty());
  for (const std::string& name : temp) EXPECT_EQ(name.substr(8), ".und") << name;
}

}  // namespace
