// Security levels of the block-file generations: what each generation's
// writer makes of the lists, the two position moves, and the readers' bounds.
#include "convert/framework/GenerationIndexes.h"
#include "convert/system/SystemSecurity.h"
#include "core/datafile/DCUFields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace sysdata;

// Gives count levels in a rising run, by default 10, 11, 12 and so on, so a level found after a
// move tells which position it came from. Levels(16) ends at 25 and Levels(45) at 54. The values
// stay clear of the fill-in levels 0, 1 and 9 that the tests look for.
std::vector<BYTE> Levels(std::size_t count, BYTE first = 10)
{
  std::vector<BYTE> levels;
  for (std::size_t i = 0; i < count; ++i)
    levels.push_back(static_cast<BYTE>(first + i));
  return levels;
}

// Returns the block numbered nth, from 0, among those of one sub-table, or nullptr when there are
// too few. The pointer leads into write.blocks, so it may be used only while that SecurityWrite
// lives.
const SecurityBlock* Find(const SecurityWrite& write, BYTE subTable, std::size_t nth = 0)
{
  for (const SecurityBlock& block : write.blocks)
    if (block.subTable == subTable && nth-- == 0)
      return &block;
  return nullptr;
}

// Lets a test write a block as readable digits. The result of a read gathers in lists, so several
// calls on the same object build on one another, as the blocks of one file do.
SecurityReadResult ReadBlock(const std::string& block, int readGeneration, int dataGeneration, std::size_t sales,
                             std::size_t manager, SecurityLists& lists)
{
  return ReadSecurityBlock(reinterpret_cast<const BYTE*>(block.data()), block.size(), readGeneration,
                           dataGeneration, sales, manager, lists);
}

TEST(SystemSecurity, SaveSecurityFillsCopiesToTheCounts)
{
  SecurityLists lists{Levels(10), {}, -1};
  // The last argument picks the layout: true writes the generation's own, false the one of the
  // generation before it.
  const SecurityWrite write = PlanSecurityBlocks(lists, gen::k00003, true);
  ASSERT_EQ(write.blocks.size(), 1u) << "no manager levels: no manager block";
  std::vector<BYTE> expected = Levels(10);
  // Ten levels are held and 00003 writes sixteen, so the six missing sales levels are expected as
  // 0.
  expected.resize(16, 0);
  EXPECT_EQ(write.blocks[0].levels, expected);
  EXPECT_EQ(lists.sales.size(), 10u) << "the lists stay as they were";
}

TEST(SystemSecurity, The00004MoveOfManagerPositions)
{
  // Levels of a 00003 file take the 00004 positions; the new ones are 1.
  SecurityLists up{Levels(16), Levels(16), gen::k00003};
  const SecurityWrite written = PlanSecurityBlocks(up, gen::k00004, true);
  const SecurityBlock* manager = Find(written, kManagerLevels);
  ASSERT_NE(manager, nullptr);
  ASSERT_EQ(manager->levels.size(), 31u);
  // These 15 positions are new in 00004; the other 16 of the 31 take the old levels in their old
  // order.
  const std::vector<std::size_t> added = {2, 8, 9, 15, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30};
  std::size_t old = 0;
  for (std::size_t i = 0; i < 31; ++i) {
    if (std::find(added.begin(), added.end(), i) != added.end())
      EXPECT_EQ(manager->levels[i], 1) << i;
    else
      EXPECT_EQ(manager->levels[i], 10 + old++) << i;
  }
  EXPECT_EQ(Find(written, kSalesLevels)->levels.size(), 18u);

  // And back: the positions 00003 has come home, the others are dropped.
  SecurityLists down{{}, manager->levels, -1};
  // With false the writer goes back to the 00003 layout. The sales list is empty, so the manager
  // block is the only one.
  const SecurityWrite back = PlanSecurityBlocks(down, gen::k00004, false);
  ASSERT_EQ(back.blocks.size(), 1u);
  EXPECT_EQ(back.blocks[0].levels, Levels(16));

  // A list shorter than the positions read moves what it holds.
  SecurityLists few{{}, Levels(3), gen::k00003};
  // The SecurityWrite made here is a temporary that ends with this statement, so the levels are
  // copied out instead of keeping the pointer from Find.
  const std::vector<BYTE> moved = Find(PlanSecurityBlocks(few, gen::k00004, true), kManagerLevels)->levels;
  EXPECT_EQ(moved[0], 10);
  EXPECT_EQ(moved[3], 12);
  // Position 4 would take the fourth old level, but only three are held, so it gets 1 like a new
  // position.
  EXPECT_EQ(moved[4], 1);
  // Levels already in 00004 positions are not moved again.
  SecurityLists own{{}, Levels(31), -1};
  EXPECT_EQ(Find(PlanSecurityBlocks(own, gen::k00004, true), kManagerLevels)->levels, Levels(31));
}

