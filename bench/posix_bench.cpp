// The POSIX side where it was made faster, beside what it replaced or was weighed against:
// the copy of the temporary record (the block copy against copy_file_range), large files
// written (blocks reserved ahead against plain writes; writeback while the output grows
// against all of it at its sync), the output number search (the listed names against opening
// every number), and the locale separators at a process start (the numeric part against the
// whole user locale). Files live in a scratch directory under TMPDIR.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "ergexp/output_naming.h"
#include "ergexp/settings.h"
#include "platform/posix/posix_platform.h"

namespace {

// A scratch directory for one benchmark, removed with its contents at the end.
class Scratch {
 public:
  Scratch() {
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr ? tmp : "/tmp") + "/posix-bench-XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~Scratch() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

constexpr size_t kRecordBytes = 18'000'000;  // the record of a 10 MB result

// One 256 KB block of field lines, as the writer hands them to the file.
std::string FieldLineBlock() {
  std::string block;
  while (block.size() < 256 * 1024) block += "0208411Depression Score\r\n";
  return block;
}

// copy_file_range from the position of `from` to its end; -1 when it fails.
int KernelCopy(const std::string& from_path, size_t skip, const std::string& to_path) {
  int from = open(from_path.c_str(), O_RDONLY);
  int to = open(to_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  int result =
      from >= 0 && to >= 0 && lseek(from, static_cast<off_t>(skip), SEEK_SET) >= 0 ? 0 : -1;
  while (result == 0) {
    ssize_t count = copy_file_range(from, nullptr, to, nullptr, size_t{1} << 30, 0);
    if (count <= 0) result = count == 0 ? 1 : -1;
  }
  if (from >= 0) close(from);
  if (to >= 0) close(to);
  return result == 1 ? 0 : -1;
}

// The rest of an 18 MB record after its first 4 KB, as the final assembly copies it: with
// `kernel` by copy_file_range, otherwise by the file system's CopyRestTo. Alone both cost
// about the same; a whole ergexp run is quicker with the second (see file_system.cpp).
void CopyRecord(benchmark::State& state, bool kernel) {
  Scratch scratch;
  const std::string temp = scratch.path() + "/00000000.tmp";
  const std::string out = scratch.path() + "/VUDIZUVO.000";
  const std::string block = FieldLineBlock();
  std::unique_ptr<FileSystem> fs = NewPosixFileSystem();
  for (auto _ : state) {
    // A temporary file just written and a new output file, as in every run.
    state.PauseTiming();
    fs->Delete(out);
    {
      std::ofstream file(temp, std::ios::binary | std::ios::trunc);
      for (size_t n = 0; n < 18'000'000; n += block.size()) file << block;
    }
    state.ResumeTiming();
    if (kernel) {
      if (KernelCopy(temp, 4096, out) != 0) state.SkipWithError("copy_file_range failed");
      continue;
    }
    std::unique_ptr<File> source, target;
    if (fs->OpenForReading(temp, &source) != 0 || fs->Create(out, &target) != 0) {
      state.SkipWithError("open failed");
      break;
    }
    char head[4096];
    size_t got = 0;
    source->Read(head, sizeof head, &got);
    target->Write(head, got);
    if (source->CopyRestTo(*target) != 0) state.SkipWithError("copy failed");
    target->Close();
    source->Close();
  }
  state.SetBytesProcessed(state.iterations() * 18'000'000);  // about
}
void BM_CopyRestTo(benchmark::State& state) { CopyRecord(state, false); }
void BM_CopyFileRange(benchmark::State& state) { CopyRecord(state, true); }
BENCHMARK(BM_CopyRestTo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyFileRange)->Unit(benchmark::kMillisecond);

// Writes the 18 MB record in blocks of `block` to `file`; false when a write failed.
bool WriteRecord(File& file, const std::string& block) {
  for (size_t n = 0; n < kRecordBytes; n += block.size()) {
    if (file.Write(block.data(), block.size()) != 0) return false;
  }
  return true;
}

// The temporary record's life: 18 MB written in 256 KB blocks, closed, deleted. Through File,
// which reserves the blocks ahead once the file passes 1 MiB, or by plain write(2) calls that
// leave the file system to allocate block by block, as before.
void WriteAndDelete(benchmark::State& state, bool through_file) {
  Scratch scratch;
  const std::string path = scratch.path() + "/00000000.tmp";
  const std::string block = FieldLineBlock();
  std::unique_ptr<FileSystem> fs = NewPosixFileSystem();
  for (auto _ : state) {
    if (through_file) {
      std::unique_ptr<File> file;
      if (fs->CreateNew(path, &file) != 0) {
        state.SkipWithError("create failed");
        break;
      }
      if (!WriteRecord(*file, block)) state.SkipWithError("write failed");
      file->Close();
    } else {
      int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
      for (size_t n = 0; fd >= 0 && n < kRecordBytes; n += block.size()) {
        if (write(fd, block.data(), block.size()) < 0) state.SkipWithError("write failed");
      }
      if (fd >= 0) close(fd);
    }
    fs->Delete(path);
  }
  state.SetBytesProcessed(state.iterations() * kRecordBytes);
}
void BM_LargeFileThroughFile(benchmark::State& state) { WriteAndDelete(state, true); }
void BM_LargeFilePlainWrites(benchmark::State& state) { WriteAndDelete(state, false); }
BENCHMARK(BM_LargeFileThroughFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargeFilePlainWrites)->Unit(benchmark::kMillisecond);

// The output's life up to its sync: 18 MB written and synced, with the writeback started
// while it grows (SyncWhileWriting) or all of it left to the Sync. Wall time: the sync waits.
void WriteAndSync(benchmark::State& state, bool while_writing) {
  Scratch scratch;
  const std::string path = scratch.path() + "/~00000000.tmp";
  const std::string block = FieldLineBlock();
  std::unique_ptr<FileSystem> fs = NewPosixFileSystem();
  for (auto _ : state) {
    std::unique_ptr<File> file;
    if (fs->CreateNew(path, &file) != 0) {
      state.SkipWithError("create failed");
      break;
    }
    if (while_writing) file->SyncWhileWriting();
    if (!WriteRecord(*file, block)) state.SkipWithError("write failed");
    if (file->Sync() != 0) state.SkipWithError("sync failed");
    file->Close();
    state.PauseTiming();
    fs->Delete(path);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * kRecordBytes);
}
void BM_SyncedOutputWrittenBackWhileWriting(benchmark::State& state) { WriteAndSync(state, true); }
void BM_SyncedOutputWrittenBackAtSync(benchmark::State& state) { WriteAndSync(state, false); }
BENCHMARK(BM_SyncedOutputWrittenBackWhileWriting)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SyncedOutputWrittenBackAtSync)->Unit(benchmark::kMillisecond)->UseRealTime();

// The number search in a destdir that holds `range(0)` earlier outputs (000 on).
void NumberSearch(benchmark::State& state, bool every_number) {
  Scratch scratch;
  ErgexpSettings settings;
  settings.destdir = ShortString(scratch.path() + "/");
  const int present = static_cast<int>(state.range(0));
  for (int k = 0; k < present; ++k) {
    std::ofstream(std::string(settings.destdir.view()) +
                  std::string(OutFileName(settings, k).view()))
        << "alt";
  }
  std::unique_ptr<FileSystem> fs = NewPosixFileSystem();
  for (auto _ : state) {
    int found = -1;
    if (every_number) {
      for (int number = kHighestOutputNumber; number >= 0 && found < 0; --number) {
        std::unique_ptr<File> file;
        if (fs->OpenForReading((settings.destdir + OutFileName(settings, number)).view(), &file) ==
            0) {
          file->Close();
          found = number;
        }
      }
    } else {
      found = HighestOutputNumber(*fs, settings, nullptr);
    }
    if (found != present - 1) state.SkipWithError("wrong number");
    benchmark::DoNotOptimize(found);
  }
}
void BM_HighestOutputNumber(benchmark::State& state) { NumberSearch(state, false); }
void BM_OpeningEveryNumber(benchmark::State& state) { NumberSearch(state, true); }
BENCHMARK(BM_HighestOutputNumber)->Arg(0)->Arg(1)->Arg(3)->Arg(998)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpeningEveryNumber)->Arg(1)->Arg(3)->Arg(998)->Unit(benchmark::kMicrosecond);

// The locale's files are loaded once per process, so each run of `work` is a fresh child
// process, as each start of ergexp is; BM_ForkAlone is the floor of that.
template <typename Work>
void InChild(benchmark::State& state, Work work) {
  for (auto _ : state) {
    pid_t pid = fork();
    if (pid == 0) {
      work();
      _exit(0);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) state.SkipWithError("fork failed");
  }
}

void BM_ForkAlone(benchmark::State& state) {
  InChild(state, [] {});
}
BENCHMARK(BM_ForkAlone)->Unit(benchmark::kMicrosecond);

// Both separators of "Intl", as a start of ergexp asks for them.
void BM_LocaleSeparatorsAtStart(benchmark::State& state) {
  InChild(state, [] {
    std::unique_ptr<FileSystem> fs = NewPosixFileSystem();
    std::unique_ptr<Environment> env = NewPosixEnvironment(*fs);
    benchmark::DoNotOptimize(env->SystemProfileString("Intl", "sDecimal", ",", 2));
    benchmark::DoNotOptimize(env->SystemProfileString("Intl", "sThousand", ".", 2));
  });
}
BENCHMARK(BM_LocaleSeparatorsAtStart)->Unit(benchmark::kMicrosecond);

// The way they were read before: the whole user locale switched on and off, once for each.
void BM_WholeLocaleAtStart(benchmark::State& state) {
  InChild(state, [] {
    for (int k = 0; k < 2; ++k) {
      if (setlocale(LC_ALL, "") != nullptr) benchmark::DoNotOptimize(localeconv()->decimal_point);
      setlocale(LC_ALL, "C");
    }
  });
}
BENCHMARK(BM_WholeLocaleAtStart)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
