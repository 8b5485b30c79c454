// The XML reader over libxml2's streaming text reader, reading through a
// QFile so that paths work alike on every platform.
#include "platform/xml/XmlReader.h"
#include "platform/xml/XmlException.h"
#include "platform/xml/XmlNames.h"
#include "platform/xml/XmlNumber.h"
#include "platform/xml/XmlShared.h"
#include "platform/xml/XmlTextCodec.h"

#include <libxml/xmlreader.h>

#include <QFile>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <thread>

#if LIBXML_VERSION >= 21200
using XmlErrorArg = const xmlError*;
#else
using XmlErrorArg = xmlError*;
#endif

// Where libxml2 keeps one thread's error handlers.
struct ErrorSlots {
  xmlStructuredErrorFunc* structured = nullptr;
  void** structuredContext = nullptr;
  xmlGenericErrorFunc* generic = nullptr;
  void** genericContext = nullptr;
};

struct CXmlReader::Document {
  xmlTextReaderPtr reader = nullptr;
  bool failed = false;
  bool emptyElementOpen = false; // at an empty element whose end node is still to come
  bool atSyntheticEnd = false;   // at that end node
  // The node's type and depth as read when the reader last moved: asked for
  // many times per node, and libxml2 works each out again.
  bool nodeKnown = false;
  int nodeType = -1;
  int depth = -1;
  std::string lastError;
  // The handler slots of the thread that last read, found once per thread.
  ErrorSlots slots;
  std::thread::id slotsThread;

  ~Document() { Free(); }
  void Free()
  {
    if (reader)
      xmlFreeTextReader(reader);
    reader = nullptr;
  }

  // A message of libxml2 or of the reader. The first fatal one is the cause;
  // what follows it only echoes it.
  void Note(std::string message, bool fatal)
  {
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
      message.pop_back();
    if (fatalSeen)
      return;
    if (!message.empty())
      lastError = std::move(message);
    fatalSeen = fatal;
  }
  // Ends the walk: every later read fails.
  void Fail(const char* why)
  {
    Note(why, true);
    failed = true;
  }

  bool fatalSeen = false;
};

