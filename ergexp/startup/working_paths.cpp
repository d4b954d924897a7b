#include "ergexp/startup/working_paths.h"

#include "platform/paths.h"

namespace {

constexpr std::string_view kCounterAlphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr char kCarryMark = '!';

ShortString UpperAscii(std::string_view text) {
  ShortString upper(text);
  for (size_t i = 0; i < upper.size(); ++i) {
    if (upper[i] >= 'a' && upper[i] <= 'z') upper[i] = static_cast<char>(upper[i] - 'a' + 'A');
  }
  return upper;
}

// Day names by the weekday number of the system date (0 = Sunday).
constexpr std::string_view kDayNames[7] = {"Sonntag",    "Montag",  "Dienstag", "Mittwoch",
                                           "Donnerstag", "Freitag", "Samstag"};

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

void SetUpWorkingPaths(FileSystem& fs, const ShortString& program_path,
                       const std::vector<std::string>& args, WorkingPaths* paths) {
  paths->startdir = fs.CurrentDirectory();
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

  ShortString directory, name, extension;
  fs.path_rules().SplitPath(program_path.view(), &directory, &name, &extension);
  paths->msgfilename = directory + name + ".MSG";
  for (size_t i = 1; i < args.size(); ++i) {
    if (UpperAscii(args[i]).Contains(".MSG")) paths->msgfilename = ShortString(args[i]);
  }
  paths->msgfilename = fs.FullPath(paths->msgfilename.view());
}

ShortString TodayText(const SystemDate& today) {
  int weekday = today.weekday >= 0 && today.weekday < 7 ? today.weekday : 0;
  ShortString text(kDayNames[weekday]);
  text += ", ";
  text += ZeroPadded(IntText(today.day).view(), 2);
  text += ".";
  text += ZeroPadded(IntText(today.month).view(), 2);
  text += ".";
  text += ZeroPadded(IntText(today.year).view(), 4);
  return text;
}
