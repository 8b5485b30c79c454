// The editor's window class: entered in the process's class table by the
// first editor object, so a dialog that names "TZ418EditCtrl" can place one.
#include "core/text/AEdit.h"

#include "platform/wndclass/WndClassRegistry.h"

namespace {

QWidget* CreatePlacedEditor(QWidget* parent)
{
  auto* editor = new CAEdit;
  editor->setParent(parent);
  editor->PreSubclassWindow();
  return editor;
}

} // namespace

bool CAEdit::RegisterWindowClass()
{
  if (CWndClassRegistry::IsRegistered(ARABEDIT_CLASSNAME))
    return false;
  return CWndClassRegistry::Register(ARABEDIT_CLASSNAME, &CreatePlacedEditor);
}

bool CAEdit::IsWindowClassRegistered() { return CWndClassRegistry::IsRegistered(ARABEDIT_CLASSNAME); }

QString CAEdit::ClipboardMimeType() { return QStringLiteral("application/x-") + QString::fromLatin1(CLIPBOARD_FORMAT_NAME); }
