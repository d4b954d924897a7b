// The documents against each other and against the program: the keys and exit codes of each
// program are written once, in docs/ergexp.md and docs/patimp.md; the example settings hold
// every key (the English ones for trying by hand, the German ones for Windows and for Linux
// paths), the German guides (packaging/LIESMICH.txt, packaging/LIESMICH-linux.txt) name no
// other keys in their lists of keys to change, the Windows guide lists the same exit codes, and
// the example output in docs/ergexp.md is what ergexp writes, line by line.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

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

}  // namespace
