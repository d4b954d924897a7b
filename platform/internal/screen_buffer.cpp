/*
 * Holds the screen as a ring of equally long strings, so a scroll blanks one string and advances
 * top_ instead of moving text. Writes, line clears and reads find their row through the same ring
 * formula. Cursor changes keep column_ and row_ between 1 and the buffer's size, which lets cells
 * be indexed without a check.
 */
#include "platform/internal/screen_buffer.h"

#include <algorithm>

ScreenBuffer::ScreenBuffer(int columns, int rows)
    : columns_(std::max(1, columns)),
      rows_(std::max(1, rows)),
      lines_(static_cast<size_t>(rows_), std::string(static_cast<size_t>(columns_), ' ')) {}

std::string& ScreenBuffer::Line(int row) {
  // `row` must lie in 1..rows_. With rows_ 25 and top_ 3, row 1 is lines_[3] and row 25 wraps
  // round to lines_[2].
  return lines_[static_cast<size_t>((top_ + row - 1) % rows_)];
}

std::string_view ScreenBuffer::Row(int row) const {
  return lines_[static_cast<size_t>((top_ + row - 1) % rows_)];
}

std::string_view ScreenBuffer::Text(int row) const {
  std::string_view cells = Row(row);
  size_t end = cells.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : cells.substr(0, end + 1);
}

void ScreenBuffer::Write(std::string_view text) {
  std::string& line = Line(row_);
  for (char c : text) {
    line[static_cast<size_t>(column_ - 1)] = c;
    if (column_ < columns_) ++column_;
  }
}

void ScreenBuffer::NewLine() {
  column_ = 1;
  if (row_ < rows_) {
    ++row_;
    return;
  }
  // The old first row becomes the new, blank last row.
  lines_[static_cast<size_t>(top_)].assign(static_cast<size_t>(columns_), ' ');
  top_ = (top_ + 1) % rows_;
  ++scrolls_;
}

void ScreenBuffer::MoveCursor(int column, int row) {
  column_ = std::clamp(column, 1, columns_);
  row_ = std::clamp(row, 1, rows_);
}

void ScreenBuffer::ClearToEndOfLine() {
  std::string& line = Line(row_);
  std::fill(line.begin() + (column_ - 1), line.end(), ' ');
}

void ScreenBuffer::Clear() {
  for (std::string& line : lines_) line.assign(static_cast<size_t>(columns_), ' ');
  // scrolls_ keeps its count here.
  top_ = 0;
  column_ = 1;
  row_ = 1;
}

void ScreenBuffer::Resize(int columns, int rows) {
  columns = std::max(1, columns);
  rows = std::max(1, rows);
  std::vector<std::string> lines(static_cast<size_t>(rows),
                                 std::string(static_cast<size_t>(columns), ' '));
  // Row() reads by the old top_ and rows_, so the copy comes before those members change.
  for (int r = 1; r <= std::min(rows, rows_); ++r) {
    std::string_view old = Row(r).substr(0, static_cast<size_t>(std::min(columns, columns_)));
    lines[static_cast<size_t>(r - 1)].replace(0, old.size(), old);
  }
  lines_ = std::move(lines);
  top_ = 0;
  columns_ = columns;
  rows_ = rows;
  MoveCursor(column_, row_);
}