namespace {

// Options that could reach outside the file, expand entities, lift the size
// limits or accept a broken file as a good one.
constexpr int kRefusedOptions = XML_PARSE_RECOVER | XML_PARSE_NOENT | XML_PARSE_DTDLOAD | XML_PARSE_DTDATTR |
                                XML_PARSE_DTDVALID | XML_PARSE_XINCLUDE | XML_PARSE_HUGE;

int XMLCALL ReadFromFile(void* context, char* buffer, int length)
{
  return static_cast<int>(static_cast<QFile*>(context)->read(buffer, length));
}

int XMLCALL CloseFile(void* context)
{
  delete static_cast<QFile*>(context);
  return 0;
}

void XMLCALL KeepError(void* context, XmlErrorArg error)
{
  if (error && context)
    static_cast<CXmlReader::Document*>(context)->Note(error->message ? error->message : "",
                                                      error->level >= XML_ERR_FATAL);
}

__attribute__((format(printf, 2, 3))) void XMLCALL KeepGenericError(void* context, const char* format, ...)
{
  if (!context || !format)
    return;
  char text[512];
  va_list args;
  va_start(args, format);
  const int length = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (length > 0)
    static_cast<CXmlReader::Document*>(context)->Note(text, false);
}

// libxml2 reports some errors (of the input's encoding, of its I/O) to the
// thread's handlers, not the document's, and those print to stderr: while
// the reader calls libxml2 they go to the document as well. The route is
// laid for every node, so it writes the thread's handler slots directly
// (found once per thread and document) rather than asking libxml2 for its
// thread state four times each way.
const ErrorSlots& ThreadErrorSlots(CXmlReader::Document& doc)
{
  const std::thread::id thread = std::this_thread::get_id();
  if (doc.slotsThread != thread || !doc.slots.structured) {
    doc.slots = {&xmlStructuredError, &xmlStructuredErrorContext, &xmlGenericError, &xmlGenericErrorContext};
    doc.slotsThread = thread;
  }
  return doc.slots;
}

class ErrorRoute {
public:
  explicit ErrorRoute(CXmlReader::Document* doc)
    : m_slots(ThreadErrorSlots(*doc)), m_structured(*m_slots.structured),
      m_structuredContext(*m_slots.structuredContext), m_generic(*m_slots.generic),
      m_genericContext(*m_slots.genericContext)
  {
    *m_slots.structuredContext = doc;
    *m_slots.structured = KeepError;
    *m_slots.genericContext = doc;
    *m_slots.generic = KeepGenericError;
  }
  ~ErrorRoute()
  {
    *m_slots.structuredContext = m_structuredContext;
    *m_slots.structured = m_structured;
    *m_slots.genericContext = m_genericContext;
    *m_slots.generic = m_generic;
  }
  ErrorRoute(const ErrorRoute&) = delete;
  ErrorRoute& operator=(const ErrorRoute&) = delete;

private:
  const ErrorSlots m_slots;
  xmlStructuredErrorFunc m_structured;
  void* m_structuredContext;
  xmlGenericErrorFunc m_generic;
  void* m_genericContext;
};

struct XmlFree {
  void operator()(xmlChar* text) const { xmlFree(text); }
};
using XmlText = std::unique_ptr<xmlChar, XmlFree>;

const char* C(const xmlChar* text)
{
  return reinterpret_cast<const char*>(text);
}

bool DecodeBase64(std::string_view text, std::vector<BYTE>& out)
{
  static constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  out.clear();
  out.reserve(text.size() / 4 * 3);
  std::uint32_t bits = 0;
  int bitCount = 0;
  int symbols = 0;
  int padding = 0;
  for (const char c : text) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
      continue;
    if (c == '=') {
      ++padding;
      continue;
    }
    const auto pos = kAlphabet.find(c);
    if (pos == std::string_view::npos || padding > 0)
      return false; // not Base64, or data after the padding
    bits = (bits << 6) | static_cast<std::uint32_t>(pos);
    bitCount += 6;
    ++symbols;
    if (bitCount >= 8) {
      bitCount -= 8;
      out.push_back(static_cast<BYTE>(bits >> bitCount));
      bits &= (1u << bitCount) - 1;
    }
  }
  // A lone symbol in the last group holds no byte; padding must complete a group.
  if (symbols % 4 == 1 || padding > 2 || (padding > 0 && (symbols + padding) % 4 != 0))
    return false;
  return true;
}

} // namespace

CXmlReader::CXmlReader()
{
  tzxml::InitXmlLibrary();
}

CXmlReader::~CXmlReader() = default;

namespace {

// The tests every node and attribute makes, inline here: a call through the
// library's exported entries costs more than the test.
bool HasReader(const std::shared_ptr<CXmlReader::Document>& doc)
{
  return doc && doc->reader;
}

bool SyntheticEnd(const std::shared_ptr<CXmlReader::Document>& doc)
{
  return doc && doc->atSyntheticEnd;
}

int NodeType(const CXmlReader::Document& doc)
{
  return doc.nodeKnown ? doc.nodeType : xmlTextReaderNodeType(doc.reader);
}

} // namespace

bool CXmlReader::IsOpen() const
{
  return HasReader(m_doc);
}

bool CXmlReader::AtSyntheticEnd() const
{
  return SyntheticEnd(m_doc);
}

bool CXmlReader::Open(const char* path, const char* encoding, int options)
{
  Detach();
  if (!path || !*path)
    return false;
  auto* file = new QFile(QString::fromUtf8(path));
  if (!file->open(QIODevice::ReadOnly)) {
    delete file;
    return false;
  }
  const int safeOptions = (options & ~kRefusedOptions) | XML_PARSE_NONET;
  auto doc = std::make_shared<Document>();
  // Kept even when no reader is made, for its error.
  m_doc = doc;
  const ErrorRoute route(doc.get());
  // From here the reader owns the file: CloseFile runs whether or not it is made.
  doc->reader = xmlReaderForIO(ReadFromFile, CloseFile, file, path, encoding, safeOptions);
  if (!doc->reader)
    return false;
  xmlTextReaderSetStructuredErrorHandler(doc->reader, KeepError, doc.get());
  return true;
}

