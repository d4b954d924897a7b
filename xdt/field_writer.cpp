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

// Whether every byte of the word is printable ASCII (32 to 127), which both conversions leave
// as it is: a byte below 32 borrows into its high bit, a byte of 128 or more has it set.
template <typename Word>
bool AllPlain(Word word) {
  constexpr Word kHigh = static_cast<Word>(0x8080808080808080ULL);
  constexpr Word kSpaces = static_cast<Word>(0x2020202020202020ULL);
  return ((word | ((word - kSpaces) & ~word)) & kHigh) == 0;
}

template <typename Word>
Word Load(const char* from) {
  Word word;
  std::memcpy(&word, from, sizeof word);
  return word;
}

template <typename Word>
void Store(char* to, Word word) {
  std::memcpy(to, &word, sizeof word);
}

// Writes the `size` bytes of `from`, each through `table`, to `to`. Plain ASCII goes in whole
// words, the last one overlapping the one before (a plain byte is its own conversion, so
// writing it twice is harmless); contents are short, and most are plain.
void ConvertInto(char* to, const char* from, size_t size, const uint8_t* table) {
  size_t i = 0;
  if (size >= 8) {
    for (; i + 8 <= size; i += 8) {
      uint64_t word = Load<uint64_t>(from + i);
      if (!AllPlain(word)) break;
      Store(to + i, word);
    }
    if (i + 8 > size) {
      if (i == size) return;
      uint64_t last = Load<uint64_t>(from + size - 8);
      if (AllPlain(last)) {
        Store(to + size - 8, last);
        return;
      }
    }
  } else if (size >= 4) {
    uint32_t first = Load<uint32_t>(from);
    uint32_t last = Load<uint32_t>(from + size - 4);
    if (AllPlain(first) && AllPlain(last)) {
      Store(to, first);
      Store(to + size - 4, last);
      return;
    }
  }
  for (; i < size; ++i) to[i] = static_cast<char>(table[static_cast<unsigned char>(from[i])]);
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

namespace {

// The three digits of every line length (the longest line: 3 + 255 + 255 + 2 bytes) with a
// fourth byte after them, so that a length goes into a line as one four-byte word; the
// identifier then overwrites the fourth byte.
constexpr size_t kLongestLine = xdt::kLengthDigits + 2 * ShortString::kCapacity + xdt::kLineEndBytes;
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

void DebugFieldLine(Console& console, std::string_view line, std::string_view identifier,
                    size_t content_at, size_t content_size) {
  console.Write("SchreibeFeld: ");
  console.Write(line.substr(0, xdt::kLengthDigits));
  console.Write("  ");
  console.Write(identifier);
  console.Write("  ");
  console.WriteLine(line.substr(content_at, content_size));
}

// Writes the line of `identifier` (at least four characters) and `content`, converting the
// content on the way when `convert`, and counts it.
inline void PutFieldLine(FieldWriter& writer, TextWriter& file, std::string_view identifier,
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
  if (error != io::kOk) FailAtRunTime(error);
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
    const uint8_t* table = xdt::OutgoingContentTable(settings.konvertANSItoCP437,
                                                     settings.replaceCharsBelow32by254);
    ConvertInto(line + n, content.data(), content.size(), table);
    n += content.size();
  } else {
    n = Put(line, n, content);
  }
  line[n++] = '\r';
  line[n++] = '\n';
  file.Commit(n);

  if (settings.debug) {
    DebugFieldLine(writer.console, std::string_view(line, n), identifier, content_at,
                   content.size());
  }
  writer.counters.outfilesize += length;
  if (writer.counters.outcoredatacounting) writer.counters.outcoredatasize += length;
}

// The way of the rare lines that need copies: an identifier to pad, or conversions that show
// their debug lines and so run on their own.
[[gnu::noinline]] void PutFieldLineFromCopies(FieldWriter& writer, TextWriter& file,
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
  PutFieldLine(writer, file, identifier, content, /*convert=*/!convert_apart);
}

}  // namespace

void SchreibeFeld(FieldWriter& writer, TextWriter& file, std::string_view identifier,
                  std::string_view content) {
  content = content.substr(0, ShortString::kCapacity);
  identifier = identifier.substr(0, ShortString::kCapacity);
  if (writer.settings.debug_ansi_cp437 || identifier.size() < xdt::kIdentifierDigits) {
    PutFieldLineFromCopies(writer, file, identifier, content);
    return;
  }
  PutFieldLine(writer, file, identifier, content, /*convert=*/true);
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
