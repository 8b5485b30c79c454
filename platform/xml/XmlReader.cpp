// The XML reader over libxml2's push parser. The file is read through a
// QFile (so paths work alike on every platform) in chunks, a file longer than
// the chunks read ahead on a thread of its own; the SAX2 events of
// a chunk become a batch of nodes that the walk takes one by one, and a batch
// walked to its end is given back for the parser to fill again. The parser
// runs on a thread of its own, a few batches ahead of the walk.
#include "platform/xml/XmlReader.h"
#include "platform/xml/ReadAhead.h"
#include "platform/types/ThreadLocal.h"
#include "platform/xml/XmlException.h"
#include "platform/xml/XmlNames.h"
#include "platform/xml/XmlNodeLog.h"
#include "platform/xml/XmlNodes.h"
#include "platform/xml/XmlNumber.h"
#include "platform/xml/XmlShared.h"
#include "platform/xml/XmlTextCodec.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <QBuffer>
#include <QFile>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <utility>

#if LIBXML_VERSION >= 21200
using XmlErrorArg = const xmlError*;
#else
using XmlErrorArg = xmlError*;
#endif

namespace {

using tzxml::kCDataNode;
using tzxml::kCommentNode;
using tzxml::kElementNode;
using tzxml::kEndElementNode;
using tzxml::kInstructionNode;
using tzxml::kRefusedNode;
using tzxml::kTextNode;

// Bytes parsed at a time.
constexpr qint64 kChunkBytes = 64 * 1024;
// Bytes parsed at a time for a header: a root start tag fits many times over.
constexpr qint64 kHeaderChunkBytes = 4 * 1024;
// Chunks whose nodes go over to the walk as one batch: fewer hand-overs.
constexpr int kChunksPerBatch = 4;
// Chunks the file is read ahead of the parser.
constexpr std::size_t kChunksReadAhead = 8;

} // namespace

// Where libxml2 keeps one thread's error handlers.
struct ErrorSlots {
  xmlStructuredErrorFunc* structured = nullptr;
  void** structuredContext = nullptr;
  xmlGenericErrorFunc* generic = nullptr;
  void** genericContext = nullptr;
};

// The parser runs on a thread of its own, a chunk of the file ahead of the
// walk: the nodes of each chunk it parses are handed over as one batch
// through a short queue, and the walk takes them batch by batch. The parser
// waits while the queue is full; closing the document stops and joins it.
// What the parser's side owns (the context, the file, the batch it fills,
// the text it gathers) the walk never touches; the queue, the stop and the
// messages are shared under the lock.
struct CXmlReader::Document {
  using Attr = tzxml::XmlAttr;
  using Node = tzxml::XmlNode;
  using Batch = tzxml::XmlBatch;

  // Batches the parser may be ahead of the walk. A side that waits for the
  // other sleeps until half of them are there (or gone): each wake-up, dear
  // where threads run on virtual processors, then hands over several batches.
  static constexpr std::size_t kQueuedBatches = 4;
  static constexpr std::size_t kWakeAt = kQueuedBatches / 2;
  // Each side's fields, and those under the lock, on cache lines of their
  // own: a field the parser writes for every element beside one the walk
  // reads for every attribute keeps the line moving between the two cores.
  static constexpr std::size_t kLine = 64;

  // Read by both sides, never written.
  const std::uint64_t serial = NextSerial();

  // ---- The parser's side ----
  alignas(kLine) xmlParserCtxtPtr ctxt = nullptr;
  std::unique_ptr<ReadAhead> file;
  std::vector<char> chunk;
  std::string head; // bytes read before the parser was made, not yet parsed
  bool refused = false;
  bool stopped = false; // the reader stopped the parser on a fatal error of its own
  std::string refusal;
  bool parsedFatal = false; // libxml2 or the parser's side gave a fatal message
  // The handler slots of the thread that last parsed, found once per thread.
  ErrorSlots slots;
  std::thread::id slotsThread;
  Batch out; // being filled
  int depth = 0; // of the next element's start
  // Text being gathered into one node: its kind (0 none), start in out.text
  // and whether it is whitespace alone so far (then it is held in blanks,
  // not yet in out.text).
  int pendingType = 0;
  std::size_t pendingStart = 0;
  bool pendingBlank = false;
  tzxml::XmlChars blanks;

