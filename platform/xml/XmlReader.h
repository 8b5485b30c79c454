// Reads an XML data file as a stream of nodes: libxml2's push parser parses
// the file in chunks on a thread of its own (a long file read ahead of it on
// another) and its SAX2 events become the
// nodes of the walk, kept only until the walk has passed them, so a file of
// any size costs a few chunks of memory. The parser stays a few chunks ahead
// of the walk; a damaged document shows (its message too) only where the
// walk comes to the damage, and closing or letting go of the document stops
// the parser. The nodes are those of libxml2's text reader: elements, end
// nodes, text, CDATA, comments and processing instructions, adjacent text of
// one kind as one node; whitespace alone (the indentation between elements)
// is no node.
//
// Safety: entities are never substituted, no DTD is loaded or validated, the
// network is never used, XInclude is off and libxml2's size limits stay on
// (whatever options a caller passes). A document with a DOCTYPE is refused
// where it stands, since our files carry none and it is the way in for entity
// bombs.
//
// Walking by depth: an empty element (<List/>) is followed by an end node at
// its own depth, as <List></List> would be, so a loop that walks an element's
// children until the depth comes back to the element's ends on its own end
// node in both forms.
//
// Bounded number attributes: a missing or unreadable value gives the default,
// a value beyond a bound (also beyond the type) gives that bound; the result
// always lies within min..max (a default outside them is brought to the nearer
// bound; reversed bounds are taken in order). The result is true only when the
// attribute's own value was taken.
#pragma once
#include "tz418L1_export.h"
#include "platform/types/WinTypes.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QIODevice;
class CXmlNodeImage;

// What the root header of an XML data file says (GetProgramInfo).
struct XMLPROGRAMINFO {
  std::string fileSource;
  std::string createDate;
  std::string version;  // version string of the generation
  std::string protocol; // protocol text of the generation
  char fileType = 0;    // data-kind letter
  std::string familyName; // product name
  std::string langTag;
};

class TZ418L1_EXPORT CXmlReader {
public:
  // ReadNextNode results.
  static constexpr int kNodeRead = 1;
  static constexpr int kEndOfDocument = -1;
  static constexpr int kReadError = -2; // also: no document open

  CXmlReader();
  ~CXmlReader();
  CXmlReader(const CXmlReader&) = delete;
  CXmlReader& operator=(const CXmlReader&) = delete;

  // Opens path; encoding (or null) overrides the document's own; options are
  // libxml2 parser options, less those that the safety rules above remove.
  // Does not read the first node. A document this object held is let go
  // first (Detach).
  bool Open(const char* path, const char* encoding, int options);
  // The same for a document held in memory (bytes kept by the caller while it
  // is open); name stands for the document in the parser's messages.
  bool OpenMemory(std::string_view bytes, const char* name, const char* encoding, int options);
  // The same for a document a writer kept for this process (XmlNodeImage.h),
  // read as UTF-8: its nodes are walked as they stand, a document held as
  // text is parsed. The image must outlive the document.
  bool OpenImage(const CXmlNodeImage& image, const char* name, int options);
  // Closes the document; objects attached to it lose it too.
  void Close();
  bool IsOpen() const;

  // Moves to the next node: kNodeRead, or negative when there is none.
  int ReadNextNode();
  // The same, throwing CXmlException kNoFurtherNode when there is none.
  CXmlReader& operator++();

  // Local name at an element node; empty at any other node.
  std::string GetValidElementName() const;
  // The same without a copy, good until the reader moves.
  std::string_view ElementName() const;
  // libxml2's node type (1 element, 3 text, 4 CDATA, 7 instruction,
  // 8 comment, 15 end element); -1 when none.
  int GetNodeType() const;
  // Value of the current node (text, CDATA, comment); empty when it has none.
  const char* GetConstValue() const;
  // True at an element of the data files' namespace.
  bool IsValidNameSpace() const;
  // Depth of the current node (the root 0); -1 when none. Callers walk an
  // element's children until the depth comes back to the element's.
  int GetDepth() const;
  // Why the document is damaged: the first fatal error (libxml2's message or
  // the reader's own), else libxml2's last message; empty when none came.
  // libxml2 reports to this and never to the console.
  std::string GetLastError() const;

  // The root header of the file at path: true when its root element is the
  // data files' root in their namespace and it names a protocol, a family and
  // a known file type. Opens a reader of its own.
  static bool GetProgramInfo(const char* path, XMLPROGRAMINFO& info, const char* encoding, int options);
  // Data-kind letter of a FileType text; 0 when unknown.
  static char FileTypeFromXMLFileType(const char* text);

  // Bounded numbers (see the rule above). A char attribute is one character
  // of scale text, compared as an unsigned byte.
  bool Attribute(const char* name, BYTE& out, BYTE def, BYTE min, BYTE max) const;
  bool Attribute(const char* name, char& out, char def, char min, char max) const;
  bool Attribute(const char* name, WORD& out, WORD def, WORD min, WORD max) const;
  bool Attribute(const char* name, LONG& out, LONG def, LONG min, LONG max) const;
  bool Attribute(const char* name, DWORD& out, DWORD def, DWORD min, DWORD max) const;
  bool Attribute(const char* name, ULONGLONG& out, ULONGLONG def, ULONGLONG min, ULONGLONG max) const;
  // Unbounded: out takes the value when it is present and fits the type;
  // otherwise out is left alone and the result is false.
  bool Attribute(const char* name, BYTE& out) const;
  bool Attribute(const char* name, char& out) const;
  bool Attribute(const char* name, WORD& out) const;
  bool Attribute(const char* name, LONG& out) const;
  bool Attribute(const char* name, DWORD& out) const;
  bool Attribute(const char* name, ULONGLONG& out) const;
  // Text of at most maxChars bytes (callers copy it into maxChars + 1 bytes);
  // label "KW-UNICODE-1" for scale text, null for plain text (then never cut
  // inside a character). Empty when missing.
  std::string Attribute(const char* name, int maxChars, const char* label) const;
  // Plain text; defaultText (null as empty) when missing.
  std::string Attribute(const char* name, const char* defaultText) const;
  // The attribute's value; nullopt when the element has none of that name
  // ("p:name" for one of prefix p, "xmlns" and "xmlns:p" for the namespace
  // declarations).
  std::optional<std::string> FindAttribute(const char* name) const;
  // The same without a copy, good until the reader moves.
  std::optional<std::string_view> AttributeView(const char* name) const;

  // Decoded Base64 content of the current element (or text node); empty when
  // it has none. Content that is no Base64, or a document that breaks off
  // inside the element, makes the document unreadable: empty, and every
  // later read fails. length, when given, gets the size.
  std::vector<BYTE> Base64(DWORD* length = nullptr) const;

  // Shares other's open document, so that reading through either advances both.
  void Attach(CXmlReader& other);
  // Lets go of the document without closing it (the last holder closes it).
  void Detach();
  // Whether other holds the same document.
  bool SharesDocumentWith(const CXmlReader& other) const;

  struct Document;

private:
  // How much of the file a walk may want: all of it, or only its root
  // element's start (a header read parses a few kilobytes, not a batch).
  enum class Reach { Whole, Header };
  bool OpenFile(const char* path, const char* encoding, int options, Reach reach);
  bool Start(std::unique_ptr<QIODevice> file, const char* path, const char* encoding, int options,
             Reach reach = Reach::Whole);

  std::shared_ptr<Document> m_doc;
};
