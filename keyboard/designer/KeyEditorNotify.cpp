#include "keyboard/designer/KeyEditorNotify.h"

#include "keyboard/diagram/DiagramEditor.h"
#include "platform/messages/AppMessage.h"

LRESULT SendEditorNotify(CDiagramEditor* editor, int ctrlId, UINT code)
{
  if (!editor || !editor->parentWidget())
    return 0;
  NMBUTTONEDITOR record;
  record.hdr.hwndFrom = editor;
  record.hdr.idFrom = static_cast<std::uintptr_t>(ctrlId);
  record.hdr.code = code;
  record.nSelected = editor->GetSelectCount();
  record.pObject = record.nSelected < 2 ? editor->GetSelectedObject() : nullptr;
  LRESULT result = 0;
  SendAppMessage(editor->parentWidget(), kEditorNotifyMessage, static_cast<WPARAM>(ctrlId),
                 reinterpret_cast<LPARAM>(&record), &result);
  return result;
}
