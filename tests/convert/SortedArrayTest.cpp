// The sorted array: insertion by binary search, finding an element, and the
// quicksort with its insertion-sort threshold.
#include "convert/plu/SortedArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace {

// A record ordered by its number, held by pointer as the families hold theirs.
struct Record {
  unsigned long long number;
};
// Only the number is compared, so two distinct records with the same number are equivalent in
// order yet differ as pointers. The tests on equal elements depend on that difference.
struct RecordLess {
  bool operator()(const Record* a, const Record* b) const { return a->number < b->number; }
};
using RecordArray = CSortedArray<Record*, Record*, RecordLess>;

std::vector<int> Values(const CSortedArray<int, int>& array)
{
  return std::vector<int>(array.begin(), array.end());
}

TEST(SortedArray, FindInsertIndexIsTheFirstPositionNotBelow)
{
  CSortedArray<int, int> empty;
  EXPECT_EQ(empty.FindInsertIndex(7), 0);

  CSortedArray<int, int> array;
  for (int v : {10, 20, 20, 30})
    array.InsertSorted(v);
  // With 10, 20, 20, 30 stored, 20 gives 1, the first of the two equals, and 25 gives 3, behind
  // both. 31 gives 4, which is the size and therefore the place to append.
  const std::pair<int, int> cases[] = {{5, 0}, {10, 0}, {15, 1}, {20, 1}, {25, 3}, {30, 3}, {31, 4}};
  for (const auto& [value, index] : cases)
    EXPECT_EQ(array.FindInsertIndex(value), index) << value;
}

TEST(SortedArray, InsertSortedKeepsOrderAndReportsWhere)
{
  Record five{5}, one{1}, three{3};
  RecordArray array;
  // 5 goes into the empty array at 0, 1 goes in front of it at 0 as well, and 3 then lands between
  // them at 1.
  EXPECT_EQ(array.InsertSorted(&five), 0);
  EXPECT_EQ(array.InsertSorted(&one), 0);
  EXPECT_EQ(array.InsertSorted(&three), 1);
  ASSERT_EQ(array.GetSize(), 3);
  EXPECT_EQ(array[0], &one);
  EXPECT_EQ(array[1], &three);
  EXPECT_EQ(array[2], &five);
  // Add is the same as InsertSorted.
  Record nine{9};
  EXPECT_EQ(array.Add(&nine), 3);
}

TEST(SortedArray, EqualElementsGoBeforeTheirEquals)
{
  Record older{4}, newer{4}, other{2};
  RecordArray array;
  // After these two calls the order is other, older. The newer 4 takes index 1 and pushes older up
  // to 2.
  array.InsertSorted(&older);
  array.InsertSorted(&other);
  EXPECT_EQ(array.InsertSorted(&newer), 1);
  EXPECT_EQ(array[1], &newer);
  EXPECT_EQ(array[2], &older);
}

TEST(SortedArray, FindWantsThatVeryElement)
{
  Record a{1}, b{3}, bTwin{3}, stranger{3}, missing{8};
  RecordArray array;
  // b goes in at 1, then bTwin takes 1 and pushes b to 2. Find therefore has to walk on past the
  // first equal element to reach b.
  for (Record* r : {&a, &b, &bTwin})
    array.InsertSorted(r);
  EXPECT_EQ(array.Find(&a), 0);
  EXPECT_EQ(array.Find(&bTwin), 1);
  // Stored after an equal element: still found.
  EXPECT_EQ(array.Find(&b), 2);
  // Same number, another object.
  EXPECT_EQ(array.Find(&stranger), -1);
  // 8 would be inserted at 3, one past the last element, so Find has to cope with an insert
  // position that holds nothing.
  EXPECT_EQ(array.Find(&missing), -1);
  EXPECT_EQ(RecordArray().Find(&a), -1);
}

TEST(SortedArray, ThresholdDefaultsTo64AndNeedsThreeElements)
{
  CSortedArray<int, int> array;
  EXPECT_EQ(array.GetThreshold(), 64);
  // A threshold of 0 is raised to 2. Only ranges longer than the threshold are partitioned, so a
  // median of three always has three elements to pick from.
  array.SetThreshold(0);
  EXPECT_EQ(array.GetThreshold(), 2);
  array.SetThreshold(10);
  CSortedArray<int, int> copy = array;
  EXPECT_EQ(copy.GetThreshold(), 10);
}

