// What the controls library registers while it loads, before any window of
// the program exists: the editor's clipboard format, then the address
// control's window class. (The user's starting keyboard language is read
// when the editor's statics are made, also at load.) The editor's, the
// folder bar's and the grid's classes are entered by their first object.
#include "controls/widgets/IPAddrCtl.h"
#include "core/text/AEdit.h"
#include "platform/wndclass/WndClassRegistry.h"

namespace {

struct ControlClassesAtLoad {
  ControlClassesAtLoad()
  {
    CAEdit::m_cfEdit = static_cast<WORD>(RegisterClipboardFormat(CAEdit::CLIPBOARD_FORMAT_NAME));
    RegisterIPAddrClass();
  }
};

const ControlClassesAtLoad registerAtLoad;

} // namespace
