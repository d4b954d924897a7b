// Fuzzes the message-file lookup (LoadMessages over the fake platform's INI profile) and the
// locale separators.
//
// Oracle, for any bytes: every text has at most 253 bytes; a text that is not its built-in
// default came from the file (it occurs in it, as Windows-1252); a key whose name occurs
// nowhere in the file keeps its default. For files built from the input as INI lines (mode
// bit 0), an independent model of the lookup gives each probed key's exact text: the first
// line of section "FrabwinMessages" whose key matches without regard to letter case, value
// without the blanks around it, cut to 253 bytes. The separators are the first byte of the
// profile value, or the default when there is none.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ergexp/startup/messages.h"
#include "platform/fake/fake_platform.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/line_model.h"

namespace {

constexpr std::string_view kFile = "/opt/praxis/ERGEXP.MSG";
constexpr size_t kMaxText = 253;

// Keys the structured mode writes and checks (a sample of the catalogue, with letter cases
// that differ only in case).
constexpr std::string_view kKeys[] = {"name",
                                      "heuteist",
                                      "der",
                                      "ch_retry",
                                      "ch_abort",
                                      "programhalted",
                                      "xgrpidempty",
                                      "freemem",
                                      "mo",
                                      "so",
                                      "confirmok",
                                      "confirmabort",
                                      "xName",
                                      "xname",
                                      "dirloadedqdws",
                                      "errfilenamesusedup"};
constexpr std::string_view kSections[] = {"FrabwinMessages", "frabwinmessages", "Other", ""};

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

bool ContainsIgnoringCase(std::string_view haystack, std::string_view needle) {
  if (needle.size() > haystack.size()) return false;
  for (size_t i = 0; i + needle.size() <= haystack.size(); ++i) {
    if (SameIgnoringCase(haystack.substr(i, needle.size()), needle)) return true;
  }
  return false;
}

// A value that has no blank or tab at either end and no line-end, '[', ';' or '=' byte.
std::string PlainValue(std::string_view raw) {
  std::string value;
  for (char c : raw) {
    unsigned char b = static_cast<unsigned char>(c);
    if (b < 32 || b == 26 || c == '[' || c == ']' || c == ';' || c == '=' || b >= 0x80) {
      c = static_cast<char>('a' + b % 26);
    }
    value += c;
  }
  while (!value.empty() && value.back() == ' ') value.pop_back();
  while (!value.empty() && value.front() == ' ') value.erase(value.begin());
  return value;
}

struct Entry {
  std::string key;
  std::string value;
};

// Builds an INI file from the input: one section header or key line per step, and returns
// the entries of the first "FrabwinMessages" section in order.
std::string StructuredFile(fuzz::Input& in, std::vector<Entry>* wanted) {
  std::string file;
  bool in_wanted = false;
  bool wanted_seen = false;
  while (!in.Rest().empty()) {
    uint8_t op = in.Byte();
    std::string pad = (op & 0x40) ? "  " : "";
    if ((op & 0x0F) == 0) {
      std::string_view section = kSections[(op >> 4) % 4];
      bool is_wanted = SameIgnoringCase(section, "FrabwinMessages");
      if (is_wanted && wanted_seen) continue;  // one such section only
      file += pad + "[" + std::string(section) + "]" + pad + "\r\n";
      if (in_wanted) in_wanted = false;
      if (is_wanted) in_wanted = wanted_seen = true;
      continue;
    }
    std::string key(kKeys[in.Byte() % std::size(kKeys)]);
    if (op & 0x10) {
      for (char& c : key) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    }
    std::string value = PlainValue(in.Until('\n'));
    if (op & 0x20) value += std::string(300, 'v');  // longer than any buffer
    std::string line = pad + key + pad + "=" + pad + value + pad;
    file += line + ((op & 0x80) ? "\n" : "\r\n");
    // The lookup drops the blanks around the value; a profile line has no length limit.
    auto value_of = [](std::string text) {
      text = text.substr(text.find('=') + 1);
      while (!text.empty() && text.back() == ' ') text.pop_back();
      while (!text.empty() && text.front() == ' ') text.erase(text.begin());
      return text.substr(0, kMaxText);
    };
    if (in_wanted) {
      wanted->push_back({key, value_of(line)});
    }
  }
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  uint8_t mode = in.Byte();
  std::string sdecimal(in.Until('\n'));

  static const MessageCatalogue defaults = [] {
    FakePlatform without_file;
    MessageCatalogue catalogue;
    LoadMessages(without_file.env, kFile, &catalogue);
    return catalogue;
  }();

  std::vector<Entry> wanted;
  std::string file = (mode & 1) ? StructuredFile(in, &wanted) : std::string(in.Rest());

  FakePlatform p;
  p.fs.AddDirectory("/opt/praxis");
  p.fs.AddFile(kFile, file);
  MessageCatalogue catalogue;
  LoadMessages(p.env, kFile, &catalogue);
  FUZZ_CHECK(p.fs.open_files() == 0, "message file left open");

  bool exact = true;
  std::string readable = fuzz::LocalBytes(file, &exact);
  for (size_t i = 0; i < MessageCatalogue::kEntries; ++i) {
    const ShortString& text = catalogue.texts[i];
    FUZZ_CHECK(text.size() <= kMaxText, "entry " + std::to_string(i) + " longer than 253");
    if (exact && !(text == defaults.texts[i]) && !text.empty()) {
      FUZZ_CHECK(readable.find(text.view()) != std::string::npos,
                 "entry " + std::to_string(i) + " \"" + fuzz::Escaped(text.view()) +
                     "\" is neither its default nor from the file");
    }
  }
  for (std::string_view key : kKeys) {
    if (key == "xname") continue;
    if (!ContainsIgnoringCase(file, key) && exact) {
      FUZZ_CHECK(catalogue.Text(key) == defaults.Text(key),
                 "key " + std::string(key) + " is not in the file but lost its default");
    }
  }
  FUZZ_CHECK(catalogue.Text("no such key").empty(), "a key outside the catalogue has a text");

  if (mode & 1) {
    for (std::string_view key : kKeys) {
      if (key == "xname") continue;  // written only, to meet "xName" in another letter case
      std::string want(defaults.Text(key).view());
      for (const Entry& entry : wanted) {
        if (SameIgnoringCase(entry.key, key)) {
          want = entry.value;
          break;
        }
      }
      FUZZ_CHECK(catalogue.Text(key) == want, "key " + std::string(key) + ": \"" +
                                                  fuzz::Escaped(catalogue.Text(key).view()) +
                                                  "\", model \"" + fuzz::Escaped(want) + "\"");
    }
  }

  // Locale separators: the first byte of the profile value (NUL when it is empty).
  FakePlatform locale_platform;
  if (mode & 2) locale_platform.env.system_profile["Intl"]["sDecimal"] = sdecimal;
  LocaleSeparators separators;
  ReadLocaleSeparators(locale_platform.env, &separators);
  char want_decimal = (mode & 2) ? (sdecimal.empty() ? '\0' : sdecimal[0]) : ',';
  FUZZ_CHECK(separators.decimalseparator == want_decimal, "decimal separator");
  FUZZ_CHECK(separators.thousandseparator == '.', "thousands separator default");
  return 0;
}
