/*
 * Drives a ScreenBuffer through writes, cursor moves, scrolling, clearing and resizing, and
 * compares its rows as text. Each test is one running sequence on a single buffer, so an
 * expectation depends on the calls before it.
 */
#include "platform/internal/screen_buffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Rows count from 1. Text leaves out the trailing blanks that Row keeps: "4" against "4    ".
std::vector<std::string> Rows(const ScreenBuffer& b) {
  std::vector<std::string> rows;
  for (int r = 1; r <= b.rows(); ++r) rows.emplace_back(b.Text(r));
  return rows;
}

TEST(ScreenBufferTest, WritesScrollsAndClears) {
  ScreenBuffer b(5, 3);
  b.Write("ab\ncd");  // every byte one cell; the last column takes the rest in turn
  EXPECT_EQ(b.column(), 5);
  // The cursor still stands on column 5, so X replaces the d and Y replaces the X.
  b.Write("XY");
  EXPECT_EQ(Rows(b), (std::vector<std::string>{"ab\ncY", "", ""}));
  b.NewLine();
  b.Write("2");
  b.NewLine();
  b.Write("3");
  EXPECT_EQ(b.scrolls(), 0u);
  b.NewLine();  // below the last row
  b.Write("4");
  EXPECT_EQ(b.scrolls(), 1u);
  EXPECT_EQ(Rows(b), (std::vector<std::string>{"2", "3", "4"}));
  EXPECT_EQ(b.Row(3), "4    ");
  EXPECT_EQ(b.row(), 3);
  b.MoveCursor(0, 9);  // brought to the edge
  EXPECT_EQ(b.column(), 1);
  EXPECT_EQ(b.row(), 3);
  b.MoveCursor(2, 1);
  b.Write("x");
  b.Write("yz");
  b.MoveCursor(3, 1);
  // Row 1 holds "2xyz" here; clearing from column 3, the cursor's own cell included, leaves "2x".
  b.ClearToEndOfLine();
  EXPECT_EQ(Rows(b), (std::vector<std::string>{"2x", "3", "4"}));
  b.Clear();
  EXPECT_EQ(Rows(b), (std::vector<std::string>{"", "", ""}));
  EXPECT_EQ(b.column(), 1);
  EXPECT_EQ(b.row(), 1);
}

TEST(ScreenBufferTest, ResizeKeepsTheTopLeftCorner) {
  ScreenBuffer b(4, 3);
  b.Write("abcd");
  b.NewLine();
  b.NewLine();
  b.NewLine();  // scrolled: "abcd" is gone
  b.Write("e");
  b.MoveCursor(1, 1);
  b.Write("fgh");
  b.MoveCursor(4, 3);
  // Cuts the "h" in column 3 and row 3 with its "e"; the cursor comes in from (4, 3) to (2, 2).
  b.Resize(2, 2);
  EXPECT_EQ(Rows(b), (std::vector<std::string>{"fg", ""}));
  EXPECT_EQ(b.column(), 2);
  EXPECT_EQ(b.row(), 2);
  // A size of zero is raised to one cell, which keeps the "f".
  b.Resize(0, 0);
  EXPECT_EQ(b.columns(), 1);
  EXPECT_EQ(b.rows(), 1);
  EXPECT_EQ(Rows(b), std::vector<std::string>{"f"});
}

}  // namespace
