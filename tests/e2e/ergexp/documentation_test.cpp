// The documents against each other and against the program: the keys and exit codes of each
// program are written once, in docs/ergexp.md and docs/patimp.md; the example settings hold
// every key (the English ones for trying by hand, the German ones for Windows and for Linux
// paths), the German guides (packaging/LIESMICH.txt, packaging/LIESMICH-linux.txt) name no
// other keys in their lists of keys to change, the Windows guide lists the same exit codes, the
// Linux guide names no other codes, and the example output in docs/ergexp.md is what ergexp
// writes, line by line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/text_lines.h"
#include "e2e_support.h"

namespace {

namespace fs = std::filesystem;

const std::string kRoot = std::string(EXAMPLES_DIR) + "/..";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> FileLines(const std::string& relative) {
  return Lines(ReadBytes(kRoot + "/" + relative));
}

// The lines of a markdown section "## <title>" up to the next heading of its level or above.
std::vector<std::string> MarkdownSection(const std::vector<std::string>& lines,
                                         const std::string& title) {
  std::vector<std::string> section;
  bool in = false;
  for (const std::string& line : lines) {
    if (line.rfind("## ", 0) == 0 || line.rfind("# ", 0) == 0) {
      if (in) break;
      in = line.rfind("## " + title, 0) == 0;
      continue;
    }
    if (in) section.push_back(line);
  }
  EXPECT_FALSE(section.empty()) << "no section \"## " << title << "\"";
  return section;
}

// The lines of a section of the guide: from its heading "N. <title>" (a line underlined with
// "-") to the next heading.
std::vector<std::string> GuideSection(const std::vector<std::string>& lines,
                                      const std::string& title) {
  std::vector<std::string> section;
  bool in = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    bool heading = i + 1 < lines.size() && !lines[i + 1].empty() &&
                   lines[i + 1].find_first_not_of('-') == std::string::npos &&
                   std::regex_match(lines[i], std::regex("[0-9]+\\. .*"));
    if (heading) {
      if (in) break;
      in = std::regex_match(lines[i], std::regex("[0-9]+\\. " + title));
      continue;
    }
    if (in) section.push_back(lines[i]);
  }
  EXPECT_FALSE(section.empty()) << "no section \"" << title << "\" in the guide";
  return section;
}

std::vector<int> Numbers(const std::string& text) {
  std::vector<int> numbers;
  std::regex number("[0-9]+");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), number);
       it != std::sregex_iterator(); ++it) {
    numbers.push_back(std::stoi(it->str()));
  }
  return numbers;
}

// The rows of the reference's exit-code table that name codes: the codes of each row.
std::vector<std::vector<int>> ReferenceExitCodes(const std::string& doc) {
  std::vector<std::vector<int>> rows;
  for (const std::string& line : MarkdownSection(FileLines(doc), "Exit codes")) {
    std::smatch m;
    if (!std::regex_match(line, m, std::regex("\\| *([0-9][0-9, .]*) *\\|.*"))) continue;
    rows.push_back(Numbers(m[1].str()));
  }
  return rows;
}

// The rows of the guide's exit codes of one program (the block that starts with its name).
std::vector<std::vector<int>> GuideExitCodes(const std::string& program) {
  std::vector<std::vector<int>> rows;
  bool in = false;
  for (const std::string& line : GuideSection(FileLines("packaging/LIESMICH.txt"), "Exit-Codes")) {
    if (line.rfind("ergexp", 0) == 0 || line.rfind("patimp", 0) == 0) {
      in = line.rfind(program, 0) == 0;
      continue;
    }
    std::smatch m;
    if (in && std::regex_match(line, m, std::regex("  ([0-9]+(, [0-9]+)*)(,|\\s|$).*"))) {
      rows.push_back(Numbers(m[1].str()));
    }
  }
  return rows;
}

// The keys of the reference's key tables (those whose first column is headed "Key"): the names
// in backticks in the first column.
std::set<std::string> ReferenceKeys(const std::string& doc, const std::string& section) {
  std::set<std::string> keys;
  bool key_table = false;
  bool in_table = false;
  for (const std::string& line : MarkdownSection(FileLines(doc), section)) {
    bool row = line.rfind("|", 0) == 0;
    if (row && !in_table) key_table = std::regex_match(line, std::regex("\\| *Key *\\|.*"));
    in_table = row;
    std::smatch m;
    if (!key_table || !std::regex_match(line, m, std::regex("\\| *(`[^|]*) *\\|.*"))) continue;
    std::string cell = m[1].str();
    std::regex key("`([A-Za-z][A-Za-z0-9_]*)`");
    for (auto it = std::sregex_iterator(cell.begin(), cell.end(), key);
         it != std::sregex_iterator(); ++it) {
      keys.insert((*it)[1].str());
    }
  }
  EXPECT_GT(keys.size(), 20u) << doc;
  return keys;
}

