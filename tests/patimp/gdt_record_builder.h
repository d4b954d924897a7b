// GDT field lines and records built with correct line lengths, for the tests of patimp over
// the fake platform and of the real binary alike. Needs nothing but the standard library.
#ifndef TESTS_PATIMP_GDT_RECORD_BUILDER_H_
#define TESTS_PATIMP_GDT_RECORD_BUILDER_H_

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace patimp_test {

// `value` in decimal with "0" in front up to `width` digits. Built by appending: GCC 12's
// -Wrestrict takes an insert at the front of a short string for an overlapping copy.
inline std::string ZeroPadded(size_t value, size_t width) {
  const std::string digits = std::to_string(value);
  std::string text(digits.size() < width ? width - digits.size() : 0, '0');
  text += digits;
  return text;
}

// One field line with its stated length computed from its content.
inline std::string FieldLine(const std::string& identifier, const std::string& content) {
  return ZeroPadded(content.size() + 9, 3) + identifier + content + "\r\n";
}

using Fields = std::vector<std::pair<std::string, std::string>>;

// A record of field lines. An 8100 field whose content is "*" receives the record's real
// length in bytes, as five digits.
inline std::string Record(const Fields& fields) {
  size_t total = 0;
  for (const auto& [identifier, content] : fields) {
    total += (identifier == "8100" && content == "*") ? 14 : content.size() + 9;
  }
  const std::string length = ZeroPadded(total, 5);
  std::string text;
  for (const auto& [identifier, content] : fields) {
    text += FieldLine(identifier, identifier == "8100" && content == "*" ? length : content);
  }
  return text;
}

// `fields` with the value of `identifier` replaced (or the field dropped when `value` is
// nullptr); a field that is not there is added at the end.
inline Fields With(Fields fields, const std::string& identifier, const char* value) {
  for (auto it = fields.begin(); it != fields.end(); ++it) {
    if (it->first != identifier) continue;
    if (value == nullptr) {
      fields.erase(it);
    } else {
      it->second = value;
    }
    return fields;
  }
  if (value != nullptr) fields.emplace_back(identifier, value);
  return fields;
}

}  // namespace patimp_test

#endif  // TESTS_PATIMP_GDT_RECORD_BUILDER_H_