void CXmlReader::Close()
{
  if (m_doc)
    m_doc->Free();
  m_doc.reset();
}

int CXmlReader::ReadNextNode()
{
  if (!HasReader(m_doc) || m_doc->failed)
    return kReadError;
  Document& doc = *m_doc;
  doc.atSyntheticEnd = false;
  if (doc.emptyElementOpen) {
    doc.emptyElementOpen = false;
    doc.atSyntheticEnd = true;
    return kNodeRead;
  }
  doc.nodeKnown = false;
  int result;
  {
    const ErrorRoute route(&doc);
    result = xmlTextReaderRead(doc.reader);
  }
  if (result == 0)
    return kEndOfDocument;
  if (result < 0) {
    doc.failed = true;
    return kReadError;
  }
  const int type = xmlTextReaderNodeType(doc.reader);
  if (type == XML_READER_TYPE_DOCUMENT_TYPE) {
    doc.Fail("a document type declaration is not accepted");
    return kReadError;
  }
  doc.emptyElementOpen = type == XML_READER_TYPE_ELEMENT && xmlTextReaderIsEmptyElement(doc.reader) == 1;
  doc.nodeType = type;
  doc.depth = xmlTextReaderDepth(doc.reader);
  doc.nodeKnown = true;
  return kNodeRead;
}

CXmlReader& CXmlReader::operator++()
{
  if (ReadNextNode() < 0)
    AfxThrowXmlException(CXmlException::kNoFurtherNode);
  return *this;
}

std::string CXmlReader::GetValidElementName() const
{
  if (!HasReader(m_doc) || SyntheticEnd(m_doc) || NodeType(*m_doc) != XML_READER_TYPE_ELEMENT)
    return {};
  const char* name = C(xmlTextReaderConstLocalName(m_doc->reader));
  return name ? name : "";
}

int CXmlReader::GetNodeType() const
{
  if (!HasReader(m_doc))
    return -1;
  if (SyntheticEnd(m_doc))
    return XML_READER_TYPE_END_ELEMENT;
  return NodeType(*m_doc);
}

const char* CXmlReader::GetConstValue() const
{
  if (!HasReader(m_doc) || SyntheticEnd(m_doc))
    return "";
  const char* value = C(xmlTextReaderConstValue(m_doc->reader));
  return value ? value : "";
}

bool CXmlReader::IsValidNameSpace() const
{
  if (!HasReader(m_doc) || SyntheticEnd(m_doc) || NodeType(*m_doc) != XML_READER_TYPE_ELEMENT)
    return false;
  const char* uri = C(xmlTextReaderConstNamespaceUri(m_doc->reader));
  return uri && std::strcmp(uri, xmlNameSpaceURIStr) == 0;
}

int CXmlReader::GetDepth() const
{
  if (!HasReader(m_doc))
    return -1;
  return m_doc->nodeKnown ? m_doc->depth : xmlTextReaderDepth(m_doc->reader);
}

std::string CXmlReader::GetLastError() const
{
  return m_doc ? m_doc->lastError : std::string();
}

bool CXmlReader::GetProgramInfo(const char* path, XMLPROGRAMINFO& info, const char* encoding, int options)
{
  CXmlReader reader;
  if (!reader.Open(path, encoding, options))
    return false;
  while (reader.ReadNextNode() == kNodeRead && reader.GetNodeType() != XML_READER_TYPE_ELEMENT) {
  }
  if (reader.GetValidElementName() != xmlRootStr || !reader.IsValidNameSpace())
    return false;
  const auto protocol = reader.RawAttribute(xmlProtocolStr);
  const auto family = reader.RawAttribute(xmlFamilyNameStr);
  const auto fileType = reader.RawAttribute(xmlFileTypeStr);
  const char letter = fileType ? FileTypeFromXMLFileType(fileType->c_str()) : 0;
  if (!protocol || !family || !letter)
    return false;
  info = XMLPROGRAMINFO{};
  info.fileSource = reader.Attribute(xmlFileSourceStr, "");
  info.createDate = reader.Attribute(xmlCreateDateStr, "");
  info.version = reader.Attribute(xmlVersionStr, "");
  info.protocol = *protocol;
  info.fileType = letter;
  info.familyName = *family;
  info.langTag = reader.Attribute(xmlLangTagStr, "");
  return true;
}