TEST(SystemSecurity, WritersByGeneration)
{
  // Each row gives the counts held before the write and the counts expected after it. With own
  // false the counts expected are those of the previous generation: 00300 turns 22 and 33 back
  // into 20 and 31. Where two neighbours share a count nothing changes, as in both rows of 00330.
  const struct {
    int generation;
    bool own;
    std::size_t sales, manager; // held
    std::size_t salesWritten, managerWritten;
  } cases[] = {
    {gen::k00005, true, 18, 31, 20, 31},  {gen::k00005, false, 20, 31, 18, 31},
    {gen::k00006, false, 20, 31, 20, 31}, {gen::k00300, true, 20, 31, 22, 33},
    {gen::k00300, false, 22, 33, 20, 31}, {gen::k00310, true, 22, 33, 22, 40},
    {gen::k00310, false, 22, 40, 22, 33}, {gen::k00320, true, 22, 40, 22, 43},
    {gen::k00320, false, 22, 43, 22, 40}, {gen::k00330, true, 22, 43, 22, 43},
    {gen::k00330, false, 22, 43, 22, 43}, {gen::k00350, true, 22, 44, 22, 45},
    {gen::k00350, false, 22, 45, 22, 44},
  };
  for (const auto& c : cases) {
    // Names the table row in the failure message, since the checks below are the same for each
    // row.
    SCOPED_TRACE(std::to_string(c.generation) + (c.own ? " own" : " previous"));
    const SecurityWrite write = PlanSecurityBlocks({Levels(c.sales), Levels(c.manager), -1}, c.generation, c.own);
    // Has to stop the test on a mismatch, because the next lines index both blocks: sales first,
    // manager second.
    ASSERT_EQ(write.blocks.size(), 2u);
    EXPECT_EQ(write.blocks[0].levels.size(), c.salesWritten);
    EXPECT_EQ(write.blocks[1].levels.size(), c.managerWritten);
  }
  // 00300 adds two sales levels of 0 after the 20; 00320 adds 9, 9, 1 after the 40.
  const SecurityWrite at300 = PlanSecurityBlocks({Levels(20), Levels(31), -1}, gen::k00300, true);
  EXPECT_EQ(at300.blocks[0].levels[20], 0);
  EXPECT_EQ(at300.blocks[0].levels[21], 0);
  const SecurityWrite at320 = PlanSecurityBlocks({Levels(22), Levels(40), -1}, gen::k00320, true);
  EXPECT_EQ(std::vector<BYTE>(at320.blocks[1].levels.begin() + 40, at320.blocks[1].levels.end()),
            (std::vector<BYTE>{9, 9, 1}));
  // 00340 in its own layout carries both pairs: 43 and 44 manager levels.
  const SecurityWrite at340 = PlanSecurityBlocks({Levels(22), Levels(43), -1}, gen::k00340, true);
  ASSERT_EQ(at340.blocks.size(), 4u);
  EXPECT_EQ(at340.blocks[1].levels.size(), 43u);
  EXPECT_EQ(at340.blocks[3].levels.size(), 44u);
  // Only 43 levels are held, so the 44th is filled in, with 1.
  EXPECT_EQ(at340.blocks[3].levels[43], 1);
  EXPECT_EQ(PlanSecurityBlocks({Levels(22), Levels(43), -1}, gen::k00340, false).blocks.size(), 4u);
}

TEST(SystemSecurity, The00400ManagerLevelsByFunctionNumber)
{
  // An upgrade: the 45 positions of 00350 become their function numbers.
  SecurityLists up{Levels(22), Levels(45), gen::k00350};
  const SecurityWrite written = PlanSecurityBlocks(up, gen::k00400, true);
  // One sales block comes first, then one block for each function number from 1 to 2630. That
  // makes the index in blocks equal to the function number, which the checks below rely on.
  ASSERT_EQ(written.blocks.size(), 1u + 2630u);
  EXPECT_EQ(written.blocks[0].levels.size(), 22u);
  const SecurityBlock& first = written.blocks[1];
  EXPECT_TRUE(first.byFunction);
  EXPECT_EQ(first.functionNumber, 1);
  // The levels held run from 10 to 54, so a 0 here or a 9 further down cannot have come from the
  // list.
  EXPECT_EQ(first.levels, std::vector<BYTE>{0});
  EXPECT_EQ(written.blocks[2].functionNumber, 2);
  EXPECT_EQ(written.blocks[2].levels, std::vector<BYTE>{10}) << "function 2 is the first 00350 position";
  EXPECT_EQ(written.blocks[1205].levels, std::vector<BYTE>{9}) << "a default level";
  // The level 11 is the second one held: position 1 of 00350 belongs to function 1100.
  EXPECT_EQ(written.blocks[1100].levels, std::vector<BYTE>{11});

  // A downgrade: function 1100 is the second position.
  std::vector<BYTE> byFunction(kFunctionNumbers, 0);
  byFunction[1100] = 5;
  byFunction[2395] = 7;
  std::vector<BYTE> sales = Levels(23);
  const SecurityWrite down = PlanSecurityBlocks({sales, byFunction, gen::k00400}, gen::k00400, false);
  ASSERT_EQ(down.blocks.size(), 2u);
  EXPECT_EQ(down.blocks[0].levels.size(), 22u);
  EXPECT_EQ(down.droppedSales, 1) << "the 23rd sales level has no place in 00350";
  ASSERT_EQ(down.blocks[1].levels.size(), 45u);
  EXPECT_EQ(down.blocks[1].levels[1], 5);
  // Position 44 is the last of the 45 and belongs to function 2395, set to 7 above.
  EXPECT_EQ(down.blocks[1].levels[44], 7);
  // A list that does not reach a function number gives its default level.
  const SecurityWrite shortList = PlanSecurityBlocks({{}, std::vector<BYTE>(3, 0), gen::k00400}, gen::k00400, false);
  // The list ends at function 2, so 1100 lies past its end. With no sales levels the manager block
  // is blocks[0].
  EXPECT_EQ(shortList.blocks[0].levels[1], 1) << "function 1100 defaults to 1";
}

