// The application's main window as printing sees it: hidden and replaced by
// the preview frame while a preview shows, disabled while a print runs, and
// the receiver of the message an inserted printable dialog or sheet posts
// when it goes.
#pragma once
#include "platform/messages/AppMessage.h"
#include "tz418L1_export.h"

class QWidget;

// Posted to the main window when an inserted dialog or a modeless sheet is
// destroyed; wParam is its insertion identifier.
inline constexpr UINT WM_PRINTHOST_DESTROYED = WM_APP + 101;

// The program sets its main window once it exists; null clears it.
TZ418L1_EXPORT void SetPrintMainWindow(QWidget* window);
// The main window while it lives, else null.
TZ418L1_EXPORT QWidget* GetPrintMainWindow();

// Makes window a child of the main window's client area (the MDI area's
// viewport, else the central widget, else fallback when there is no main
// window), centred in it with offsets not below 0, shown without activation
// and given the focus; closing it deletes it.
TZ418L1_EXPORT void InsertIntoMainClientArea(QWidget* window, QWidget* fallback);
