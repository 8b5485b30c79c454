// Window messages of the support tool and its editors' libraries, numbered
// from WM_APP as the system numbers them; they travel as CAppMessageEvents.
#pragma once
#include "platform/messages/AppMessage.h"

// A scale tree tells its page that its contents changed.
inline constexpr UINT WM_SCALE_TREE_CHANGED = WM_APP + 1;
// WM_DCU_MESSAGE (WM_APP + 100: block-file transfer steps and the progress
// dialog's requests) belongs to the block-file link: comms/link/DCUBase.h.
inline constexpr UINT WM_MODEM_CHECK = WM_APP + 103;
// To every view: wParam 1 when a medium other than "none" is set.
inline constexpr UINT WM_COMMS_CHANGED = WM_APP + 104;
inline constexpr UINT WM_BACKUP_TICK = WM_APP + 106;
inline constexpr UINT WM_GET_EDITOR_DOC = WM_APP + 108;
inline constexpr UINT WM_LOAD_DATA_FILE = WM_APP + 109;
inline constexpr UINT WM_SAVE_DATA_FILE = WM_APP + 110;
inline constexpr UINT WM_NEW_EDIT_SESSION = WM_APP + 111;
// To one editor view; the answer is 2 when nothing was saved. wParam
// kSaveEditorOwnFile: into the editor's own file (the user names one when
// it has none), never through the file manager, since the program's save
// question goes editor by editor.
inline constexpr UINT WM_SAVE_EDITOR = WM_APP + 112;
inline constexpr WPARAM kSaveEditorOwnFile = 1;
// A page manager hands the focus back to a window (wParam) that still exists.
inline constexpr UINT WM_PAGE_REFOCUS = WM_APP + 200;
// To every view.
inline constexpr UINT WM_RESET_EDITOR = WM_APP + 259;
