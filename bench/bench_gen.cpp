// Writes the input files of bench/run.
//
//   bench_gen frb BYTES PATH     a result file of about BYTES bytes
//   bench_gen gdt PATH           the GDT record patimp imports
//   bench_gen pid PATH           the .pid file patimp starts from
//   bench_gen pid-expected PATH  the .pid file patimp must write for that record
//   bench_gen und-names COUNT    the first COUNT work-directory names, one per line
//   bench_gen msg PATH           a message file with every text of ergexp's catalogue, as an
//                                installation has one beside the program
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/bench_data.h"
#include "ergexp/startup/messages.h"
#include "platform/platform.h"

namespace {

int WriteFile(const char* path, const std::string& bytes) {
  FILE* f = std::fopen(path, "wb");
  if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() ||
      std::fclose(f) != 0) {
    std::perror(path);
    return 1;
  }
  return 0;
}

// An environment that answers every lookup with its default and keeps the questions, so the
// message file holds exactly the catalogue's keys and built-in texts.
class RecordingEnvironment : public Environment {
 public:
  ShortString ProgramPath(std::string_view argv0) override { return ShortString(argv0); }
  ShortString ProfileString(std::string_view, std::string_view section, std::string_view key,
                            std::string_view fallback, size_t) override {
    if (file.empty()) file.append("[").append(section).append("]\r\n");
    file.append(key).append("=").append(fallback).append("\r\n");
    return ShortString(fallback);
  }
  ShortString SystemProfileString(std::string_view, std::string_view, std::string_view fallback,
                                  size_t) override {
    return ShortString(fallback);
  }
  ShortString ComputerName() override { return ShortString(); }
  bool Variable(std::string_view, ShortString*) override { return false; }
  std::string file;
};

std::string MessageFile() {
  RecordingEnvironment env;
  MessageCatalogue catalogue;
  LoadMessages(env, "ergexp.MSG", &catalogue);
  return env.file;
}

int Usage() {
  std::fputs(
      "usage: bench_gen frb BYTES PATH | gdt PATH | pid PATH | pid-expected PATH |"
      " und-names COUNT | msg PATH\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string what = argv[1];
  if (what == "frb" && argc == 4) {
    return WriteFile(argv[3], bench::MakeResultFile(std::strtoul(argv[2], nullptr, 10)));
  }
  if (what == "gdt" && argc == 3) return WriteFile(argv[2], bench::MakeGdtRecord());
  if (what == "pid" && argc == 3) return WriteFile(argv[2], bench::InitialPidFile());
  if (what == "pid-expected" && argc == 3) return WriteFile(argv[2], bench::ExpectedPidFile());
  if (what == "msg" && argc == 3) return WriteFile(argv[2], MessageFile());
  if (what == "und-names" && argc == 3) {
    for (const std::string& name : bench::WorkDirectoryNames(std::strtoul(argv[2], nullptr, 10)))
      std::printf("%s\n", name.c_str());
    return 0;
  }
  return Usage();
}
