/*
 * Words the check's German lines on where a run would write: RunLogCheckLines shows the log's path
 * through ShownPath, probes the file and has WritabilityVerdict turn the error number into text.
 */
#include "common/write_probe.h"

#include "platform/paths.h"

ShortString WritabilityVerdict(int error, bool exists, bool is_file) {
  if (error == io::kOk) {
    if (!is_file) return "kann geschrieben werden";
    return exists ? "kann geschrieben werden (vorhanden)"
                  : "kann geschrieben werden (wird angelegt)";
  }
  ShortString verdict = "FEHLER " + IntText(error);
  if (error == io::kPathNotFound) return verdict + ": Das Verzeichnis fehlt.";
  // For a file that exists the refusal concerns the name itself, which may be a directory; for a
  // new file or a directory probe it is the directory that refuses.
  if (error == io::kAccessDenied) {
    return verdict + (is_file && exists ? ": Keine Datei, oder kein Schreibrecht."
                                        : ": Kein Schreibrecht im Verzeichnis.");
  }
  return verdict + ".";
}

ShortString ShownPath(FileSystem& fs, std::string_view path) {
  const PathRules& rules = fs.path_rules();
  // A drive prefix counts only where the path rules take ":" for a directory end; elsewhere "a:b"
  // is a relative name and gets the current directory in front.
  const bool absolute = (!path.empty() && rules.IsDirectoryEnd(path[0])) ||
                        (path.size() > 1 && path[1] == ':' && rules.IsDirectoryEnd(':'));
  if (absolute) return ShortString(path);
  return rules.WithDirectoryEnd(fs.CurrentDirectory()) + path;
}

TextLines RunLogCheckLines(FileSystem& fs, const RunLogSettings& settings, bool never_written) {
  if (settings.logfile.empty()) return TextLines("Protokolldatei (logfile): keine");
  TextLines lines("Protokolldatei (logfile): " + ShownPath(fs, settings.logfile.view()));
  if (never_written) {
    lines.Add(
        "  wird nie geschrieben: die GDT-Suche k\xF6nnte sie f\xFCr eine GDT-Datei "
        "halten.");
    return lines;
  }
  bool exists = false;
  const int error = fs.ProbeFileForWriting(settings.logfile.view(), &exists);
  lines.Add("  " + WritabilityVerdict(error, exists, true));
  if (error != io::kOk) {
    lines.Add("  Ein Lauf schriebe keine Zeile hinein; sein Ergebnis bliebe dasselbe.");
  }
  return lines;
}
