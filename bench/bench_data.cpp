#include "bench/bench_data.h"

#include <cstdio>
#include <string_view>
#include <utility>

namespace bench {
namespace {

constexpr const char* kCrLf = "\r\n";

void Line(std::string& out, const std::string& text) {
  out += text;
  out += kCrLf;
}

// Labels of the twenty computed results of one questionnaire (Windows-1252).
constexpr const char* kResultLabels[20] = {
    "Depression Score HADS",
    "\xC4ngstlichkeit Score HADS",  // Ängstlichkeit
    "Schlafst\xF6rung Index",       // Schlafstörung
    "M\xFC"
    "digkeit Skala",  // Müdigkeit
    "\xDC"
    "belkeit Skala",  // Übelkeit
    "Gr\xF6\xDF"
    "e der Belastung",             // Größe
    "K\xF6rperliche Beschwerden",  // Körperliche
    "Lebensqualit\xE4t Gesamt",    // Lebensqualität
    "Schmerzintensit\xE4t",        // Schmerzintensität
    "Stimmung heute",
    "Sozialer R\xFC"
    "ckzug",                     // Rückzug
    "Ersch\xF6pfung",            // Erschöpfung
    "Konzentrationsst\xF6rung",  // Konzentrationsstörung
    "Reizbarkeit",
    "Appetitver\xE4nderung",  // Appetitveränderung
    "Gr\xFC"
    "beln",  // Grübeln
    "Antriebslosigkeit",
    "Selbstwertgef\xFChl",  // Selbstwertgefühl
    "Zukunfts\xE4ngste",    // Zukunftsängste
    "Gesamtwert",
};

// Value and unit of result `k` of questionnaire `q`: whole and decimal numbers, units of one
// and of several words, and one result without a unit (a trailing space).
std::string ResultValue(int q, int k) {
  // n stays within 0 to 20, which keeps "von 21" plausible and the percentage at 80 or less. For q
  // = 1, k = 3 it is 16, and 16 % 9 + 1 gives "8 Stanine".
  int n = (q * 7 + k * 3) % 21;
  char text[64];
  switch (k % 5) {
    case 0:
      std::snprintf(text, sizeof text, "%d.5 Punkte", n);
      break;
    case 1:
      std::snprintf(text, sizeof text, "%d von 21 Punkten", n);
      break;
    case 2:
      std::snprintf(text, sizeof text, "%d %%", n * 4);
      break;
    case 3:
      std::snprintf(text, sizeof text, "%d Stanine", n % 9 + 1);
      break;
    default:
      // Reached for k = 4, 9, 14 and 19; the space after the number is part of the test data and
      // must stay.
      std::snprintf(text, sizeof text, "%d ", n);
      break;
  }
  return text;
}

constexpr const char* kStringResults[3][2] = {
    {"Bewertung", "unauff\xE4llig"},  // unauffällig
    {"Empfehlung", "Kontrolle in drei Monaten"},
    {"Auswertung",
     "grenzwertig, R\xFC"
     "cksprache mit dem Arzt"},  // Rücksprache
};

void AppendQuestionnaire(std::string& out, int q) {
  char name[16];
  // Four digits are a minimum: from questionnaire 10000 on the name simply grows longer.
  std::snprintf(name, sizeof name, "Q%04d", q);
  const std::string n = name;

  Line(out, "[" + n + " meta information]");
  Line(out, n + " language: deutsch");
  Line(out, n + " version: 2.1");
  Line(out, "[" + n + " additional text information]");
  Line(out, "Hinweis: Fragebogen vollst\xE4ndig ausgef\xFCllt");  // vollständig ausgefüllt
  Line(out, "[" + n + " raw data]");
  for (int i = 1; i <= 30; ++i) {
    char item[32];
    std::snprintf(item, sizeof item, "item %02d: %d", i, (q + i) % 4);
    Line(out, item);
  }
  Line(out, "[" + n + " computed test results]");
  for (int k = 0; k < 20; ++k) Line(out, std::string(kResultLabels[k]) + ": " + ResultValue(q, k));
  Line(out, "[" + n + " computed test string results]");
  for (const auto& result : kStringResults) Line(out, std::string(result[0]) + ": " + result[1]);
  Line(out, "");
}

// One GDT field line: length, identifier, content, CR LF.
std::string FieldLine(const char* identifier, const std::string& content) {
  // The 9 counts the three length digits, a four-character identifier and CR LF. Content "1" under
  // 3110 gives 10, so the line reads "01031101". Content over 990 bytes would need a fourth length
  // digit and shift the identifier.
  char length[8];
  std::snprintf(length, sizeof length, "%03zu", content.size() + 9);
  return std::string(length) + identifier + content + kCrLf;
}

}  // namespace

std::string MakeResultFile(size_t target_bytes) {
  std::string out;
  out.reserve(target_bytes + 4096);
  Line(out, "Velmar Frabina for Windows 5.2");
  Line(out, "");
  Line(out, "[patient identification]");
  Line(out, "group/pid: 0004711");
  Line(out, "name: J\xFCrgen M\xFCller");  // Jürgen Müller
  Line(out, "date of birth: 24.12.1950");
  Line(out, "[time stamp]");
  Line(out, "date of test: 05.03.2007");
  Line(out, "start time: 14:05:00");
  Line(out, "[session log]");
  Line(out, "session started: 14:05:00");
  Line(out, "operator: Praxis Dr. Sch\xF6n");  // Schön
  Line(out, "");
  const std::string end = "[end of file]\r\n";
  // The end marker's 15 bytes count towards the target, so the loop stops at the first block that
  // reaches it. A target smaller than header and marker yields no questionnaire at all.
  for (int q = 1; out.size() + end.size() < target_bytes; ++q) AppendQuestionnaire(out, q);
  out += end;
  return out;
}

std::string MakeGdtRecord() {
  const std::pair<const char*, std::string> fields[] = {
      {"8315", "Kondiskp"}, {"8316", "ZAVA_VOD"},  {"9218", "02.00"},
      {"3000", "4711"},     {"3101", "M\x81ller"}, {"3102", "J\x81rgen"},  // ü in code page 437
      {"3103", "24121950"}, {"3110", "1"},
  };
  std::string body;
  for (const auto& [identifier, content] : fields) body += FieldLine(identifier, content);
  std::string type = FieldLine("8000", "6301");
  // The 8100 line has five digits of content: 14 bytes.
  char length[8];
  std::snprintf(length, sizeof length, "%05zu", type.size() + 14 + body.size());
  return type + FieldLine("8100", length) + body;
}

std::string InitialPidFile() { return "Frabina patient file\r\nsession 1\r\nstation 2\r\n"; }

// Repeats the patient of MakeGdtRecord() with ü as Windows-1252 \xFC instead of \x81 and with dots
// in the date, so a change to those fields must be made here too.
std::string ExpectedPidFile() {
  return InitialPidFile() +
         "\r\n"
         "group/pid: 4711\r\n"
         "name:  J\xFCrgen M\xFCller\r\n"
         "date of birth: 24.12.1950\r\n";
}

std::vector<std::string> WorkDirectoryNames(size_t count) {
  static constexpr char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string counter = "00000000";
  std::vector<std::string> names;
  for (size_t i = 0; i < count; ++i) {
    // Stored before the counter advances, so the first name is all zeros.
    names.push_back(counter + ".und");
    // Advance from the last position leftwards: Z carries and becomes "!", "!" becomes "0".
    for (int pos = 7; pos >= 0; --pos) {
      char& c = counter[pos];
      if (c == 'Z') {
        c = '!';
        continue;
      }
      // Only a Z carries, so "0000000Z" is followed by "0000001!" and then "00000010". Z was
      // handled above, so the index plus one stays inside the alphabet.
      c = (c == '!') ? '0' : kAlphabet[std::string_view(kAlphabet).find(c) + 1];
      break;
    }
  }
  return names;
}

}  // namespace bench
