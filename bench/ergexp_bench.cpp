// The result-file line split, and whole ergexp runs (start-up, conversion pass and final
// assembly) over result files of 20 KB and 10 MB held by the fake platform.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "base/short_string.h"
#include "bench/bench_data.h"
#include "ergexp/conversion.h"
#include "ergexp/ergexp.h"
#include "ergexp/result_file.h"
#include "platform/fake/fake_platform.h"

namespace {

// Content lines as the pass meets them, with the section kind they are split in.
struct SplitCase {
  const char* line;
  int kind;
};
constexpr SplitCase kSplitLines[] = {
    {"Depression Score HADS: 14.5 Punkte", kTestResults},
    {"\xC4ngstlichkeit Score HADS: 17 von 21 Punkten", kTestResults},
    {"Stimmung heute: 20 ", kTestResults},
    {"Auswertung: grenzwertig, R\xFC"
     "cksprache mit dem Arzt",
     kStringResults},
    {"start time: 14:05:00", kTimeStamp},
};

void BM_SplitLine(benchmark::State& state) {
  std::vector<ShortString> lines;
  for (const SplitCase& c : kSplitLines) lines.emplace_back(c.line);
  size_t i = 0;
  for (auto _ : state) {
    const size_t k = i++ % std::size(kSplitLines);
    LineParts parts = SplitLine(lines[k], kSplitLines[k].kind);
    benchmark::DoNotOptimize(parts);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SplitLine);

// One whole run per iteration on a fresh fake platform, so every run starts from an empty
// temp directory and an empty destination; setting the platform up is not timed.
void BM_RunErgexp(benchmark::State& state) {
  const std::string content = bench::MakeResultFile(static_cast<size_t>(state.range(0)));
  const std::vector<std::string> args = {"/opt/praxis/ergexp", "result.frb"};
  int64_t output_bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto fake = std::make_unique<FakePlatform>();
    fake->fs.AddFile("/work/ergexp.ini", "destdir=out/\r\n");
    fake->fs.AddDirectory("/work/out");
    fake->fs.AddFile("/work/result.frb", content);
    state.ResumeTiming();

    const int code = RunErgexp(args, fake->platform);

    state.PauseTiming();
    if (code != 0) {
      state.SkipWithError(("ergexp ended with " + std::to_string(code)).c_str());
      break;
    }
    output_bytes = static_cast<int64_t>(fake->fs.Content("/work/out/VUDIZUVO.000").size());
    fake.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(content.size()));
  state.counters["output_bytes"] = static_cast<double>(output_bytes);
}
BENCHMARK(BM_RunErgexp)->Arg(20'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
