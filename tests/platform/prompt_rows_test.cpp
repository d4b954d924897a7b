// What a person must see of the buffer when a key is asked for. Expected rows by hand.
#include "platform/internal/prompt_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(PromptRowsTest, KeptRowsAndThePromptsParagraph) {
  struct Row {
    const char* name;
    std::vector<std::string> lines;  // written with line ends between them
    int keep_first, keep_last;
    std::vector<std::string> expected;
  } rows[] = {
      // The cursor after the question: the kept rows, then the question with its blank.
      {"question",
       {"Anzeige:", "", "3000: 4711", "3101: Muster", "3104:", "", "Frage? (J/N) "},
       3,
       4,
       {"3000: 4711", "3101: Muster", "Frage? (J/N) "}},
      // A prompt written as a whole line: the cursor's empty row is left out; the paragraph
      // stops at the empty row above it.
      {"whole line", {"Fehler 95", "", "Bitte Taste...", ""}, 0, 0, {"Bitte Taste..."}},
      // The debug stop: the line before the prompt belongs to it.
      {"debug stop",
       {"Suche", "Datei kann gelesen werden.", "Bitte Taste..."},
       0,
       0,
       {"Suche", "Datei kann gelesen werden.", "Bitte Taste..."}},
      // At most four rows of a long paragraph.
      {"long", {"1", "2", "3", "4", "5", "6 "}, 0, 0, {"3", "4", "5", "6 "}},
      // Kept rows at or below the cursor's count for nothing; nothing written, nothing shown.
      {"kept below", {"a", "b "}, 2, 2, {"a", "b "}},
      {"empty", {""}, 0, 0, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ScreenBuffer buffer(80, 25);
    for (size_t i = 0; i < row.lines.size(); ++i) {
      if (i > 0) buffer.NewLine();
      buffer.Write(row.lines[i]);
    }
    EXPECT_EQ(PromptRows(buffer, row.keep_first, row.keep_last), row.expected);
  }
}

}  // namespace
