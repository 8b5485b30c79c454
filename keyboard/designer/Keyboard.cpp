// Pages, kind, map key and copies of a keyboard.
#include "keyboard/designer/Keyboard.h"

#include "keyboard/designer/KeyPageEditor.h"

#include <algorithm>
#include <array>

namespace {

// The physical keyboards of the TK family; the others count their keys down.
constexpr std::array<int, 5> kTKKeyboards{5, 6, 7, 9, 10};
// The LK 66 and LK 84 keyboards show their whole grid.
constexpr std::array<int, 2> kWholeGridKeyboards{8, 11};
constexpr int kWholeGridCell = 56;

template <std::size_t N>
bool HasKeyboardId(const std::array<int, N>& ids, int id)
{
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

CKeyboard::CKeyboard() = default;

CKeyboard::~CKeyboard() = default;

DWORD CKeyboard::MakeKey(int id, int type)
{
  return ((static_cast<DWORD>(id) & 0xFFFFu) << 16) | (static_cast<DWORD>(type) & 0xFFFFu);
}

CKeyboardEditor* CKeyboard::GetPage(WORD index) const
{
  return index < m_pages.size() ? m_pages[index].get() : nullptr;
}

CKeyboardEditor* CKeyboard::AddTailPage(std::unique_ptr<CKeyboardEditor> page)
{
  if (!page)
    return nullptr;
  m_pages.push_back(std::move(page));
  return m_pages.back().get();
}

BOOL CKeyboard::RemovePage(CKeyboardEditor* page)
{
  const auto it = std::find_if(m_pages.begin(), m_pages.end(),
                               [page](const std::unique_ptr<CKeyboardEditor>& held) { return held.get() == page; });
  if (!page || it == m_pages.end())
    return FALSE;
  m_pages.erase(it);
  return TRUE;
}

void CKeyboard::SetModified(BOOL modified)
{
  for (const auto& page : m_pages)
    page->SetModified(modified);
}

BOOL CKeyboard::IsModified() const
{
  return std::any_of(m_pages.begin(), m_pages.end(),
                     [](const std::unique_ptr<CKeyboardEditor>& page) { return page->IsModified(); })
           ? TRUE
           : FALSE;
}

std::unique_ptr<CKeyboard> CKeyboard::Clone(int newId) const
{
  auto copy = std::make_unique<CKeyboard>();
  for (const auto& page : m_pages)
    copy->AddTailPage(page->Clone());
  copy->m_description = m_description + "(Copy)";
  copy->m_id = newId;
  copy->m_type = m_type;
  copy->m_keysPerPage = m_keysPerPage;
  copy->m_maxPages = m_maxPages;
  copy->m_leftMargin = m_leftMargin;
  copy->m_topMargin = m_topMargin;
  copy->m_rightMargin = m_rightMargin;
  copy->m_bottomMargin = m_bottomMargin;
  copy->m_tabHeight = m_tabHeight;
  copy->m_tabWidth = m_tabWidth;
  copy->m_pullTabPos = m_pullTabPos;
  copy->m_keyboardHeight = m_keyboardHeight;
  copy->m_keyboardWidth = m_keyboardWidth;
  copy->m_buttonWidth = m_buttonWidth;
  copy->m_buttonHeight = m_buttonHeight;
  copy->m_horizontalButtons = m_horizontalButtons;
  copy->m_verticalButtons = m_verticalButtons;
  copy->m_startColumn = m_startColumn;
  copy->m_endColumn = m_endColumn;
  copy->m_startRow = m_startRow;
  copy->m_endRow = m_endRow;
  copy->m_backgroundColour = m_backgroundColour;
  copy->m_buttonNumbers = m_buttonNumbers;
  copy->m_sortType = m_sortType;
  copy->m_buttonSize = m_buttonSize;
  return copy;
}

bool CKeyboard::IsTKKeyboard() const { return !IsTouchKeyboard() && HasKeyboardId(kTKKeyboards, m_id); }

bool CKeyboard::IsReversedNumbering() const { return !IsTouchKeyboard() && !HasKeyboardId(kTKKeyboards, m_id); }

QSize CKeyboard::GetVirtualSize(const CKeyboardEditor* page) const
{
  if (!IsTouchKeyboard() && HasKeyboardId(kWholeGridKeyboards, m_id))
    return {m_horizontalButtons * kWholeGridCell, m_verticalButtons * kWholeGridCell};
  return page ? page->GetVirtualSize() : QSize();
}
