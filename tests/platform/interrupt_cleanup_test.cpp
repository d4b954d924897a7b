#include "platform/interrupt_cleanup.h"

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
    {
      OwnFileChange inner;
    }
    EXPECT_TRUE(OwnFileChangeOpen());
  }
  EXPECT_FALSE(OwnFileChangeOpen());
  ForgetAllOwnFiles();
}

}  // namespace
