// Runs one end-to-end case folder (layout in tests/e2e/README.md) against a program:
//   e2e_case_runner <program> <case folder>
// Exit code 0 when every check holds, 1 otherwise (each failed check on standard error).
// With the environment variable E2E_REBASE=1 the case's expected exit code, console text and
// expected files are rewritten from the run instead.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "../debug_information.h"
#include "e2e_support.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) { return ReadBytes(path.string()); }

void WriteFile(const fs::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

// Text split at "\n" (a last line without one included).
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  if (from.empty()) return text;
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// `lines` with each block from a line "{debug-information NAME=VALUE ...}" to the line
// "{end debug-information}" replaced by ergexp's debug information block, read from
// common/debug-information.txt beside the case's folder: the lines between the two marks are
// the block's command line, the words after the first mark its other values.
std::vector<std::string> WithDebugInformation(const std::vector<std::string>& lines,
                                              const fs::path& folder) {
  const std::string begin = "{debug-information";
  const std::string end = "{end debug-information}";
  std::vector<std::string> out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind(begin, 0) != 0 || lines[i].back() != '}') {
      out.push_back(lines[i]);
      continue;
    }
    debug_information::Values values;
    std::istringstream words(lines[i].substr(begin.size(), lines[i].size() - begin.size() - 1));
    for (std::string word; words >> word;) {
      const size_t equals = word.find('=');
      values.emplace_back(word.substr(0, equals),
                          equals == std::string::npos ? "" : word.substr(equals + 1));
    }
    std::vector<std::string> command_line;
    for (++i; i < lines.size() && lines[i] != end; ++i) command_line.push_back(lines[i]);
    const std::vector<std::string> block = debug_information::Fill(
        SplitLines(ReadFile(folder.parent_path() / "common" / "debug-information.txt")), values,
        command_line);
    out.insert(out.end(), block.begin(), block.end());
  }
  return out;
}

// What the placeholders of the console files stand for, as the program names them.
struct Placeholders {
  std::string tempdir;   // {tempdir}: the start directory's "temp" directory, with separator
  std::string prog;      // {prog}: the program's full path
  std::string progdir;   // {progdir}: its directory, with separator
  std::string progname;  // {progname}: its base name
  std::string progext;   // {progext}: its extension
  std::string startdir;  // {startdir}: the start directory, with separator
};

std::string Expand(std::string text, const Placeholders& p) {
  text = Replace(text, "{tempdir}", p.tempdir);
  text = Replace(text, "{progdir}", p.progdir);
  text = Replace(text, "{progname}", p.progname);
  text = Replace(text, "{progext}", p.progext);
  text = Replace(text, "{startdir}", p.startdir);
  return Replace(text, "{prog}", p.prog);
}

// The inverse for a rebase: the full paths only (a base name also occurs in ordinary text);
// the program's path only where it ends a word, since the start of a path beside it (its
// configuration file "ergexp.ini") spells the same.
std::string Unexpand(std::string text, const Placeholders& p) {
  for (size_t at = text.find(p.prog); at != std::string::npos; at = text.find(p.prog, at + 1)) {
    size_t end = at + p.prog.size();
    if (end == text.size() || text[end] == '\n' || text[end] == ' ')
      text.replace(at, p.prog.size(), "{prog}");
  }
  text = Replace(text, p.tempdir, "{tempdir}");
  text = Replace(text, p.startdir, "{startdir}");
  return Replace(text, p.progdir, "{progdir}");
}

std::vector<std::string> Words(const fs::path& path) { return SplitLines(ReadFile(path)); }

// Copies the case's in/ into the scratch directory; a file named .keep only makes its
// directory (git keeps no empty directory).
void CopyInput(const fs::path& from, const fs::path& to) {
  if (!fs::is_directory(from)) return;
  for (const auto& entry : fs::recursive_directory_iterator(from)) {
    fs::path relative = entry.path().lexically_relative(from);
    if (entry.is_directory()) {
      fs::create_directories(to / relative);
    } else if (relative.filename() == ".keep") {
      fs::create_directories(to / relative.parent_path());
    } else {
      fs::create_directories(to / relative.parent_path());
      fs::copy_file(entry.path(), to / relative, fs::copy_options::overwrite_existing);
    }
  }
}

