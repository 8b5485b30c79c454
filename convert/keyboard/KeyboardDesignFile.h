// The keyboard editor's design file of a keyboard inside the XML section: the
// KeyboardDesignFile element holds it as one CDATA node. A file that is plain
// XML text (valid UTF-8 of characters XML allows, no carriage return, no
// "]]>") is written as it is, as the scale and older readers take it; any
// other (a zero byte, a carriage return, bytes that are no UTF-8) as Base64
// in the CDATA node, the element marked encoding="base64Binary". Both read
// back to the same bytes.
#pragma once
#include "TZ418CNV_export.h"
#include "platform/types/WinTypes.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace keyboard {

struct DesignFileText {
  std::string text;
  bool base64 = false;
};

TZ418CNV_EXPORT DesignFileText EncodeDesignFile(std::span<const BYTE> bytes);
// The bytes of the element's text; false for a Base64 text that is none.
TZ418CNV_EXPORT bool DecodeDesignFile(std::string_view text, bool base64, std::vector<BYTE>& bytes);

} // namespace keyboard
