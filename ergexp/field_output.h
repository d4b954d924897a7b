// The field writer as ergexp's steps use it: a failed write ends the run, and the writer's
// debug lines go to the console.
#ifndef ERGEXP_FIELD_OUTPUT_H_
#define ERGEXP_FIELD_OUTPUT_H_

#include <string_view>

#include "common/program_end.h"
#include "console/console.h"
#include "platform/platform.h"
#include "text/text_file.h"
#include "xdt/field_writer.h"

// SchreibeFeld for the steps: a failed write ends the run with a run-time failure of its
// error number ("Laufzeitfehler N").
inline void WriteField(FieldWriter& writer, TextWriter& file, std::string_view identifier,
                       std::string_view content) {
  int error = SchreibeFeld(writer, file, identifier, content);
  if (error != io::kOk) FailAtRunTime(error);
}

// The field writer's debug lines on the console.
class ConsoleDebugLines final : public DebugLines {
 public:
  explicit ConsoleDebugLines(Console& console) : console_(console) {}
  void Write(std::string_view text) override { console_.Write(text); }
  void WriteLine(std::string_view text) override { console_.WriteLine(text); }

 private:
  Console& console_;
};

// Where the field writer's debug lines go under `settings`: `lines`, or nowhere when neither
// debug switch is on.
inline DebugLines* WriterDebugLines(const FieldWriterSettings& settings, DebugLines& lines) {
  return settings.debug || settings.debug_ansi_cp437 ? &lines : nullptr;
}

#endif  // ERGEXP_FIELD_OUTPUT_H_
