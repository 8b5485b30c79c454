// A library loaded and unloaded at run time by the runtime-class tests: its
// classes must become creatable by name when it loads and vanish when it goes.
#include "platform/runtimeclass/RuntimeClass.h"

class CModuleFamily_P7000 : public CObject {
  TZ_DECLARE_SERIAL(CModuleFamily_P7000)
};

TZ_IMPLEMENT_SERIAL(CModuleFamily_P7000, CObject, 0xFFFF)
