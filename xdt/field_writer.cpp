#include "xdt/field_writer.h"

#include <cstring>

#include "xdt/field_line.h"
#include "xdt/recode.h"

namespace {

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
  DebugLines* debug = settings.debug_ansi_cp437 ? writer.debug : nullptr;
  auto show = [debug, &content](std::string_view label) {
    if (debug == nullptr) return;
    debug->Write(label);
    debug->WriteLine(content.view());
  };
  if (settings.konvertANSItoCP437) {
    show("From  ANSI: ");
    xdt::RecodeAnsiToCp437(content);
    show("TO   CP437: ");
  }
  if (settings.replaceCharsBelow32by254) {
    show("From CP437: ");
    xdt::ReplaceControlChars(content, xdt::kControlReplacement);
    show("To    ANSI: ");
  }
}

namespace {

// The three digits of every line length (the longest line: 3 + 255 + 255 + 2 bytes) with a
// fourth byte after them, so that a length goes into a line as one four-byte word; the
// identifier then overwrites the fourth byte.
constexpr size_t kLongestLine =
    xdt::kLengthDigits + 2 * ShortString::kCapacity + xdt::kLineEndBytes;
struct LengthDigits {
  char text[kLongestLine + 1][4];
};
constexpr LengthDigits MakeLengthDigits() {
  LengthDigits digits{};
  for (size_t n = 0; n <= kLongestLine; ++n) {
    digits.text[n][0] = static_cast<char>('0' + n / 100);
    digits.text[n][1] = static_cast<char>('0' + n / 10 % 10);
    digits.text[n][2] = static_cast<char>('0' + n % 10);
  }
  return digits;
}
constexpr LengthDigits kLengthDigitsOf = MakeLengthDigits();

void DebugFieldLine(DebugLines& out, std::string_view line, std::string_view identifier,
                    size_t content_at, size_t content_size) {
  out.Write("SchreibeFeld: ");
  out.Write(line.substr(0, xdt::kLengthDigits));
  out.Write("  ");
  out.Write(identifier);
  out.Write("  ");
  out.WriteLine(line.substr(content_at, content_size));
}

// Writes the line of `identifier` (at least four characters) and `content`, converting the
// content on the way when `convert`, and counts it.
inline int PutFieldLine(FieldWriter& writer, TextWriter& file, std::string_view identifier,
                        std::string_view content, bool convert) {
  const FieldWriterSettings& settings = writer.settings;
  // The identifier is normally four digits, but a longer one is written and counted as it is.
  // Even then the length has three digits: at most 3 + 255 + 255 + 2.
  const int32_t length = static_cast<int32_t>(content.size() + identifier.size() +
                                              xdt::kLengthDigits + xdt::kLineEndBytes);
  static_assert(xdt::kLengthDigits + 2 * ShortString::kCapacity + xdt::kLineEndBytes <=
                TextWriter::kRoomLimit);
  // The line is built where the writer buffers it.
  char* line = nullptr;
  int error = file.Reserve(static_cast<size_t>(length), &line);
  if (error != io::kOk) return error;
  static_assert(xdt::kLengthDigits + 1 <= xdt::kLineOverhead);
  std::memcpy(line, kLengthDigitsOf.text[length], 4);
  size_t n = xdt::kLengthDigits;
  if (identifier.size() == xdt::kIdentifierDigits) {
    std::memcpy(line + n, identifier.data(), xdt::kIdentifierDigits);  // the common case
    n += xdt::kIdentifierDigits;
  } else {
    n = Put(line, n, identifier);
  }
  const size_t content_at = n;
  if (convert) {
    const uint8_t* table =
        xdt::OutgoingContentTable(settings.konvertANSItoCP437, settings.replaceCharsBelow32by254);
    xdt::RecodeInto(line + n, content.data(), content.size(), table);
    n += content.size();
  } else {
    n = Put(line, n, content);
  }
  line[n++] = '\r';
  line[n++] = '\n';
  file.Commit(n);

  if (settings.debug && writer.debug != nullptr) {
    DebugFieldLine(*writer.debug, std::string_view(line, n), identifier, content_at,
                   content.size());
  }
  writer.counters.outfilesize += length;
  if (writer.counters.outcoredatacounting) writer.counters.outcoredatasize += length;
  return io::kOk;
}

// The way of the rare lines that need copies: an identifier to pad, or conversions that show
// their debug lines and so run on their own.
[[gnu::noinline]] int PutFieldLineFromCopies(FieldWriter& writer, TextWriter& file,
                                             std::string_view identifier,
                                             std::string_view content) {
  const bool convert_apart = writer.settings.debug_ansi_cp437;
  ShortString converted;
  if (convert_apart) {
    converted = content;
    ConvertContent(writer, converted);
    content = converted.view();
  }
  ShortString padded;
  if (identifier.size() < xdt::kIdentifierDigits) {
    padded = ZeroPadded(identifier, xdt::kIdentifierDigits);
    identifier = padded.view();
  }
  return PutFieldLine(writer, file, identifier, content, /*convert=*/!convert_apart);
}

}  // namespace

int SchreibeFeld(FieldWriter& writer, TextWriter& file, std::string_view identifier,
                 std::string_view content) {
  content = content.substr(0, ShortString::kCapacity);
  identifier = identifier.substr(0, ShortString::kCapacity);
  if (writer.settings.debug_ansi_cp437 || identifier.size() < xdt::kIdentifierDigits) {
    return PutFieldLineFromCopies(writer, file, identifier, content);
  }
  return PutFieldLine(writer, file, identifier, content, /*convert=*/true);
}

ShortString heutedatumttmmjjjj(const SystemDate& today, DebugLines* debug) {
  ShortString result = PaddedNumber(today.day, 2);
  result += PaddedNumber(today.month, 2);
  result += PaddedNumber(today.year, 4);
  if (debug != nullptr) {
    debug->Write("heutedatumttmmjjjj=");
    debug->WriteLine(result.view());
  }
  return result;
}
