// A document kept as an image walks as its text does: the same calls
// written through libxml2's text writer and parsed, and written into an
// image and walked from it, give the same nodes, the same refusals and the
// same failures. Plain documents must stay nodes (else the image saves
// nothing); the others are written as text.
#include "platform/xml/XmlException.h"
#include "platform/xml/XmlNames.h"
#include "platform/xml/XmlNodeImage.h"
#include "platform/xml/XmlReader.h"
#include "platform/xml/XmlTextCodec.h"
#include "platform/xml/XmlWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One writer call; a script is the same calls for both writers.
using Call = std::function<void(CXmlWriter&)>;
using Script = std::vector<Call>;

// The names every walk asks each element for.
const std::vector<std::string> kAskedNames = {"a", "b", "c",   "d",     "f", "g", "h",
                                              "Ref", "Value", "x-y", "_z", "xmlns", "p:q", "q", "E"};

// The outcome of one script on one road. After a refusal, refusedAt holds the index of the call,
// closed stays false and walk stays empty. Otherwise closed is what Close returned, and walk is
// filled only when that was true.
struct Road {
  int refusedAt = -1; // the call that threw, -1 when none
  bool closed = false;
  std::string walk;
};

// Makes the calls in order up to the first one that throws. The index of that call is what the two
// roads are compared by, so they must refuse at the same step and not merely both fail.
void Run(const Script& script, CXmlWriter& writer, Road& road)
{
  for (std::size_t i = 0; i < script.size(); ++i) {
    try {
      script[i](writer);
    } catch (const CXmlException&) {
      road.refusedAt = static_cast<int>(i);
      // A refused document is discarded and never closed, so the caller sees closed as false and
      // does not try to read it.
      writer.Discard();
      return;
    }
  }
  road.closed = writer.Close();
}

// Everything a caller can learn of the document, node by node.
std::string Walk(CXmlReader& reader)
{
  std::ostringstream out;
  int result;
  // The last result is kept and printed below, so a walk that ends in an error differs from one
  // that reaches the end even when their nodes are the same.
  while ((result = reader.ReadNextNode()) == CXmlReader::kNodeRead) {
    out << reader.GetNodeType() << '@' << reader.GetDepth() << ' ' << reader.ElementName()
        << (reader.IsValidNameSpace() ? " ns" : "") << " [" << reader.GetConstValue() << ']';
    // Type 1 is libxml2's element node. Every element is asked for all the names, including those
    // it lacks, so both roads must also agree on what is missing.
    if (reader.GetNodeType() == 1) {
      for (const std::string& name : kAskedNames)
        if (const auto value = reader.FindAttribute(name.c_str()))
          out << ' ' << name << "=\"" << *value << '"';
      // Only elements of this name are decoded. Bytes that a script writes into other elements are
      // compared as whatever nodes the walk gives for them.
      if (reader.ElementName() == "Image") {
        const std::vector<BYTE> bytes = reader.Base64();
        out << " base64:" << std::string(bytes.begin(), bytes.end());
      }
    }
    out << '\n';
  }
  // Only the presence of a message is compared, so the two roads may word the same failure
  // differently.
  out << "end " << result << (reader.GetLastError().empty() ? "" : " with a message");
  return out.str();
}

// The reference road: the calls become XML text, which the reader then parses. What comes out here
// is what the image has to match.
Road ThroughText(const Script& script)
{
  Road road;
  std::string text;
  CXmlWriter writer;
  EXPECT_TRUE(writer.OpenMemory(text));
  Run(script, writer, road);
  if (road.closed) {
    CXmlReader reader;
    EXPECT_TRUE(reader.OpenMemory(text, "text", "UTF-8", 0));
    road.walk = Walk(reader);
  }
  return road;
}

