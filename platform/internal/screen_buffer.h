// The cells of a console screen buffer and its cursor, as the console's operations change them.
//
// A device that does not keep the buffer itself (a text terminal, the fake) holds one of these
// to show or check what the console window holds. Cells are Windows-1252 bytes, a blank where
// nothing was written; every byte is one cell, control bytes included. Columns and rows count
// from 1.
#ifndef PLATFORM_INTERNAL_SCREEN_BUFFER_H_
#define PLATFORM_INTERNAL_SCREEN_BUFFER_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class ScreenBuffer {
 public:
  ScreenBuffer(int columns = 80, int rows = 25);

  int columns() const { return columns_; }
  int rows() const { return rows_; }
  int column() const { return column_; }
  int row() const { return row_; }
  // How often the content has scrolled up so far.
  uint64_t scrolls() const { return scrolls_; }

  // Puts the bytes at the cursor, which moves right; it stops at the last column, where
  // further bytes replace each other (the console wraps with NewLine before that happens).
  void Write(std::string_view text);
  // Column 1 of the next row; below the last row the content scrolls up by one row.
  void NewLine();
  void CarriageReturn() { column_ = 1; }
  // A position outside the buffer is brought to its nearest edge.
  void MoveCursor(int column, int row);
  void ClearToEndOfLine();
  // All blank, the cursor at column 1, row 1.
  void Clear();
  // Sizes below 1 count as 1. The content keeps its place from the top left corner; what no
  // longer fits is lost. The cursor is brought inside.
  void Resize(int columns, int rows);

  // Row `row` with all its cells.
  std::string_view Row(int row) const;
  // Row `row` without its trailing blanks.
  std::string_view Text(int row) const;

 private:
  std::string& Line(int row);

  int columns_;
  int rows_;
  int column_ = 1;
  int row_ = 1;
  uint64_t scrolls_ = 0;
  // Rows in a ring: row 1 is lines_[top_]. Scrolling moves top_ instead of the text.
  std::vector<std::string> lines_;
  int top_ = 0;
};

#endif  // PLATFORM_INTERNAL_SCREEN_BUFFER_H_