char CXmlReader::FileTypeFromXMLFileType(const char* text)
{
  return tzxml::LetterOfXmlFileType(text);
}

std::optional<std::string> CXmlReader::RawAttribute(const char* name) const
{
  std::string spill;
  const auto value = AttributeView(name, spill);
  if (!value)
    return std::nullopt;
  return std::string(*value);
}

std::optional<std::string_view> CXmlReader::AttributeView(const char* name, std::string& spill) const
{
  if (!HasReader(m_doc) || SyntheticEnd(m_doc) || !name)
    return std::nullopt;
  // An attribute of plain text is one text node in the tree: read where it
  // stands. Anything else (a value in pieces, a qualified name, the
  // namespace declaration, a default from a DTD) goes through libxml2's own
  // copy.
  const xmlNode* node = xmlTextReaderCurrentNode(m_doc->reader);
  if (node && node->type == XML_ELEMENT_NODE) {
    const xmlAttr* attr = node->properties;
    while (attr && (attr->ns || std::strcmp(C(attr->name), name) != 0))
      attr = attr->next;
    if (attr && !std::strchr(name, ':')) {
      const xmlNode* text = attr->children;
      if (!text)
        return std::string_view();
      if (!text->next && text->type == XML_TEXT_NODE && text->content)
        return std::string_view(C(text->content));
    } else if (!attr && !std::strchr(name, ':') && std::strcmp(name, "xmlns") != 0 &&
               !(node->doc && (node->doc->intSubset || node->doc->extSubset))) {
      return std::nullopt;
    }
  }
  const XmlText value(xmlTextReaderGetAttribute(m_doc->reader, reinterpret_cast<const xmlChar*>(name)));
  if (!value)
    return std::nullopt;
  spill = C(value.get());
  return std::string_view(spill);
}

namespace {

// A char attribute as its one byte: empty is NUL, more than one byte is unreadable.
std::optional<BYTE> ScaleChar(const std::optional<std::string_view>& text)
{
  if (!text)
    return std::nullopt;
  const std::string bytes = DecodeKwUnicode(*text);
  if (bytes.size() > 1)
    return std::nullopt;
  return static_cast<BYTE>(bytes.empty() ? 0 : bytes[0]);
}

} // namespace

bool CXmlReader::Attribute(const char* name, BYTE& out, BYTE def, BYTE min, BYTE max) const
{
  std::string spill;
  return tzxml::ApplyBounds(AttributeView(name, spill), out, def, min, max);
}

bool CXmlReader::Attribute(const char* name, char& out, char def, char min, char max) const
{
  auto lo = static_cast<BYTE>(min);
  auto hi = static_cast<BYTE>(max);
  if (hi < lo)
    std::swap(lo, hi);
  std::string spill;
  const auto value = ScaleChar(AttributeView(name, spill));
  BYTE result;
  bool taken = false;
  if (!value)
    result = std::clamp(static_cast<BYTE>(def), lo, hi);
  else if (*value < lo || *value > hi)
    result = *value < lo ? lo : hi;
  else
    result = *value, taken = true;
  out = static_cast<char>(result);
  return taken;
}

bool CXmlReader::Attribute(const char* name, WORD& out, WORD def, WORD min, WORD max) const
{
  std::string spill;
  return tzxml::ApplyBounds(AttributeView(name, spill), out, def, min, max);
}

bool CXmlReader::Attribute(const char* name, LONG& out, LONG def, LONG min, LONG max) const
{
  std::string spill;
  return tzxml::ApplyBounds(AttributeView(name, spill), out, def, min, max);
}

