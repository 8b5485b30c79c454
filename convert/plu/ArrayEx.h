// The data model's growable array (the framework array's calls on a
// std::vector). Elements have value semantics: storing one copies it, so an
// array of arrays holds independent copies. An index outside the array raises
// CInvalidArgException, as the framework's array does.
//
// Header-only: the PLU family, the communications library and the keyboard
// report instantiate it for their own element types.
#pragma once
#include "platform/exceptions/InvalidArgException.h"

#include <cstddef>
#include <utility>
#include <vector>

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArrayEx {
public:
  CArrayEx() = default;
  virtual ~CArrayEx() = default;
  CArrayEx(const CArrayEx&) = default;
  CArrayEx& operator=(const CArrayEx&) = default;
  CArrayEx(CArrayEx&&) noexcept = default;
  CArrayEx& operator=(CArrayEx&&) noexcept = default;

  int GetSize() const { return static_cast<int>(m_data.size()); }
  int GetCount() const { return GetSize(); }
  bool IsEmpty() const { return m_data.empty(); }
  int GetUpperBound() const { return GetSize() - 1; }
  int GetGrowBy() const { return m_nGrowBy; }

  // New entries are default-constructed; a negative size raises the exception.
  // growBy -1 keeps the current one.
  void SetSize(int newSize, int growBy = -1)
  {
    if (newSize < 0)
      AfxThrowInvalidArgException();
    if (growBy >= 0)
      m_nGrowBy = growBy;
    m_data.resize(static_cast<std::size_t>(newSize));
  }

  const TYPE& GetAt(int index) const { return m_data[Checked(index)]; }
  TYPE& ElementAt(int index) { return m_data[Checked(index)]; }
  const TYPE& operator[](int index) const { return GetAt(index); }
  TYPE& operator[](int index) { return ElementAt(index); }
  const TYPE* GetData() const { return m_data.data(); }
  TYPE* GetData() { return m_data.data(); }

  void SetAt(int index, ARG_TYPE element) { Store(m_data[Checked(index)], element); }

  // Stores the element at the index, first growing the array to index + 1
  // entries when it is shorter.
  void SetAtGrow(int index, ARG_TYPE element)
  {
    if (index < 0)
      AfxThrowInvalidArgException();
    if (index >= GetSize()) {
      Reserve(index + 1);
      m_data.resize(static_cast<std::size_t>(index) + 1);
    }
    Store(m_data[static_cast<std::size_t>(index)], element);
  }

  int Add(ARG_TYPE element)
  {
    Reserve(GetSize() + 1);
    m_data.push_back(element);
    return GetUpperBound();
  }

  // Inserts count copies before index; an index at or past the end appends
  // (growing the array to index first, as SetAtGrow).
  void InsertAt(int index, ARG_TYPE element, int count = 1)
  {
    if (index < 0 || count < 0)
      AfxThrowInvalidArgException();
    if (index > GetSize())
      SetSize(index);
    // The element may live in this array: copy it before the storage moves.
    TYPE copy(element);
    Reserve(GetSize() + count);
    m_data.insert(m_data.begin() + index, static_cast<std::size_t>(count), copy);
  }

  void RemoveAt(int index, int count = 1)
  {
    if (index < 0 || count < 0 || index + count > GetSize())
      AfxThrowInvalidArgException();
    m_data.erase(m_data.begin() + index, m_data.begin() + index + count);
  }

  void RemoveAll() { m_data.clear(); }

  auto begin() { return m_data.begin(); }
  auto end() { return m_data.end(); }
  auto begin() const { return m_data.begin(); }
  auto end() const { return m_data.end(); }

protected:
  std::size_t Checked(int index) const
  {
    if (index < 0 || index >= GetSize())
      AfxThrowInvalidArgException();
    return static_cast<std::size_t>(index);
  }

  // The framework array grows by its grow-by step when one is set.
  void Reserve(int needed)
  {
    const auto wanted = static_cast<std::size_t>(needed);
    if (m_nGrowBy > 0 && wanted > m_data.capacity())
      m_data.reserve(m_data.size() + static_cast<std::size_t>(m_nGrowBy) > wanted
                       ? m_data.size() + static_cast<std::size_t>(m_nGrowBy)
                       : wanted);
  }

  std::vector<TYPE> m_data;
  int m_nGrowBy = 0;

private:
  // Storing an element in its own place leaves it alone.
  static void Store(TYPE& target, ARG_TYPE element)
  {
    if (&target != &element)
      target = element;
  }
};