const struct Program {
  const char* name;
  const char* doc;
  const char* key_section;
} kPrograms[] = {
    {"ergexp", "docs/ergexp.md", "Configuration"},
    {"patimp", "docs/patimp.md", "Configuration keys"},
};

TEST(DocumentationTest, TheGuideListsTheExitCodesOfTheReference) {
  for (const Program& program : kPrograms) {
    std::vector<std::vector<int>> reference = ReferenceExitCodes(program.doc);
    EXPECT_GT(reference.size(), 5u) << program.doc;
    EXPECT_EQ(GuideExitCodes(program.name), reference)
        << "the exit codes of " << program.name << " in packaging/LIESMICH.txt and " << program.doc;
  }
}

// The Linux guide names only some exit codes ("patimp endet mit 90"): each is one of the
// reference's codes of that program, and the codes that patimp added to its record checks and
// to /check are among them.
TEST(DocumentationTest, TheLinuxGuideNamesOnlyExitCodesOfTheReference) {
  std::set<int> reference;
  for (const std::vector<int>& row : ReferenceExitCodes("docs/patimp.md")) {
    reference.insert(row.begin(), row.end());
  }
  std::set<int> named;
  std::regex ends("(patimp|patimp /check) endet\\s+mit\\s+([0-9]+)");
  std::string text;
  for (const std::string& line :
       GuideSection(FileLines("packaging/LIESMICH-linux.txt"), "Exit-Codes")) {
    text += line + " ";
  }
  for (auto it = std::sregex_iterator(text.begin(), text.end(), ends); it != std::sregex_iterator();
       ++it) {
    const int code = std::stoi((*it)[2].str());
    named.insert(code);
    EXPECT_TRUE(reference.count(code)) << "the Linux guide names patimp's exit code " << code
                                       << ", which docs/patimp.md does not list";
  }
  EXPECT_TRUE(named.count(90) && named.count(89)) << "the Linux guide names the codes 90 and 89";
}

TEST(DocumentationTest, BothExampleSettingsHoldEveryKeyOfTheReference) {
  for (const Program& program : kPrograms) {
    for (const std::string& example : {std::string("examples/") + program.name + ".ini",
                                       std::string("examples/windows/") + program.name + ".ini",
                                       std::string("examples/linux/") + program.name + ".ini"}) {
      std::set<std::string> present;
      for (const std::string& line : FileLines(example)) {
        std::smatch m;
        if (std::regex_match(line, m, std::regex(";?([A-Za-z0-9_]+)=.*")))
          present.insert(m[1].str());
      }
      for (const std::string& key : ReferenceKeys(program.doc, program.key_section)) {
        EXPECT_TRUE(present.count(key))
            << example << " lacks " << key << " (" << program.doc << ")";
      }
    }
  }
}

// The keys named in the list of keys to change of a guide; each must be a key of a reference.
void ExpectOnlyKeysOfTheReference(const std::string& guide) {
  SCOPED_TRACE(guide);
  std::vector<std::string> section =
      GuideSection(FileLines(guide), "Einstellungen, die jede Praxis .*");
  std::set<std::string> known;
  for (const Program& program : kPrograms) {
    std::set<std::string> keys = ReferenceKeys(program.doc, program.key_section);
    known.insert(keys.begin(), keys.end());
  }
  int named = 0;
  for (const std::string& line : section) {
    // A key line: two blanks, the key (or keys separated by ", "), then its explanation.
    std::smatch m;
    if (!std::regex_match(line, m,
                          std::regex("  ([a-z][A-Za-z0-9_]*(, [a-z][A-Za-z0-9_]*)*)( .*|$)"))) {
      continue;
    }
    std::string names = m[1].str();
    std::regex key("[A-Za-z0-9_]+");
    for (auto it = std::sregex_iterator(names.begin(), names.end(), key);
         it != std::sregex_iterator(); ++it) {
      ++named;
      EXPECT_TRUE(known.count(it->str()))
          << "the guide names the key " << it->str() << ", which no reference lists";
    }
  }
  EXPECT_GT(named, 15);
}

