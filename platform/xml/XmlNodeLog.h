// What the XML writer keeps of a document written into a CXmlNodeImage: its
// calls, in order, with what libxml2's text writer would refuse of them
// refused alike, and whether the text they would write gives back, through
// the parser, exactly the nodes made of the calls ("plain"). Only a plain
// document becomes nodes; any other is written as text by the same calls.
#pragma once
#include "platform/types/WinTypes.h"
#include "platform/xml/XmlNodeImage.h"
#include "platform/xml/XmlNodes.h"

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tzxml {

// One copy of each element and attribute name of an image, so that the
// reader can tell names apart by address as it does the parser's.
class XmlNames {
public:
  struct Name {
    const char* text = nullptr;
    std::uint16_t length = 0; // of a plain name
    bool plain = false; // a name of letters, digits, '_', '-' and '.' without a prefix
    bool xmlns = false; // as an attribute, a namespace declaration
  };
  Name Intern(const char* name);

private:
  struct Slot {
    const char* key = nullptr;
    Name name;
  };
  std::array<Slot, 256> m_recent{};
  std::unordered_map<std::string_view, Name> m_known;
  std::deque<std::string> m_storage;
};

class XmlNodeLog {
public:
  enum class Op : std::uint8_t { kIndent, kDocument, kElement, kElementNS, kEnd, kComment, kCData, kBase64, kAttribute };
  struct Call {
    Op op;
    bool flag;           // kIndent: on
    const char* name;    // elements and attributes: the image's copy
    std::uint32_t at;    // bytes: see Bytes(); kDocument and kElementNS: first of their texts
    std::uint32_t length;
  };

  // The calls are made into nodes as they come.
  XmlNodeLog(XmlNames& names, XmlBatch& nodes);

  // Each false where the text writer refuses the call (nothing is kept then).
  void SetIndent(bool indent);
  bool StartDocument(const char* version, const char* encoding, const char* standalone);
  bool StartElement(const char* name);
  bool StartElementNS(const char* prefix, const char* name, const char* uri);
  bool EndElement();
  void Comment(const char* text);
  void CData(const char* text);
  void Base64(const BYTE* data, int length);
  bool Attribute(const char* name, std::string_view value);

  bool Plain() const { return m_plain && m_rootSeen; }
  // Ends the nodes as Close ends the document: those of a plain document
  // are then the parser's of its text.
  void Finish();

  const std::vector<Call>& Calls() const { return m_calls; }
  std::string_view Bytes(const Call& call) const;
  // kDocument's and kElementNS's texts, null where the call had none.
  const char* Text(const Call& call, int which) const;

private:
  struct Open {
    const char* uri;      // the element's namespace (the image's copy), null when none
    bool content = false; // its start tag is closed: no more attributes
  };
  std::uint32_t Keep(std::string_view bytes);
  std::uint32_t KeepNodeText(std::string_view bytes);
  void CloseStartTag();
  void EndText(bool indented);
  std::uint32_t KeepTexts(std::initializer_list<const char*> texts);
  bool OpenElement(const char* name, Op op, std::uint32_t texts, const char* uri, bool declares);
  void TakeContent();

  XmlNames& m_names;
  XmlBatch& m_out;
  std::vector<Call> m_calls;
  std::string m_bytes;
  std::vector<std::optional<std::string>> m_texts;
  std::vector<Open> m_open;
  std::vector<const char*> m_attributes; // of the innermost element, while its start tag is open
  std::size_t m_pendingText = 0;         // of the text node being written
  bool m_plain = true;
  bool m_rootSeen = false;
  bool m_started = false; // anything but the indent written
  // The nodes being made: the innermost element's node, a namespace to
  // follow its attributes, the text node being gathered and the indentation.
  std::size_t m_element = 0;
  const char* m_declared = nullptr;
  std::int64_t m_textStart = -1;
  bool m_indent = false;
  bool m_lineEnded = false;
};

} // namespace tzxml

struct CXmlNodeImage::Content {
  tzxml::XmlNames names;
  tzxml::XmlBatch nodes;
  std::string text;
  bool holdsNodes = false;
};
