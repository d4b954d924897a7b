#include "xdt/field_writer.h"

#include <cstring>

#include "console/program_end.h"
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
    xdt::ReplaceControlChars(content, xdt::kControlReplacement);
    if (settings.debug_ansi_cp437) {
      writer.console.Write("To    ANSI: ");
      writer.console.WriteLine(content);
    }
  }
}

void SchreibeFeld(FieldWriter& writer, TextWriter& file, std::string_view identifier,
                  std::string_view content) {
  const FieldWriterSettings& settings = writer.settings;
  content = content.substr(0, ShortString::kCapacity);
  identifier = identifier.substr(0, ShortString::kCapacity);
  // With their debug lines the conversions run on their own, on a copy; otherwise each
  // content byte is converted as it is put into the line, in one pass.
  const bool convert_apart = settings.debug_ansi_cp437;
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

  // The identifier is normally four digits, but a longer one is written and counted as it is.
  // Even then the length has three digits: at most 3 + 255 + 255 + 2.
  const int32_t length = static_cast<int32_t>(content.size() + identifier.size() +
                                              xdt::kLengthDigits + xdt::kLineEndBytes);
  static_assert(xdt::kLengthDigits + 2 * ShortString::kCapacity + xdt::kLineEndBytes <=
                TextWriter::kRoomLimit);
  // The line is built where the writer buffers it.
  char* line = nullptr;
  int error = file.Reserve(static_cast<size_t>(length), &line);
  if (error != io::kOk) FailAtRunTime(error);
  line[0] = static_cast<char>('0' + length / 100);
  line[1] = static_cast<char>('0' + length / 10 % 10);
  line[2] = static_cast<char>('0' + length % 10);
  size_t n = xdt::kLengthDigits;
  if (identifier.size() == xdt::kIdentifierDigits) {
    std::memcpy(line + n, identifier.data(), xdt::kIdentifierDigits);  // the common case
    n += xdt::kIdentifierDigits;
  } else {
    n = Put(line, n, identifier);
  }
  const size_t content_at = n;
  if (convert_apart) {
    n = Put(line, n, content);
  } else {
    const uint8_t* table = xdt::OutgoingContentTable(settings.konvertANSItoCP437,
                                                     settings.replaceCharsBelow32by254);
    const size_t size = content.size();
    const char* from = content.data();
    char* to = line + n;
    size_t i = 0;
    // Eight bytes of printable ASCII (32 to 127) at a time: both conversions leave them as
    // they are.
    for (; i + 8 <= size; i += 8) {
      uint64_t word;
      std::memcpy(&word, from + i, 8);
      constexpr uint64_t kHigh = 0x8080808080808080ULL;
      constexpr uint64_t kSpaces = 0x2020202020202020ULL;
      // A byte below 32 borrows into its high bit; a byte of 128 or more has it set.
      if (((word | ((word - kSpaces) & ~word)) & kHigh) != 0) break;
      std::memcpy(to + i, &word, 8);
    }
    for (; i < size; ++i) to[i] = static_cast<char>(table[static_cast<unsigned char>(from[i])]);
    n += size;
  }
  line[n++] = '\r';
  line[n++] = '\n';
  file.Commit(n);

  if (settings.debug) {
    writer.console.Write("SchreibeFeld: ");
    writer.console.Write(std::string_view(line, xdt::kLengthDigits));
    writer.console.Write("  ");
    writer.console.Write(identifier);
    writer.console.Write("  ");
    writer.console.WriteLine(std::string_view(line + content_at, content.size()));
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
