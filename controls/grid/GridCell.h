// One cell of the grid control, the record that reads and writes cells by mask,
// and the numbers the grid and its parent share (cell types, state bits, notify codes).
#pragma once
#include "platform/types/WinTypes.h"

#include <string>
#include <vector>

// Cell types; a column type takes the same values. Any other value is read-only.
inline constexpr UINT GVET_NOEDIT = 0;
inline constexpr UINT GVET_EDITBOX = 1;  // scale text
inline constexpr UINT GVET_LISTBOX = 4;  // combo list
inline constexpr UINT GVET_INTEDIT = 16; // integer

// State bits.
inline constexpr UINT GVIS_FOCUSED = 0x01;
inline constexpr UINT GVIS_SELECTED = 0x02;
inline constexpr UINT GVIS_DROPHILITED = 0x08;
inline constexpr UINT GVIS_MODIFIED = 0x20;

// GV_ITEM mask bits.
inline constexpr UINT GVIF_TEXT = 0x01;
inline constexpr UINT GVIF_IMAGE = 0x02;
inline constexpr UINT GVIF_PARAM = 0x04;
inline constexpr UINT GVIF_STATE = 0x08;
inline constexpr UINT GVIF_FORMAT = 0x10;

// Codes of the notifications to the parent.
inline constexpr int GVN_ITEMCHANGING = -100; // LVN_ITEMCHANGING
inline constexpr int GVN_ITEMCHANGED = -101;  // LVN_ITEMCHANGED
inline constexpr int GVN_CLICK = -2;          // NM_CLICK
inline constexpr int GVN_ENDLABELEDIT = -106; // LVN_ENDLABELEDIT

// Text-drawing format flags the cells use (the values of the Windows DrawText flags).
inline constexpr UINT DT_GRID_CENTER = 0x01;
inline constexpr UINT DT_GRID_RIGHT = 0x02;
inline constexpr UINT DT_GRID_VCENTER = 0x04;
inline constexpr UINT DT_GRID_SINGLELINE = 0x20;

struct CGridCell
{
  UINT state = 0;
  UINT nFormat = 0;
  UINT nType = GVET_NOEDIT;
  std::string szText;
  int iImage = -1;
  DWORD lParam = 0; // caller's item data
  bool bGray = false;
  BYTE nDecimals = 0;
  int nMin = 0;
  int nMax = 99;
  char cSeparator = '.';
  std::string szErrorText;
  int nTextLength = 20;
  std::vector<WCHAR> wText; // UTF-16 display form of a scale text, zero-terminated; empty when none
  std::vector<std::string> comboStrings;
  std::vector<DWORD> comboData;
  int nComboSel = -1;
};

struct GV_ITEM
{
  int row = 0;
  int col = 0;
  UINT mask = 0;
  UINT state = 0;
  UINT nFormat = 0;
  std::string szText;
  int iImage = -1;
  DWORD lParam = 0; // caller's item data
};
