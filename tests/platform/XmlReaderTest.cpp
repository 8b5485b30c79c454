// The XML reader on hand-written files: the bound rule, walking by depth,
// refusing what could reach outside the file, the root header and the
// exceptions.
#include "platform/xml/XmlException.h"
#include "platform/xml/XmlNames.h"
#include "platform/xml/XmlReader.h"
#include "platform/xml/XmlWriter.h"
#include "tests/platform/XmlTestFiles.h"
#include "tests/support/ProcessThreads.h"

#include <libxml/xmlreader.h>

#include <QByteArray>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

// The test framework builds a new fixture for each test, so every test begins with a reader that
// has opened nothing. Within a test the same reader may open several files, one after the other.
class XmlReaderTest : public XmlFileTest {
protected:
  // Opens a one-element document <E .../> and stands on E.
  void OpenElement(const std::string& attributes)
  {
    // The attributes go into the file as they are, so a test writes its own escapes and can also
    // choose the exact bytes the parser sees.
    const auto path = WriteRaw("e.xml", "<?xml version=\"1.0\"?>\n<E " + attributes + "/>\n");
    ASSERT_TRUE(m_reader.Open(path.c_str(), "UTF-8", 0));
    ASSERT_EQ(m_reader.ReadNextNode(), CXmlReader::kNodeRead);
    ASSERT_EQ(m_reader.GetValidElementName(), "E");
  }

  CXmlReader m_reader;
};

TEST_F(XmlReaderTest, BoundedNumbersTakeTheDefaultOrTheNearerBound)
{
  // The names say how each value lies to the bounds: inside, below, above, negative, not a number,
  // empty, padded with blanks, or too long for 64 bits in either direction.
  OpenElement(R"(in="7" low="1" high="300" neg="-5" junk="12x" empty="" blank=" 9 " huge="99999999999999999999999" )"
              R"(nhuge="-99999999999999999999999" plus="+4")");
  // taken is the expected return value. It is true only when the attribute's own number is stored,
  // and false when the default or a bound stands in for it.
  struct Case {
    const char* name;
    DWORD expected;
    bool taken;
  };
  // Bounds 2..200, default 50.
  const Case cases[] = {
    {"in", 7, true},      {"low", 2, false},   {"high", 200, false},  {"neg", 2, false},
    {"junk", 50, false},  {"empty", 50, false}, {"blank", 9, true},   {"huge", 200, false},
    {"nhuge", 2, false},  {"plus", 4, true},   {"missing", 50, false},
  };
  // Every case runs for five widths with one set of bounds, which fits the narrowest. 300 must
  // give 200 even for a BYTE: cut to eight bits it would be 44, which lies within the bounds and
  // would pass for a real value.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BYTE b = 0;
    WORD w = 0;
    LONG l = 0;
    DWORD d = 0;
    ULONGLONG u = 0;
    EXPECT_EQ(m_reader.Attribute(c.name, b, BYTE{50}, BYTE{2}, BYTE{200}), c.taken);
    EXPECT_EQ(m_reader.Attribute(c.name, w, WORD{50}, WORD{2}, WORD{200}), c.taken);
    EXPECT_EQ(m_reader.Attribute(c.name, l, LONG{50}, LONG{2}, LONG{200}), c.taken);
    EXPECT_EQ(m_reader.Attribute(c.name, d, DWORD{50}, DWORD{2}, DWORD{200}), c.taken);
    EXPECT_EQ(m_reader.Attribute(c.name, u, ULONGLONG{50}, ULONGLONG{2}, ULONGLONG{200}), c.taken);
    EXPECT_EQ(b, c.expected);
    EXPECT_EQ(w, c.expected);
    EXPECT_EQ(l, static_cast<LONG>(c.expected));
    EXPECT_EQ(d, c.expected);
    EXPECT_EQ(u, c.expected);
  }
}

TEST_F(XmlReaderTest, BoundRuleCorners)
{
  OpenElement(R"(neg="-5" big="4294967296" max64="18446744073709551615" zero="-0" v="3")");
  LONG l = 0;
  EXPECT_TRUE(m_reader.Attribute("neg", l, LONG{0}, LONG{-10}, LONG{10}));
  EXPECT_EQ(l, -5);
  // -5 lies below -3, so the nearer bound is stored and the call reports that the value was not
  // taken.
  EXPECT_FALSE(m_reader.Attribute("neg", l, LONG{0}, LONG{-3}, LONG{10}));
  EXPECT_EQ(l, -3);
  DWORD d = 0;
  // 4294967296 is one more than a DWORD holds. Cut to 32 bits it would be 0 and within the bounds;
  // the rule compares first and gives the upper bound.
  EXPECT_FALSE(m_reader.Attribute("big", d, DWORD{0}, DWORD{0}, DWORD{4294967295u}));
  EXPECT_EQ(d, 4294967295u);
  ULONGLONG u = 0;
  EXPECT_TRUE(m_reader.Attribute("max64", u, ULONGLONG{0}, ULONGLONG{0}, std::numeric_limits<ULONGLONG>::max()));
  EXPECT_EQ(u, std::numeric_limits<ULONGLONG>::max());
  BYTE b = 9;
  // Both the value and the default of 5 end up as 0 within these bounds, so only the return value
  // shows that "-0" was read as a number.
  EXPECT_TRUE(m_reader.Attribute("zero", b, BYTE{5}, BYTE{0}, BYTE{0}));
  EXPECT_EQ(b, 0);
  // A default outside the bounds is brought inside; reversed bounds are taken in order.
  EXPECT_FALSE(m_reader.Attribute("missing", b, BYTE{0}, BYTE{1}, BYTE{4}));
  EXPECT_EQ(b, 1);
  // The bounds 4 and 1 are taken as 1 to 4, so 3 is inside and is kept.
  EXPECT_TRUE(m_reader.Attribute("v", b, BYTE{1}, BYTE{4}, BYTE{1}));
  EXPECT_EQ(b, 3);
}

TEST_F(XmlReaderTest, UnboundedNumbersKeepOutWhenTheValueDoesNotFit)
{
  // Most of these values sit exactly on the edge of a type or one step beyond it, where a
  // conversion that wraps would still give a plausible number.
  OpenElement(R"(b="255" b2="256" w="65535" l="-2147483648" l2="2147483648" d="-1" u="18446744073709551616")");
  BYTE b = 1;
  EXPECT_TRUE(m_reader.Attribute("b", b));
  EXPECT_EQ(b, 255);
  // 256 does not fit a BYTE. The variable keeps the 255 of the earlier call, so a caller can set
  // its own default first and ignore the result.
  EXPECT_FALSE(m_reader.Attribute("b2", b));
  EXPECT_EQ(b, 255);
  WORD w = 1;
  EXPECT_TRUE(m_reader.Attribute("w", w));
  EXPECT_EQ(w, 65535);
  LONG l = 1;
  EXPECT_TRUE(m_reader.Attribute("l", l));
  EXPECT_EQ(l, std::numeric_limits<LONG>::min());
  EXPECT_FALSE(m_reader.Attribute("l2", l));
  EXPECT_EQ(l, std::numeric_limits<LONG>::min());
  DWORD d = 1;
  // A minus sign is not wrapped into a large unsigned number: -1 would be 4294967295, but the
  // variable keeps its 1.
  EXPECT_FALSE(m_reader.Attribute("d", d));
  EXPECT_EQ(d, 1u);
  ULONGLONG u = 1;
  // This value is 2 to the power of 64, one more than the type holds. A number that does not fit
  // and a missing attribute have the same effect.
  EXPECT_FALSE(m_reader.Attribute("u", u));
  EXPECT_FALSE(m_reader.Attribute("missing", u));
  EXPECT_EQ(u, 1u);
}

