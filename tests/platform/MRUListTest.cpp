// The recently-used list in the settings: value names, order, limit, and
// stored values that the list no longer holds.
#include "platform/mru/MRUList.h"
#include "platform/settings/Profile.h"
#include "tests/support/TestSettings.h"

#include <gtest/gtest.h>

namespace {

class MRUList : public ::testing::Test {
protected:
  void SetUp() override { tztest::ClearAllSettings(); }
};

TEST_F(MRUList, ValueNamesCountFromOne)
{
  EXPECT_EQ(CMRUList("Recent IPs", "IP%d", 5).ValueName(1), "IP1");
  EXPECT_EQ(CMRUList("Recent", "Folder%d", 25).ValueName(25), "Folder25");
  // A format without its number gets it at the end; no text reaches printf.
  EXPECT_EQ(CMRUList("Recent", "Host%s", 5).ValueName(2), "Host%s2");
}

TEST_F(MRUList, NewestFirstWithoutRepeatsUpToTheLimit)
{
  CMRUList list("Recent", "Item%d", 3);
  for (const char* item : {"a", "b", "c", "", "b", "d"})
    list.Add(item);
  EXPECT_EQ(list.Entries(), (std::vector<std::string>{"d", "b", "c"}));
}

TEST_F(MRUList, LoadStopsAtTheFirstGapAndSaveClearsWhatIsGone)
{
  WriteProfileString("Recent", "Item1", "one");
  WriteProfileString("Recent", "Item2", "two");
  WriteProfileString("Recent", "Item3", "one");
  WriteProfileString("Recent", "Item5", "after a gap");
  CMRUList list("Recent", "Item%d", 5);
  list.Load();
  EXPECT_EQ(list.Entries(), (std::vector<std::string>{"one", "two"}));

  list.RemoveIf([](const std::string& item) { return item == "one"; });
  ASSERT_TRUE(list.Save());
  EXPECT_EQ(GetProfileString("Recent", "Item1"), "two");
  for (const char* gone : {"Item2", "Item3", "Item5"})
    EXPECT_EQ(GetProfileString("Recent", gone, "none"), "none") << gone;
}

TEST_F(MRUList, ScaleTextKeepsItsBytes)
{
  CMRUList list("Recent", "Item%d", 2);
  list.Add("Caf\xE9");
  ASSERT_TRUE(list.Save());
  CMRUList again("Recent", "Item%d", 2);
  again.Load();
  EXPECT_EQ(again.Entries(), std::vector<std::string>{"Caf\xE9"});
}

} // namespace