bool CXmlReader::Attribute(const char* name, DWORD& out, DWORD def, DWORD min, DWORD max) const
{
  std::string spill;
  return tzxml::ApplyBounds(AttributeView(name, spill), out, def, min, max);
}

bool CXmlReader::Attribute(const char* name, ULONGLONG& out, ULONGLONG def, ULONGLONG min, ULONGLONG max) const
{
  std::string spill;
  return tzxml::ApplyBounds(AttributeView(name, spill), out, def, min, max);
}

bool CXmlReader::Attribute(const char* name, BYTE& out) const
{
  std::string spill;
  return tzxml::ApplyType(AttributeView(name, spill), out);
}

bool CXmlReader::Attribute(const char* name, char& out) const
{
  std::string spill;
  const auto value = ScaleChar(AttributeView(name, spill));
  if (!value)
    return false;
  out = static_cast<char>(*value);
  return true;
}

bool CXmlReader::Attribute(const char* name, WORD& out) const
{
  std::string spill;
  return tzxml::ApplyType(AttributeView(name, spill), out);
}

bool CXmlReader::Attribute(const char* name, LONG& out) const
{
  std::string spill;
  return tzxml::ApplyType(AttributeView(name, spill), out);
}

bool CXmlReader::Attribute(const char* name, DWORD& out) const
{
  std::string spill;
  return tzxml::ApplyType(AttributeView(name, spill), out);
}

bool CXmlReader::Attribute(const char* name, ULONGLONG& out) const
{
  std::string spill;
  return tzxml::ApplyType(AttributeView(name, spill), out);
}

std::string CXmlReader::Attribute(const char* name, int maxChars, const char* label) const
{
  std::string spill;
  const auto text = AttributeView(name, spill);
  if (!text || maxChars <= 0)
    return {};
  const auto limit = static_cast<std::size_t>(maxChars);
  if (IsKwUnicodeLabel(label)) {
    std::string bytes = DecodeKwUnicode(*text);
    if (bytes.size() > limit)
      bytes.resize(limit);
    return bytes;
  }
  return TruncateUtf8(*text, limit);
}

std::string CXmlReader::Attribute(const char* name, const char* defaultText) const
{
  std::string spill;
  const auto text = AttributeView(name, spill);
  if (!text)
    return defaultText ? defaultText : "";
  return std::string(*text);
}

std::vector<BYTE> CXmlReader::Base64(DWORD* length) const
{
  std::vector<BYTE> bytes;
  if (length)
    *length = 0;
  if (!HasReader(m_doc) || SyntheticEnd(m_doc) || m_doc->failed)
    return bytes;
  Document& doc = *m_doc;
  const int type = xmlTextReaderNodeType(doc.reader);
  std::string text;
  if (type == XML_READER_TYPE_ELEMENT) {
    // The element's text content; the reader stays where it is. libxml2
    // parses ahead to the element's end for it, and a document that breaks
    // off before then gives what it had without failing the walk.
    const ErrorRoute route(&doc);
    const XmlText content(xmlTextReaderReadString(doc.reader));
    if (doc.fatalSeen || xmlTextReaderReadState(doc.reader) == XML_TEXTREADER_MODE_ERROR) {
      doc.Fail("the document breaks off");
      return bytes;
    }
    if (content)
      text = C(content.get());
  } else if (type == XML_READER_TYPE_TEXT || type == XML_READER_TYPE_CDATA) {
    text = GetConstValue();
  }
  if (!DecodeBase64(text, bytes)) {
    bytes.clear();
    doc.Fail("an element's content is not Base64");
  }
  if (length)
    *length = static_cast<DWORD>(bytes.size());
  return bytes;
}

void CXmlReader::Attach(CXmlReader& other)
{
  if (&other != this)
    m_doc = other.m_doc;
}

void CXmlReader::Detach()
{
  m_doc.reset();
}

_xmlTextReader* CXmlReader::GetHandle() const
{
  return HasReader(m_doc) ? m_doc->reader : nullptr;
}
