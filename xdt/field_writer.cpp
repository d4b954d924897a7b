#include "xdt/field_writer.h"

#include <cstring>

#include "console/program_end.h"
#include "xdt/field_line.h"
#include "xdt/recode.h"

namespace {
// Control characters in a content would break the line structure of the receiving side.
constexpr unsigned char kControlReplacement = 254;

// Copies `text` to `out` and returns the position after it.
size_t Put(char* out, size_t at, std::string_view text) {
  if (!text.empty()) std::memcpy(out + at, text.data(), text.size());
  return at + text.size();
}
}  // namespace

void ConvertContent(FieldWriter& writer, ShortString& content) {
  const FieldWriterSettings& settings = writer.settings;
  // Recoding first: it turns 167 and 182 into control characters, which the replacement
  // then catches.
  if (settings.konvertANSItoCP437) {
    if (settings.debug_ansi_cp437) {
      writer.console.Write("From  ANSI: ");
      writer.console.WriteLine(content);
    }
    xdt::RecodeAnsiToCp437(content);
    if (settings.debug_ansi_cp437) {
      writer.console.Write("TO   CP437: ");
      writer.console.WriteLine(content);
    }
  }
  if (settings.replaceCharsBelow32by254) {
    if (settings.debug_ansi_cp437) {
      writer.console.Write("From CP437: ");
      writer.console.WriteLine(content);
    }
    xdt::ReplaceControlChars(content, kControlReplacement);
    if (settings.debug_ansi_cp437) {
      writer.console.Write("To    ANSI: ");
      writer.console.WriteLine(content);
    }
  }
}

void SchreibeFeld(FieldWriter& writer, TextWriter& file, ShortString identifier,
                  ShortString content) {
  ConvertContent(writer, content);
  identifier = ZeroPadded(identifier, xdt::kIdentifierDigits);

  // The identifier is normally four digits, but a longer one is written and counted as it is.
  const int32_t length = static_cast<int32_t>(content.size() + identifier.size() +
                                              xdt::kLengthDigits + xdt::kLineEndBytes);
  const ShortString length_text = ZeroPadded(IntText(length), xdt::kLengthDigits);

  // The whole line goes out in one write. Room for the longest: three length digits, a
  // 255-byte identifier, a 255-byte content and the line end.
  char line[xdt::kLengthDigits + ShortString::kCapacity + ShortString::kCapacity +
            xdt::kLineEndBytes];
  size_t n = 0;
  n = Put(line, n, length_text);
  n = Put(line, n, identifier);
  n = Put(line, n, content);
  n = Put(line, n, "\r\n");
  int error = file.Write(std::string_view(line, n));
  if (error != io::kOk) FailAtRunTime(error);

  if (writer.settings.debug) {
    writer.console.Write("SchreibeFeld: ");
    writer.console.Write(length_text);
    writer.console.Write("  ");
    writer.console.Write(identifier);
    writer.console.Write("  ");
    writer.console.WriteLine(content);
  }

  writer.counters.outfilesize += length;
  if (writer.counters.outcoredatacounting) writer.counters.outcoredatasize += length;
}

ShortString heutedatumttmmjjjj(const SystemDate& today, bool debug, Console& console) {
  ShortString result = ZeroPadded(IntText(today.day), 2);
  result += ZeroPadded(IntText(today.month), 2);
  result += ZeroPadded(IntText(today.year), 4);
  if (debug) {
    console.Write("heutedatumttmmjjjj=");
    console.WriteLine(result);
  }
  return result;
}
