#include "ergexp/startup/working_paths.h"

#include "base/letter_case.h"
#include "base/path_text.h"
#include "platform/paths.h"

namespace {

constexpr std::string_view kCounterAlphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr char kCarryMark = '!';

}  // namespace

bool AdvanceNameCounter(NameCounter* counter) {
  ShortString next = counter->text;
  for (size_t i = next.size(); i > 0; --i) {
    char& c = next[i - 1];
    if (c == 'Z') {
      c = kCarryMark;
      continue;
    }
    size_t at = kCounterAlphabet.find(c);
    // "!" is not in the alphabet: it is followed by "0".
    c = at == std::string_view::npos ? kCounterAlphabet[0] : kCounterAlphabet[at + 1];
    counter->text = next;
    return true;
  }
  return false;
}

ShortString UniqueFileName(FileSystem& fs, std::string_view directory, std::string_view extension,
                           NameCounter* counter) {
  if (!extension.empty() && extension.front() == '.') extension.remove_prefix(1);
  ShortString in_directory = fs.path_rules().WithDirectoryEnd(ShortString(directory));
  for (;;) {
    ShortString candidate = counter->text + "." + extension;
    DirEntry entry;
    // Any failure of the search (nothing found, no such directory) makes the name free.
    if (fs.FindFirst((in_directory + candidate).view(), &entry) != io::kOk) return candidate;
    if (!AdvanceNameCounter(counter)) return candidate;
  }
}

ShortString SetUpWorkingPaths(FileSystem& fs, const ShortString& program_path,
                              const std::vector<std::string>& args, WorkingPaths* paths) {
  const PathRules& rules = fs.path_rules();
  paths->startdir = fs.CurrentDirectory();
  // The longest name made below the start directory: temp, a separator and a counter name
  // ("00000000.und", "00000000.tmp"). A start directory that fills a whole text may be cut.
  const ShortString start = rules.WithDirectoryEnd(paths->startdir);
  const char separator_char = rules.separator();
  const std::string_view separator(&separator_char, 1);
  constexpr std::string_view kCounterName = "00000000.und";
  if (paths->startdir.size() == ShortString::kCapacity ||
      JoinedSize({start, "temp", separator, kCounterName}) > ShortString::kCapacity) {
    return PathTooLongMessage({start, "temp", separator, kCounterName});
  }

  ShortString directory, name, extension;
  rules.SplitPath(program_path.view(), &directory, &name, &extension);
  std::string message_file;
  if (program_path.size() < ShortString::kCapacity) {
    message_file.append(directory).append(name).append(".MSG");
  } else {
    message_file.append(program_path).append("\x85");  // may be cut: counts as too long
  }
  for (size_t i = 1; i < args.size(); ++i) {
    if (UpperAscii(args[i]).find(".MSG") != std::string::npos) message_file = args[i];
  }
  // The full path only grows by the start directory ("." and ".." aside).
  if (message_file.size() > ShortString::kCapacity) return PathTooLongMessage({message_file});
  const ShortString message_path = fs.FullPath(message_file);
  if (message_path.size() == ShortString::kCapacity) {
    return PathTooLongMessage({start, message_file});
  }

  paths->tempdir = paths->startdir;
  // An existing "temp" (directory or file) answers with 5; it is taken all the same.
  int made = fs.MakeDirectory("temp");
  if (made == io::kOk || made == io::kAccessDenied) {
    paths->tempdir = fs.path_rules().WithDirectoryEnd(paths->startdir) + "temp";
  }

  paths->unddir = UniqueFileName(fs, paths->tempdir.view(), "und", &paths->und_counter);
  // The run's own work directory, for this user only ("temp" is every run's).
  fs.MakeDirectory((fs.path_rules().WithDirectoryEnd(paths->tempdir) + paths->unddir).view(),
                   FileAccess::kOwnerOnly);  // failure ignored
  paths->msgfilename = message_path;
  return ShortString();
}
