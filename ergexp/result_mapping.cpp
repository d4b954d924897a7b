#include "ergexp/result_mapping.h"

#include "base/byte_search.h"
#include "ergexp/result_line.h"

namespace {

constexpr size_t kTextFieldLength = 60;    // 6227 and 8490
constexpr size_t kResultFieldLength = 70;  // 8411, 8420, 8421, 8480, ident of algorithm 2

// The first `n` bytes of `text`, as a view into it.
std::string_view Cut(std::string_view text, size_t n) { return text.substr(0, n); }

bool IsSelected(const ErgexpSettings& s, const ShortString& label) {
  if (s.selectlabel.empty()) return true;
  for (const ShortString& entry : s.selectlabel.entries) {
    if (entry == label) return true;
  }
  return false;
}

// Appends the running number: two digits at least (01..09, 10, 100).
void AppendRunningNumber(ShortString& ident, int n) {
  if (n >= 0 && n < 100) {
    // A section's lines are numbered from 1; two digits are the common case.
    ident.Append(static_cast<char>('0' + n / 10));
    ident.Append(static_cast<char>('0' + n % 10));
    return;
  }
  ident.Append(IntText(n));
}

// Characters of `label` that `keep` accepts, in label order, until `limit` are taken.
template <typename Keep>
ShortString TakeChars(const ShortString& label, size_t limit, Keep keep) {
  ShortString ident;
  for (size_t i = 0; i < label.size() && ident.size() < limit; ++i) {
    if (keep(i, label.byte(i))) ident.Append(label[i]);
  }
  return ident;
}

// The first word (text before the first space) cut to `limit`. A label without a space is
// its own first word, so that such labels still give different idents.
std::string_view FirstWord(const ShortString& label, size_t limit) {
  size_t space = FindByte(label.data(), label.size(), ' ');
  return label.view().substr(0, space).substr(0, limit);
}

// The characters of the first word up to position 5, then the initial of every later word.
ShortString WordInitials(const ShortString& label, size_t limit) {
  size_t first_space = label.Find(' ');
  return TakeChars(label, limit, [&](size_t i, unsigned char ch) {
    if (ch == ' ') return false;
    if (i < first_space) return i < 5;
    return label[i - 1] == ' ';
  });
}

ShortString UpperAndDigits(const ShortString& label, size_t limit) {
  return TakeChars(label, limit, [](size_t, unsigned char ch) {
    return (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
  });
}

ShortString AboveSpace(const ShortString& label, size_t limit) {
  return TakeChars(label, limit, [](size_t, unsigned char ch) { return ch > 32; });
}

// The first word (up to 6 characters; 5 and an "s" for a string result) and the running
// number. Written for every result, so built in the caller's object (one return).
ShortString RunningNumberIdent(const ShortString& label, int n, bool string_result) {
  ShortString ident = label.Substr(0, FirstWord(label, string_result ? 5 : 6).size());
  if (string_result) ident.Append('s');
  AppendRunningNumber(ident, n);
  return ident;
}

// The 8410 ident of a test result (`string_result` false) or a string result, with the
// running number `n` of the line in its section.
ShortString TestIdent(int algorithm, const ShortString& label, int n, bool string_result) {
  // Test results take 8 characters, string results 7 and an "s".
  const size_t limit = string_result ? 7 : 8;
  const char* suffix = string_result ? "s" : "";
  switch (algorithm) {
    case 2:
      return ShortString(Cut(label, kResultFieldLength));
    case 3:
      return WordInitials(label, limit) + suffix;
    case 4:
      return UpperAndDigits(label, limit) + suffix;
    case 5:
      return ShortString(Cut(label, limit)) + suffix;
    case 6:
      return AboveSpace(label, limit) + suffix;
    case 1:
    default:
      return RunningNumberIdent(label, n, string_result);
  }
}

}  // namespace

void MapTimeStamp(Conversion& c, const LineParts& parts, std::string_view /*line*/) {
  if (parts.label == "date of test") {
    c.values.date_of_test = DateFromResultText(parts.value);
    // In LDT the header's 8301 already carries the date.
    if (!c.settings.synthesizeldt) {
      c.Field("8402", c.settings.field8402devicemethod);
      c.Field("6200", c.values.date_of_test);
    }
  } else if (parts.label == "start time") {
    c.values.start_time = TimeFromResultText(parts.value);
  }
}

void MapMetaInformation(Conversion& c, const LineParts& parts, std::string_view /*line*/) {
  const bool language = parts.label.EndsWith("language");
  const bool version = parts.label.EndsWith("version");
  if (!language && !version) return;
  ShortString text = Cut(parts.label + ": " + parts.value, kTextFieldLength);

  if (!c.settings.synthesizeldt) {
    if (c.settings.writeout6227languageversion) c.Field("6227", text);
  } else if (c.settings.writeout8490languageversion) {
    // Held until a string-results section ends.
    if (language) {
      c.values.language_text = text;
    } else {
      c.values.version_text = text;
    }
  }
}

void MapAdditionalText(Conversion& c, const LineParts& /*parts*/, std::string_view line) {
  c.Field(c.settings.synthesizeldt ? "6227" : "8490", Cut(line, kTextFieldLength));
}

void MapTestResult(Conversion& c, const LineParts& parts, std::string_view /*line*/) {
  const ErgexpSettings& s = c.settings;
  const bool selected = IsSelected(s, parts.label);

  if (!s.synthesizeldt && s.writeout8406and8407 && c.values.section_line_count == 0 && selected) {
    c.Field("8406", c.values.date_of_test);
    c.Field("8407", c.values.start_time);
  }
  // Every content line counts, selected or not.
  ++c.values.section_line_count;
  if (!selected) return;

  if (s.writeout8410testident) {
    c.Field("8410", TestIdent(s.writeout8410algorithm, parts.label, c.values.section_line_count,
                              /*string_result=*/false));
  }
  c.Field("8411", Cut(parts.label, kResultFieldLength));
  c.Field("8420", Cut(parts.value, kResultFieldLength));
  if (s.writeout8421unit) {
    ShortString unit = Cut(parts.unit, kResultFieldLength);
    if (unit.empty() && s.replaceMissingUnitWithkAfor8421) unit = "kA";
    c.Field("8421", unit);
  }
  if (s.synthesizeldt) {
    if (s.writeout8432and8433) {
      c.Field("8432", c.values.date_of_test);
      c.Field("8433", c.values.start_time);
    }
  } else if (s.writeout8432and8439) {
    c.Field("8432", c.values.date_of_test);
    c.Field("8439", c.values.start_time);
  }
}

void MapStringResult(Conversion& c, const LineParts& parts, std::string_view /*line*/) {
  const ErgexpSettings& s = c.settings;
  const bool selected = IsSelected(s, parts.label);
  ++c.values.section_line_count;  // every content line counts
  if (!selected || parts.value.empty()) return;

  if (s.writeout8410testident) {
    c.Field("8410", TestIdent(s.writeout8410algorithm, parts.label, c.values.section_line_count,
                              /*string_result=*/true));
  }
  c.Field("8411", Cut(parts.label, kResultFieldLength));
  c.Field("8480", Cut(parts.value, kResultFieldLength));
}

void FlushLanguageVersion(Conversion& c) {
  if (!c.settings.synthesizeldt || !c.settings.writeout8490languageversion) return;
  if (c.values.section_kind != kStringResults) return;
  // The texts stay: every later string-results section gets them again.
  if (!c.values.language_text.empty()) c.Field("8490", c.values.language_text);
  if (!c.values.version_text.empty()) c.Field("8490", c.values.version_text);
}
