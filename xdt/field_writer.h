// SchreibeFeld, the one routine through which ergexp writes every field line, with its two
// character conversions and the byte counters of the record-length fields.
#ifndef XDT_FIELD_WRITER_H_
#define XDT_FIELD_WRITER_H_

#include <cstdint>
#include <string_view>

#include "base/short_string.h"
#include "platform/platform.h"
#include "text/text_file.h"

// The settings SchreibeFeld obeys (configuration keys of the same names).
struct FieldWriterSettings {
  bool konvertANSItoCP437 = true;
  bool replaceCharsBelow32by254 = true;
  bool debug = false;
  bool debug_ansi_cp437 = false;
};

// Writer state of one run.
struct WriterCounters {
  int32_t outfilesize = 0;      // line lengths of every field line since the last reset
  int32_t outcoredatasize = 0;  // line lengths written while outcoredatacounting was on
  bool outcoredatacounting = false;
};

// Where the writer's debug lines go: the console, which lies above this layer.
class DebugLines {
 public:
  virtual void Write(std::string_view text) = 0;
  virtual void WriteLine(std::string_view text) = 0;

 protected:
  ~DebugLines() = default;
};

// The tools SchreibeFeld works with: the settings, the counters and where its debug lines go
// (null when neither debug switch is on).
struct FieldWriter {
  const FieldWriterSettings& settings;
  WriterCounters& counters;
  DebugLines* debug;
};

// Writes one field line of `identifier` (put to four digits with "0" in front) and `content`
// (recoded, control characters replaced, as the settings say) to `file`, and counts its
// length. Both texts are short strings: what lies beyond 255 bytes is cut, and the caller's
// texts are never changed. Returns 0, or the error number of a failed write (nothing counted
// then), as the text writer does; the caller decides how the run ends.
int SchreibeFeld(FieldWriter& writer, TextWriter& file, std::string_view identifier,
                 std::string_view content);

// Applies the two conversions of SchreibeFeld to `content` (with their debug lines).
void ConvertContent(FieldWriter& writer, ShortString& content);

// Today's date as eight digits TTMMJJJJ; with `debug` it also writes "heutedatumttmmjjjj="
// and the result there.
ShortString heutedatumttmmjjjj(const SystemDate& today, DebugLines* debug);

#endif  // XDT_FIELD_WRITER_H_