TEST(DocumentationTest, TheGuideNamesOnlyKeysOfTheReference) {
  ExpectOnlyKeysOfTheReference("packaging/LIESMICH.txt");
}

TEST(DocumentationTest, TheLinuxGuideNamesOnlyKeysOfTheReference) {
  ExpectOnlyKeysOfTheReference("packaging/LIESMICH-linux.txt");
}

// The few code-page-437 letters of the example, as UTF-8.
std::string Cp437ToUtf8(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    switch (c) {
      case 0x81:
        out += "\xC3\xBC";
        break;  // ü
      case 0x84:
        out += "\xC3\xA4";
        break;  // ä
      case 0x94:
        out += "\xC3\xB6";
        break;  // ö
      case 0x8E:
        out += "\xC3\x84";
        break;  // Ä
      case 0x99:
        out += "\xC3\x96";
        break;  // Ö
      case 0x9A:
        out += "\xC3\x9C";
        break;  // Ü
      case 0xE1:
        out += "\xC3\x9F";
        break;  // ß
      default:
        if (c >= 0x80) ADD_FAILURE() << "byte " << int(c) << " in the example output";
        out += static_cast<char>(c);
    }
  }
  return out;
}

TEST(DocumentationTest, TheExampleOutputShowsEveryLineErgexpWrites) {
  ScratchDir dir;
  fs::copy_file(std::string(EXAMPLES_DIR) + "/ergexp.ini", dir / "ergexp.ini");
  fs::copy_file(std::string(EXAMPLES_DIR) + "/befragung.frb", dir / "befragung.frb");
  fs::create_directory(dir / "out");
  RunResult run = RunProgram(ERGEXP_BINARY, {"befragung.frb"}, dir.path());
  ASSERT_EQ(run.exit_code, 0) << run.output;
  std::vector<std::string> written = Lines(Cp437ToUtf8(dir.Read("out/VUDIZUVO.000")));

  std::vector<std::string> shown;
  for (const std::string& line : MarkdownSection(FileLines("docs/ergexp.md"), "What the output")) {
    if (std::regex_match(line, std::regex("    [0-9]{3}.*"))) shown.push_back(line.substr(4));
  }
  ASSERT_EQ(shown.size(), written.size()) << "docs/ergexp.md shows " << shown.size()
                                          << " lines of the " << written.size() << " written";
  for (size_t i = 0; i < written.size(); ++i) {
    // The line as written, then nothing or a comment after blanks.
    const std::string& doc = shown[i];
    bool same = doc.rfind(written[i], 0) == 0 &&
                (doc.size() == written[i].size() || doc.compare(written[i].size(), 2, "  ") == 0);
    EXPECT_TRUE(same) << "line " << i + 1 << ": written \"" << written[i] << "\", shown \"" << doc
                      << "\"";
  }
}

// The refusal of a name longer than 255 characters, as ergexp prints it, is the one that the
// references and both guides quote (up to the path, which differs).
TEST(DocumentationTest, TheDocumentsQuoteTheRefusalOfANameTooLong) {
  ScratchDir dir;
  dir.Write("x.frb", "");
  dir.Write("ergexp.ini", "destdir=" + std::string(243, 'd') + "/\r\n");
  RunResult run = RunProgram(ERGEXP_BINARY, {"x.frb"}, dir.path());
  ASSERT_EQ(run.exit_code, 3) << run.output;
  const std::string marker = "Fehler 3, ";
  const size_t at = run.output.find(marker);
  ASSERT_NE(at, std::string::npos) << run.output;
  const std::string head = run.output.substr(at, run.output.find(": ", at) + 2 - at);
  EXPECT_EQ(head, "Fehler 3, Pfad l\xC3\xA4nger als 255 Zeichen: ");  // UTF-8, as shown
  for (const char* doc : {"docs/ergexp.md", "docs/patimp.md", "packaging/LIESMICH.txt",
                          "packaging/LIESMICH-linux.txt"}) {
    EXPECT_NE(ReadBytes(kRoot + "/" + doc).find(head), std::string::npos) << doc;
  }
}

