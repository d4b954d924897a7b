#include "platform/internal/prompt_rows.h"

std::vector<std::string> PromptRows(const ScreenBuffer& buffer, int keep_first, int keep_last) {
  std::vector<std::string> rows;
  const int cursor_row = buffer.row();
  const bool kept = keep_first >= 1 && keep_first <= keep_last && keep_last < cursor_row;
  if (kept) {
    for (int row = keep_first; row <= keep_last; ++row) rows.emplace_back(buffer.Text(row));
  }
  // The prompt's own text: its row up to the cursor, the blank before the cursor included.
  std::string at_cursor(buffer.Row(cursor_row).substr(0, static_cast<size_t>(buffer.column() - 1)));
  const int first = at_cursor.empty() ? cursor_row - 1 : cursor_row;
  if (first < 1) return rows;
  int start = first;
  // The paragraph never reaches back into the kept rows.
  const int above = kept ? keep_last : 0;
  while (start > 1 && start > above + 1 && first - start + 1 < kPromptRows &&
         !buffer.Text(start - 1).empty()) {
    --start;
  }
  for (int row = start; row < cursor_row; ++row) rows.emplace_back(buffer.Text(row));
  if (!at_cursor.empty()) rows.push_back(at_cursor);
  return rows;
}
