// The notification the keyboard page editor and the button editor send to
// their parent window about mouse and key activity: WM_NOTIFY, sent (not
// posted), with the editor's control id as wParam and the address of an
// NMBUTTONEDITOR as lParam.
#pragma once
#include "platform/types/WinTypes.h"
#include "Tz418L2_export.h"

#include <cstdint>

class CDiagramEditor;
class CDiagramEntity;
class QWidget;

// The window message number of a control notification.
inline constexpr UINT kEditorNotifyMessage = 0x004E;

// Notification codes.
inline constexpr UINT BEN_LBUTTONDOWN = 1;
inline constexpr UINT BEN_MOVE = 2;
inline constexpr UINT BEN_LBUTTONUP = 3;

struct NMBUTTONEDITOR {
  struct Header {
    QWidget* hwndFrom = nullptr;
    std::uintptr_t idFrom = 0;
    UINT code = 0;
  } hdr;
  // The selected object when fewer than two are selected, else null.
  CDiagramEntity* pObject = nullptr;
  int nSelected = 0;
};

// Fills the record from the editor and sends it to the editor's parent; the
// parent's answer, 0 without a parent.
TZ418L2_EXPORT LRESULT SendEditorNotify(CDiagramEditor* editor, int ctrlId, UINT code);
