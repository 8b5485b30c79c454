// The XML reader over libxml2's push parser. The file is read through a
// QFile (so paths work alike on every platform) in chunks; the SAX2 events of
// a chunk become nodes in a queue that the walk takes one by one, and a queue
// walked to its end is emptied before the next chunk is parsed.
#include "platform/xml/XmlReader.h"
#include "platform/xml/XmlException.h"
#include "platform/xml/XmlNames.h"
#include "platform/xml/XmlNumber.h"
#include "platform/xml/XmlShared.h"
#include "platform/xml/XmlTextCodec.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <QBuffer>
#include <QFile>

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#if LIBXML_VERSION >= 21200
using XmlErrorArg = const xmlError*;
#else
using XmlErrorArg = xmlError*;
#endif

namespace {

// Node kinds, as libxml2's text reader numbers them.
constexpr int kElementNode = 1;
constexpr int kTextNode = 3;
constexpr int kCDataNode = 4;
constexpr int kInstructionNode = 7;
constexpr int kCommentNode = 8;
constexpr int kEndElementNode = 15;
// Where the walk must stop: what stands there is refused.
constexpr int kRefusedNode = -100;

// Bytes parsed at a time: the queue holds about one chunk's nodes.
constexpr qint64 kChunkBytes = 64 * 1024;

} // namespace

// Where libxml2 keeps one thread's error handlers.
struct ErrorSlots {
  xmlStructuredErrorFunc* structured = nullptr;
  void** structuredContext = nullptr;
  xmlGenericErrorFunc* generic = nullptr;
  void** genericContext = nullptr;
};

struct CXmlReader::Document {
  struct Attr {
    const char* name;   // local name, in the parser's dictionary
    const char* prefix; // null when none
    std::uint32_t value; // into text
    std::uint32_t length;
  };
  struct Node {
    int type;
    int depth;
    const char* name; // elements: local name, in the parser's dictionary
    std::uint32_t nameLength;
    std::uint32_t firstAttr;
    std::uint32_t attrs;
    std::uint32_t firstNamespace;
    std::uint32_t namespaces;
    std::uint32_t value; // into text, NUL-terminated there
    std::uint32_t length;
    bool dataNamespace;
  };

  xmlParserCtxtPtr ctxt = nullptr;
  std::unique_ptr<QIODevice> file;
  std::vector<char> chunk;
  std::string head; // bytes read before the parser was made, not yet parsed
  bool parseEnded = false;
  bool parseFailed = false;
  bool refused = false;
  bool stopped = false; // the reader stopped the parser on a fatal error of its own
  std::string refusal;
  bool failed = false;
  bool fatalSeen = false;
  std::string lastError;
  // The handler slots of the thread that last read, found once per thread.
  ErrorSlots slots;
  std::thread::id slotsThread;

  // Names are the parser's, one copy of each: lengths and a name asked for
  // are remembered by address.
  struct Known {
    const void* key = nullptr;
    const char* name = nullptr;
    std::uint32_t length = 0;
  };
  static constexpr std::size_t kKnown = 256;
  std::array<Known, kKnown> lengths{};
  std::array<Known, kKnown> asked{};
  const xmlChar* lastUri = nullptr;
  bool lastUriIsData = false;

  static std::size_t Slot(const void* key) { return (reinterpret_cast<std::uintptr_t>(key) >> 3) % kKnown; }
  std::uint32_t LengthOf(const char* name)
  {
    Known& known = lengths[Slot(name)];
    if (known.key != name)
      known = {name, name, static_cast<std::uint32_t>(std::strlen(name))};
    return known.length;
  }
  bool InDataNamespace(const xmlChar* uri)
  {
    if (uri != lastUri) {
      lastUri = uri;
      lastUriIsData = uri && std::strcmp(reinterpret_cast<const char*>(uri), xmlNameSpaceURIStr) == 0;
    }
    return lastUriIsData;
  }
  // The parser's copy of name, or null when the document has not had it yet.
  const char* ParsersName(const char* name)
  {
    Known& known = asked[Slot(name)];
    // The same address may hold another text by now (a caller's string).
    if (known.key == name && std::strcmp(known.name, name) == 0)
      return known.name;
    const xmlChar* found = ctxt && ctxt->dict ? xmlDictExists(ctxt->dict, reinterpret_cast<const xmlChar*>(name), -1)
                                              : nullptr;
    if (found)
      known = {name, reinterpret_cast<const char*>(found), 0};
    return reinterpret_cast<const char*>(found);
  }