// Sets the times of the copied files that `ages` names, one "NAME MINUTES" a line: last
// written that many minutes before the run (a negative number: ahead of the clock).
void SetAges(const fs::path& ages, const fs::path& dir) {
  if (!fs::exists(ages)) return;
  for (const std::string& line : SplitLines(ReadFile(ages))) {
    std::istringstream words(line);
    std::string name;
    long minutes = 0;
    if (!(words >> name >> minutes)) continue;
    fs::last_write_time(dir / name,
                        fs::file_time_type::clock::now() - std::chrono::minutes(minutes));
  }
}

// The expected files of expected/, relative names, in a stable order.
std::vector<fs::path> ExpectedFiles(const fs::path& expected) {
  std::vector<fs::path> names;
  if (!fs::is_directory(expected)) return names;
  for (const auto& entry : fs::recursive_directory_iterator(expected)) {
    if (entry.is_regular_file()) names.push_back(entry.path().lexically_relative(expected));
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A run log's date and time, "YYYY-MM-DD HH:MM:SS" in local time, within [from, to].
bool IsLogTimeWithin(const std::string& text, time_t from, time_t to) {
  static const std::string kShape = "dddd-dd-dd dd:dd:dd";
  if (text.size() != kShape.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    bool digit = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
    if (kShape[i] == 'd' ? !digit : text[i] != kShape[i]) return false;
  }
  tm local{};
  std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &local.tm_year, &local.tm_mon, &local.tm_mday,
              &local.tm_hour, &local.tm_min, &local.tm_sec);
  local.tm_year -= 1900;
  local.tm_mon -= 1;
  local.tm_isdst = -1;
  time_t at = mktime(&local);
  return at >= from && at <= to;
}

// Whether `actual` is `expected` with its placeholders filled in: {version} the package's
// version, {computer} the computer's name, {datetime} a date and time of the run (between
// `from` and `to`). `*why` tells where they part.
bool MatchesLog(const std::string& expected, const std::string& actual, time_t from, time_t to,
                std::string* why) {
  std::string wanted = Replace(Replace(expected, "{version}", PACKAGE_VERSION), "{computer}",
                               ProgramSideComputerName());
  const std::string kTime = "{datetime}";
  size_t a = 0;
  for (size_t e = 0; e < wanted.size();) {
    if (wanted.compare(e, kTime.size(), kTime) == 0) {
      std::string stamp = actual.substr(a, 19);
      if (!IsLogTimeWithin(stamp, from, to)) {
        *why = "at byte " + std::to_string(a) + " no time of the run: " + stamp;
        return false;
      }
      e += kTime.size();
      a += 19;
    } else if (a < actual.size() && actual[a] == wanted[e]) {
      ++e;
      ++a;
    } else {
      *why = "at byte " + std::to_string(a) + " expected " + wanted.substr(e, 40) + ", found " +
             actual.substr(a, 40);
      return false;
    }
  }
  if (a != actual.size()) *why = "more after byte " + std::to_string(a) + ": " + actual.substr(a);
  return a == actual.size();
}

struct Checks {
  int done = 0;
  int failed = 0;
  void Expect(bool holds, const std::string& what) {
    ++done;
    if (!holds) {
      ++failed;
      std::cerr << "FAILED: " << what << "\n";
    }
  }
};

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

int RunCase(const std::string& binary, const fs::path& folder, bool rebase) {
  ScratchDir dir;
  CopyInput(folder / "in", dir.path());
  SetAges(folder / "ages", dir.path());
  std::vector<std::string> args;
  if (fs::exists(folder / "args")) args = Words(folder / "args");
  std::string input = ReadFile(folder / "stdin");
  // The program inherits this runner's environment; one case runs per runner.
  if (fs::exists(folder / "env")) {
    for (const std::string& line : SplitLines(ReadFile(folder / "env"))) {
      const size_t equals = line.find('=');
      if (equals == std::string::npos) {
        unsetenv(line.c_str());
      } else {
        setenv(line.substr(0, equals).c_str(), line.substr(equals + 1).c_str(), 1);
      }
    }
  }

  const fs::path program = fs::canonical(binary);
  const std::string start = fs::canonical(dir.path()).string();
  Placeholders places{ProgramSidePath(start + "/temp/"),
                      ProgramSidePath(program.string()),
                      ProgramSidePath(program.parent_path().string() + "/"),
                      program.stem().string(),
                      program.extension().string(),
                      ProgramSidePath(start + "/")};

  // Whole seconds: a log's time is cut to them.
  const time_t started = time(nullptr);
  RunResult result = RunProgram(binary, args, dir.path(), input);
  const time_t ended = time(nullptr);
  Checks checks;
  checks.Expect(!result.timed_out, "the run ended in time");
  std::vector<std::string> lines = SplitLines(result.output);

  if (rebase) {
    WriteFile(folder / "exit_code", std::to_string(result.exit_code) + "\n");
    if (fs::exists(folder / "console.txt")) {
      WriteFile(folder / "console.txt", Unexpand(result.output, places));
    }
    for (const fs::path& name : ExpectedFiles(folder / "expected")) {
      if (dir.Exists(name.string())) WriteFile(folder / "expected" / name, dir.Read(name.string()));
    }
    std::cerr << "rebased " << folder.string() << "\n";
    return 0;
  }

  int exit_code = std::atoi(ReadFile(folder / "exit_code").c_str());
  checks.Expect(result.exit_code == exit_code, "exit code " + std::to_string(result.exit_code) +
                                                   ", expected " + std::to_string(exit_code));

  if (fs::exists(folder / "console.txt")) {
    std::vector<std::string> expected =
        SplitLines(Expand(ReadFile(folder / "console.txt"), places));
    checks.Expect(lines == expected, "console text:\n--- expected\n" + Joined(expected) +
                                         "--- actual\n" + Joined(lines) + "---");
  }
  if (fs::exists(folder / "console-in-order.txt")) {
    size_t at = 0;
    const std::vector<std::string> in_order =
        WithDebugInformation(SplitLines(ReadFile(folder / "console-in-order.txt")), folder);
    for (const std::string& written : in_order) {
      const std::string line = Expand(written, places);
      while (at < lines.size() && lines[at] != line) ++at;
      checks.Expect(at < lines.size(), "missing or out of order: " + line);
      at = at < lines.size() ? at + 1 : 0;
    }
    if (checks.failed > 0) std::cerr << "--- actual console text\n" << result.output << "---\n";
  }

  for (const fs::path& name : ExpectedFiles(folder / "expected")) {
    checks.Expect(dir.Exists(name.string()), name.string() + " exists");
    if (dir.Exists(name.string())) {
      checks.Expect(dir.Read(name.string()) == ReadFile(folder / "expected" / name),
                    name.string() + " holds the bytes of expected/" + name.string());
    }
  }
  for (const fs::path& name : ExpectedFiles(folder / "expected-log")) {
    checks.Expect(dir.Exists(name.string()), name.string() + " exists");
    if (!dir.Exists(name.string())) continue;
    std::string why;
    const bool matches = MatchesLog(ReadFile(folder / "expected-log" / name),
                                    dir.Read(name.string()), started, ended, &why);
    checks.Expect(matches,
                  name.string() + " holds the lines of expected-log/" + name.string() + ": " + why);
  }
  if (fs::exists(folder / "exists")) {
    for (const std::string& name : Words(folder / "exists")) {
      checks.Expect(dir.Exists(name), name + " exists");
    }
  }
  if (fs::exists(folder / "absent")) {
    for (const std::string& name : Words(folder / "absent")) {
      checks.Expect(!dir.Exists(name), name + " does not exist");
    }
  }
  if (fs::exists(folder / "listing")) {
    checks.Expect(dir.List() == Words(folder / "listing"),
                  "the start directory holds exactly the names of listing:\n" + Joined(dir.List()));
  }
  // Never a pending output file left behind.
  for (const std::string& sub : {std::string(), std::string("out")}) {
    for (const std::string& name : dir.List(sub)) {
      checks.Expect(name[0] != '~', "no pending file, found " + name);
    }
  }

  std::cerr << checks.done << " checks, " << checks.failed << " failed\n";
  return checks.failed == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: e2e_case_runner <program> <case folder>\n";
    return 2;
  }
  const char* rebase = std::getenv("E2E_REBASE");
  return RunCase(argv[1], argv[2], rebase != nullptr && std::string(rebase) == "1");
}