TEST_F(XmlReaderTest, CharAttributesAreOneCharacter)
{
  // The last value is one character from Unicode's private use area, which the reader turns into
  // the single byte 0xE9.
  OpenElement(R"(t="4" f="D" two="68" e="" hi="&#xF7E9;")");
  char c = 0;
  EXPECT_TRUE(m_reader.Attribute("t", c, '1', '1', '4'));
  EXPECT_EQ(c, '4');
  EXPECT_FALSE(m_reader.Attribute("f", c, '1', '1', '4'));
  EXPECT_EQ(c, '4'); // 'D' lies above '4'
  // Two characters are not one, so the default is used. The text is not read as a character code
  // either; 68 happens to be the code of 'D', and the false result tells the two apart.
  EXPECT_FALSE(m_reader.Attribute("two", c, 'D', '1', 'X'));
  EXPECT_EQ(c, 'D');
  // An empty value is present and counts as the zero character. It lies within the bounds given
  // here, so it is taken and the default is not used.
  EXPECT_TRUE(m_reader.Attribute("e", c, 'x', '\0', 'z'));
  EXPECT_EQ(c, '\0');
  // Compared as a byte: 0xE9 lies above 'X'.
  EXPECT_FALSE(m_reader.Attribute("hi", c, 'D', '1', 'X'));
  // As a signed char 0xE9 would be negative and land on the lower bound '1'. The upper bound shows
  // that the comparison is unsigned.
  EXPECT_EQ(c, 'X');
  EXPECT_TRUE(m_reader.Attribute("hi", c));
  EXPECT_EQ(static_cast<BYTE>(c), 0xE9);
}

TEST_F(XmlReaderTest, TextAttributes)
{
  OpenElement(R"(a="abcdef" u="añb€" s="&#xF701;Z")");
  // The number is the most bytes the caller can take. A longer value is cut to it, and a shorter
  // one is returned whole.
  EXPECT_EQ(m_reader.Attribute("a", 4, nullptr), "abcd");
  EXPECT_EQ(m_reader.Attribute("a", 40, nullptr), "abcdef");
  EXPECT_EQ(m_reader.Attribute("a", 0, nullptr), "");
  EXPECT_EQ(m_reader.Attribute("missing", 10, xmlKwUnicodeLabel), "");
  // Plain text is never cut inside a character: "a" + two bytes of ñ.
  EXPECT_EQ(m_reader.Attribute("u", 2, nullptr), "a");
  EXPECT_EQ(m_reader.Attribute("u", 3, nullptr), "a\xC3\xB1");
  // Scale text counts decoded bytes.
  EXPECT_EQ(m_reader.Attribute("s", 1, xmlKwUnicodeLabel), "\x01");
  // The first character takes three bytes in the file but one after decoding, so the whole value
  // is two bytes long and a limit of 9 cuts nothing.
  EXPECT_EQ(m_reader.Attribute("s", 9, xmlKwUnicodeLabel), "\x01Z");
  EXPECT_EQ(m_reader.Attribute("missing", "dflt"), "dflt");
  // A null default is allowed and gives an empty text for a missing attribute.
  EXPECT_EQ(m_reader.Attribute("missing", nullptr), "");
  EXPECT_EQ(m_reader.Attribute("a", "dflt"), "abcdef");
}

// Values are read as the parser gives them: references, an attribute of
// another namespace with the same local name, an empty value, the namespace
// declarations and the order of the attributes.
TEST_F(XmlReaderTest, AttributesReadAsLibxml2sTreeHoldsThem)
{
  // References are resolved once only: the last part of v becomes an ampersand followed by the
  // plain characters #38; and is not resolved again. A tab or line break typed into a value
  // becomes a blank, as XML demands, while one written as a reference stays.
  OpenElement(R"(xmlns:p="urn:p" p:v="other" v="a&amp;b&#x41;&lt;&#38;#38;" w="" x="1" p:y="2" z="&#32;3 " )"
              "t=\"a\tb\nc\" u=\"a&#9;b&#10;c\"");
  // present tells an empty value from a missing one: w is there with no text, whereas y exists
  // only with a prefix and is not found by its bare name.
  struct Case {
    const char* name;
    bool present;
    const char* value;
  };
  const Case cases[] = {
    {"v", true, "a&bA<&#38;"}, {"w", true, ""},         {"x", true, "1"},           {"y", false, ""},
    {"z", true, " 3 "},        {"p:v", true, "other"},  {"missing", false, ""},     {"xmlns:p", true, "urn:p"},
    {"xmlns", false, ""},      {"q:v", false, ""},      {"t", true, "a b c"},       {"u", true, "a\tb\nc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto found = m_reader.FindAttribute(c.name);
    ASSERT_EQ(found.has_value(), c.present);
    // The default is a dash, which no value here equals, so an attribute that is empty cannot be
    // mistaken for one that is missing.
    EXPECT_EQ(m_reader.Attribute(c.name, "-"), c.present ? c.value : "-");
    if (found) {
      EXPECT_EQ(*found, c.value);
    }
  }
  WORD number = 0;
  EXPECT_TRUE(m_reader.Attribute("x", number, WORD{9}, WORD{0}, WORD{5}));
  EXPECT_EQ(number, 1);
  // The attribute is missing, so the default applies, and 9 is brought down to the upper bound of
  // 5.
  EXPECT_FALSE(m_reader.Attribute("y", number, WORD{9}, WORD{0}, WORD{5}));
  EXPECT_EQ(number, 5);
}

// Walks the children of the element the reader stands on, the way the
// families' loops do, and lists the element names met at depth + 1.
std::vector<std::string> Children(CXmlReader& reader)
{
  std::vector<std::string> names;
  // Taken before the first step. The element's end node has the same depth, and that is what ends
  // the loop.
  const int depth = reader.GetDepth();
  // For an empty element this step already reaches the end node, so the loop does not run and the
  // list stays empty.
  ++reader;
  while (reader.GetDepth() != depth) {
    // Deeper nodes are skipped, and nodes without an element name, such as texts and end nodes,
    // are too. Each direct child is therefore listed once.
    if (reader.GetDepth() == depth + 1 && !reader.GetValidElementName().empty())
      names.push_back(reader.GetValidElementName());
    ++reader;
  }
  return names;
}

TEST_F(XmlReaderTest, DepthWalksEndOnTheirOwnElementEmptyOrNot)
{
  // No whitespace between the elements, so an empty list is followed at once
  // by its sibling: the walk must still stop at the list's own end.
  const auto path = WriteRaw("walk.xml", "<R><A><X/><Y>t</Y></A><B/><C><Z/></C><!-- c --></R>");
  ASSERT_TRUE(m_reader.Open(path.c_str(), nullptr, 0));
  ++m_reader;
  ASSERT_EQ(m_reader.GetValidElementName(), "R");
  const int rootDepth = m_reader.GetDepth();
  std::vector<std::string> seen;
  ++m_reader;
  // Meant to end on the root's end node. This works only because each inner walk stops on its own
  // element's end: one step too far over an empty list would skip the sibling that follows.
  while (m_reader.GetDepth() != rootDepth) {
    const std::string name = m_reader.GetValidElementName();
    if (!name.empty()) {
      const auto children = Children(m_reader);
      std::string entry = name + ":";
      for (const auto& child : children)
        entry += child;
      seen.push_back(entry);
    }
    // The inner walk has left the reader on the end node of the child, so this step goes to the
    // next sibling or to the root's end.
    ++m_reader;
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"A:XY", "B:", "C:Z"}));
  EXPECT_EQ(m_reader.GetNodeType(), XML_READER_TYPE_END_ELEMENT);
  EXPECT_EQ(m_reader.GetDepth(), rootDepth);
  // Reading on after the last node reports the end as a result, while the operator throws for it.
  // Loops that use the operator need no check of their own against running past the end.
  EXPECT_EQ(m_reader.ReadNextNode(), CXmlReader::kEndOfDocument);
  EXPECT_THROW(++m_reader, CXmlException);
}

// Whitespace alone between elements is no node, but whitespace that opens a
// text is part of it, also when the parser hands it over apart from the rest
// (before a reference, before a carriage return).
TEST_F(XmlReaderTest, TextKeepsTheBlanksItStartsWith)
{
  const auto path = WriteRaw("blanks.xml", "<R>\n  <A>   &amp; b</A>\n  <B> <![CDATA[x]]></B>\n  <C>  \r\n  z</C>\n"
                                           "  <D>\t&#32;</D>\n  <E>  </E>\n</R>\n");
  ASSERT_TRUE(m_reader.Open(path.c_str(), nullptr, 0));
  std::vector<std::string> nodes;
  while (m_reader.ReadNextNode() == CXmlReader::kNodeRead) {
    if (m_reader.GetNodeType() == XML_READER_TYPE_ELEMENT)
      nodes.push_back(std::string(m_reader.ElementName()));
    else if (m_reader.GetNodeType() != XML_READER_TYPE_END_ELEMENT)
      nodes.push_back(std::to_string(m_reader.GetNodeType()) + "[" + m_reader.GetConstValue() + "]");
  }
  // Type 3 is text and 4 is CDATA. The lone blank before B's CDATA section gives no node of its
  // own. In C the carriage return and line feed become one line feed. The blanks in D and E give
  // no node, although one of them was written as a reference.
  EXPECT_EQ(nodes, (std::vector<std::string>{"R", "A", "3[   & b]", "B", "4[x]", "C", "3[  \n  z]", "D", "E"}));
}

// The reader remembers where it found an attribute's name; an element
// without that attribute, or a name asked for through a reused buffer, must
// not take another attribute's value.
TEST_F(XmlReaderTest, AttributeNamesMetBeforeFindOnlyThemselves)
{
  const auto path = WriteRaw("names.xml", "<R><A Val=\"1\" Ref=\"2\"/><B Ref=\"3\"/><C Val=\"4\"/></R>");
  ASSERT_TRUE(m_reader.Open(path.c_str(), nullptr, 0));
  // One buffer holds both names in turn, so its address says nothing about its content. A reader
  // that went by the address alone would give Val's value for Ref.
  char name[8] = "Val";
  std::vector<std::string> seen;
  while (m_reader.ReadNextNode() == CXmlReader::kNodeRead) {
    if (m_reader.GetNodeType() != XML_READER_TYPE_ELEMENT || m_reader.ElementName() == "R")
      continue;
    std::strcpy(name, "Val");
    // The views are copied into strings before the reader moves on, so nothing here depends on how
    // long they stay valid.
    const auto val = m_reader.AttributeView(name);
    std::strcpy(name, "Ref");
    const auto ref = m_reader.AttributeView(name);
    seen.push_back(std::string(m_reader.ElementName()) + ":" + std::string(val.value_or("-")) + "," +
                   std::string(ref.value_or("-")));
  }
  // Ref is second in A but first in B, and C has only Val. A position remembered from one element
  // would give a wrong value in the next.
  EXPECT_EQ(seen, (std::vector<std::string>{"A:1,2", "B:-,3", "C:4,-"}));
}

TEST_F(XmlReaderTest, EmptyElementReportsItsEndNode)
{
  const auto path = WriteRaw("empty.xml", "<R a=\"1\"/>");
  ASSERT_TRUE(m_reader.Open(path.c_str(), nullptr, 0));
  ++m_reader;
  EXPECT_EQ(m_reader.GetNodeType(), XML_READER_TYPE_ELEMENT);
  // The file has no end tag, yet the reader reports an end node at the same depth, so callers can
  // treat empty and filled elements alike.
  ++m_reader;
  EXPECT_EQ(m_reader.GetNodeType(), XML_READER_TYPE_END_ELEMENT);
  EXPECT_EQ(m_reader.GetValidElementName(), "");
  EXPECT_EQ(m_reader.GetDepth(), 0);
  EXPECT_EQ(m_reader.Attribute("a", "none"), "none"); // an end node has no attributes
  // The exception is caught by hand because its code is checked too, which EXPECT_THROW could not
  // do.
  try {
    ++m_reader;
    FAIL() << "no exception";
  } catch (const CXmlException& e) {
    EXPECT_EQ(e.GetCode(), -7);
  }
}

TEST_F(XmlReaderTest, OpeningAMissingFileFails)
{
  EXPECT_FALSE(m_reader.Open(Path("absent.xml").c_str(), "UTF-8", 3));
  // After a failed open the reader answers as one without a document: reading is an error and the
  // depth is -1, so a caller that ignores the result gets no nodes.
  EXPECT_FALSE(m_reader.IsOpen());
  EXPECT_EQ(m_reader.ReadNextNode(), CXmlReader::kReadError);
  EXPECT_EQ(m_reader.GetDepth(), -1);
  EXPECT_FALSE(m_reader.Open(nullptr, nullptr, 0));
  try {
    // Open only reports failure; raising the exception is left to the caller. FAIL is reached only
    // if the file did open or nothing was thrown.
    if (!m_reader.Open(Path("absent.xml").c_str(), nullptr, 0))
      AfxThrowXmlException(CXmlException::kFileOpenFailed);
    FAIL() << "no exception";
  } catch (const CXmlException& e) {
    EXPECT_EQ(e.GetCode(), -2);
  }
}

TEST_F(XmlReaderTest, BrokenFileStopsTheWalkEvenWhenRecoveryIsAskedFor)
{
  // Options 3 ask libxml2 to recover and substitute entities; neither is granted.
  const auto path = WriteRaw("cut.xml", "<R><A x=\"1\"/><B");
  ASSERT_TRUE(m_reader.Open(path.c_str(), "UTF-8", 3));
  // These steps go over the part before the cut: R, then A, then A's end. Damage further on must
  // not keep the nodes before it from being read.
  ++m_reader;
  ++m_reader;
  EXPECT_EQ(m_reader.GetValidElementName(), "A");
  ++m_reader; // A's end
  EXPECT_EQ(m_reader.ReadNextNode(), CXmlReader::kReadError);
  EXPECT_FALSE(m_reader.GetLastError().empty());
  // The error stays: asking again must not go on past the damage.
  EXPECT_EQ(m_reader.ReadNextNode(), CXmlReader::kReadError);
}

TEST_F(XmlReaderTest, DamagedFilesGiveLibxml2sErrorAndNothingOnTheConsole)
{
  // Encoding errors reach libxml2's thread-wide handlers, not the document's.
  const struct {
    const char* name;
    std::string content;
    const char* error; // a part of libxml2's message
  } cases[] = {
    {"cut", "<R><A x=\"1\"/><B", "Start Tag B"},
    {"declared encoding", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<R>\x81\x20\xff\xff</R>", "conversion"},
    {"unknown encoding", "<?xml version=\"1.0\" encoding=\"no-such-set\"?>\n<R/>", "no-such-set"},
    {"no UTF-8", "<R>\xff\xfe</R>", "UTF-8"},
    {"mismatched end", "<R><A></B></R>", "mismatch"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = WriteRaw("damaged.xml", c.content);
    // Capturing starts before Open, as an encoding error may already be met there. It has to be
    // ended in each round, because only one capture can run at a time.
    testing::internal::CaptureStderr();
    // Starts as an error so that a file which Open itself refuses passes the same check as one
    // that fails during the walk.
    int result = CXmlReader::kReadError;
    if (m_reader.Open(path.c_str(), "UTF-8", 0))
      while ((result = m_reader.ReadNextNode()) == CXmlReader::kNodeRead) {
      }
    const std::string console = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, CXmlReader::kReadError);
    EXPECT_NE(m_reader.GetLastError().find(c.error), std::string::npos) << m_reader.GetLastError();
    EXPECT_EQ(console, "");
  }
}

TEST_F(XmlReaderTest, Base64OfADocumentThatBreaksOffEndsTheWalk)
{
  // libxml2 reads ahead to the element's end for its content; a document
  // that ends first must not then walk on to a well-formed close.
  for (const char* tail : {"QUJD", "QUJD</I>", "QUJD</I></R", "QU", ""}) {
    SCOPED_TRACE(tail);
    const auto path = WriteRaw("cut64.xml", std::string("<R><A/><I>") + tail);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(m_reader.Open(path.c_str(), "UTF-8", 0));
    while (m_reader.ReadNextNode() == CXmlReader::kNodeRead && m_reader.GetValidElementName() != "I") {
    }
    ASSERT_EQ(m_reader.GetValidElementName(), "I");
    // The piece QUJD alone would decode to ABC. It must still come back as nothing, because the
    // element is not known to be complete.
    const auto bytes = m_reader.Base64();
    bool rootClosed = false;
    int result;
    // An end node at depth 0 is how a caller learns that the document was complete, so none may
    // appear here before the error.
    while ((result = m_reader.ReadNextNode()) == CXmlReader::kNodeRead)
      rootClosed = rootClosed || (m_reader.GetDepth() == 0 && m_reader.GetNodeType() == XML_READER_TYPE_END_ELEMENT);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(rootClosed);
    EXPECT_EQ(result, CXmlReader::kReadError);
    EXPECT_FALSE(m_reader.GetLastError().empty());
  }
}


TEST_F(XmlReaderTest, TwoDocumentsOpenAtOnceEachAnswerForTheirOwnAttributes)
{
  // The readers remember the names asked for; what one document taught them
  // must not answer for another, whose parser keeps its own copy of a name.
  const auto first = WriteRaw("first.xml", "<R><E a=\"1\" b=\"x\"/></R>");
  const auto second = WriteRaw("second.xml", "<R><E b=\"y\" a=\"2\"/></R>");
  CXmlReader one;
  CXmlReader two;
  ASSERT_TRUE(one.Open(first.c_str(), "UTF-8", 0));
  ASSERT_TRUE(two.Open(second.c_str(), "UTF-8", 0));
  // Both readers are brought to their E first and then asked in turn, so each request comes right
  // after one to the other document.
  for (CXmlReader* reader : {&one, &two})
    while (reader->ReadNextNode() == CXmlReader::kNodeRead && reader->ElementName() != "E") {
    }
  // The same pointer is used for both documents and in both rounds. The attribute comes first in
  // one file and second in the other, so a position learnt from one reader would give the wrong
  // value in the other.
  static const char* const kA = "a";
  // The first round may still be searching for the names; the second asks for names the readers
  // have met by then.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(one.FindAttribute(kA), std::optional<std::string>("1"));
    EXPECT_EQ(two.FindAttribute(kA), std::optional<std::string>("2"));
    EXPECT_EQ(two.FindAttribute("b"), std::optional<std::string>("y"));
    EXPECT_EQ(one.FindAttribute("b"), std::optional<std::string>("x"));
    EXPECT_EQ(one.FindAttribute("c"), std::nullopt);
  }
}

TEST_F(XmlReaderTest, Base64ContentIsDecodedOrRefusedWhole)
{
  // Blanks and line breaks within the content are skipped, and missing padding is accepted: QUI
  // gives AB just as QUI= does. A single character is refused, since its six bits make no byte,
  // and so are data after padding, too many padding signs and foreign characters.
  struct Case {
    const char* content;
    std::optional<std::string> bytes; // none: refused, and the walk ends
  };
  const Case cases[] = {
    {"QUJD", "ABC"},
    {" QU\nJD\r\n\tRA== ", "ABCD"},
    {"QUI=", "AB"},
    {"QUI", "AB"},
    {"", ""},
    {"Q", std::nullopt},
    {"QU=D", std::nullopt},
    {"QQ===", std::nullopt},
    {"QUJ=D", std::nullopt},
    {"QU*D", std::nullopt},
    {"QUJD#", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    const auto path = WriteRaw("b64.xml", std::string("<R><I>") + c.content + "</I><A/></R>");
    testing::internal::CaptureStderr();
    ASSERT_TRUE(m_reader.Open(path.c_str(), "UTF-8", 0));
    while (m_reader.ReadNextNode() == CXmlReader::kNodeRead && m_reader.GetValidElementName() != "I") {
    }
    ASSERT_EQ(m_reader.GetValidElementName(), "I");
    const std::vector<BYTE> bytes = m_reader.Base64();
    int result;
    while ((result = m_reader.ReadNextNode()) == CXmlReader::kNodeRead) {
    }
    testing::internal::GetCapturedStderr();
    if (c.bytes) {
      EXPECT_EQ(std::string(bytes.begin(), bytes.end()), *c.bytes);
      EXPECT_EQ(result, CXmlReader::kEndOfDocument);
    } else {
      // Nothing is returned even where a good part came first: QUJD# begins with a valid ABC. The
      // error also ends the walk, so content that was refused cannot pass for an empty element.
      EXPECT_TRUE(bytes.empty());
      EXPECT_EQ(result, CXmlReader::kReadError);
    }
  }
}
TEST_F(XmlReaderTest, EntityBombIsNotExpanded)
{
  std::string bomb = "<?xml version=\"1.0\"?>\n<!DOCTYPE R [\n<!ENTITY l0 \"lollollollollollollollollollol\">\n";
  // Each entity refers ten times to the one before it, so expanding l9 would give a billion copies
  // of the first text from a file of under a few kilobytes.
  for (int i = 1; i <= 9; ++i)
    bomb += "<!ENTITY l" + std::to_string(i) + " \"" + [&] {
      std::string refs;
      for (int k = 0; k < 10; ++k)
        refs += "&l" + std::to_string(i - 1) + ";";
      return refs;
    }() + "\">\n";
  bomb += "]>\n<R a=\"&l9;\">&l9;</R>\n";
  const auto path = WriteRaw("bomb.xml", bomb);
  // 0xFFFFF sets all of the lowest twenty option bits, so the limits must hold even when a caller
  // asks for about everything at once.
  for (int options : {0, 3, 0xFFFFF}) {
    SCOPED_TRACE(options);
    ASSERT_TRUE(m_reader.Open(path.c_str(), "UTF-8", options));
    std::size_t seen = 0;
    while (m_reader.ReadNextNode() == CXmlReader::kNodeRead) {
      seen += std::strlen(m_reader.GetConstValue()) + m_reader.Attribute("a", "").size();
      // Stops the test early if expansion has begun, before it could fill the memory. The check
      // after the loop is the strict one: neither the text nor the attribute may give a single
      // character.
      ASSERT_LT(seen, 100000u);
    }
    EXPECT_EQ(seen, 0u);
  }
}

TEST_F(XmlReaderTest, ExternalEntitiesAreNotFetched)
{
  const auto secret = WriteRaw("secret.txt", "SECRET");
  // The entity points to the other file of this test, whose word would turn up in a node value if
  // the parser loaded it.
  const auto path = WriteRaw("ext.xml", "<?xml version=\"1.0\"?>\n<!DOCTYPE R [<!ENTITY s SYSTEM \"file://" + secret +
                                            "\">]>\n<R>&s;</R>\n");
  // The bits asked for include libxml2's flags for substituting entities and for loading an
  // external DTD.
  ASSERT_TRUE(m_reader.Open(path.c_str(), nullptr, 0xFFFFF));
  while (m_reader.ReadNextNode() == CXmlReader::kNodeRead)
    EXPECT_EQ(std::string(m_reader.GetConstValue()).find("SECRET"), std::string::npos);
}

TEST_F(XmlReaderTest, SizeLimitsStayOnWhenAskedToLiftThem)
{
  // Nesting far beyond libxml2's limit: the walk must fail, not run the stack down.
  std::string deep;
  for (int i = 0; i < 5000; ++i)
    deep += "<a>";
  for (int i = 0; i < 5000; ++i)
    deep += "</a>";
  const auto path = WriteRaw("deep.xml", deep);
  // This flag is libxml2's way of lifting its built-in limits. The reader must not pass it on, or
  // the nesting would be accepted.
  ASSERT_TRUE(m_reader.Open(path.c_str(), nullptr, XML_PARSE_HUGE));
  int result;
  int maxDepth = 0;
  while ((result = m_reader.ReadNextNode()) == CXmlReader::kNodeRead)
    maxDepth = std::max(maxDepth, m_reader.GetDepth());
  EXPECT_EQ(result, CXmlReader::kReadError);
  EXPECT_LT(maxDepth, 5000);
}

TEST_F(XmlReaderTest, ProgramInfoFromTheRootHeader)
{
  const std::string ns = xmlNameSpaceURIStr;
  const auto good = WriteRaw("good.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- made by hand -->\n<Root xmlns=\"" + ns +
                                             "\" FileSource=\"TZ418 (v7.0.0)\" CreateDate=\"01-02-25 10:30\" Version=\"v75.01\" "
                                             "Protocol=\"P7501\" FileType=\"PLUData\" FamilyName=\"Veldra LK\" LangTag=\"English\"><ProductFile/></Root>");
  XMLPROGRAMINFO info;
  ASSERT_TRUE(CXmlReader::GetProgramInfo(good.c_str(), info, "UTF-8", 0));
  EXPECT_EQ(info.fileSource, "TZ418 (v7.0.0)");
  EXPECT_EQ(info.createDate, "01-02-25 10:30");
  EXPECT_EQ(info.version, "v75.01");
  EXPECT_EQ(info.protocol, "P7501");
  // The type is kept as one letter: the file says PLUData and the result is 'P'.
  EXPECT_EQ(info.fileType, 'P');
  EXPECT_EQ(info.familyName, "Veldra LK");
  EXPECT_EQ(info.langTag, "English");

  // Here the namespace is bound to a prefix and the root uses that prefix. The header is accepted,
  // as it is the namespace's address that counts and not the way it is written.
  const auto prefixed = WriteRaw("prefixed.xml", "<t:Root xmlns:t=\"" + ns + "\" Protocol=\"P7000\" FileType=\"SystemData\" FamilyName=\"Veldra Q\"/>");
  ASSERT_TRUE(CXmlReader::GetProgramInfo(prefixed.c_str(), info, nullptr, 0));
  EXPECT_EQ(info.fileType, 'S');
  // The same structure still held a version from the file before, so fields whose attribute is
  // missing must be cleared.
  EXPECT_EQ(info.version, "");

  // Each entry but the last breaks one thing: the namespace is missing or different, the root has
  // another name, the protocol or the family is missing, or the file type is unknown.
  const char* refused[] = {
    "<Root Protocol=\"P7000\" FileType=\"SystemData\" FamilyName=\"Veldra Q\"/>",            // no namespace
    "<Root xmlns=\"urn:other\" Protocol=\"P7000\" FileType=\"SystemData\" FamilyName=\"Q\"/>", // other namespace
    "<Other xmlns=\"NS\" Protocol=\"P7000\" FileType=\"SystemData\" FamilyName=\"Veldra Q\"/>",
    "<Root xmlns=\"NS\" FileType=\"SystemData\" FamilyName=\"Veldra Q\"/>",
    "<Root xmlns=\"NS\" Protocol=\"P7000\" FileType=\"Junk\" FamilyName=\"Veldra Q\"/>",
    "<Root xmlns=\"NS\" Protocol=\"P7000\" FileType=\"SystemData\"/>",
    "not xml at all",
  };
  for (const char* text : refused) {
    SCOPED_TRACE(text);
    std::string content = text;
    // Puts the real namespace in place of the marker. Four characters are replaced because the
    // quotes belong to the match; entries without the marker stay as they are.
    if (auto at = content.find("\"NS\""); at != std::string::npos)
      content.replace(at, 4, "\"" + ns + "\"");
    const auto path = WriteRaw("refused.xml", content);
    EXPECT_FALSE(CXmlReader::GetProgramInfo(path.c_str(), info, "UTF-8", 0));
  }
  EXPECT_FALSE(CXmlReader::GetProgramInfo(Path("absent.xml").c_str(), info, "UTF-8", 0));

  // The header is read a little at a time: a long comment before the root
  // and a root start tag longer than one such read are still read whole.
  const std::string longSource(10000, 's');
  const auto spread = WriteRaw("spread.xml", "<?xml version=\"1.0\"?>\n<!--" + std::string(40000, 'c') + "-->\n<Root xmlns=\"" +
                                                ns + "\" FileSource=\"" + longSource +
                                                "\" Protocol=\"P7700\" FileType=\"LogoData\" FamilyName=\"Veldra Q\">" +
                                                std::string(300000, ' ') + "</Root>");
  ASSERT_TRUE(CXmlReader::GetProgramInfo(spread.c_str(), info, "UTF-8", 0));
  EXPECT_EQ(info.fileSource, longSource);
  EXPECT_EQ(info.protocol, "P7700");
  EXPECT_EQ(info.familyName, "Veldra Q");
}

TEST_F(XmlReaderTest, AttachedReadersShareOnePosition)
{
  const auto path = WriteRaw("share.xml", "<R><A/><B/></R>");
  ASSERT_TRUE(m_reader.Open(path.c_str(), nullptr, 0));
  ++m_reader;
  CXmlReader other;
  other.Attach(m_reader);
  // Only one of the two readers is moved, yet the other stands on the new element, since the
  // position belongs to the document.
  ++other; // moves both
  EXPECT_EQ(m_reader.GetValidElementName(), "A");
  EXPECT_TRUE(other.SharesDocumentWith(m_reader));
  // Letting go of the document does not close it for the other reader, unlike Close further down.
  other.Detach();
  EXPECT_FALSE(other.IsOpen());
  EXPECT_TRUE(m_reader.IsOpen());
  // Two steps are needed: the first goes to the end node of the empty A, the second to B.
  ++m_reader;
  ++m_reader;
  EXPECT_EQ(m_reader.GetValidElementName(), "B");

  // Closing the document closes it for every holder.
  other.Attach(m_reader);
  m_reader.Close();
  EXPECT_FALSE(other.IsOpen());
  EXPECT_EQ(other.ReadNextNode(), CXmlReader::kReadError);
}

TEST(XmlFileTypes, LettersAndTextsBothWays)
{
  // Each letter is turned into its text and back, so the two tables, one in the writer and one in
  // the reader, must agree.
  for (char letter : std::string("ABCDEFGLPS")) {
    const char* text = CXmlWriter::GetXmlFileType(letter);
    ASSERT_NE(std::string(text), "") << letter;
    EXPECT_EQ(CXmlReader::FileTypeFromXMLFileType(text), letter);
  }
  EXPECT_STREQ(CXmlWriter::GetXmlFileType('Z'), "");
  // Unknown, empty and null texts all give 0, so a caller has one value to test for.
  EXPECT_EQ(CXmlReader::FileTypeFromXMLFileType("Z"), 0);
  EXPECT_EQ(CXmlReader::FileTypeFromXMLFileType(""), 0);
  EXPECT_EQ(CXmlReader::FileTypeFromXMLFileType(nullptr), 0);
}

} // namespace

namespace {

// A document far larger than one parse of the reader: long texts, CDATA and
// Base64 content that cross any boundary the reading in chunks may put
// between them, many elements with attributes, comments between them.
struct LargeDocument {
  // The file as written, with its escapes. The other members hold what a walk must give back,
  // already unescaped.
  std::string text;
  std::vector<std::string> values;  // the V attribute of each item, in order
  std::string longText;             // the text of the Long element
  std::string cdata;                // the CDATA of the Data element
  std::vector<BYTE> bytes;          // the Base64 content of the Picture element
};

LargeDocument MakeLargeDocument()
{
  LargeDocument d;
  d.text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<R>\n";
  for (int i = 0; i < 40000; ++i) {
    // The lengths differ from item to item, by 0 to 36 characters, so the boundaries between
    // chunks fall on different parts of an item.
    std::string value = "v" + std::to_string(i) + std::string(static_cast<std::size_t>(i % 37), 'x');
    if (i % 50 == 0)
      value += "&<\"";
    d.values.push_back(value);
    std::string escaped;
    // Escapes character by character in one pass, so the ampersand of an escape just written is
    // not escaped again.
    for (const char c : value)
      escaped += c == '&' ? std::string("&amp;") : c == '<' ? std::string("&lt;") : c == '"' ? std::string("&quot;")
                                                                                               : std::string(1, c);
    d.text += "  <Item Ref=\"" + std::to_string(i) + "\" V=\"" + escaped + "\"/>\n";
    // Gives 40 comments, at items 0, 1000 and so on up to 39000; the test derives its expected
    // number from this.
    if (i % 1000 == 0)
      d.text += "  <!-- item " + std::to_string(i) + " -->\n";
  }
  for (int i = 0; i < 100000; ++i)
    d.longText += static_cast<char>('a' + i % 26);
  d.text += "  <Long>" + d.longText.substr(0, 50000) + "&amp;" + d.longText.substr(50000) + "</Long>\n";
  // The expected text gets its ampersand only now, after both halves were cut out of it for the
  // file. Done earlier, the file would hold a bare ampersand.
  d.longText.insert(50000, "&");
  for (int i = 0; i < 90000; ++i)
    d.cdata += static_cast<char>('A' + i % 26);
  // Two CDATA sections with nothing between them, which the reader has to join into one node.
  d.text += "  <Data><![CDATA[" + d.cdata.substr(0, 45000) + "]]><![CDATA[" + d.cdata.substr(45000) + "]]></Data>\n";
  for (int i = 0; i < 120000; ++i)
    d.bytes.push_back(static_cast<BYTE>(i * 7));
  // Qt does the encoding, so the reader's decoder is tested against an independent one.
  const QByteArray base64 =
    QByteArray(reinterpret_cast<const char*>(d.bytes.data()), static_cast<qsizetype>(d.bytes.size())).toBase64();
  // A line break is put into the content after 70000 characters, which the decoder must skip.
  d.text += "  <Picture>" + base64.left(70000).toStdString() + "\n" + base64.mid(70000).toStdString() + "</Picture>\n";
  d.text += "</R>\n";
  return d;
}

} // namespace

// Walked at once, and with the walk stopping a while (the parser and the
// reading ahead fill their queues and wait for room).
TEST_F(XmlReaderTest, ADocumentOfManyChunksWalksAsOneWhole)
{
  const LargeDocument document = MakeLargeDocument();
  // Makes sure that the document stays large enough for the test to mean something if its maker is
  // changed.
  ASSERT_GT(document.text.size(), 2000000u);
  const auto path = WriteRaw("large.xml", document.text);
  for (const bool pauses : {false, true}) {
    SCOPED_TRACE(pauses ? "with pauses" : "at once");
    ASSERT_TRUE(m_reader.Open(path.c_str(), "UTF-8", 0));
    std::size_t items = 0;
    int comments = 0;
    // These two flags say which element the last start node opened, so that the text and CDATA
    // nodes that follow can be put to the right one.
    bool inLong = false;
    bool inData = false;
    std::string longText;
    int longNodes = 0;
    std::string cdata;
    int cdataNodes = 0;
    std::vector<BYTE> picture;
    int result;
    while ((result = m_reader.ReadNextNode()) == CXmlReader::kNodeRead) {
      const std::string_view name = m_reader.ElementName();
      switch (m_reader.GetNodeType()) {
      case XML_READER_TYPE_ELEMENT:
        EXPECT_EQ(m_reader.GetDepth(), name == "R" ? 0 : 1) << name;
        if (name == "Item") {
          ASSERT_LT(items, document.values.size());
          // Pauses four times, at items 0, 10000, 20000 and 30000.
          if (pauses && items % 10000 == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
          EXPECT_EQ(m_reader.Attribute("V", ""), document.values[items]) << items;
          DWORD ref = 0;
          EXPECT_TRUE(m_reader.Attribute("Ref", ref));
          EXPECT_EQ(ref, items);
          ++items;
        }
        inLong = name == "Long";
        inData = name == "Data";
        if (name == "Picture")
          picture = m_reader.Base64();
        break;
      case XML_READER_TYPE_TEXT:
        EXPECT_EQ(m_reader.GetDepth(), 2);
        if (inLong) {
          longText += m_reader.GetConstValue();
          ++longNodes;
        }
        break;
      case XML_READER_TYPE_CDATA:
        if (inData) {
          cdata += m_reader.GetConstValue();
          ++cdataNodes;
        }
        break;
      case XML_READER_TYPE_COMMENT:
        ++comments;
        break;
      default:
        break;
      }
    }
    EXPECT_EQ(result, CXmlReader::kEndOfDocument);
    // Each item was compared in its place above; this check catches items missing at the end.
    EXPECT_EQ(items, document.values.size());
    EXPECT_EQ(comments, static_cast<int>(document.values.size() / 1000)); // one per thousand items
    // Text of one element is one node, whatever the chunks it came in; so are
    // CDATA sections one after the other.
    EXPECT_EQ(longText, document.longText);
    // Joined pieces would give the right text too, so the number of nodes is checked as well: the
    // ampersand in the middle must not split the text.
    EXPECT_EQ(longNodes, 1);
    EXPECT_EQ(cdata, document.cdata);
    EXPECT_EQ(cdataNodes, 1);
    EXPECT_EQ(picture, document.bytes);
  }
}

TEST_F(XmlReaderTest, ADocumentCutAnywhereFailsItsWalkWithLibxml2sMessage)
{
  const LargeDocument document = MakeLargeDocument();
  // The first cut leaves only the opening bracket of the root after the declaration, two lie at
  // and just past 64 KiB, and the last falls within the end tag of Picture. All but the first
  // leave many good nodes before the damage.
  for (const std::size_t cut : {std::size_t{40}, std::size_t{65536}, std::size_t{65537}, document.text.size() / 2,
                                document.text.size() - 8}) {
    SCOPED_TRACE(cut);
    const auto path = WriteRaw("cut.xml", document.text.substr(0, cut));
    testing::internal::CaptureStderr();
    // Opening succeeds even for the shortest piece. The damage is reported by the walk, and that
    // is where callers must look for it.
    ASSERT_TRUE(m_reader.Open(path.c_str(), "UTF-8", 0));
    int result;
    while ((result = m_reader.ReadNextNode()) == CXmlReader::kNodeRead)
      if (m_reader.ElementName() == "Picture")
        m_reader.Base64();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(result, CXmlReader::kReadError);
    EXPECT_FALSE(m_reader.GetLastError().empty());
  }
}

TEST_F(XmlReaderTest, DamageFarIntoADocumentEndsTheWalkThereWithLibxml2sMessage)
{
  // The parser runs ahead of the walk: everything before the damage is
  // walked, and the damage's message shows only once the walk comes near it.
  const LargeDocument document = MakeLargeDocument();
  std::string text = document.text;
  // The mismatched tags go in right before the root's end tag, after all the valid content.
  text.insert(text.rfind("</R>"), "<X></Y>");
  const auto path = WriteRaw("damaged.xml", text);
  testing::internal::CaptureStderr();
  ASSERT_TRUE(m_reader.Open(path.c_str(), "UTF-8", 0));
  std::size_t items = 0;
  // Begins with a text that is not empty, so the check for an empty message fails if the last item
  // is never reached.
  std::string errorAtTheLastItem = "not read";
  int result;
  // End nodes give no element name, so each item counts once. The message is taken at the last
  // item, which comes before the damage.
  while ((result = m_reader.ReadNextNode()) == CXmlReader::kNodeRead)
    if (m_reader.ElementName() == "Item" && ++items == document.values.size())
      errorAtTheLastItem = m_reader.GetLastError();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(result, CXmlReader::kReadError);
  EXPECT_EQ(items, document.values.size());
  EXPECT_EQ(errorAtTheLastItem, "");
  EXPECT_NE(m_reader.GetLastError().find("mismatch"), std::string::npos) << m_reader.GetLastError();
}

TEST_F(XmlReaderTest, ADocumentLeftInTheMiddleStopsItsParser)
{
  const auto large = WriteRaw("large.xml", MakeLargeDocument().text);
  const auto small = WriteRaw("small.xml", "<R><A/></R>");
  // Counted before any reader is opened; each way of leaving must bring the process back to this
  // number.
  const qsizetype before = tztest::ProcessThreads();
  enum class Leave { Close, OpenAnother, Destroy, CloseThroughAnother };
  for (const Leave leave : {Leave::Close, Leave::OpenAnother, Leave::Destroy, Leave::CloseThroughAnother}) {
    SCOPED_TRACE(static_cast<int>(leave));
    // Held by a pointer so that one of the cases can destroy the reader in the middle of its walk.
    auto reader = std::make_unique<CXmlReader>();
    ASSERT_TRUE(reader->Open(large.c_str(), "UTF-8", 0));
    // Ten nodes are a tiny part of the document, so most of it is still unread when the reader
    // leaves.
    for (int i = 0; i < 10; ++i)
      ASSERT_EQ(reader->ReadNextNode(), CXmlReader::kNodeRead);
    switch (leave) {
    case Leave::Close:
      reader->Close();
      EXPECT_EQ(reader->ReadNextNode(), CXmlReader::kReadError);
      break;
    case Leave::OpenAnother: {
      // Opening another file on the same reader has to give up the old document first; no node of
      // it may turn up in the new walk.
      ASSERT_TRUE(reader->Open(small.c_str(), "UTF-8", 0));
      int nodes = 0;
      int result;
      while ((result = reader->ReadNextNode()) == CXmlReader::kNodeRead)
        ++nodes;
      EXPECT_EQ(result, CXmlReader::kEndOfDocument);
      // The root, A, A's end and the root's end.
      EXPECT_EQ(nodes, 4);
      break;
    }
    case Leave::Destroy:
      reader.reset();
      break;
    case Leave::CloseThroughAnother: {
      CXmlReader other;
      other.Attach(*reader);
      // Closes the shared document through the second reader, so the first finds it closed
      // although it never asked for that.
      other.Close();
      EXPECT_EQ(reader->ReadNextNode(), CXmlReader::kReadError);
      break;
    }
    }
    // Ends the reader in the cases that only closed or reopened it, and does nothing when it is
    // already gone. The threads are counted only after this.
    reader.reset();
    EXPECT_LE(tztest::ThreadsOnceAtMost(before), before);
  }
}

TEST_F(XmlReaderTest, ADocumentOfOneBatchIsWalkedByItsReaderAcrossItsChunks)
{
  // About 200 KB: several of the reader's chunks, one batch of them. The
  // walk parses it itself, no thread beside it, from a file or from memory,
  // whole or cut.
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<R>\n";
  std::vector<std::string> values;
  while (text.size() < 200000) {
    values.push_back("v" + std::to_string(values.size()) + std::string(values.size() % 41, 'y'));
    // The number is taken after the value was added, so the first item's text is t1. The walk
    // counts up before it compares for the same reason.
    text += "  <Item V=\"" + values.back() + "\">t" + std::to_string(values.size()) + "</Item>\n";
  }
  text += "</R>\n";
  const auto whole = WriteRaw("batch.xml", text);
  const qsizetype before = tztest::ProcessThreads();
  for (const bool fromMemory : {false, true}) {
    SCOPED_TRACE(fromMemory);
    ASSERT_TRUE(fromMemory ? m_reader.OpenMemory(text, "batch.xml", "UTF-8", 0)
                           : m_reader.Open(whole.c_str(), "UTF-8", 0));
    std::size_t items = 0;
    std::size_t texts = 0;
    int result;
    while ((result = m_reader.ReadNextNode()) == CXmlReader::kNodeRead) {
      // No thread of its own (one another test left may end meanwhile).
      EXPECT_LE(tztest::ProcessThreads(), before);
      if (m_reader.GetNodeType() == XML_READER_TYPE_ELEMENT && m_reader.ElementName() == "Item") {
        ASSERT_LT(items, values.size());
        EXPECT_EQ(m_reader.Attribute("V", ""), values[items]) << items;
        ++items;
      } else if (m_reader.GetNodeType() == XML_READER_TYPE_TEXT) {
        EXPECT_EQ(std::string(m_reader.GetConstValue()), "t" + std::to_string(++texts));
      }
    }
    EXPECT_EQ(result, CXmlReader::kEndOfDocument);
    EXPECT_EQ(items, values.size());
    EXPECT_EQ(texts, values.size());
    m_reader.Close();
  }
  // Cut within its second chunk: what comes before is walked, then the
  // parser's message ends the walk.
  const std::string cut = text.substr(0, 70000);
  testing::internal::CaptureStderr();
  ASSERT_TRUE(m_reader.OpenMemory(cut, "cut.xml", "UTF-8", 0));
  std::size_t items = 0;
  int result;
  while ((result = m_reader.ReadNextNode()) == CXmlReader::kNodeRead)
    if (m_reader.GetNodeType() == XML_READER_TYPE_ELEMENT && m_reader.ElementName() == "Item")
      ++items;
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(result, CXmlReader::kReadError);
  EXPECT_FALSE(m_reader.GetLastError().empty());
  // An item takes about 50 bytes on average, so roughly 1400 fit before the cut. The limits are
  // loose, but they rule out both losing the first chunk and reading on past the end.
  EXPECT_GT(items, 1000u);
  EXPECT_LT(items, values.size());
}

namespace {

// Items whose values hold characters of one to four bytes, long enough that
// the chunk boundaries fall inside characters of every size.
struct UnicodeDocument {
  // The file as written; the other two members hold what the walk must give back. None of the
  // characters needs an escape, so the same bytes stand in the file.
  std::string text;
  std::vector<std::string> values;
  std::string longText;
};

UnicodeDocument MakeUnicodeDocument()
{
  static const char* const kChars[] = {"a", "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9d\x84\x9e"}; // a, e acute, euro, G clef
  UnicodeDocument d;
  d.text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<R>\n";
  for (int i = 0; i < 6000; ++i) {
    std::string value;
    // Each value has 1 to 13 characters and starts at a different place in the list, so sizes and
    // positions keep shifting against the chunk boundaries. Item 1, for example, has a character
    // of two bytes and then one of three.
    for (int k = 0; k <= i % 13; ++k)
      value += kChars[(i + k) % 4];
    d.values.push_back(value);
    d.text += "  <Item V=\"" + value + "\"/>\n";
  }
  // Seven characters make a round of 1 + 2 + 3 + 4 + 1 + 2 + 3 = 16 bytes, so the long text takes
  // 160000 bytes and by itself spans several boundaries.
  for (int i = 0; i < 70000; ++i)
    d.longText += kChars[i % 7 % 4];
  d.text += "  <Long>" + d.longText + "</Long>\n</R>\n";
  return d;
}

} // namespace

TEST_F(XmlReaderTest, CharactersCutByChunkBoundariesReadWhole)
{
  const UnicodeDocument document = MakeUnicodeDocument();
  // Keeps the document well above one chunk, without which no character would be cut.
  ASSERT_GT(document.text.size(), 300000u);
  const auto path = WriteRaw("unicode.xml", document.text);
  ASSERT_TRUE(m_reader.Open(path.c_str(), "UTF-8", 0));
  std::size_t items = 0;
  std::string longText;
  bool inLong = false;
  int result;
  while ((result = m_reader.ReadNextNode()) == CXmlReader::kNodeRead) {
    if (m_reader.ElementName() == "Item") {
      ASSERT_LT(items, document.values.size());
      EXPECT_EQ(m_reader.Attribute("V", ""), document.values[items]) << items;
      ++items;
    }
    // Only start nodes change the flag, so it still tells whose text it is when the text node
    // arrives.
    if (m_reader.GetNodeType() == XML_READER_TYPE_ELEMENT)
      inLong = m_reader.ElementName() == "Long";
    if (m_reader.GetNodeType() == XML_READER_TYPE_TEXT && inLong)
      longText += m_reader.GetConstValue();
  }
  EXPECT_EQ(result, CXmlReader::kEndOfDocument);
  EXPECT_EQ(items, document.values.size());
  // Compared byte for byte: a character lost, doubled or replaced at a boundary shows here.
  EXPECT_EQ(longText, document.longText);
}

TEST_F(XmlReaderTest, BytesThatAreNoUtf8FarIntoADocumentEndTheWalkThere)
{
  // The damage in an attribute, in a long text and in a character cut short
  // just before the document's end; everything before it is walked.
  const UnicodeDocument document = MakeUnicodeDocument();
  const std::string& text = document.text;
  const std::size_t lastItem = text.rfind("<Item");
  // Skips the six characters of the start tag, to the first byte of the text.
  const std::size_t longText = text.find("<Long>") + 6;
  // The bytes are put in at the given position of an otherwise good document. 0xFF occurs nowhere
  // in UTF-8; 0xC3 needs a continuation byte, and the bracket is none; the last case has two bytes
  // of a character of three, followed by the end tag.
  const struct {
    const char* name;
    std::size_t at;
    std::string bytes;
  } cases[] = {
    {"attribute", text.find('"', lastItem) + 1, "\xff"},
    {"long text", longText + 40000, "\xc3("},
    {"cut character", text.rfind("</Long>"), "\xe2\x82"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh copy, so the damage of one does not reach the next.
    std::string damaged = text;
    damaged.insert(c.at, c.bytes);
    const auto path = WriteRaw("damaged.xml", damaged);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(m_reader.Open(path.c_str(), "UTF-8", 0));
    std::size_t items = 0;
    int result;
    while ((result = m_reader.ReadNextNode()) == CXmlReader::kNodeRead)
      items += m_reader.ElementName() == "Item" ? 1 : 0;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(result, CXmlReader::kReadError);
    // The first case damages the last item itself, so that item cannot be counted on, and one more
    // is allowed for. The other two cases lie behind all the items.
    EXPECT_GE(items, document.values.size() - 2);
    EXPECT_NE(m_reader.GetLastError().find("UTF-8"), std::string::npos) << m_reader.GetLastError();
  }
}