  // Names are the parser's, one copy of each: lengths are remembered by
  // address. The caches of names are the thread's, each entry marked with
  // its document, so that opening a document clears none of them.
  struct Known {
    std::uint64_t document = 0;
    const void* key = nullptr;
    const char* name = nullptr;
    std::uint32_t length = 0;
    bool plain = false; // asked for: no "xmlns" and no colon
  };
  static constexpr std::size_t kKnown = 256;
  const xmlChar* lastUri = nullptr;
  bool lastUriIsData = false;

  static std::uint64_t NextSerial()
  {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
  }
  static std::size_t Slot(const void* key) { return (reinterpret_cast<std::uintptr_t>(key) >> 3) % kKnown; }
  std::uint32_t LengthOf(const char* name)
  {
    TZ_THREAD_LOCAL std::array<Known, kKnown> lengths{};
    Known& known = lengths[Slot(name)];
    if (known.document != serial || known.key != name)
      known = {serial, name, name, static_cast<std::uint32_t>(std::strlen(name))};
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

  // ---- Shared, under the lock ----
  alignas(kLine) std::mutex lock;
  std::condition_variable handed;  // a batch was queued
  std::condition_variable taken;   // room in the queue, or the stop
  std::deque<Batch> queue;
  std::vector<Batch> spare; // walked batches, for their storage
  bool stop = false;
  bool firstTaken = false; // the walk waits for one batch only before its first
  bool threaded = false;   // set before the parser's thread starts
  bool header = false;     // the walk wants the root element's start only
  bool headerRead = false; // and has it: the parser was stopped there
  std::thread parser;

  // Whether the walk may take a batch; under the lock.
  bool WalkMayTake() const
  {
    return !queue.empty() && (queue.size() >= kWakeAt || queue.back().ended || !firstTaken || !threaded);
  }

  // A document kept as nodes: the names its nodes point into.
  std::shared_ptr<const CXmlNodeImage::Content> image;

  // ---- The walk's side ----
  alignas(kLine) Batch walk;
  std::size_t current = 0;
  bool started = false;
  bool failed = false;
  const Node* at = nullptr; // the node the walk stands on; null when none
  bool parseEnded = false;  // the walk has the document's last batch
  bool parseFailed = false; // and the document broke off there
  // The messages of the batches taken and of the walk itself: the parser's
  // reach beyond the walk never shows.
  tzxml::XmlNotes notes;
  // Attribute names asked for, by the caller's address, as the parser's copy
  // (of an attribute without a prefix).
  static constexpr unsigned kAskedBits = 10;
  static Known& Asked(const void* key)
  {
    TZ_THREAD_LOCAL std::array<Known, std::size_t{1} << kAskedBits> asked{};
    return asked[static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(key) * 0x9E3779B97F4A7C15ull) >>
                                          (64 - kAskedBits))];
  }

  ~Document() { Free(); }
  void Free()
  {
    StopParser();
    if (ctxt)
      xmlFreeParserCtxt(ctxt);
    ctxt = nullptr;
    file.reset();
    walk.Clear();
    at = nullptr;
    out.Clear();
    queue.clear();
    spare.clear();
    image.reset();
  }
  void StartParser()
  {
    threaded = true;
    parser = std::thread([this] { Parse(); });
  }
  void StopParser()
  {
    if (!parser.joinable())
      return;
    {
      const std::lock_guard<std::mutex> hold(lock);
      stop = true;
    }
    taken.notify_all();
    parser.join();
  }

  // A message of libxml2 or of the parser's side, for the batch being filled.
  void NoteParsed(std::string message, bool fatal)
  {
    if (parsedFatal)
      return;
    out.notes.Note(std::move(message), fatal);
    parsedFatal = fatal;
  }
  // Before the parser's thread starts: what it said while being made.
  void TakeOpeningNotes()
  {
    notes.Take(out.notes);
    out.notes = {};
  }
  // Ends the walk: every later read fails.
  void Fail(const char* why)
  {
    notes.Note(why, true);
    failed = true;
    at = nullptr;
  }

  bool HasNode() const { return started && !failed && current < walk.nodes.size(); }
  const Node* At() const { return at; }
  // The node the walk stands on, after any change of the walk's state.
  void Settle() { at = HasNode() ? &walk.nodes[current] : nullptr; }
  const char* Text(std::uint32_t at) const { return walk.text.data() + at; }

  std::uint32_t Keep(const char* from, std::size_t length)
  {
    const auto at = static_cast<std::uint32_t>(out.text.size());
    char* to = out.text.Extend(length + 1);
    std::memcpy(to, from, length);
    to[length] = '\0';
    return at;
  }

  // The gathered text becomes its node; whitespace alone (the indentation
  // between elements) is none.
  void FlushText()
  {
    if (pendingType == 0)
      return;
    if (pendingType == kTextNode && pendingBlank) {
      // Indentation, before nearly every element: dropped here.
      pendingType = 0;
      blanks.Clear();
      return;
    }
    EndText();
  }
  void EndText()
  {
    const std::size_t length = out.text.size() - pendingStart;
    const int type = pendingType;
    pendingType = 0;
    *out.text.Extend(1) = '\0';
    Node node{};
    node.type = static_cast<std::int8_t>(type);
    node.depth = static_cast<std::int16_t>(depth);
    node.first = static_cast<std::uint32_t>(pendingStart);
    node.length = static_cast<std::uint32_t>(length);
    out.nodes.push_back(node);
  }

  void AddText(int type, const xmlChar* chars, int length)
  {
    if (pendingType != type) {
      FlushText();
      pendingType = type;
      pendingStart = out.text.size();
      pendingBlank = type == kTextNode;
    }
    const char* from = reinterpret_cast<const char*>(chars);
    const auto n = static_cast<std::size_t>(length);
    if (pendingBlank) {
      // Whitespace alone waits aside: mostly it is indentation, no node.
      if (AllBlank(from, n)) {
        blanks.Append(from, n);
        return;
      }
      pendingBlank = false;
      out.text.Append(blanks.data(), blanks.size());
      blanks.Clear();
    }
    out.text.Append(from, n);
  }
  static bool IsBlank(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }
  // Eight bytes at a time: the parser hands over every run of indentation.
  static bool AllBlank(const char* from, std::size_t n)
  {
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
      std::uint64_t word;
      std::memcpy(&word, from + i, sizeof word);
      const std::uint64_t blank = ZeroBytes(word ^ Bytes(' ')) | ZeroBytes(word ^ Bytes('\n')) |
                                  ZeroBytes(word ^ Bytes('\t')) | ZeroBytes(word ^ Bytes('\r'));
      if (blank != Bytes(0x80))
        return false;
    }
    for (; i < n; ++i)
      if (!IsBlank(from[i]))
        return false;
    return true;
  }
  static constexpr std::uint64_t Bytes(unsigned char c) { return 0x0101010101010101ull * c; }
  // 0x80 in each byte of word that is zero, exactly (no borrow between bytes).
  static constexpr std::uint64_t ZeroBytes(std::uint64_t word)
  {
    return ~(((word & Bytes(0x7f)) + Bytes(0x7f)) | word | Bytes(0x7f));
  }

  // The parser's thread: chunk after chunk until the document ends, breaks
  // off or the walk stops it.
  void Parse();
  // Parses up to the next batch and queues it; false once the document has
  // ended or broken off, or the walk stopped the parser.
  bool ParseBatch();
  // Parses the next chunk of the file into out; false once the document has
  // ended or broken off.
  bool ParseChunk();
  // Queues out, the text still being gathered staying behind; false when the
  // walk stopped the parser.
  bool HandOver();

  // Empties the walked nodes.
  void Clear()
  {
    walk.Clear();
    current = 0;
    at = nullptr;
  }
  // Takes the parser's next batch after the nodes the walk holds.
  void TakeMore();
};

