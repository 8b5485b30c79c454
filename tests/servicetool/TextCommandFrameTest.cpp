#include "servicetool/core/TextCommandFrame.h"
#include "tests/servicetool/ScaleReplies.h"

#include <gtest/gtest.h>

TEST(TextCommandFrame, GoldenBytes)
{
  EXPECT_EQ(TextCommandFrame::Build(ScaleVerb::kConnect), ":CONNECT:\0"_bytes);
  EXPECT_EQ(TextCommandFrame::Build(":MEMDUMP:", {"00010000", "256", "16"}), ":MEMDUMP:\0" "00010000\0" "256\0" "16\0"_bytes);
  EXPECT_EQ(TextCommandFrame::Build(":FILENAME:", {":GET:", "/srv/a.blk"}), ":FILENAME:\0:GET:\0/srv/a.blk\0"_bytes);
  // A key press ends with its digits.
  EXPECT_EQ(TextCommandFrame::BuildOpenEnded(":KEYPRESS:", {"105"}), ":KEYPRESS:\0" "105"_bytes);
  // The second send of a split command carries its own NUL.
  EXPECT_EQ(TextCommandFrame::Argument("10.1.2.3"), "10.1.2.3\0"_bytes);
  // An empty argument still takes its place.
  EXPECT_EQ(TextCommandFrame::Build(":VLDSETCONFIG:", {""}), ":VLDSETCONFIG:\0\0"_bytes);
}
