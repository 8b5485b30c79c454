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

#if LIBXML_VERSION >= 21200
using XmlErrorArg = const xmlError*;
#else
using XmlErrorArg = xmlError*;
#endif

struct CXmlReader::Document {
  xmlTextReaderPtr reader = nullptr;
  bool failed = false;
  bool emptyElementOpen = false; // at an empty element whose end node is still to come
  bool atSyntheticEnd = false;   // at that end node
  std::string lastError;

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
// the reader calls libxml2 they go to the document as well.
class ErrorRoute {
public:
  explicit ErrorRoute(CXmlReader::Document* doc)
    : m_structured(xmlStructuredError), m_structuredContext(xmlStructuredErrorContext),
      m_generic(xmlGenericError), m_genericContext(xmlGenericErrorContext)
  {
    xmlSetStructuredErrorFunc(doc, KeepError);
    xmlSetGenericErrorFunc(doc, KeepGenericError);
  }
  ~ErrorRoute()
  {
    xmlSetStructuredErrorFunc(m_structuredContext, m_structured);
    xmlSetGenericErrorFunc(m_genericContext, m_generic);
  }
  ErrorRoute(const ErrorRoute&) = delete;
  ErrorRoute& operator=(const ErrorRoute&) = delete;

private:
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

bool CXmlReader::IsOpen() const
{
  return m_doc && m_doc->reader;
}

bool CXmlReader::AtSyntheticEnd() const
{
  return m_doc && m_doc->atSyntheticEnd;
}

int CXmlReader::ReadNextNode()
{
  if (!IsOpen() || m_doc->failed)
    return kReadError;
  Document& doc = *m_doc;
  doc.atSyntheticEnd = false;
  if (doc.emptyElementOpen) {
    doc.emptyElementOpen = false;
    doc.atSyntheticEnd = true;
    return kNodeRead;
  }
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
  if (!IsOpen() || AtSyntheticEnd() || xmlTextReaderNodeType(m_doc->reader) != XML_READER_TYPE_ELEMENT)
    return {};
  const char* name = C(xmlTextReaderConstLocalName(m_doc->reader));
  return name ? name : "";
}

int CXmlReader::GetNodeType() const
{
  if (!IsOpen())
    return -1;
  if (AtSyntheticEnd())
    return XML_READER_TYPE_END_ELEMENT;
  return xmlTextReaderNodeType(m_doc->reader);
}

const char* CXmlReader::GetConstValue() const
{
  if (!IsOpen() || AtSyntheticEnd())
    return "";
  const char* value = C(xmlTextReaderConstValue(m_doc->reader));
  return value ? value : "";
}

bool CXmlReader::IsValidNameSpace() const
{
  if (!IsOpen() || AtSyntheticEnd() || xmlTextReaderNodeType(m_doc->reader) != XML_READER_TYPE_ELEMENT)
    return false;
  const char* uri = C(xmlTextReaderConstNamespaceUri(m_doc->reader));
  return uri && std::strcmp(uri, xmlNameSpaceURIStr) == 0;
}

int CXmlReader::GetDepth() const
{
  return IsOpen() ? xmlTextReaderDepth(m_doc->reader) : -1;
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
  if (!IsOpen() || AtSyntheticEnd() || !name)
    return std::nullopt;
  const XmlText value(xmlTextReaderGetAttribute(m_doc->reader, reinterpret_cast<const xmlChar*>(name)));
  if (!value)
    return std::nullopt;
  return std::string(C(value.get()));
}

namespace {

std::optional<std::string_view> View(const std::optional<std::string>& text)
{
  return text ? std::optional<std::string_view>(*text) : std::nullopt;
}

// A char attribute as its one byte: empty is NUL, more than one byte is unreadable.
std::optional<BYTE> ScaleChar(const std::optional<std::string>& text)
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
  return tzxml::ApplyBounds(View(RawAttribute(name)), out, def, min, max);
}

bool CXmlReader::Attribute(const char* name, char& out, char def, char min, char max) const
{
  auto lo = static_cast<BYTE>(min);
  auto hi = static_cast<BYTE>(max);
  if (hi < lo)
    std::swap(lo, hi);
  const auto value = ScaleChar(RawAttribute(name));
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
  return tzxml::ApplyBounds(View(RawAttribute(name)), out, def, min, max);
}

bool CXmlReader::Attribute(const char* name, LONG& out, LONG def, LONG min, LONG max) const
{
  return tzxml::ApplyBounds(View(RawAttribute(name)), out, def, min, max);
}

bool CXmlReader::Attribute(const char* name, DWORD& out, DWORD def, DWORD min, DWORD max) const
{
  return tzxml::ApplyBounds(View(RawAttribute(name)), out, def, min, max);
}

bool CXmlReader::Attribute(const char* name, ULONGLONG& out, ULONGLONG def, ULONGLONG min, ULONGLONG max) const
{
  return tzxml::ApplyBounds(View(RawAttribute(name)), out, def, min, max);
}

bool CXmlReader::Attribute(const char* name, BYTE& out) const
{
  return tzxml::ApplyType(View(RawAttribute(name)), out);
}

bool CXmlReader::Attribute(const char* name, char& out) const
{
  const auto value = ScaleChar(RawAttribute(name));
  if (!value)
    return false;
  out = static_cast<char>(*value);
  return true;
}

bool CXmlReader::Attribute(const char* name, WORD& out) const
{
  return tzxml::ApplyType(View(RawAttribute(name)), out);
}

bool CXmlReader::Attribute(const char* name, LONG& out) const
{
  return tzxml::ApplyType(View(RawAttribute(name)), out);
}

bool CXmlReader::Attribute(const char* name, DWORD& out) const
{
  return tzxml::ApplyType(View(RawAttribute(name)), out);
}

bool CXmlReader::Attribute(const char* name, ULONGLONG& out) const
{
  return tzxml::ApplyType(View(RawAttribute(name)), out);
}

std::string CXmlReader::Attribute(const char* name, int maxChars, const char* label) const
{
  const auto text = RawAttribute(name);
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
  auto text = RawAttribute(name);
  if (!text)
    return defaultText ? defaultText : "";
  return std::move(*text);
}

std::vector<BYTE> CXmlReader::Base64(DWORD* length) const
{
  std::vector<BYTE> bytes;
  if (length)
    *length = 0;
  if (!IsOpen() || AtSyntheticEnd() || m_doc->failed)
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
  return IsOpen() ? m_doc->reader : nullptr;
}
