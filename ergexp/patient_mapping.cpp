/*
 * Turns the content lines of the patient identification section into field lines, one line at a
 * time. The label, compared whole and after recoding, picks the mapping; a line with another label
 * is dropped. Each mapping cleans or cuts its value, keeps the outcome in c.values and writes it
 * with c.Field, so the fields come out in the order the lines have in the result file.
 */
#include "ergexp/patient_mapping.h"

#include "ergexp/result_line.h"

namespace {

constexpr size_t kNamePartLength = 28;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// The cast matters where char is signed: a byte such as 0xFC would be negative there and count as
// below 32 instead of above 126.
bool IsBelow32(char c) { return static_cast<unsigned char>(c) < 32; }
bool IsAbove126(char c) { return static_cast<unsigned char>(c) > 126; }

template <typename Predicate>
bool ContainsAny(const ShortString& text, Predicate matches) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (matches(text[i])) return true;
  }
  return false;
}

template <typename Predicate>
void DeleteEvery(ShortString& text, Predicate matches) {
  ShortString kept;
  for (size_t i = 0; i < text.size(); ++i) {
    if (!matches(text[i])) kept.Append(text[i]);
  }
  text = kept;
}

// The patient number chain. The reset tests come before the deletions on purpose: a number
// that fails a test is never "repaired" by deleting the offending characters.
ShortString NormalisePatientNumber(const ErgexpSettings& s, const ShortString& value) {
  ShortString pid = value;

  if (s.pid_delete_leading_trailing_spaces) pid = TrimBlanks(pid);

  // The first test that hits decides. An empty number passes them all and is still empty after the
  // deletions.
  bool reset = false;
  if (!reset && s.pid_if_pid_has_interspersed_spaces_then_reset_to_zero) {
    reset = pid.Contains(" ");
  }
  if (!reset && s.pid_if_pid_has_interspersed_chars_below_32_then_reset_to_zero) {
    reset = ContainsAny(pid, IsBelow32);
  }
  if (!reset && s.pid_if_pid_has_interspersed_chars_above_126_then_reset_to_zero) {
    reset = ContainsAny(pid, IsAbove126);
  }
  if (!reset && s.pid_if_pid_has_interspersed_nondigits_then_reset_to_zero) {
    reset = ContainsAny(pid, [](char c) { return !IsDigit(c); });
  }
  if (!reset && s.pid_if_pid_exceeds_10_digits_reset_to_zero) {
    // Measured before anything is deleted: "123-456-789" has 11 characters and is reset, although
    // only 9 of them are digits.
    reset = pid.size() > 10;  // every character counts, not only digits
  }

  if (reset) {
    pid = "0";
  } else {
    if (s.pid_delete_interspersed_spaces) DeleteEvery(pid, [](char c) { return c == ' '; });
    if (s.pid_delete_any_chars_below_32) DeleteEvery(pid, IsBelow32);
    if (s.pid_delete_any_chars_above_126) DeleteEvery(pid, IsAbove126);
    if (s.pid_delete_any_non_digits) DeleteEvery(pid, [](char c) { return !IsDigit(c); });
  }

  // Also applies after a reset: "0" becomes empty here, and only the padding below can fill it
  // again. With padding to 5 digits, "0012" becomes "12" and then "00012".
  if (s.pid_strip_all_leading_zeros) {
    size_t zeros = 0;
    while (zeros < pid.size() && pid[zeros] == '0') ++zeros;
    pid.Erase(0, zeros);
  }

  // Padding only ever lengthens: a longer number is left as it is.
  if (s.pid_add_leading_zeros_up_to_n_digits > 0) {
    // The test above keeps negative settings from this cast, which would turn -1 into a huge
    // length.
    pid = ZeroPadded(pid, static_cast<size_t>(s.pid_add_leading_zeros_up_to_n_digits));
  }
  return pid;
}

void MapPatientNumber(Conversion& c, const LineParts& parts) {
  const ErgexpSettings& s = c.settings;
  // Leaves before anything is stored, so c.values.patient_number keeps its earlier content too.
  if (s.synthesizeldt && !s.transferpidevenforldt) return;

  if (s.debug) {
    c.console.WriteLine();
    c.console.WriteLine("PID check (pre):  frblabel: " + parts.label +
                        "   frbwert: " + parts.value);
  }
  ShortString pid = NormalisePatientNumber(s, parts.value);
  if (s.debug) {
    c.console.WriteLine("PID check (post): BDT 3000: " + pid);
    c.console.WriteLine();
  }
  c.values.patient_number = pid;
  c.Field("3000", pid);  // also when empty
}

// The value reads as first name, space, surname.
void MapName(Conversion& c, const LineParts& parts, bool simple) {
  const char* prefix = simple ? "SimpleName " : "Name ";
  if (c.settings.debug) {
    c.console.WriteLine();
    c.console.WriteLine(ShortString(prefix) + "Separation (pre):  frblabel: " + parts.label +
                        "   frbwert: " + parts.value);
  }

  const ShortString& value = parts.value;
  // Splits at the first space: "Anna Maria Muster" gives first name "Anna" and surname "Maria
  // Muster". A single word is all surname.
  size_t space = value.Find(' ');
  ShortString first_name;
  ShortString surname;
  if (space == ShortString::npos) {
    surname = TrimBlanks(value);
  } else {
    first_name = value.Substr(0, space);
    surname = TrimBlanks(value.Substr(space + 1));
  }
  first_name.Truncate(kNamePartLength);
  surname.Truncate(kNamePartLength);
  c.values.first_name = first_name;
  c.values.surname = surname;

  if (c.settings.debug) {
    c.console.WriteLine(ShortString(prefix) + "Separation (post): Vorname: " + first_name +
                        "   Nachname: " + surname);
    c.console.WriteLine();
  }

  // An empty part gets no field line, yet it has already replaced the earlier name in c.values.
  if (!surname.empty()) c.Field("3101", surname);
  if (!first_name.empty()) c.Field("3102", first_name);
}

void MapInitials(Conversion& c, const LineParts& parts) {
  if (c.settings.debug) {
    c.console.WriteLine();
    c.console.WriteLine("Initials Transfer (to Vorname and Nachname):  frblabel: " + parts.label +
                        "   frbwert: " + parts.value);
    c.console.WriteLine();
  }
  ShortString text = parts.label + ": " + TrimBlanks(parts.value);
  // The label counts towards the limit: "initials: " takes 10 of the 28 characters and leaves 18
  // for the value. An empty value still yields both fields.
  text.Truncate(kNamePartLength);
  c.values.first_name = text;
  c.values.surname = text;
  c.Field("3101", text);
  c.Field("3102", text);
}

void MapDateOfBirth(Conversion& c, const LineParts& parts) {
  // An empty value becomes kNoDate instead of being sliced, and 3103 is written either way.
  c.values.date_of_birth =
      parts.value.empty() ? ShortString(kNoDate) : DateFromResultText(parts.value);
  c.Field("3103", c.values.date_of_birth);
  if (c.settings.synthesizeldt) c.Field("8401", "E");
}

}  // namespace

void MapPatientIdentification(Conversion& c, const LineParts& parts, std::string_view /*line*/) {
  const ShortString& label = parts.label;
  if (label == "group/pid") {
    MapPatientNumber(c, parts);
  } else if (label == "name") {
    MapName(c, parts, /*simple=*/false);
  } else if (label == "simplename") {
    MapName(c, parts, /*simple=*/true);
  } else if (label == "initials") {
    MapInitials(c, parts);
  } else if (label == "date of birth") {
    MapDateOfBirth(c, parts);
  }
}