// Makes the same calls into an image and walks that. heldNodes is asked after the script has run,
// when it is settled whether the image kept nodes or fell back to text.
Road ThroughImage(const Script& script, bool& heldNodes)
{
  Road road;
  CXmlNodeImage image;
  CXmlWriter writer;
  EXPECT_TRUE(writer.OpenImage(image));
  Run(script, writer, road);
  heldNodes = image.HoldsNodes();
  if (road.closed) {
    CXmlReader reader;
    EXPECT_TRUE(reader.OpenImage(image, "image", 0));
    road.walk = Walk(reader);
    // An image is read as often as asked.
    CXmlReader again;
    // The second reader opens the image while the first is still open and at its end, so a walk
    // must neither use up the image nor change it.
    EXPECT_TRUE(again.OpenImage(image, "image", 0));
    EXPECT_EQ(Walk(again), road.walk);
  } else {
    // After a refusal or a failed Close the image must be empty, with neither nodes nor text of a
    // half-written document.
    EXPECT_FALSE(heldNodes);
    EXPECT_TRUE(image.Text().empty());
  }
  return road;
}

// Both roads alike; returns whether the image held nodes.
bool ExpectSameRoads(const Script& script)
{
  const Road text = ThroughText(script);
  bool heldNodes = false;
  const Road image = ThroughImage(script, heldNodes);
  EXPECT_EQ(image.refusedAt, text.refusedAt);
  EXPECT_EQ(image.closed, text.closed);
  EXPECT_EQ(image.walk, text.walk);
  return heldNodes;
}

Call Doc()
{
  return [](CXmlWriter& w) {
    w.SetIndent(true);
    w.StartDocument(nullptr, "UTF-8", "no");
  };
}
Call Root()
{
  return [](CXmlWriter& w) { w.StartElementNS(nullptr, xmlRootStr, xmlNameSpaceURIStr); };
}
// The name is captured by value because the call is stored in a script and made later, once for
// each road, long after this function's argument is gone.
Call Start(std::string name)
{
  return [name](CXmlWriter& w) { w.StartElement(name.c_str()); };
}
Call End()
{
  return [](CXmlWriter& w) { w.EndElement(); };
}
// Value and name are passed as C strings, so a zero byte inside a random value ends it there, on
// both roads alike. The label may be null, which stands for plain text.
Call Text(std::string name, std::string value, const char* label = nullptr)
{
  return [name, value, label](CXmlWriter& w) { w.Attribute(name.c_str(), value.c_str(), label); };
}
Call Number(std::string name, int value)
{
  return [name, value](CXmlWriter& w) { w.Attribute(name.c_str(), value); };
}
Call Comment(std::string text)
{
  return [text](CXmlWriter& w) { w.Comment(text.c_str()); };
}
// An empty vector is passed on as a length of 0; the random documents do that now and then.
Call Bytes(std::vector<BYTE> bytes)
{
  return [bytes](CXmlWriter& w) { w.Base64(bytes.data(), 0, static_cast<int>(bytes.size())); };
}

// Gives bytes that depend on their position: 3, 10, 17 and so on, with byte 36 being 255 and byte
// 37 wrapping to 6. As 7 and 256 share no factor, the pattern repeats only after 256 bytes, so
// lost or swapped pieces show.
std::vector<BYTE> Counting(std::size_t n)
{
  std::vector<BYTE> bytes(n);
  for (std::size_t i = 0; i < n; ++i)
    bytes[i] = static_cast<BYTE>(i * 7 + 3);
  return bytes;
}