TEST(SystemSecurity, ReadersTakeWhatTheBlockHolds)
{
  SecurityLists lists;
  // Sales levels are read up to the count and no further than the block.
  EXPECT_TRUE(ReadBlock("000001002003", gen::k00310, gen::k00310, 2, 40, lists).accepted);
  EXPECT_EQ(lists.sales, (std::vector<BYTE>{1, 2}));
  // Here the block is the limit: one level is present although up to 40 may be read.
  EXPECT_TRUE(ReadBlock("001009", gen::k00310, gen::k00310, 22, 40, lists).accepted);
  EXPECT_EQ(lists.manager, std::vector<BYTE>{9});
  EXPECT_EQ(lists.managerGeneration, gen::k00310);
  // Two digits are too few for a sub-table number, so the block is rejected.
  EXPECT_FALSE(ReadBlock("00", gen::k00310, gen::k00310, 22, 40, lists).accepted);

  // 00400: 23 sales levels; manager levels one function at a time, none beyond 2630.
  SecurityLists newest;
  std::string sales = "000";
  for (int i = 0; i < 23; ++i)
    sales += "00" + std::to_string(i % 10);
  // The count passed is 22, yet all 23 levels are taken: that count does not limit a 00400 sales
  // block.
  EXPECT_TRUE(ReadBlock(sales, gen::k00400, gen::k00400, 22, 44, newest).accepted);
  EXPECT_EQ(newest.sales.size(), 23u);
  // Reads as 001, 01100, 005: sub-table, a function number of five digits, and its level. The list
  // grows just far enough to have an entry 1100, hence the size of 1101.
  EXPECT_TRUE(ReadBlock("00101100005", gen::k00400, gen::k00400, 22, 44, newest).accepted);
  ASSERT_EQ(newest.manager.size(), 1101u);
  EXPECT_EQ(newest.manager[1100], 5);
  // Function 99999 is out of range. The block still counts as accepted, the level is counted in
  // refused, and the list does not grow.
  const SecurityReadResult refused = ReadBlock("00199999009", gen::k00400, gen::k00400, 22, 44, newest);
  EXPECT_TRUE(refused.accepted);
  EXPECT_EQ(refused.refused, 1);
  EXPECT_EQ(newest.manager.size(), 1101u);
  // Only four digits follow the sub-table, too few for a function number, so this block is
  // rejected outright.
  EXPECT_FALSE(ReadBlock("0010110", gen::k00400, gen::k00400, 22, 44, newest).accepted);
  EXPECT_TRUE(ReadBlock("002000", gen::k00400, gen::k00400, 22, 44, newest).accepted) << "other tables: ignored";
}

TEST(SystemSecurity, CountsAndFunctionTables)
{
  // Generation 00002 has no sales levels at all; the last count of 00400 is what its downgrade to
  // 00350 writes.
  EXPECT_EQ(SecurityCountsOf(gen::k00002).thisSales, 0u);
  EXPECT_EQ(SecurityCountsOf(gen::k00400).lastManager, 45u);
  EXPECT_EQ(FunctionNumberOfPosition(0), 2);
  EXPECT_EQ(FunctionNumberOfPosition(44), 2395);
  EXPECT_EQ(DefaultLevelOfFunction(2404), 9);
  // Functions 1000 and 1001 are neighbours with different defaults, so a default cannot be derived
  // from a range of numbers.
  EXPECT_EQ(DefaultLevelOfFunction(1000), 1);
  EXPECT_EQ(DefaultLevelOfFunction(1001), 0);
}

} // namespace
