// The window-system codes the diagram editor's handlers take: mouse-button
// and modifier flags, virtual key codes, window style bits and scroll-bar
// requests, with the values the handlers have always been called with.
#pragma once
#include "platform/types/WinTypes.h"

// Mouse handler flags: buttons and modifiers held during the message.
enum : UINT {
  MK_LBUTTON = 0x0001,
  MK_RBUTTON = 0x0002,
  MK_SHIFT = 0x0004,
  MK_CONTROL = 0x0008,
  MK_MBUTTON = 0x0010,
};

// Virtual key codes of OnKeyDown; letters are their upper-case characters.
enum : UINT {
  VK_RETURN = 0x0D,
  VK_SHIFT = 0x10,
  VK_CONTROL = 0x11,
  VK_ESCAPE = 0x1B,
  VK_PRIOR = 0x21,
  VK_NEXT = 0x22,
  VK_LEFT = 0x25,
  VK_UP = 0x26,
  VK_RIGHT = 0x27,
  VK_DOWN = 0x28,
  VK_INSERT = 0x2D,
  VK_DELETE = 0x2E,
  VK_ADD = 0x6B,
  VK_SUBTRACT = 0x6D,
};

// Window style bits Create takes; the two scroll bits say which bars show.
enum : DWORD {
  WS_CHILD = 0x40000000,
  WS_VISIBLE = 0x10000000,
  WS_BORDER = 0x00800000,
  WS_VSCROLL = 0x00200000,
  WS_HSCROLL = 0x00100000,
};

// Scroll-bar requests of OnHScroll and OnVScroll (left/up and right/down
// share their values).
enum : UINT {
  SBR_LINEUP = 0,
  SBR_LINEDOWN = 1,
  SBR_PAGEUP = 2,
  SBR_PAGEDOWN = 3,
  SBR_THUMBPOSITION = 4,
  SBR_THUMBTRACK = 5,
  SBR_TOP = 6,
  SBR_BOTTOM = 7,
  SBR_ENDSCROLL = 8,
};

// What SetScrollInfo sets: the range, the page, the position.
enum : UINT {
  SIF_RANGE = 0x1,
  SIF_PAGE = 0x2,
  SIF_POS = 0x4,
};