TEST(SortedArray, SortOrdersAnyInputForAnyThreshold)
{
  // The fixed seed gives the same input on every run. The remainder is taken by hand below because
  // the standard fixes the engine's output, but not that of its distributions.
  std::mt19937 random(418);
  // Threshold 2 partitions down to the smallest ranges, while 1000 leaves every size here to
  // insertion alone. The sizes 63 to 66 lie on both sides of the default threshold.
  for (int threshold : {2, 3, 7, 64, 1000})
    for (int size : {0, 1, 2, 3, 4, 63, 64, 65, 66, 129, 1000}) {
      for (int shape = 0; shape < 4; ++shape) {
        std::vector<int> values(static_cast<std::size_t>(size));
        for (int i = 0; i < size; ++i) {
          switch (shape) {
          case 0: values[std::size_t(i)] = int(random() % 50); break;  // many equal
          case 1: values[std::size_t(i)] = i; break;                   // sorted
          case 2: values[std::size_t(i)] = size - i; break;            // reversed
          default: values[std::size_t(i)] = 7; break;                  // all equal
          }
        }
        CSortedArray<int, int> array;
        array.SetThreshold(threshold);
        // The base class's Add is named explicitly because the sorted array's own Add inserts in
        // order, which would leave Sort nothing to do.
        for (int v : values)
          array.CArrayEx<int, int>::Add(v);  // unsorted storage
        array.Sort();
        std::sort(values.begin(), values.end());
        EXPECT_EQ(Values(array), values) << "threshold " << threshold << " size " << size << " shape " << shape;
      }
    }
}

TEST(SortedArray, SortOfARangeLeavesTheRestAlone)
{
  CSortedArray<int, int> array;
  for (int v : {9, 8, 7, 6, 5, 4})
    array.CArrayEx<int, int>::Add(v);
  // Both bounds are inclusive: positions 1 to 4 hold 8, 7, 6, 5 and become 5, 6, 7, 8. The 9 and
  // the 4 outside keep their places although they are out of order.
  array.Sort(1, 4);
  EXPECT_EQ(Values(array), (std::vector<int>{9, 5, 6, 7, 8, 4}));
  EXPECT_THROW(array.Sort(-1, 3), CInvalidArgException);
  // Six elements end at index 5, so an upper bound of 6 is refused, not clamped.
  EXPECT_THROW(array.Sort(0, 6), CInvalidArgException);
  array.Sort(3, 2);  // an empty range
  EXPECT_EQ(Values(array), (std::vector<int>{9, 5, 6, 7, 8, 4}));
}

// Records the first comparison a sort makes, to tell partitioning (median of
// three: middle against first) from straight insertion (second against first).
std::vector<std::pair<int, int>>* g_comparisons = nullptr;
// The array is given the comparator as a type and the test never holds the object, so the log is
// reached through a global pointer. While that is null, nothing is recorded.
struct RecordingLess {
  bool operator()(int a, int b) const
  {
    if (g_comparisons)
      g_comparisons->emplace_back(a, b);
    return a < b;
  }
};

TEST(SortedArray, RangesAbove64ArePartitionedFirst)
{
  struct Case {
    int size;
    std::pair<int, int> firstComparison;
  };
  // Values are 100 + their position.
  const Case cases[] = {{64, {101, 100}}, {65, {132, 100}}, {66, {132, 100}}, {3, {101, 100}}};
  // For 65 elements the middle is (0 + 64) / 2 = 32, hence 132 against 100, and 66 elements round
  // down to the same index. At 64, insertion starts with position 1 against 0, hence 101 against
  // 100.
  for (const Case& c : cases) {
    CSortedArray<int, int, RecordingLess> array;
    for (int i = 0; i < c.size; ++i)
      array.CArrayEx<int, int>::Add(100 + i);
    std::vector<std::pair<int, int>> comparisons;
    g_comparisons = &comparisons;
    array.Sort();
    // Cleared before the assertion below, which may leave the test early and would otherwise leave
    // the global pointing at a destroyed vector.
    g_comparisons = nullptr;
    ASSERT_FALSE(comparisons.empty());
    EXPECT_EQ(comparisons.front(), c.firstComparison) << c.size;
    // Sorted input: insertion alone compares each element once.
    if (c.size <= 64) {
      EXPECT_EQ(comparisons.size(), std::size_t(c.size - 1)) << c.size;
    }
  }
}

TEST(SortedArray, SetAtGrowOfSortedArraysCopiesThemWhole)
{
  using Inner = CSortedArray<int, int>;
  CArrayEx<Inner> departments;
  Inner given;
  given.SetThreshold(9);
  for (int v : {3, 1, 2})
    given.InsertSorted(v);
  // Storing at index 4 of an empty array also creates entries 0 to 3. Their threshold of 64 shows
  // that they were properly constructed and not just zeroed.
  departments.SetAtGrow(4, given);
  ASSERT_EQ(departments.GetSize(), 5);
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(departments[i].IsEmpty()) << i;
    EXPECT_EQ(departments[i].GetThreshold(), 64) << i;
  }
  EXPECT_EQ(departments[4].GetThreshold(), 9);
  EXPECT_EQ(std::vector<int>(departments[4].begin(), departments[4].end()), (std::vector<int>{1, 2, 3}));
  // A copy, not a share.
  given.InsertSorted(0);
  EXPECT_EQ(departments[4].GetSize(), 3);
  // Storing an entry in its own place leaves it as it is.
  departments.SetAtGrow(4, departments[4]);
  EXPECT_EQ(departments[4].GetSize(), 3);
}

} // namespace
