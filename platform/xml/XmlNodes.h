// What the XML reader walks: nodes as libxml2's SAX2 events give them,
// batch by batch. The parser makes them from a document's text; a writer
// that keeps its document in memory makes the same nodes from its calls
// (XmlNodeLog.h), so that a reader walks them without any text between.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tzxml {

// Node kinds, as libxml2's text reader numbers them.
constexpr int kElementNode = 1;
constexpr int kTextNode = 3;
constexpr int kCDataNode = 4;
constexpr int kInstructionNode = 7;
constexpr int kCommentNode = 8;
constexpr int kEndElementNode = 15;
// Where the walk must stop: what stands there is refused.
constexpr int kRefusedNode = -100;

// Bytes that only grow until cleared, written without the checks and
// zero-filling of a string: the parser keeps every attribute value and text.
class XmlChars {
public:
  XmlChars() = default;
  XmlChars(XmlChars&& other) noexcept { *this = std::move(other); }
  XmlChars& operator=(XmlChars&& other) noexcept
  {
    m_bytes = std::move(other.m_bytes);
    m_size = std::exchange(other.m_size, 0);
    m_capacity = std::exchange(other.m_capacity, 0);
    return *this;
  }
  std::size_t size() const { return m_size; }
  const char* data() const { return m_bytes.get(); }
  // Room for n more bytes at the end, to be written.
  char* Extend(std::size_t n)
  {
    if (m_size + n > m_capacity) {
      const std::size_t capacity = std::max(m_capacity * 2, m_size + n);
      auto bytes = std::make_unique_for_overwrite<char[]>(capacity);
      if (m_size)
        std::memcpy(bytes.get(), m_bytes.get(), m_size);
      m_bytes = std::move(bytes);
      m_capacity = capacity;
    }
    char* at = m_bytes.get() + m_size;
    m_size += n;
    return at;
  }
  void Append(const char* from, std::size_t n)
  {
    if (n)
      std::memcpy(Extend(n), from, n);
  }
  // Drops the bytes from at on.
  void Cut(std::size_t at) { m_size = std::min(m_size, at); }
  void Clear() { m_size = 0; }

private:
  std::unique_ptr<char[]> m_bytes;
  std::size_t m_size = 0;
  std::size_t m_capacity = 0;
};

// Messages of libxml2 or of the reader. The first fatal one is the cause;
// what follows it only echoes it.
struct XmlNotes {
  std::string message;
  bool fatal = false;

  void Note(std::string text, bool isFatal)
  {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
      text.pop_back();
    if (fatal)
      return;
    if (!text.empty())
      message = std::move(text);
    fatal = isFatal;
  }
  void Take(const XmlNotes& later)
  {
    if (!later.message.empty() || later.fatal)
      Note(later.message, later.fatal);
  }
};

struct XmlAttr {
  const char* name;   // local name, in the parser's dictionary (or the image's names)
  const char* prefix; // null when none
  std::uint32_t value; // into text
  std::uint32_t length;
};
// Small, as the parser writes millions of them.
struct XmlNode {
  const char* name;         // elements: local name, in the parser's dictionary
  std::uint32_t first;      // elements: first attribute in attrs; others: value, into text (NUL-terminated)
  std::uint32_t length;     // elements: attributes (their namespace declarations follow them); others: value's
  std::uint16_t nameLength; // libxml2 refuses longer names
  std::uint16_t namespaces;
  std::int16_t depth;
  std::int8_t type;
  bool dataNamespace;
};
static_assert(sizeof(XmlNode) <= 24);
// Nodes of one or more chunks, with what they point into.
struct XmlBatch {
  std::vector<XmlNode> nodes;
  std::vector<XmlAttr> attrs; // and the declarations: prefix (null: the default) and URI
  XmlChars text;
  bool ended = false;  // the last batch of the document
  bool failed = false; // the document broke off where this batch ends
  XmlNotes notes;      // what libxml2 said while parsing it

  void Clear()
  {
    nodes.clear();
    attrs.clear();
    text.Clear();
    ended = failed = false;
    notes = {};
  }
  // Puts more after this batch's nodes.
  void Append(const XmlBatch& more)
  {
    if (nodes.empty() && attrs.empty() && text.size() == 0) {
      // Nothing to move the offsets past: a copy as it stands.
      nodes = more.nodes;
      attrs = more.attrs;
      text.Append(more.text.data(), more.text.size());
      ended = more.ended;
      failed = more.failed;
      return;
    }
    const auto textBase = static_cast<std::uint32_t>(text.size());
    const auto attrBase = static_cast<std::uint32_t>(attrs.size());
    text.Append(more.text.data(), more.text.size());
    for (XmlAttr a : more.attrs) {
      a.value += textBase;
      attrs.push_back(a);
    }
    for (XmlNode n : more.nodes) {
      n.first += n.type == kElementNode ? attrBase : textBase;
      nodes.push_back(n);
    }
    ended = more.ended;
    failed = more.failed;
  }
};

} // namespace tzxml
