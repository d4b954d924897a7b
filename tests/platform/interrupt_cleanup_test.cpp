#include "platform/internal/interrupt_cleanup.h"

#include <gtest/gtest.h>

namespace {

// The Win32 control handler waits while a change is open; a change must be open exactly while
// it runs, whether it succeeds or fails, and be counted when they nest.
TEST(OwnFileChangeTest, OpenExactlyWhileAChangeRuns) {
  ForgetAllOwnFiles();
  EXPECT_FALSE(OwnFileChangeOpen());
  for (int result : {0, 5}) {
    SCOPED_TRACE(result);
    RememberOwnFile("~00000000.tmp");
    bool open_inside = false;
    EXPECT_EQ(ChangeOwnFile("~00000000.tmp",
                            [&] {
                              open_inside = OwnFileChangeOpen();
                              return result;
                            }),
              result);
    EXPECT_TRUE(open_inside);
    EXPECT_FALSE(OwnFileChangeOpen());
    // A successful change hands the file on; a failed one keeps it the run's own.
    EXPECT_EQ(IsOwnFile("~00000000.tmp"), result != 0);
    ForgetAllOwnFiles();
  }
  {
    OwnFileChange outer;
    { OwnFileChange inner; }
    EXPECT_TRUE(OwnFileChangeOpen());
  }
  EXPECT_FALSE(OwnFileChangeOpen());
  ForgetAllOwnFiles();
}

// A file is the run's own under its whole name only: a name that is the start of it, or that
// it is the start of, is another file, which a change must not hand on.
TEST(OwnFileChangeTest, OnlyTheWholeNameIsTheRunsOwn) {
  ForgetAllOwnFiles();
  RememberOwnFile("out/~00000000.tmp");
  for (const char* other :
       {"out/~00000000.tm", "out/~", "out/", "", "out/~00000000.tmpx", "out/~00000000.tmp/"}) {
    SCOPED_TRACE(other);
    EXPECT_FALSE(IsOwnFile(other));
    EXPECT_EQ(ChangeOwnFile(other, [] { return 0; }), 0);
    ForgetOwnFile(other);
    EXPECT_TRUE(IsOwnFile("out/~00000000.tmp"));
  }
  ForgetOwnFile("out/~00000000.tmp");
  EXPECT_FALSE(IsOwnFile("out/~00000000.tmp"));
  ForgetAllOwnFiles();
}

}  // namespace
