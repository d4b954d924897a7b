// The line reader of exchange files over a 10 MB result file held by the fake file system,
// lines copied out and lines looked at in place, and the byte search it finds line ends with
// against memchr, over runs as long as the lines of a result file and longer.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <string_view>

#include "base/byte_search.h"
#include "base/short_string.h"
#include "bench/bench_data.h"
#include "platform/fake/fake_platform.h"
#include "text/text_file.h"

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
  state.counters["lines"] =
      benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TextReaderLines)->Arg(10'000'000)->Unit(benchmark::kMillisecond);

void BM_TextReaderLineViews(benchmark::State& state) {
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
    std::string_view line;
    while (!reader.Eof()) {
      reader.ReadLineView(&line);
      benchmark::DoNotOptimize(line.data());
      ++lines;
    }
    reader.Close();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(content.size()));
  state.counters["lines"] =
      benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TextReaderLineViews)->Arg(10'000'000)->Unit(benchmark::kMillisecond);

// Runs of `range(0)` bytes with the byte looked for at their end, one after another.
std::string Runs(size_t length) {
  std::string text;
  for (int k = 0; k < 64; ++k) text += std::string(length - 1, 'a' + k % 26) + "\r";
  return text;
}

void BM_FindByte(benchmark::State& state) {
  const std::string text = Runs(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    size_t at = 0;
    while (at < text.size()) at += FindByte(text.data() + at, text.size() - at, '\r') + 1;
    benchmark::DoNotOptimize(at);
  }
  state.SetItemsProcessed(state.iterations() * 64);
}
BENCHMARK(BM_FindByte)->Arg(8)->Arg(24)->Arg(64)->Arg(200);

void BM_Memchr(benchmark::State& state) {
  const std::string text = Runs(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    size_t at = 0;
    while (at < text.size()) {
      const void* found = std::memchr(text.data() + at, '\r', text.size() - at);
      at = static_cast<size_t>(static_cast<const char*>(found) - text.data()) + 1;
    }
    benchmark::DoNotOptimize(at);
  }
  state.SetItemsProcessed(state.iterations() * 64);
}
BENCHMARK(BM_Memchr)->Arg(8)->Arg(24)->Arg(64)->Arg(200);

}  // namespace

BENCHMARK_MAIN();
