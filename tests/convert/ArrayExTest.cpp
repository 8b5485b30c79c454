// The growable array's framework calls, and its refusal of indexes outside it.
#include "convert/plu/ArrayEx.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Items(const CArrayEx<std::string>& array)
{
  return std::vector<std::string>(array.begin(), array.end());
}

TEST(ArrayEx, AddInsertRemoveAndGrow)
{
  CArrayEx<std::string> array;
  EXPECT_TRUE(array.IsEmpty());
  EXPECT_EQ(array.GetUpperBound(), -1);
  EXPECT_EQ(array.Add("b"), 0);
  EXPECT_EQ(array.Add("d"), 1);
  array.InsertAt(0, "a");
  // The third argument is a count: two entries "c" go in before "d".
  array.InsertAt(2, "c", 2);
  EXPECT_EQ(Items(array), (std::vector<std::string>{"a", "b", "c", "c", "d"}));
  array.RemoveAt(2);
  EXPECT_EQ(Items(array), (std::vector<std::string>{"a", "b", "c", "d"}));
  // Past the end: the gap is filled with empty entries.
  array.InsertAt(6, "g");
  EXPECT_EQ(Items(array), (std::vector<std::string>{"a", "b", "c", "d", "", "", "g"}));
  // The array holds seven entries here, so storing at index 8 makes nine and leaves index 7 empty.
  array.SetAtGrow(8, "i");
  EXPECT_EQ(array.GetSize(), 9);
  EXPECT_EQ(array[7], "");
  // Shrinking drops the entries from index 2 on; the second argument is the grow step, kept for
  // later.
  array.SetSize(2, 16);
  EXPECT_EQ(Items(array), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(array.GetGrowBy(), 16);
  array.RemoveAll();
  EXPECT_EQ(array.GetSize(), 0);
}

TEST(ArrayEx, ElementsOfTheArrayItselfCanBeStoredAgain)
{
  CArrayEx<std::string> array;
  array.Add("first");
  array.Add("second");
  array.SetAt(1, array[1]);
  // The argument refers to an entry that the insertion itself moves. Its value must survive that:
  // "second" goes in front, giving second, first, second, and the Add below then appends the first
  // entry again.
  array.InsertAt(0, array[1]);
  array.Add(array[0]);
  EXPECT_EQ(Items(array), (std::vector<std::string>{"second", "first", "second", "second"}));
}

TEST(ArrayEx, IndexesOutsideTheArrayAreRefused)
{
  CArrayEx<int, int> array;
  array.Add(1);
  EXPECT_THROW(array.GetAt(1), CInvalidArgException);
  EXPECT_THROW(array.GetAt(-1), CInvalidArgException);
  EXPECT_THROW(array.SetAt(1, 0), CInvalidArgException);
  EXPECT_THROW(array.ElementAt(2), CInvalidArgException);
  EXPECT_THROW(array.SetAtGrow(-1, 0), CInvalidArgException);
  EXPECT_THROW(array.InsertAt(-1, 0), CInvalidArgException);
  // The start index is valid, but a count of 2 runs past the single entry.
  EXPECT_THROW(array.RemoveAt(0, 2), CInvalidArgException);
  EXPECT_THROW(array.SetSize(-1), CInvalidArgException);
  // A refused call leaves the array as it was.
  EXPECT_EQ(array.GetSize(), 1);
  try {
    array.GetAt(5);
  } catch (const CException& e) {
    EXPECT_TRUE(e.IsKindOf(TZ_RUNTIME_CLASS(CInvalidArgException)));
  }
}

} // namespace
