#include "common/path_variables.h"

#include <string>

#include "base/letter_case.h"

namespace {

bool IsComputerName(std::string_view name) { return SameIgnoringAsciiCase(name, "COMPUTERNAME"); }

}  // namespace

bool ExpansionFits(std::string_view whole) { return whole.size() <= ShortString::kCapacity; }

ShortString ExpandVariables(std::string_view value, Environment& env, std::string* whole) {
  if (value.find('%') == std::string_view::npos) {
    if (whole != nullptr) *whole = value;
    return ShortString(value);
  }
  std::string out;
  size_t i = 0;
  while (i < value.size()) {
    const size_t open = value.find('%', i);
    if (open == std::string_view::npos) break;
    const size_t close = value.find('%', open + 1);
    if (close == std::string_view::npos) break;
    out.append(value.substr(i, open - i));
    const std::string_view name = value.substr(open + 1, close - open - 1);
    ShortString text;
    bool set = !name.empty() && env.Variable(name, &text);
    if (!set && IsComputerName(name)) {
      text = env.ComputerName();
      set = !text.empty();
    }
    if (set) {
      out.append(text.view());
      // A value that filled a whole text may have been cut: the expansion counts as too long.
      if (text.size() == ShortString::kCapacity) out.push_back('\x85');
      i = close + 1;
    } else {
      // Not a name that is set: the "%" stays and the search goes on at the closing one.
      out.append(value.substr(open, close - open));
      i = close;
    }
  }
  out.append(value.substr(i));
  if (whole != nullptr) *whole = out;
  return ShortString(out);
}
