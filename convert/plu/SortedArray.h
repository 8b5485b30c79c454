// An array that keeps its elements in ascending order: insertion by binary
// search, and a quicksort (median of three, straight insertion below the
// threshold) for arrays filled without it. The order is LESS, the element
// type's less-than; an instance whose elements are pointers passes a LESS that
// compares what they point to (the PLU number, a scale's numeric address).
//
// Header-only and in the data model (PLU data) because the PLU family, the
// communications library and the keyboard report all instantiate it, and each
// of them sits above this library.
#pragma once
#include "convert/plu/ArrayEx.h"

#include <functional>
#include <utility>

template <class TYPE, class ARG_TYPE = const TYPE&, class LESS = std::less<TYPE>>
class CSortedArray : public CArrayEx<TYPE, ARG_TYPE> {
  using Base = CArrayEx<TYPE, ARG_TYPE>;

public:
  static constexpr int kDefaultThreshold = 64;
  // The partition step needs at least three elements in its range.
  static constexpr int kMinimumThreshold = 2;

  CSortedArray() = default;
  explicit CSortedArray(LESS less) : m_less(std::move(less)) {}

  int GetThreshold() const { return m_nThreshold; }
  void SetThreshold(int threshold) { m_nThreshold = threshold < kMinimumThreshold ? kMinimumThreshold : threshold; }

  // First position whose element is not less than the given one: 0 for an
  // empty array, the size when every element is less.
  int FindInsertIndex(ARG_TYPE element) const
  {
    int low = 0;
    int high = this->GetSize();
    while (low < high) {
      const int middle = (low + high) / 2;
      if (!m_less(this->m_data[static_cast<std::size_t>(middle)], element))
        high = middle;
      else
        low = middle + 1;
    }
    return low;
  }

  // Stores the element before the first one not less than it (so before the
  // elements equal to it) and returns that position.
  int InsertSorted(ARG_TYPE element)
  {
    const int position = FindInsertIndex(element);
    if (position < this->GetSize())
      this->InsertAt(position, element);
    else
      Base::Add(element);
    return position;
  }
  int Add(ARG_TYPE element) { return InsertSorted(element); }

  // Position of this very element (for pointers: this object), or -1. Every
  // element of its order is looked at, not only the first: an element stored
  // after equal ones is found too.
  int Find(ARG_TYPE element) const
  {
    for (int position = FindInsertIndex(element); position < this->GetSize(); ++position) {
      const TYPE& stored = this->m_data[static_cast<std::size_t>(position)];
      if (stored == element)
        return position;
      if (m_less(element, stored))
        break;
    }
    return -1;
  }

  void Sort()
  {
    if (this->GetSize() > 1)
      Sort(0, this->GetUpperBound());
  }

  // Sorts positions first to last (both included); a range outside the array
  // raises CInvalidArgException.
  void Sort(int first, int last)
  {
    if (first < 0 || last >= this->GetSize())
      AfxThrowInvalidArgException();
    SortRange(first, last);
  }

private:
  void SortRange(int first, int last)
  {
    auto& a = this->m_data;
    auto at = [&a](int i) -> TYPE& { return a[static_cast<std::size_t>(i)]; };
    while (last - first >= m_nThreshold) {
      const int middle = (first + last) / 2;
      if (m_less(at(middle), at(first)))
        std::swap(at(first), at(middle));
      if (m_less(at(last), at(first)))
        std::swap(at(first), at(last));
      if (m_less(at(last), at(middle)))
        std::swap(at(middle), at(last));
      // The median becomes the pivot, kept at last - 1; the smallest of the
      // three at first and the largest at last bound both scans.
      std::swap(at(middle), at(last - 1));
      const TYPE pivot = at(last - 1);
      int i = first;
      int j = last - 1;
      for (;;) {
        while (m_less(at(++i), pivot)) {
        }
        while (m_less(pivot, at(--j))) {
        }
        if (i >= j)
          break;
        std::swap(at(i), at(j));
      }
      std::swap(at(i), at(last - 1));
      SortRange(first, i - 1);
      first = i + 1;
    }
    for (int k = first + 1; k <= last; ++k) {
      TYPE moving = std::move(at(k));
      int hole = k;
      while (hole > first && m_less(moving, at(hole - 1))) {
        at(hole) = std::move(at(hole - 1));
        --hole;
      }
      at(hole) = std::move(moving);
    }
  }

  LESS m_less{};
  int m_nThreshold = kDefaultThreshold;
};