  std::vector<Node> nodes;
  std::vector<Attr> attrs;
  std::vector<Attr> namespaces; // declarations: prefix (null: the default) and URI
  std::string text;
  std::size_t current = 0;
  bool started = false;
  int depth = 0; // of the next element's start
  // Text being gathered into one node: its kind (0 none), start in text and
  // whether it is whitespace alone so far.
  int pendingType = 0;
  std::size_t pendingStart = 0;
  bool pendingBlank = true;

  ~Document() { Free(); }
  void Free()
  {
    if (ctxt)
      xmlFreeParserCtxt(ctxt);
    ctxt = nullptr;
    file.reset();
    nodes.clear();
    attrs.clear();
    namespaces.clear();
    text.clear();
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

  bool HasNode() const { return started && !failed && current < nodes.size(); }
  const Node* At() const { return HasNode() ? &nodes[current] : nullptr; }
  const char* Text(std::uint32_t at) const { return text.data() + at; }

  std::uint32_t Keep(const char* from, std::size_t length)
  {
    const auto at = static_cast<std::uint32_t>(text.size());
    text.append(from, length);
    text.push_back('\0');
    return at;
  }

  void Push(const Node& node)
  {
    FlushText();
    nodes.push_back(node);
  }

  // The gathered text becomes its node; whitespace alone (the indentation
  // between elements) is none.
  void FlushText()
  {
    if (pendingType == 0)
      return;
    const std::size_t length = text.size() - pendingStart;
    const int type = pendingType;
    pendingType = 0;
    if (type == kTextNode && pendingBlank) {
      text.resize(pendingStart);
      return;
    }
    text.push_back('\0');
    Node node{};
    node.type = type;
    node.depth = depth;
    node.value = static_cast<std::uint32_t>(pendingStart);
    node.length = static_cast<std::uint32_t>(length);
    nodes.push_back(node);
  }

  void AddText(int type, const xmlChar* chars, int length)
  {
    if (pendingType != type) {
      FlushText();
      pendingType = type;
      pendingStart = text.size();
      pendingBlank = true;
    }
    const char* from = reinterpret_cast<const char*>(chars);
    if (pendingBlank)
      for (int i = 0; i < length && pendingBlank; ++i)
        pendingBlank = from[i] == ' ' || from[i] == '\n' || from[i] == '\t' || from[i] == '\r';
    text.append(from, static_cast<std::size_t>(length));
  }

  // Empties the queue of walked nodes; text still being gathered stays.
  void Clear()
  {
    nodes.clear();
    attrs.clear();
    namespaces.clear();
    if (pendingType != 0) {
      text.erase(0, pendingStart);
      pendingStart = 0;
    } else {
      text.clear();
    }
    current = 0;
  }

  // Parses the next chunk of the file into the queue.
  void ParseMore();
};

namespace {

// Options that could reach outside the file, expand entities, lift the size
// limits, accept a broken file as a good one, or leave the SAX2 events.
constexpr int kRefusedOptions = XML_PARSE_RECOVER | XML_PARSE_NOENT | XML_PARSE_DTDLOAD | XML_PARSE_DTDATTR |
                                XML_PARSE_DTDVALID | XML_PARSE_XINCLUDE | XML_PARSE_HUGE | XML_PARSE_SAX1;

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
// the parser runs they go to the document as well. The thread's handler
// slots are found once per thread and document.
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

const char* C(const xmlChar* text)
{
  return reinterpret_cast<const char*>(text);
}

CXmlReader::Document& DocOf(void* context)
{
  return *static_cast<CXmlReader::Document*>(context);
}

// An attribute value as SAX2 gives it without entity substitution: a '&'
// that a reference put there is still written "&#38;".
std::uint32_t KeepValue(CXmlReader::Document& doc, const xmlChar* begin, const xmlChar* end)
{
  const char* from = C(begin);
  const auto length = static_cast<std::size_t>(end - begin);
  if (!std::memchr(from, '&', length))
    return doc.Keep(from, length);
  const auto at = static_cast<std::uint32_t>(doc.text.size());
  static constexpr std::string_view kAmpersand = "&#38;";
  for (std::size_t i = 0; i < length;) {
    if (std::string_view(from + i, std::min(kAmpersand.size(), length - i)) == kAmpersand) {
      doc.text.push_back('&');
      i += kAmpersand.size();
    } else {
      doc.text.push_back(from[i++]);
    }
  }
  doc.text.push_back('\0');
  return at;
}

void XMLCALL OnStartElement(void* context, const xmlChar* localname, const xmlChar*, const xmlChar* uri,
                            int namespaceCount, const xmlChar** namespaces, int attributeCount, int,
                            const xmlChar** attributes)
{
  CXmlReader::Document& doc = DocOf(context);
  // libxml2 checks the nesting as it builds a tree; without one the reader
  // keeps its limit.
  if (static_cast<unsigned>(doc.depth) >= xmlParserMaxDepth) {
    doc.Note("Excessive depth in document: " + std::to_string(xmlParserMaxDepth) + " use XML_PARSE_HUGE option",
             true);
    doc.stopped = true;
    xmlStopParser(doc.ctxt);
    return;
  }
  doc.FlushText();
  CXmlReader::Document::Node node{};
  node.type = kElementNode;
  node.depth = doc.depth++;
  node.name = C(localname);
  node.nameLength = doc.LengthOf(node.name);
  node.dataNamespace = doc.InDataNamespace(uri);
  node.firstNamespace = static_cast<std::uint32_t>(doc.namespaces.size());
  node.namespaces = static_cast<std::uint32_t>(namespaceCount);
  for (int i = 0; i < namespaceCount; ++i) {
    const char* href = C(namespaces[2 * i + 1]);
    const std::size_t length = href ? std::strlen(href) : 0;
    const std::uint32_t value = doc.Keep(href ? href : "", length);
    doc.namespaces.push_back({C(namespaces[2 * i]), nullptr, value, static_cast<std::uint32_t>(length)});
  }
  node.firstAttr = static_cast<std::uint32_t>(doc.attrs.size());
  node.attrs = static_cast<std::uint32_t>(attributeCount);
  for (int i = 0; i < attributeCount; ++i) {
    const xmlChar* const* a = attributes + 5 * i;
    const std::size_t before = doc.text.size();
    const std::uint32_t value = KeepValue(doc, a[3], a[4]);
    const auto length = static_cast<std::uint32_t>(doc.text.size() - before - 1);
    doc.attrs.push_back({C(a[0]), C(a[1]), value, length});
  }
  doc.nodes.push_back(node);
}

void XMLCALL OnEndElement(void* context, const xmlChar*, const xmlChar*, const xmlChar*)
{
  CXmlReader::Document& doc = DocOf(context);
  doc.FlushText();
  CXmlReader::Document::Node node{};
  node.type = kEndElementNode;
  node.depth = --doc.depth;
  doc.nodes.push_back(node);
}

void XMLCALL OnCharacters(void* context, const xmlChar* chars, int length)
{
  DocOf(context).AddText(kTextNode, chars, length);
}

void XMLCALL OnCData(void* context, const xmlChar* chars, int length)
{
  DocOf(context).AddText(kCDataNode, chars, length);
}

void PushValueNode(CXmlReader::Document& doc, int type, const xmlChar* value)
{
  doc.FlushText();
  CXmlReader::Document::Node node{};
  node.type = type;
  node.depth = doc.depth;
  const char* text = value ? C(value) : "";
  node.length = static_cast<std::uint32_t>(std::strlen(text));
  node.value = doc.Keep(text, node.length);
  doc.nodes.push_back(node);
}

void XMLCALL OnComment(void* context, const xmlChar* value)
{
  PushValueNode(DocOf(context), kCommentNode, value);
}

void XMLCALL OnInstruction(void* context, const xmlChar*, const xmlChar* data)
{
  PushValueNode(DocOf(context), kInstructionNode, data);
}

// Our files carry no document type declaration, and it is the way in for
// entity bombs: the walk stops where it stands, before any of it is read.
void XMLCALL OnDocumentType(void* context, const xmlChar*, const xmlChar*, const xmlChar*)
{
  CXmlReader::Document& doc = DocOf(context);
  doc.FlushText();
  CXmlReader::Document::Node node{};
  node.type = kRefusedNode;
  node.depth = doc.depth;
  doc.nodes.push_back(node);
  doc.refusal = "a document type declaration is not accepted";
  doc.refused = true;
  xmlStopParser(doc.ctxt);
}

xmlSAXHandler MakeHandler()
{
  xmlSAXHandler sax{};
  sax.initialized = XML_SAX2_MAGIC;
  sax.startElementNs = OnStartElement;
  sax.endElementNs = OnEndElement;
  sax.characters = OnCharacters;
  sax.ignorableWhitespace = OnCharacters;
  sax.cdataBlock = OnCData;
  sax.comment = OnComment;
  sax.processingInstruction = OnInstruction;
  sax.internalSubset = OnDocumentType;
  sax.serror = KeepError;
  return sax;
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

void CXmlReader::Document::ParseMore()
{
  if (parseEnded)
    return;
  const std::size_t before = nodes.size();
  const ErrorRoute route(this);
  int result = 0;
  bool terminate = false;
  if (!head.empty()) {
    result = xmlParseChunk(ctxt, head.data(), static_cast<int>(head.size()), 0);
    head.clear();
  } else {
    const qint64 got = file->read(chunk.data(), kChunkBytes);
    if (got < 0) {
      Note("the file could not be read", true);
      parseEnded = parseFailed = true;
      FlushText();
      return;
    }
    terminate = got == 0;
    result = terminate ? xmlParseChunk(ctxt, nullptr, 0, 1)
                       : xmlParseChunk(ctxt, chunk.data(), static_cast<int>(got), 0);
  }
  if (refused || stopped || result != 0 || !ctxt->wellFormed || fatalSeen) {
    parseEnded = parseFailed = true;
    // What the parser had gone past before the failure is still walked; the
    // node it gave last (a start tag it had not seen the end of, say) and
    // text it was still gathering are not.
    pendingType = 0;
    if (!refused && nodes.size() > before)
      nodes.pop_back();
  } else if (terminate) {
    parseEnded = true;
    FlushText();
  }
}

CXmlReader::CXmlReader()
{
  tzxml::InitXmlLibrary();
}

CXmlReader::~CXmlReader() = default;

namespace {

bool HasParser(const std::shared_ptr<CXmlReader::Document>& doc)
{
  return doc && doc->ctxt;
}

} // namespace

bool CXmlReader::IsOpen() const
{
  return HasParser(m_doc);
}

bool CXmlReader::Open(const char* path, const char* encoding, int options)
{
  Detach();
  if (!path || !*path)
    return false;
  auto file = std::make_unique<QFile>(QString::fromUtf8(path));
  if (!file->open(QIODevice::ReadOnly))
    return false;
  return Start(std::move(file), path, encoding, options);
}

bool CXmlReader::OpenMemory(std::string_view bytes, const char* name, const char* encoding, int options)
{
  Detach();
  // Read where they are: the caller keeps them while the document is open.
  auto buffer = std::make_unique<QBuffer>();
  buffer->setData(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())));
  if (!buffer->open(QIODevice::ReadOnly))
    return false;
  return Start(std::move(buffer), name != nullptr ? name : "", encoding, options);
}

bool CXmlReader::Start(std::unique_ptr<QIODevice> file, const char* path, const char* encoding, int options)
{
  const int safeOptions = (options & ~kRefusedOptions) | XML_PARSE_NONET;
  auto doc = std::make_shared<Document>();
  // Kept even when no parser is made, for its error.
  m_doc = doc;
  // The first four bytes tell the parser the encoding, as the text reader
  // does it; a shorter file is parsed as it comes.
  char start[4];
  const qint64 got = file->read(start, sizeof start);
  if (got < 0)
    return false;
  const bool whole = got == static_cast<qint64>(sizeof start);
  if (!whole)
    doc->head.assign(start, static_cast<std::size_t>(got));
  const ErrorRoute route(doc.get());
  // The handler is copied into the parser.
  xmlSAXHandler sax = MakeHandler();
  doc->ctxt = xmlCreatePushParserCtxt(&sax, doc.get(), whole ? start : nullptr,
                                      whole ? static_cast<int>(sizeof start) : 0, path);
  if (!doc->ctxt)
    return false;
  xmlCtxtUseOptions(doc->ctxt, safeOptions);
  if (encoding)
    if (xmlCharEncodingHandlerPtr handler = xmlFindCharEncodingHandler(encoding))
      xmlSwitchToEncoding(doc->ctxt, handler);
  doc->file = std::move(file);
  doc->chunk.resize(static_cast<std::size_t>(kChunkBytes));
  doc->text.reserve(static_cast<std::size_t>(kChunkBytes) * 2);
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
  if (!HasParser(m_doc) || m_doc->failed)
    return kReadError;
  Document& doc = *m_doc;
  if (!doc.started)
    doc.started = true;
  else if (doc.current < doc.nodes.size())
    ++doc.current;
  while (doc.current >= doc.nodes.size()) {
    if (doc.parseFailed) {
      doc.failed = true;
      return kReadError;
    }
    if (doc.parseEnded)
      return kEndOfDocument;
    doc.Clear();
    doc.ParseMore();
  }
  if (doc.nodes[doc.current].type == kRefusedNode) {
    doc.Fail(doc.refusal.c_str());
    return kReadError;
  }
  return kNodeRead;
}

CXmlReader& CXmlReader::operator++()
{
  if (ReadNextNode() < 0)
    AfxThrowXmlException(CXmlException::kNoFurtherNode);
  return *this;
}

std::string_view CXmlReader::ElementName() const
{
  if (!HasParser(m_doc))
    return {};
  const Document::Node* node = m_doc->At();
  if (!node || node->type != kElementNode)
    return {};
  return std::string_view(node->name, node->nameLength);
}

std::string CXmlReader::GetValidElementName() const
{
  return std::string(ElementName());
}

int CXmlReader::GetNodeType() const
{
  if (!HasParser(m_doc))
    return -1;
  const Document::Node* node = m_doc->At();
  return node ? node->type : 0;
}

const char* CXmlReader::GetConstValue() const
{
  if (!HasParser(m_doc))
    return "";
  const Document::Node* node = m_doc->At();
  if (!node)
    return "";
  switch (node->type) {
  case kTextNode:
  case kCDataNode:
  case kCommentNode:
  case kInstructionNode:
    return m_doc->Text(node->value);
  default:
    return "";
  }
}

bool CXmlReader::IsValidNameSpace() const
{
  if (!HasParser(m_doc))
    return false;
  const Document::Node* node = m_doc->At();
  return node && node->type == kElementNode && node->dataNamespace;
}

int CXmlReader::GetDepth() const
{
  if (!HasParser(m_doc))
    return -1;
  const Document::Node* node = m_doc->At();
  return node ? node->depth : -1;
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
  while (reader.ReadNextNode() == kNodeRead && reader.GetNodeType() != kElementNode) {
  }
  if (reader.ElementName() != xmlRootStr || !reader.IsValidNameSpace())
    return false;
  const auto protocol = reader.FindAttribute(xmlProtocolStr);
  const auto family = reader.FindAttribute(xmlFamilyNameStr);
  const auto fileType = reader.FindAttribute(xmlFileTypeStr);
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

std::optional<std::string> CXmlReader::FindAttribute(const char* name) const
{
  const auto value = AttributeView(name);
  if (!value)
    return std::nullopt;
  return std::string(*value);
}

std::optional<std::string_view> CXmlReader::AttributeView(const char* name) const
{
  if (!HasParser(m_doc) || !name)
    return std::nullopt;
  const Document& doc = *m_doc;
  const Document::Node* node = doc.At();
  if (!node || node->type != kElementNode)
    return std::nullopt;
  const auto value = [&](const Document::Attr& a) { return std::string_view(doc.Text(a.value), a.length); };
  // Attributes without a prefix, as the data files write them: the parser
  // keeps one copy of each name, so its address tells.
  if (const char* parsers = m_doc->ParsersName(name)) {
    for (std::uint32_t i = 0; i < node->attrs; ++i) {
      const Document::Attr& a = doc.attrs[node->firstAttr + i];
      if (a.name == parsers && !a.prefix)
        return value(a);
    }
  }
  const char* colon = std::strchr(name, ':');
  const bool declaration = colon ? std::string_view(name, static_cast<std::size_t>(colon - name)) == "xmlns"
                                 : std::strcmp(name, "xmlns") == 0;
  // The namespace declarations: "xmlns" and "xmlns:p".
  if (declaration) {
    const char* declared = colon ? colon + 1 : nullptr;
    for (std::uint32_t i = 0; i < node->namespaces; ++i) {
      const Document::Attr& ns = doc.namespaces[node->firstNamespace + i];
      if (declared ? ns.name && std::strcmp(ns.name, declared) == 0 : !ns.name)
        return value(ns);
    }
    return std::nullopt;
  }
  if (!colon)
    return std::nullopt;
  // "p:name": an attribute of prefix p.
  const std::string_view prefix(name, static_cast<std::size_t>(colon - name));
  for (std::uint32_t i = 0; i < node->attrs; ++i) {
    const Document::Attr& a = doc.attrs[node->firstAttr + i];
    if (a.prefix && prefix == a.prefix && std::strcmp(a.name, colon + 1) == 0)
      return value(a);
  }
  return std::nullopt;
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
  return tzxml::ApplyBounds(AttributeView(name), out, def, min, max);
}

bool CXmlReader::Attribute(const char* name, char& out, char def, char min, char max) const
{
  auto lo = static_cast<BYTE>(min);
  auto hi = static_cast<BYTE>(max);
  if (hi < lo)
    std::swap(lo, hi);
  const auto value = ScaleChar(AttributeView(name));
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
  return tzxml::ApplyBounds(AttributeView(name), out, def, min, max);
}

bool CXmlReader::Attribute(const char* name, LONG& out, LONG def, LONG min, LONG max) const
{
  return tzxml::ApplyBounds(AttributeView(name), out, def, min, max);
}

bool CXmlReader::Attribute(const char* name, DWORD& out, DWORD def, DWORD min, DWORD max) const
{
  return tzxml::ApplyBounds(AttributeView(name), out, def, min, max);
}

bool CXmlReader::Attribute(const char* name, ULONGLONG& out, ULONGLONG def, ULONGLONG min, ULONGLONG max) const
{
  return tzxml::ApplyBounds(AttributeView(name), out, def, min, max);
}

bool CXmlReader::Attribute(const char* name, BYTE& out) const
{
  return tzxml::ApplyType(AttributeView(name), out);
}

bool CXmlReader::Attribute(const char* name, char& out) const
{
  const auto value = ScaleChar(AttributeView(name));
  if (!value)
    return false;
  out = static_cast<char>(*value);
  return true;
}

bool CXmlReader::Attribute(const char* name, WORD& out) const
{
  return tzxml::ApplyType(AttributeView(name), out);
}

bool CXmlReader::Attribute(const char* name, LONG& out) const
{
  return tzxml::ApplyType(AttributeView(name), out);
}

bool CXmlReader::Attribute(const char* name, DWORD& out) const
{
  return tzxml::ApplyType(AttributeView(name), out);
}

bool CXmlReader::Attribute(const char* name, ULONGLONG& out) const
{
  return tzxml::ApplyType(AttributeView(name), out);
}

std::string CXmlReader::Attribute(const char* name, int maxChars, const char* label) const
{
  const auto text = AttributeView(name);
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
  const auto text = AttributeView(name);
  if (!text)
    return defaultText ? defaultText : "";
  return std::string(*text);
}

std::vector<BYTE> CXmlReader::Base64(DWORD* length) const
{
  std::vector<BYTE> bytes;
  if (length)
    *length = 0;
  if (!HasParser(m_doc) || !m_doc->HasNode())
    return bytes;
  Document& doc = *m_doc;
  const std::size_t at = doc.current;
  const int type = doc.nodes[at].type;
  std::string text;
  if (type == kElementNode) {
    // The text of everything inside the element; the reader stays where it
    // is, parsing on to the element's end. A document that breaks off before
    // then, or has broken already, fails the walk.
    const int depth = doc.nodes[at].depth;
    bool whole = false;
    std::size_t i = at + 1;
    for (;;) {
      if (i >= doc.nodes.size()) {
        if (doc.parseEnded)
          break;
        doc.ParseMore();
        continue;
      }
      const Document::Node& node = doc.nodes[i];
      if (node.type == kRefusedNode)
        break;
      if (node.type == kEndElementNode && node.depth == depth) {
        whole = true;
        // The parser looks past the element's end, as a document that ends
        // with it is no whole document.
        if (i + 1 == doc.nodes.size() && !doc.parseEnded)
          doc.ParseMore();
        break;
      }
      if (node.type == kTextNode || node.type == kCDataNode)
        text.append(doc.Text(node.value), node.length);
      ++i;
    }
    if (!whole || doc.fatalSeen) {
      doc.Fail("the document breaks off");
      return bytes;
    }
  } else if (type == kTextNode || type == kCDataNode) {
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

bool CXmlReader::SharesDocumentWith(const CXmlReader& other) const
{
  return m_doc && m_doc == other.m_doc;
}