TEST(XmlNodeImage, ADataFilesDocumentIsKeptAsNodesAndWalksAsItsText)
{
  // An element's attributes come before its children here, since a writer refuses an attribute
  // once the start tag is closed. The values hold markup, tabs, line breaks and text that looks
  // like a reference, all of which must come back unchanged or changed alike.
  Script script = {Doc(), Root(), Text("a", "root"), Number("Ref", 7700), Start("List"),
                   Comment("This file contains a list"), Start("E"), Number("a", -1), Text("b", "<&> \"q\"\t\n\r &#38;"),
                   Text("Value", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", nullptr), Text("x-y", ""),
                   // What the writer makes fit for XML before it writes it.
                   Text("c", "x\x01y \xE9 \xEF\xBF\xBE \x7F"), Text("d", "\x80\xFF", xmlKwUnicodeLabel), End(),
                   Start("Empty"), End()};
  // Base64 across the writer's line breaks, in one call and in two.
  for (const std::size_t n : {1u, 2u, 3u, 53u, 54u, 55u, 57u, 300u}) {
    // Sizes 1, 2 and 3 give two, one and no padding signs. 54 bytes make 54 / 3 * 4 = 72
    // characters, and 53 and 55 lie on either side of that.
    script.push_back(Start("Image"));
    script.push_back(Number("Ref", static_cast<int>(n)));
    script.push_back(Bytes(Counting(n)));
    script.push_back(End());
  }
  script.push_back(Start("Image"));
  // 60 and 120 are multiples of three, so the first call leaves no padding in the middle of the
  // content and the two pieces decode as one run of 180 bytes.
  script.push_back(Bytes(Counting(60)));
  script.push_back(Bytes(Counting(120)));
  script.push_back(End());
  // Open elements are closed by Close.
  script.push_back(Start("Open"));
  script.push_back(Start("Inner"));
  // True means that the image held nodes. Equal walks alone would not be enough, since falling
  // back to text would give them too.
  EXPECT_TRUE(ExpectSameRoads(script));
}

TEST(XmlNodeImage, WhatTheTextWouldChangeOrRefuseGoesThroughTheText)
{
  const std::vector<std::pair<const char*, Script>> cases = {
    {"a name with a prefix", {Doc(), Root(), Start("p:q"), End()}},
    {"a name that is none", {Doc(), Root(), Start("1bad"), End()}},
    {"the same attribute twice", {Doc(), Root(), Text("a", "1"), Text("a", "2")}},
    {"an xmlns attribute", {Doc(), Root(), Start("E"), Text("xmlns", "urn:other"), End()}},
    {"a comment with two dashes", {Doc(), Root(), Comment("a -- b")}},
    {"a comment before the root", {Doc(), Comment("first"), Root()}},
    {"two roots", {Doc(), Root(), End(), Start("Root")}},
    {"no root", {Doc()}},
    {"Base64 outside every element", {Doc(), Bytes(Counting(4)), Root()}},
    {"CDATA", {Doc(), Root(), [](CXmlWriter& w) { w.WriteCDATA("x ]]> y"); }}},
    {"a prefixed root", {Doc(), [](CXmlWriter& w) { w.StartElementNS("d", "Root", xmlNameSpaceURIStr); }}},
    {"another encoding", {[](CXmlWriter& w) { w.StartDocument(nullptr, "ISO-8859-1", nullptr); }, Root(),
                          Text("a", "caf\xC3\xA9")}},
  };
  for (const auto& [what, script] : cases) {
    SCOPED_TRACE(what);
    // False means only that the image kept no nodes. That both roads agree, be it on a walk, a
    // refusal or a failed close, is checked inside the call.
    EXPECT_FALSE(ExpectSameRoads(script));
  }
}

TEST(XmlNodeImage, CallsTheTextWriterRefusesAreRefusedAlike)
{
  const std::vector<std::pair<const char*, Script>> cases = {
    {"an attribute after a child", {Doc(), Root(), Start("E"), End(), Text("a", "1")}},
    {"an attribute after Base64", {Doc(), Root(), Bytes(Counting(3)), Text("a", "1")}},
    {"an attribute after a comment", {Doc(), Root(), Comment("c"), Text("a", "1")}},
    {"an attribute outside every element", {Doc(), Text("a", "1")}},
    {"an end without an element", {Doc(), Root(), End(), End()}},
    {"an element without a name", {Doc(), Root(), Start("")}},
    {"a declaration inside an element", {Doc(), Root(), Doc()}},
  };
  for (const auto& [what, script] : cases) {
    SCOPED_TRACE(what);
    EXPECT_FALSE(ExpectSameRoads(script));
    // The text road is run once more because the comparison returns only whether nodes were held.
    // Without this line, a script that both roads accept as text would pass as well.
    EXPECT_NE(ThroughText(script).refusedAt, -1);
  }
}

// Random documents of every kind of call, plain or not.
TEST(XmlNodeImage, RandomDocumentsWalkAlike)
{
  const std::vector<std::string> names = {"a", "b", "c", "d", "f", "g", "h", "Ref", "Value", "x-y", "_z", "Image", "E",
                                          "p:q", "1bad", "xmlns"};
  const std::vector<std::string> values = {"", "0", "-12", "plain text", "<&>\"'", "\t\n\r", "&#38;", "a  b",
                                           "caf\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xC3", "\x7F", "\xC2\x85"};
  int plain = 0;
  for (unsigned seed = 1; seed <= 300; ++seed) {
    // The standard fixes the numbers mt19937 gives for a seed, so a failing document can be found
    // again by the seed named in the trace.
    std::mt19937 random(seed);
    // Gives 0 to n - 1, so n must be above zero.
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // The last three names are the ones that need text or are refused. They come up only in one
    // draw of 40 and then in 3 of 16 cases; more would leave too few plain documents.
    const auto name = [&] { return pick(40) == 0 ? names[static_cast<std::size_t>(pick(16))]
                                                 : names[static_cast<std::size_t>(pick(13))]; };
    const auto value = [&] {
      // A third of the values are made of up to five random characters: mostly printable ones from
      // 32 to 126, and once in twenty any byte at all, valid UTF-8 or not.
      if (pick(3) == 0) {
        std::string bytes(static_cast<std::size_t>(pick(6)), ' ');
        for (char& c : bytes)
          c = static_cast<char>(pick(20) == 0 ? pick(256) : 32 + pick(95));
        return bytes;
      }
      return values[static_cast<std::size_t>(pick(static_cast<int>(values.size())))];
    };
    Script script = {Doc(), Root()};
    // Attribute names the innermost element has; mostly a new one is taken.
    std::vector<std::string> used;
    // Draws again up to five times while the name is taken, but gives up at each try with a chance
    // of one in fifteen. Duplicate attributes therefore stay rare without vanishing.
    const auto attribute = [&] {
      std::string chosen = name();
      for (int tries = 0; tries < 5 && pick(15) != 0 && std::count(used.begin(), used.end(), chosen); ++tries)
        chosen = name();
      used.push_back(chosen);
      return chosen;
    };
    if (pick(2))
      script.push_back(Text(attribute(), value(), pick(2) ? xmlKwUnicodeLabel : nullptr));
    // Counts the open elements, starting with the root.
    int open = 1;
    const int calls = 5 + pick(40);
    for (int i = 0; i < calls; ++i) {
      switch (pick(10)) {
      case 0:
      case 1:
      case 5: {
        script.push_back(Start(name()));
        // The new element has no attributes yet, so every name is free again.
        used.clear();
        ++open;
        for (int n = pick(4); n > 0; --n)
          script.push_back(pick(3) == 0 ? Number(attribute(), pick(100000) - 50000) : Text(attribute(), value()));
        break;
      }
      // With more than the root open an End is always written. At the root it is written once in
      // fifteen times, which closes the root or, after that, ends an element that is not there.
      case 2:
        // Mostly within the root; now and then beyond it.
        if (open > 1 || pick(15) == 0) {
          script.push_back(End());
          used.clear();
          --open;
        }
        break;
      case 3:
      case 4:
        // Often where the start tag is closed already: refused.
        script.push_back(pick(3) == 0 ? Number(attribute(), pick(100000) - 50000) : Text(attribute(), value()));
        break;
      case 6:
        script.push_back(Comment(pick(20) == 0 ? "a--b" : value()));
        break;
      case 7:
        script.push_back(Bytes(Counting(static_cast<std::size_t>(pick(120)))));
        break;
      case 8:
        if (pick(20) == 0)
          script.push_back([](CXmlWriter& w) { w.WriteCDATA("cdata"); });
        break;
      default:
        // The seed is cut to a byte, so seed 256 passes 0 and seed 300 passes 44.
        script.push_back([=](CXmlWriter& w) { w.Attribute("Child", "c", static_cast<BYTE>(seed)); });
        break;
      }
    }
    SCOPED_TRACE("seed " + std::to_string(seed));
    plain += ExpectSameRoads(script) ? 1 : 0;
  }
  // The mix must reach both roads.
  EXPECT_GT(plain, 30);
  // Of 300 documents, more than 30 must have stayed nodes and more than 30 must have gone through
  // text. A change to the odds above can break this balance without any fault in the writer.
  EXPECT_LT(plain, 270);
}

} // namespace
