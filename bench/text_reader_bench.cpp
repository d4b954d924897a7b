// The line reader of exchange files over a 10 MB result file held by the fake file system.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_data.h"
#include "platform/fake/fake_platform.h"
#include "platform/short_string.h"
#include "platform/text_file.h"

namespace {

void BM_TextReaderLines(benchmark::State& state) {
  const std::string content = bench::MakeResultFile(static_cast<size_t>(state.range(0)));
  FakeFileSystem fs;
  fs.AddFile("/work/large.frb", content);
  int64_t lines = 0;
  for (auto _ : state) {
    TextReader reader(fs);
    if (reader.Open("/work/large.frb") != 0) {
      state.SkipWithError("open failed");
      break;
    }
    ShortString line;
    while (!reader.Eof()) {
      reader.ReadLine(&line);
      benchmark::DoNotOptimize(line.data());
      ++lines;
    }
    reader.Close();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(content.size()));
  state.counters["lines"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TextReaderLines)->Arg(10'000'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