namespace {

// Options that could reach outside the file, expand entities, lift the size
// limits, accept a broken file as a good one, or leave the SAX2 events.
constexpr int kRefusedOptions = XML_PARSE_RECOVER | XML_PARSE_NOENT | XML_PARSE_DTDLOAD | XML_PARSE_DTDATTR |
                                XML_PARSE_DTDVALID | XML_PARSE_XINCLUDE | XML_PARSE_HUGE | XML_PARSE_SAX1;

void XMLCALL KeepError(void* context, XmlErrorArg error)
{
  if (error && context)
    static_cast<CXmlReader::Document*>(context)->NoteParsed(error->message ? error->message : "",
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
    static_cast<CXmlReader::Document*>(context)->NoteParsed(text, false);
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
// that a reference put there is still written "&#38;". Written at to with its
// NUL; gives the value's length.
std::size_t CopyValue(const xmlChar* begin, const xmlChar* end, char* to)
{
  const char* from = C(begin);
  const auto length = static_cast<std::size_t>(end - begin);
  bool ampersand = false;
  if (length <= 8) {
    // Most values are a few digits: copied byte by byte, watching for '&'.
    for (std::size_t i = 0; i < length; ++i) {
      ampersand |= from[i] == '&';
      to[i] = from[i];
    }
  } else {
    std::memcpy(to, from, length);
    ampersand = std::memchr(from, '&', length) != nullptr;
  }
  to[length] = '\0';
  if (!ampersand)
    return length;
  static constexpr std::string_view kAmpersand = "&#38;";
  std::size_t n = 0;
  for (std::size_t i = 0; i < length;) {
    if (std::string_view(from + i, std::min(kAmpersand.size(), length - i)) == kAmpersand) {
      to[n++] = '&';
      i += kAmpersand.size();
    } else {
      to[n++] = from[i++];
    }
  }
  to[n] = '\0';
  return n;
}

// Every value and declaration of an element at once: one growth of the text
// and of the attributes.
void KeepAttributes(CXmlReader::Document& doc, int attributeCount, const xmlChar** attributes, int namespaceCount,
                    const xmlChar** namespaces)
{
  std::size_t room = 0;
  for (int i = 0; i < attributeCount; ++i)
    room += static_cast<std::size_t>(attributes[5 * i + 4] - attributes[5 * i + 3]) + 1;
  for (int i = 0; i < namespaceCount; ++i)
    room += (namespaces[2 * i + 1] ? std::strlen(C(namespaces[2 * i + 1])) : 0) + 1;
  const std::size_t textBase = doc.out.text.size();
  char* const text = doc.out.text.Extend(room);
  std::size_t used = 0;
  std::vector<CXmlReader::Document::Attr>& attrs = doc.out.attrs;
  const std::size_t needed = attrs.size() + static_cast<std::size_t>(attributeCount + namespaceCount);
  if (needed > attrs.capacity())
    attrs.reserve(std::max(needed, 2 * attrs.capacity()));
  for (int i = 0; i < attributeCount; ++i) {
    const xmlChar* const* a = attributes + 5 * i;
    const std::size_t length = CopyValue(a[3], a[4], text + used);
    attrs.push_back({C(a[0]), C(a[1]), static_cast<std::uint32_t>(textBase + used), static_cast<std::uint32_t>(length)});
    used += length + 1;
  }
  for (int i = 0; i < namespaceCount; ++i) {
    const char* href = C(namespaces[2 * i + 1]);
    const std::size_t length = href ? std::strlen(href) : 0;
    if (length)
      std::memcpy(text + used, href, length);
    text[used + length] = '\0';
    attrs.push_back(
      {C(namespaces[2 * i]), nullptr, static_cast<std::uint32_t>(textBase + used), static_cast<std::uint32_t>(length)});
    used += length + 1;
  }
  doc.out.text.Cut(textBase + used);
}

void XMLCALL OnStartElement(void* context, const xmlChar* localname, const xmlChar*, const xmlChar* uri,
                            int namespaceCount, const xmlChar** namespaces, int attributeCount, int,
                            const xmlChar** attributes)
{
  CXmlReader::Document& doc = DocOf(context);
  // libxml2 checks the nesting as it builds a tree; without one the reader
  // keeps its limit.
  if (static_cast<unsigned>(doc.depth) >= std::min<unsigned>(xmlParserMaxDepth, INT16_MAX)) {
    doc.NoteParsed("Excessive depth in document: " + std::to_string(xmlParserMaxDepth) + " use XML_PARSE_HUGE option",
                   true);
    doc.stopped = true;
    xmlStopParser(doc.ctxt);
    return;
  }
  if (namespaceCount > UINT16_MAX) {
    doc.NoteParsed("Too many namespace declarations on element " + std::string(C(localname)), true);
    doc.stopped = true;
    xmlStopParser(doc.ctxt);
    return;
  }
  doc.FlushText();
  CXmlReader::Document::Node node{};
  node.type = kElementNode;
  node.depth = static_cast<std::int16_t>(doc.depth++);
  node.name = C(localname);
  node.nameLength = static_cast<std::uint16_t>(doc.LengthOf(node.name));
  node.dataNamespace = doc.InDataNamespace(uri);
  node.first = static_cast<std::uint32_t>(doc.out.attrs.size());
  node.length = static_cast<std::uint32_t>(attributeCount);
  node.namespaces = static_cast<std::uint16_t>(namespaceCount);
  if (attributeCount + namespaceCount > 0)
    KeepAttributes(doc, attributeCount, attributes, namespaceCount, namespaces);
  doc.out.nodes.push_back(node);
  if (doc.header) {
    doc.headerRead = true;
    xmlStopParser(doc.ctxt);
  }
}

void XMLCALL OnEndElement(void* context, const xmlChar*, const xmlChar*, const xmlChar*)
{
  CXmlReader::Document& doc = DocOf(context);
  doc.FlushText();
  CXmlReader::Document::Node node{};
  node.type = kEndElementNode;
  node.depth = static_cast<std::int16_t>(--doc.depth);
  doc.out.nodes.push_back(node);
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
  node.type = static_cast<std::int8_t>(type);
  node.depth = static_cast<std::int16_t>(doc.depth);
  const char* text = value ? C(value) : "";
  node.length = static_cast<std::uint32_t>(std::strlen(text));
  node.first = doc.Keep(text, node.length);
  doc.out.nodes.push_back(node);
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
  node.depth = static_cast<std::int16_t>(doc.depth);
  doc.out.nodes.push_back(node);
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

// UTF-8 asked of a document whose first bytes gave the parser no other
// encoding: libxml2 reads UTF-8 as it is (and refuses what is not), where a
// converter from UTF-8 to UTF-8 would copy every byte of the file twice more.
bool ReadsAsItComes(xmlParserCtxtPtr ctxt, const char* encoding)
{
  const bool utf8 = xmlStrcasecmp(reinterpret_cast<const xmlChar*>(encoding), BAD_CAST "UTF-8") == 0 ||
                    xmlStrcasecmp(reinterpret_cast<const xmlChar*>(encoding), BAD_CAST "UTF8") == 0;
  return utf8 && ctxt->input && ctxt->input->buf && !ctxt->input->buf->encoder;
}

// Each byte's Base64 value; kSkip for whitespace, kPad for '=', kBad else.
constexpr std::uint8_t kSkip = 0xFE;
constexpr std::uint8_t kPad = 0xFD;
constexpr std::uint8_t kBad = 0xFF;
constexpr std::array<std::uint8_t, 256> MakeBase64Values()
{
  std::array<std::uint8_t, 256> values{};
  for (auto& v : values)
    v = kBad;
  constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (std::size_t i = 0; i < kAlphabet.size(); ++i)
    values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::uint8_t>(i);
  for (const char c : {' ', '\t', '\r', '\n'})
    values[static_cast<unsigned char>(c)] = kSkip;
  values['='] = kPad;
  return values;
}
constexpr std::array<std::uint8_t, 256> kBase64Values = MakeBase64Values();

bool DecodeBase64(std::string_view text, std::vector<BYTE>& out)
{
  // Written through a pointer into room for the most the text can hold.
  out.resize(text.size() / 4 * 3 + 3);
  BYTE* to = out.data();
  std::uint32_t bits = 0;
  int bitCount = 0;
  int symbols = 0;
  int padding = 0;
  for (const char c : text) {
    const std::uint8_t value = kBase64Values[static_cast<unsigned char>(c)];
    if (value == kSkip)
      continue;
    if (value == kPad) {
      ++padding;
      continue;
    }
    if (value == kBad || padding > 0) {
      out.clear();
      return false; // not Base64, or data after the padding
    }
    bits = (bits << 6) | value;
    bitCount += 6;
    ++symbols;
    if (bitCount >= 8) {
      bitCount -= 8;
      *to++ = static_cast<BYTE>(bits >> bitCount);
      bits &= (1u << bitCount) - 1;
    }
  }
  out.resize(static_cast<std::size_t>(to - out.data()));
  // A lone symbol in the last group holds no byte; padding must complete a group.
  if (symbols % 4 == 1 || padding > 2 || (padding > 0 && (symbols + padding) % 4 != 0))
    return false;
  return true;
}

} // namespace

bool CXmlReader::Document::ParseChunk()
{
  const std::size_t before = out.nodes.size();
  const ErrorRoute route(this);
  int result = 0;
  bool terminate = false;
  if (!head.empty()) {
    result = xmlParseChunk(ctxt, head.data(), static_cast<int>(head.size()), 0);
    head.clear();
  } else {
    const long long got = file->Next(chunk);
    if (got < 0) {
      NoteParsed("the file could not be read", true);
      out.ended = out.failed = true;
      FlushText();
      return false;
    }
    terminate = got == 0;
    result = terminate ? xmlParseChunk(ctxt, nullptr, 0, 1)
                       : xmlParseChunk(ctxt, chunk.data(), static_cast<int>(got), 0);
  }
  // A header's walk ends at the root's start: what follows is not looked at.
  if (headerRead && !refused && !stopped) {
    out.ended = true;
    return false;
  }
  if (refused || stopped || result != 0 || !ctxt->wellFormed || parsedFatal) {
    out.ended = out.failed = true;
    // What the parser had gone past before the failure is still walked; the
    // node it gave last (a start tag it had not seen the end of, say) and
    // text it was still gathering are not.
    if (pendingType != 0)
      out.text.Cut(pendingStart);
    pendingType = 0;
    blanks.Clear();
    if (!refused && out.nodes.size() > before)
      out.nodes.pop_back();
    return false;
  }
  if (terminate) {
    out.ended = true;
    FlushText();
    return false;
  }
  return true;
}

bool CXmlReader::Document::HandOver()
{
  std::unique_lock<std::mutex> hold(lock);
  if (queue.size() >= kQueuedBatches)
    taken.wait(hold, [this] { return stop || queue.size() <= kWakeAt; });
  if (stop)
    return false;
  Batch next;
  if (!spare.empty()) {
    next = std::move(spare.back());
    spare.pop_back();
  }
  hold.unlock();
  // Text still being gathered moves to the next batch.
  if (pendingType != 0) {
    next.text.Append(out.text.data() + pendingStart, out.text.size() - pendingStart);
    out.text.Cut(pendingStart);
    pendingStart = 0;
  }
  std::swap(out, next);
  hold.lock();
  queue.push_back(std::move(next));
  const bool wake = WalkMayTake();
  hold.unlock();
  if (wake)
    handed.notify_one();
  return true;
}

bool CXmlReader::Document::ParseBatch()
{
  int chunks = 0;
  for (;;) {
    bool more = false;
    try {
      more = ParseChunk();
    } catch (const std::bad_alloc&) {
      // Out of memory inside a handler: the document ends unreadable there.
      NoteParsed("out of memory", true);
      out.ended = out.failed = true;
    }
    // A chunk inside a long text may give no node yet.
    if (more && (++chunks < kChunksPerBatch || out.nodes.empty()))
      continue;
    return HandOver() && more;
  }
}

void CXmlReader::Document::Parse()
{
  while (ParseBatch()) {
  }
}

void CXmlReader::Document::TakeMore()
{
  if (parseEnded)
    return;
  // Without a parser's thread the walk parses the next batch itself.
  if (!threaded)
    ParseBatch();
  std::unique_lock<std::mutex> hold(lock);
  handed.wait(hold, [this] { return WalkMayTake(); });
  Batch next = std::move(queue.front());
  queue.pop_front();
  firstTaken = true;
  const bool room = queue.size() <= kWakeAt;
  hold.unlock();
  if (room)
    taken.notify_one();
  notes.Take(next.notes);
  parseEnded = next.ended;
  parseFailed = next.failed;
  if (walk.nodes.empty())
    std::swap(walk, next);
  else
    walk.Append(next); // the walk still stands on its nodes (reading an element's content)
  next.Clear();
  Settle(); // the nodes may have moved
  hold.lock();
  spare.push_back(std::move(next));
}

CXmlReader::CXmlReader()
{
  tzxml::InitXmlLibrary();
}

CXmlReader::~CXmlReader() = default;

namespace {

// A document being parsed, or kept as nodes.
bool HasParser(const std::shared_ptr<CXmlReader::Document>& doc)
{
  return doc && (doc->ctxt || doc->image);
}

} // namespace

bool CXmlReader::IsOpen() const
{
  return HasParser(m_doc);
}

bool CXmlReader::Open(const char* path, const char* encoding, int options)
{
  return OpenFile(path, encoding, options, Reach::Whole);
}

bool CXmlReader::OpenFile(const char* path, const char* encoding, int options, Reach reach)
{
  Detach();
  if (!path || !*path)
    return false;
  auto file = std::make_unique<QFile>(QString::fromUtf8(path));
  if (!file->open(QIODevice::ReadOnly))
    return false;
  return Start(std::move(file), path, encoding, options, reach);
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

bool CXmlReader::OpenImage(const CXmlNodeImage& image, const char* name, int options)
{
  if (!image.HoldsNodes())
    return OpenMemory(image.Text(), name, "UTF-8", options);
  Detach();
  auto doc = std::make_shared<Document>();
  doc->image = image.m_content;
  // The walk's own copy: an image may be read more than once.
  doc->walk.Append(image.m_content->nodes);
  doc->parseEnded = true;
  m_doc = std::move(doc);
  return true;
}

bool CXmlReader::Start(std::unique_ptr<QIODevice> file, const char* path, const char* encoding, int options,
                       Reach reach)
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
  {
    const ErrorRoute route(doc.get());
    // The handler is copied into the parser.
    xmlSAXHandler sax = MakeHandler();
    doc->ctxt = xmlCreatePushParserCtxt(&sax, doc.get(), whole ? start : nullptr,
                                        whole ? static_cast<int>(sizeof start) : 0, path);
    if (doc->ctxt) {
      xmlCtxtUseOptions(doc->ctxt, safeOptions);
      if (encoding && !ReadsAsItComes(doc->ctxt, encoding))
        if (xmlCharEncodingHandlerPtr handler = xmlFindCharEncodingHandler(encoding))
          xmlSwitchToEncoding(doc->ctxt, handler);
    }
  }
  doc->TakeOpeningNotes();
  if (!doc->ctxt)
    return false;
  // Bytes in memory, or a file within the chunks read ahead, are read by the
  // parser itself: a thread would cost more than the copies it takes over.
  const qint64 left = file->isSequential() ? -1 : file->size() - file->pos();
  const bool header = reach == Reach::Header;
  doc->header = header;
  const qint64 chunkBytes = header ? kHeaderChunkBytes : kChunkBytes;
  const bool readAhead =
    !header && !file->inherits("QBuffer") && (left < 0 || left > chunkBytes * qint64{kChunksReadAhead});
  doc->file = std::make_unique<ReadAhead>(std::move(file), static_cast<std::size_t>(chunkBytes),
                                          readAhead ? kChunksReadAhead : 0);
  doc->chunk.resize(static_cast<std::size_t>(chunkBytes));
  // A document of one batch leaves the thread nothing to overlap with the
  // walk: the walk parses it (a pass between two generations, a small file).
  // Nor does a header, whose walk stops at the first element.
  const bool oneBatch = left >= 0 && left <= chunkBytes * qint64{kChunksPerBatch};
  if (!oneBatch && !header)
    doc->StartParser();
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
  else if (doc.current < doc.walk.nodes.size())
    ++doc.current;
  while (doc.current >= doc.walk.nodes.size()) {
    if (doc.parseFailed) {
      doc.failed = true;
      doc.at = nullptr;
      return kReadError;
    }
    if (doc.parseEnded) {
      doc.at = nullptr;
      return kEndOfDocument;
    }
    doc.Clear();
    doc.TakeMore();
  }
  doc.at = &doc.walk.nodes[doc.current];
  if (doc.at->type == kRefusedNode) {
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
    return m_doc->Text(node->first);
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
  return m_doc ? m_doc->notes.message : std::string();
}

bool CXmlReader::GetProgramInfo(const char* path, XMLPROGRAMINFO& info, const char* encoding, int options)
{
  CXmlReader reader;
  if (!reader.OpenFile(path, encoding, options, Reach::Header))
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
  Document& doc = *m_doc;
  const Document::Node* node = doc.At();
  if (!node || node->type != kElementNode)
    return std::nullopt;
  const auto value = [&](const Document::Attr& a) { return std::string_view(doc.Text(a.value), a.length); };
  const Document::Attr* const attrs = doc.walk.attrs.data() + node->first;
  // Attributes without a prefix, as the data files write them: the parser
  // keeps one copy of each name, so once a name has been met its address
  // tells, and an element without it has none of that name. (The same
  // address of the caller's may hold another text by now.)
  Document::Known& known = Document::Asked(name);
  if (known.document == doc.serial && known.key == name && std::strcmp(known.name, name) == 0) {
    for (std::uint32_t i = 0; i < node->length; ++i)
      if (attrs[i].name == known.name && !attrs[i].prefix)
        return value(attrs[i]);
    if (known.plain)
      return std::nullopt;
  } else {
    for (std::uint32_t i = 0; i < node->length; ++i)
      if (!attrs[i].prefix && std::strcmp(attrs[i].name, name) == 0) {
        known = {doc.serial, name, attrs[i].name, 0, !std::strchr(name, ':') && std::strcmp(name, "xmlns") != 0};
        return value(attrs[i]);
      }
  }
  const char* colon = std::strchr(name, ':');
  const bool declaration = colon ? std::string_view(name, static_cast<std::size_t>(colon - name)) == "xmlns"
                                 : std::strcmp(name, "xmlns") == 0;
  // The namespace declarations: "xmlns" and "xmlns:p".
  if (declaration) {
    const char* declared = colon ? colon + 1 : nullptr;
    for (std::uint32_t i = 0; i < node->namespaces; ++i) {
      const Document::Attr& ns = attrs[node->length + i];
      if (declared ? ns.name && std::strcmp(ns.name, declared) == 0 : !ns.name)
        return value(ns);
    }
    return std::nullopt;
  }
  if (!colon)
    return std::nullopt;
  // "p:name": an attribute of prefix p.
  const std::string_view prefix(name, static_cast<std::size_t>(colon - name));
  for (std::uint32_t i = 0; i < node->length; ++i) {
    const Document::Attr& a = attrs[i];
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
  const int type = doc.walk.nodes[at].type;
  std::string text;
  if (type == kElementNode) {
    // The text of everything inside the element; the reader stays where it
    // is, parsing on to the element's end. A document that breaks off before
    // then, or has broken already, fails the walk.
    const int depth = doc.walk.nodes[at].depth;
    bool whole = false;
    std::size_t i = at + 1;
    for (;;) {
      if (i >= doc.walk.nodes.size()) {
        if (doc.parseEnded)
          break;
        doc.TakeMore();
        continue;
      }
      const Document::Node& node = doc.walk.nodes[i];
      if (node.type == kRefusedNode)
        break;
      if (node.type == kEndElementNode && node.depth == depth) {
        whole = true;
        // The parser looks past the element's end, as a document that ends
        // with it is no whole document.
        if (i + 1 == doc.walk.nodes.size() && !doc.parseEnded)
          doc.TakeMore();
        break;
      }
      if (node.type == kTextNode || node.type == kCDataNode)
        text.append(doc.Text(node.first), node.length);
      ++i;
    }
    if (!whole || doc.parseFailed) {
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
