// SchreibeFeld with both character conversions on, and the two recoding tables, over contents
// of up to 255 bytes; and the six lines of a test result.
#include <benchmark/benchmark.h>

#include <string>

#include "base/short_string.h"
#include "bench/discard_file_system.h"
#include "console/console.h"
#include "platform/fake/fake_platform.h"
#include "text/text_file.h"
#include "xdt/field_writer.h"
#include "xdt/recode.h"

namespace {

// `n` bytes of German text with umlauts, a tab and the paragraph sign, every byte value of
// the upper half included once the text is long enough.
ShortString Content(size_t n) {
  static const std::string kText =
      "Schlafst\xF6rung \xDC"
      "belkeit M\xFC"
      "digkeit Gr\xF6\xDF"
      "e \xA7"
      "12\t"
      "\xC4ngstlichkeit ";
  std::string text;
  for (size_t i = 0; text.size() < n; ++i) {
    text += kText[i % kText.size()];
    if (i % 7 == 0) text += static_cast<char>(128 + i % 128);
  }
  text.resize(n);
  return ShortString(text);
}

void BM_SchreibeFeld(benchmark::State& state) {
  FakePlatform fake;
  bench::DiscardFileSystem fs;
  Console console(fake.terminal, fake.clock);
  FieldWriterSettings settings;  // konvertANSItoCP437 and replaceCharsBelow32by254 on
  settings.konvertANSItoCP437 = true;
  settings.replaceCharsBelow32by254 = true;
  WriterCounters counters;
  FieldWriter writer{settings, counters, nullptr};  // debug off, as in a normal run
  TextWriter file(fs);
  file.Create("/work/out.tmp");
  const ShortString identifier = "8411";
  const ShortString content = Content(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    SchreibeFeld(writer, file, identifier, content);
    // Keeps the signed 32-bit counters far from overflowing in long runs.
    if (counters.outfilesize > (1 << 30)) counters.outfilesize = counters.outcoredatasize = 0;
  }
  file.Close();
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(content.size() + 9));
}
BENCHMARK(BM_SchreibeFeld)->Arg(3)->Arg(6)->Arg(8)->Arg(12)->Arg(30)->Arg(255);

// The field lines of one test result as the pass writes them: plain contents of a few bytes.
void BM_SchreibeFeldResultLines(benchmark::State& state) {
  FakePlatform fake;
  bench::DiscardFileSystem fs;
  Console console(fake.terminal, fake.clock);
  FieldWriterSettings settings;
  WriterCounters counters;
  FieldWriter writer{settings, counters, nullptr};  // debug off, as in a normal run
  TextWriter file(fs);
  file.Create("/work/out.tmp");
  const struct {
    const char* identifier;
    const char* content;
  } lines[] = {{"8410", "Depres01"}, {"8411", "Depression Score HADS"},
               {"8420", "7.5"},      {"8421", "Punkte"},
               {"8432", "05032007"}, {"8439", "140500"}};
  for (auto _ : state) {
    for (const auto& line : lines) SchreibeFeld(writer, file, line.identifier, line.content);
    if (counters.outfilesize > (1 << 30)) counters.outfilesize = counters.outcoredatasize = 0;
  }
  file.Close();
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(std::size(lines)));
}
BENCHMARK(BM_SchreibeFeldResultLines);

void BM_RecodeAnsiToCp437(benchmark::State& state) {
  ShortString text = Content(255);
  for (auto _ : state) {
    xdt::RecodeAnsiToCp437(text);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(state.iterations() * 255);
}
BENCHMARK(BM_RecodeAnsiToCp437);

void BM_RecodeCp437ToAnsi(benchmark::State& state) {
  ShortString text = Content(255);
  for (auto _ : state) {
    xdt::RecodeCp437ToAnsi(text);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(state.iterations() * 255);
}
BENCHMARK(BM_RecodeCp437ToAnsi);

}  // namespace

BENCHMARK_MAIN();