// The help texts' lines of the checks stand in both guides as the programs show them.
TEST(DocumentationTest, TheGuidesNameTheChecksAsTheHelpTextsDo) {
  ScratchDir dir;
  for (const char* binary : {ERGEXP_BINARY, PATIMP_BINARY}) {
    RunResult help = RunProgram(binary, {}, dir.path());
    std::string check_line;
    for (const std::string& line : Lines(help.output)) {
      if (line.rfind("Pr\u00fcfen: ", 0) == 0) check_line = line;
    }
    ASSERT_FALSE(check_line.empty()) << binary << " shows no line \"Pr\u00fcfen: ...\"\n"
                                     << help.output;
    const std::vector<std::string> guide = FileLines("packaging/LIESMICH.txt");
    EXPECT_NE(std::find_if(guide.begin(), guide.end(),
                           [&](const std::string& line) { return line.rfind(check_line, 0) == 0; }),
              guide.end())
        << "LIESMICH.txt lacks: " << check_line;
  }
}

// What the guides and the references quote of ergexp's check is what it shows: the trial's
// output name and verdicts, the verdict on a log whose folder is missing; and the check of the
// trial makes nothing.
TEST(DocumentationTest, TheQuotedTextsOfTheCheckAreTheProgramsOwn) {
  ScratchDir dir;
  for (const char* sample : {"PROBE.FRB", "PROBE.INI"}) {
    fs::copy_file(kRoot + "/packaging/probe/" + sample, dir / sample);
  }
  const std::vector<std::string> before = dir.List();
  RunResult trial = RunProgram(ERGEXP_BINARY, {"/check", "PROBE.FRB", "PROBE.INI"}, dir.path());
  EXPECT_EQ(trial.exit_code, 0) << trial.output;
  EXPECT_EQ(dir.List(), before) << "the check made or removed a file";

  dir.Write("log.ini",
            ReadBytes(kRoot + "/packaging/probe/PROBE.INI") + "logfile=fehlt/ergexp.log\r\n");
  RunResult log = RunProgram(ERGEXP_BINARY, {"/check", "PROBE.FRB", "log.ini"}, dir.path());
  EXPECT_EQ(log.exit_code, 0) << log.output;

  struct Quote {
    const char* document;
    const char* text;
    const RunResult* shown_by;
  } quotes[] = {
      {"packaging/LIESMICH.txt", "Ein Lauf schriebe die Datei VUDIZUVO.000", &trial},
      {"packaging/LIESMICH-linux.txt", "Ein Lauf schriebe die Datei VUDIZUVO.000", &trial},
      {"packaging/LIESMICH.txt", "kann geschrieben werden", &trial},
      {"packaging/LIESMICH.txt", "FEHLER 3: Das Verzeichnis fehlt.", &log},
      {"packaging/LIESMICH.txt", "Protokolldatei (logfile): ", &log},
      {"packaging/LIESMICH-linux.txt", "Protokolldatei (logfile): ", &log},
      {"docs/ergexp.md", "Ein Lauf schriebe keine Zeile hinein; sein Ergebnis bliebe dasselbe.",
       &log},
      {"docs/ergexp.md", "Ergebnis: Exit-Code 0 (ein Lauf w\u00fcrde die Datei schreiben).",
       &trial},
      {"docs/ergexp.md", "Nur gepr\u00fcft: nichts geschrieben, umbenannt oder gel\u00f6scht.",
       &trial},
      {"docs/run-log.md", "FEHLER 3: Das Verzeichnis fehlt.", &log},
  };
  for (const Quote& quote : quotes) {
    SCOPED_TRACE(std::string(quote.document) + ": " + quote.text);
    // The guide may wrap a quote over two lines.
    std::string text = ReadBytes(kRoot + "/" + quote.document);
    text = std::regex_replace(text, std::regex("\r?\n *"), " ");
    EXPECT_NE(text.find(quote.text), std::string::npos) << "not in " << quote.document;
    EXPECT_NE(quote.shown_by->output.find(quote.text), std::string::npos) << "not shown:\n"
                                                                          << quote.shown_by->output;
  }
}

// The length the run log's message field is cut at, as docs/run-log.md and both guides give it.
TEST(DocumentationTest, TheLogMessageLengthIsTheOneDocumented) {
  const std::string length = std::to_string(TextLines::kMaxJoined);
  EXPECT_NE(ReadBytes(kRoot + "/docs/run-log.md").find("at most " + length + " bytes"),
            std::string::npos);
  for (const char* guide : {"packaging/LIESMICH.txt", "packaging/LIESMICH-linux.txt"}) {
    std::string text = std::regex_replace(ReadBytes(kRoot + "/" + guide), std::regex("\\n *"), " ");
    EXPECT_NE(text.find("h\u00f6chstens " + length + " Zeichen"), std::string::npos) << guide;
  }
}

}  // namespace
