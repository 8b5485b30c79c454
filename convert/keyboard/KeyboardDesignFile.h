// The keyboard editor's design file of a keyboard inside the XML section: the
// KeyboardDesignFile element holds it as one CDATA node. A file longer than
// an XML parser takes in one text node goes as many short CDATA nodes, an
// empty comment between two (a parser joins CDATA nodes that meet), which a
// reader joins; it is never split inside a character. A file that is plain
// XML text (valid UTF-8 of characters XML allows, no carriage return, no
// "]]>") is written as it is, as the scale and older readers take it; any
// other (a zero byte, a carriage return, bytes that are no UTF-8) as Base64
// in the CDATA, the element marked encoding="base64Binary". Both read back
// to the same bytes.
#pragma once
#include "TZ418CNV_export.h"
#include "platform/types/WinTypes.h"

#include <cstddef>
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
// libxml2's limit on one text node, in bytes.
inline constexpr std::size_t kDesignFileOneNode = 10000000;
// The CDATA nodes of a longer text: short, since a parser scans one CDATA
// node in a time that grows with the square of its length.
inline constexpr std::size_t kDesignFileSection = std::size_t{64} << 10;
// The CDATA nodes that carry an encoded text, in order: the text itself when
// it is at most oneNode bytes long (also when empty), else pieces of at most
// section bytes.
TZ418CNV_EXPORT std::vector<std::string_view> DesignFileSections(std::string_view text,
                                                                 std::size_t oneNode = kDesignFileOneNode,
                                                                 std::size_t section = kDesignFileSection);
// The bytes of the element's text; false for a Base64 text that is none.
TZ418CNV_EXPORT bool DecodeDesignFile(std::string_view text, bool base64, std::vector<BYTE>& bytes);

} // namespace keyboard
