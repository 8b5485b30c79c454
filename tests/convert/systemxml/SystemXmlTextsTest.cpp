// Texts, machine assignments and the operator training text of the system
// section: what each writer leaves out, the references a loader gives an
// entry without one or beyond its bounds, set-at-grow storing, the report
// message of P7200 on, and loaders ending on their item's end node.
#include "convert/systemxml/SystemXmlTexts.h"
#include "convert/framework/GenerationIndexes.h"
#include "tests/convert/systemxml/SystemXmlTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace tztest;
using sysdata::SCROLL_MESSAGE;
using sysdata::SYSTEM_DATA;
using sysxml::CSystemXmlContext;

// Builds one scroll record for test data and expected values. Starting from a zeroed record
// matters, since the text copy below writes no terminator of its own.
SCROLL_MESSAGE Scroll(BYTE number, BYTE type, BYTE direction, BYTE logo, const std::string& text)
{
  SCROLL_MESSAGE message{};
  message.number = number;
  message.type = type;
  message.direction = direction;
  message.logo = logo;
  // At most one byte less than the array is copied, so the last zero byte survives and Fields can
  // read the text as a C string. A longer text is cut without notice.
  std::memcpy(message.text, text.data(), std::min(text.size(), sizeof message.text - 1));
  return message;
}

// Turns a record into a tuple so that EXPECT_EQ can compare it member by member. The text is read
// up to its first zero byte, so bytes behind the terminator do not count.
auto Fields(const SCROLL_MESSAGE& m)
{
  return std::tuple(m.number, m.type, m.direction, m.logo, std::string(m.text));
}

// The list form keeps order and size, so a comparison also catches an entry at the wrong index or
// a missing blank one. The element type is taken from the single-record overload, which must
// therefore be declared first.
std::vector<decltype(Fields(SCROLL_MESSAGE{}))> Fields(const std::vector<SCROLL_MESSAGE>& list)
{
  std::vector<decltype(Fields(SCROLL_MESSAGE{}))> out;
  for (const SCROLL_MESSAGE& m : list)
    out.push_back(Fields(m));
  return out;
}

// ---- Texts ----------------------------------------------------------------------------------------

TEST(SystemXmlTextsTest, WritesTheListsInOrderWithinTheLimits)
{
  // Each list is filled to meet one rule of the writer, under the smaller LK limits. The expected
  // string fixes the order of the sections as well as their entries.
  SYSTEM_DATA data;
  data.signOnTexts = {"Welcome", "second"};
  data.storeNameTexts = {""}; // a store name that is there but empty is still written
  // Indexes 0 to 21 exist and three get a text. Reference 20 is written and 21 is not, so the
  // limit itself is still a valid reference.
  data.salesMessages.assign(22, "");
  data.salesMessages[1] = "Fresh";
  data.salesMessages[20] = "Last";
  data.salesMessages[21] = "Beyond"; // above the LK series' 20
  // Seven entries: the blank ones at 1 to 4 give no element, 5 is the last reference the LK series
  // takes, and 6 is dropped although it has a text.
  data.rows.scrollMessagesP6000 = {Scroll(0, 1, 2, 7, "Scroll"), {}, {}, {}, {}, Scroll(5, 0, 3, 0, "Five"),
                                   Scroll(6, 0, 0, 0, "Six")};
  // Skipped blanks do not shift what follows: the text at index 2 keeps Ref 2.
  data.groupNames = {"", "", "Meat"};
  data.departmentNames.assign(31, "");
  data.departmentNames[30] = "Deli"; // names go out whole, whatever D is
  data.xml.reportMessages = {"Report"}; // not in the P7000 form

  // The sign-off list was left empty, so no SignOff element is expected, while the empty store
  // name still gets one.
  EXPECT_EQ(Written(&sysxml::WriteTexts, data, gen::kP7000, kLKAction),
            "<Texts>"
            "<SignOn Ref=\"0\" Val=\"Welcome\"/>"
            "<StoreName Ref=\"0\" Val=\"\"/>"
            "<SalesMessages><SalesMessage Ref=\"1\" Val=\"Fresh\"/><SalesMessage Ref=\"20\" Val=\"Last\"/></SalesMessages>"
            "<ScrollMessages>"
            "<ScrollMessage Ref=\"0\" Type=\"1\" Direction=\"2\" Logo=\"7\" Val=\"Scroll\"/>"
            "<ScrollMessage Ref=\"5\" Type=\"0\" Direction=\"3\" Logo=\"0\" Val=\"Five\"/>"
            "</ScrollMessages>"
            "<GroupNames><GroupName Ref=\"2\" Val=\"Meat\"/></GroupNames>"
            "<DepartmentNames><DepartmentName Ref=\"30\" Val=\"Deli\"/></DepartmentNames>"
            "</Texts>");
}

// Two kinds of empty are told apart: a list of size zero gives no element, while a list holding
// only blank entries gives its enclosing element with nothing inside.
TEST(SystemXmlTextsTest, AnEmptyListIsLeftOutAndAListOfEmptyTextsIsWrittenEmpty)
{
  SYSTEM_DATA none;
  EXPECT_EQ(Written(&sysxml::WriteTexts, none), "<Texts/>");

  SYSTEM_DATA blank;
  blank.salesMessages = {"", ""};
  blank.groupNames = {""};
  blank.rows.scrollMessagesP6000 = {SCROLL_MESSAGE{}};
  EXPECT_EQ(Written(&sysxml::WriteTexts, blank),
            "<Texts><SalesMessages/><ScrollMessages/><GroupNames/></Texts>");
}

// Family generation and written form vary separately here, because the form handed to the context
// decides whether the message appears, not the generation of the family alone.
TEST(SystemXmlTextsTest, ReportMessageOnlyInTheFormsFromP7200)
{
  struct Case {
    int generation;
    int form;
    std::vector<std::string> messages;
    bool written;
  };
  // The third case has two messages but expects one element, so only entry 0 goes out. The last
  // has a form that knows the message but an empty list, and nothing is written.
  const Case cases[] = {
    {gen::kP7000, gen::kP7000, {"R"}, false},
    {gen::kP7200, gen::kP7100, {"R"}, false}, // saving down to the P7000 form
    {gen::kP7200, gen::kP7200, {"R", "unused"}, true},
    {gen::kP7700, gen::kP7700, {"R"}, true},
    {gen::kP7200, gen::kP7200, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    SYSTEM_DATA data;
    data.xml.reportMessages = c.messages;
    const std::string body = Written(&sysxml::WriteTexts, data, c.generation, 0, c.form);
    EXPECT_EQ(body, c.written ? "<Texts><ReportMsg Ref=\"0\" Val=\"R\"/></Texts>" : "<Texts/>");
  }
}

TEST(SystemXmlTextsTest, LoadGivesEntriesWithoutRefTheirDefaultReference)
{
  struct Case {
    const char* xml;
    std::function<void(const SYSTEM_DATA&)> check;
  };
  // Each case loads into fresh data with the P7000 limits. A missing Ref means 99 for sales, group
  // and scroll entries but 0 for departments, and storing at 99 grows an empty list to 100
  // entries.
  const Case cases[] = {
    {"<SalesMessages><SalesMessage Val=\"s\"/></SalesMessages>",
     [](const SYSTEM_DATA& d) {
       // The size is asserted rather than expected, because a failure must leave the lambda before
       // the index below reads past the end.
       ASSERT_EQ(d.salesMessages.size(), 100u);
       EXPECT_EQ(d.salesMessages[99], "s");
     }},
    {"<GroupNames><GroupName Val=\"g\"/></GroupNames>",
     [](const SYSTEM_DATA& d) {
       ASSERT_EQ(d.groupNames.size(), 100u);
       EXPECT_EQ(d.groupNames[99], "g");
     }},
    {"<DepartmentNames><DepartmentName Val=\"d\"/></DepartmentNames>",
     [](const SYSTEM_DATA& d) { EXPECT_EQ(d.departmentNames, std::vector<std::string>{"d"}); }},
    {"<SignOn Ref=\"5\" Val=\"on\"/><SignOff Val=\"off\"/><StoreName Ref=\"200\" Val=\"shop\"/>",
     [](const SYSTEM_DATA& d) {
       // Sign-on, sign-off and store name hold a single entry: Ref 5 and Ref 200 are both ignored
       // and the text lands at index 0.
       EXPECT_EQ(d.signOnTexts, std::vector<std::string>{"on"});
       EXPECT_EQ(d.signOffTexts, std::vector<std::string>{"off"});
       EXPECT_EQ(d.storeNameTexts, std::vector<std::string>{"shop"});
     }},
    {"<ScrollMessages><ScrollMessage Val=\"m\"/></ScrollMessages>",
     [](const SYSTEM_DATA& d) {
       ASSERT_EQ(d.rows.scrollMessagesP6000.size(), 100u) << "S is 99";
       // The record's number member follows the reference the loader settled on, hence 99 although
       // the element names none.
       EXPECT_EQ(Fields(d.rows.scrollMessagesP6000[99]), Fields(Scroll(99, 0, 0, 0, "m")));
     }},
    {"<SalesMessages><SalesMessage Ref=\"150\" Val=\"high\"/></SalesMessages>",
     [](const SYSTEM_DATA& d) {
       // Ref 150 is pulled down to 99 instead of being dropped or growing the list to 151.
       ASSERT_EQ(d.salesMessages.size(), 100u);
       EXPECT_EQ(d.salesMessages[99], "high");
     }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    SYSTEM_DATA data;
    EXPECT_EQ(Loaded(&sysxml::LoadTexts, std::string("<Texts>") + c.xml + "</Texts>", data), "After");
    c.check(data);
  }
}

TEST(SystemXmlTextsTest, LoadStoresAtTheReferenceWithoutMovingOthers)
{
  // The lists start filled to show that loading merges into them. Ref 1 comes twice and the later
  // value wins; Ref 5 grows three entries to six, with 3 and 4 left blank.
  SYSTEM_DATA data;
  data.salesMessages = {"a", "b", "c"};
  data.departmentNames = {"x"};
  Loaded(&sysxml::LoadTexts,
         "<Texts><SalesMessages><SalesMessage Ref=\"1\" Val=\"first\"/><SalesMessage Ref=\"1\" Val=\"B\"/>"
         "<SalesMessage Ref=\"5\" Val=\"F\"/></SalesMessages>"
         "<DepartmentNames><DepartmentName Ref=\"2\" Val=\"z\"/></DepartmentNames></Texts>",
         data);
  EXPECT_EQ(data.salesMessages, (std::vector<std::string>{"a", "B", "c", "", "", "F"}));
  EXPECT_EQ(data.departmentNames, (std::vector<std::string>{"x", "", "z"}));
}

TEST(SystemXmlTextsTest, LoadBoundsEveryValueAndText)
{
  // 450 characters exceed every text limit checked below, so each stored text must come out cut.
  const std::string longText(450, 'w');
  SYSTEM_DATA data;
  Loaded(&sysxml::LoadTexts,
         "<Texts><ScrollMessages><ScrollMessage Ref=\"50\" Type=\"5\" Direction=\"9\" Logo=\"300\" Val=\"" +
           longText + "\"/></ScrollMessages>"
           "<SalesMessages><SalesMessage Ref=\"0\" Val=\"" + longText + "\"/></SalesMessages>"
           "<GroupNames><GroupName Ref=\"0\" Val=\"" + longText + "\"/></GroupNames>"
           "<SignOn Val=\"" + longText + "\"/></Texts>",
         data, gen::kP7000, kLKAction);
  ASSERT_EQ(data.rows.scrollMessagesP6000.size(), 6u) << "the LK series' S is 5";
  // Every number is held to its upper bound: Ref 50 becomes 5, type 5 becomes 1, direction 9
  // becomes 3. Logo 300 becomes 255, where a plain narrowing to a byte would have given 44.
  EXPECT_EQ(Fields(data.rows.scrollMessagesP6000[5]), Fields(Scroll(5, 1, 3, 255, longText.substr(0, 400))));
  EXPECT_EQ(data.salesMessages.at(0), longText.substr(0, 200));
  EXPECT_EQ(data.groupNames.at(0), longText.substr(0, 20));
  EXPECT_EQ(data.signOnTexts.at(0), longText.substr(0, 200));
}

TEST(SystemXmlTextsTest, ReportMessageIsLoadedIntoEntryZeroByObjectsThatHoldIt)
{
  // The generations lie on both sides of P7200. Older ones must still pass over the element, so
  // the reader has to reach After in every case, and Ref 3 does not move the message from entry 0.
  for (const int generation : {gen::kP7000, gen::kP7100, gen::kP7200, gen::kP7600}) {
    SCOPED_TRACE(generation);
    SYSTEM_DATA data;
    EXPECT_EQ(Loaded(&sysxml::LoadTexts, "<Texts><ReportMsg Ref=\"3\" Val=\"Daily\"/></Texts>", data, generation),
              "After");
    // This comparison relies on the generation indexes rising with the newer series.
    if (generation >= gen::kP7200)
      EXPECT_EQ(data.xml.reportMessages, std::vector<std::string>{"Daily"});
    else
      EXPECT_TRUE(data.xml.reportMessages.empty());
  }
}

TEST(SystemXmlTextsTest, PassesOverWhatItDoesNotKnow)
{
  // The stray SalesMessage has a known name but sits under an unknown parent, so the whole subtree
  // must be skipped and entry 1 stays blank. The second, empty SalesMessages must not clear what
  // the first one stored.
  SYSTEM_DATA data;
  EXPECT_EQ(Loaded(&sysxml::LoadTexts,
                   "<Texts><Unknown><SalesMessage Ref=\"1\" Val=\"stray\"/></Unknown><!-- note -->"
                   "<SalesMessages><Other Ref=\"2\" Val=\"no\"/><SalesMessage Ref=\"3\" Val=\"yes\"/></SalesMessages>"
                   "<SalesMessages/></Texts>",
                   data),
            "After");
  EXPECT_EQ(data.salesMessages, (std::vector<std::string>{"", "", "", "yes"}));
}

TEST(SystemXmlTextsTest, RoundTrip)
{
  SYSTEM_DATA data;
  data.signOnTexts = {"On"};
  data.signOffTexts = {"Off"};
  // The ampersand and angle brackets have to be escaped by the writer and restored by the reader.
  data.storeNameTexts = {"Store & <Co>"};
  // Lists in this test end with a filled entry. Blank entries are not written, so a trailing one
  // would be lost and the sizes would differ after loading.
  data.salesMessages = {"", "One", "", "Three"};
  data.rows.scrollMessagesP6000 = {Scroll(0, 0, 1, 2, "Zero"), {}, Scroll(2, 1, 3, 200, "Two")};
  data.groupNames = {"G0", "", "G2"};
  data.departmentNames = {"", "D1"};
  data.xml.reportMessages = {"Report"};

  XmlSectionFamily family(gen::kP7200);
  // One context serves both directions. Its form must be P7200 or later, or the report message
  // would not be written.
  CSystemXmlContext context(family, gen::kP7200);
  const std::string xml = WriteXml(family, [&] { sysxml::WriteTexts(context, data); });
  SYSTEM_DATA back;
  ReadXml(family, xml, [&] { sysxml::LoadTexts(context, back); });
  EXPECT_EQ(back.signOnTexts, data.signOnTexts);
  EXPECT_EQ(back.signOffTexts, data.signOffTexts);
  EXPECT_EQ(back.storeNameTexts, data.storeNameTexts);
  EXPECT_EQ(back.salesMessages, data.salesMessages);
  EXPECT_EQ(Fields(back.rows.scrollMessagesP6000), Fields(data.rows.scrollMessagesP6000));
  EXPECT_EQ(back.groupNames, data.groupNames);
  EXPECT_EQ(back.departmentNames, data.departmentNames);
  EXPECT_EQ(back.xml.reportMessages, data.xml.reportMessages);
}

// ---- Assignments ----------------------------------------------------------------------------------

TEST(SystemXmlTextsTest, AssignmentsWriteOneMachineForEachOfTheFirstM)
{
  // Forty assignments exceed M, so the last seven must be left out.
  SYSTEM_DATA data;
  data.departmentAssignments.assign(40, 4);
  data.scrollAssignments = {7, 8};
  // M is 33.
  const std::string departments = Written(&sysxml::WriteDepartmentAssign, data);
  EXPECT_EQ(Count(departments, "<Machine "), 33u);
  // The closing tag directly behind Ref 32 shows that this is the last machine, which the count
  // alone would not.
  EXPECT_NE(departments.find("<Machine Ref=\"32\" Val=\"4\"/></DepartmentAssign>"), std::string::npos);
  EXPECT_EQ(Written(&sysxml::WriteScrollAssign, data),
            "<ScrollAssign><Machine Ref=\"0\" Val=\"7\"/><Machine Ref=\"1\" Val=\"8\"/></ScrollAssign>");
  // The LK series' M is 10; no assignments still write the list.
  EXPECT_EQ(Count(Written(&sysxml::WriteDepartmentAssign, data, gen::kP7000, kLKAction), "<Machine "), 10u);
  // Unlike the text lists, an empty assignment list still gives its element.
  EXPECT_EQ(Written(&sysxml::WriteDepartmentAssign, SYSTEM_DATA{}), "<DepartmentAssign/>");
}

TEST(SystemXmlTextsTest, AssignmentsLoadByMachineWithTheirDefaultsAndBounds)
{
  SYSTEM_DATA data;
  // The starting values show what loading leaves alone: machine 1 is not named in the document and
  // keeps its 1.
  data.departmentAssignments = {1, 1, 1};
  EXPECT_EQ(Loaded(&sysxml::LoadDepartmentAssign,
                   "<DepartmentAssign><Machine Val=\"5\"/><Machine Ref=\"2\" Val=\"200\"/>"
                   "<Machine Ref=\"90\" Val=\"3\"/></DepartmentAssign>",
                   data, gen::kP7000, kLKAction),
            "After");
  // Without Ref machine 0; values up to D (9); machines up to M (10).
  std::vector<BYTE> departments(11, 0);
  // Machine 0 takes the value without a Ref, 200 is held to 9 for machine 2, and Ref 90 becomes
  // 10. The list therefore grows to eleven entries, with 3 to 9 filled with zero.
  departments[0] = 5;
  departments[1] = 1;
  departments[2] = 9;
  departments[10] = 3;
  EXPECT_EQ(data.departmentAssignments, departments);

  EXPECT_EQ(Loaded(&sysxml::LoadScrollAssign,
                   "<ScrollAssign><Machine Val=\"2\"/><Machine Ref=\"1\" Val=\"99\"/></ScrollAssign>", data,
                   gen::kP7000, kLKAction),
            "After");
  // Without Ref machine M; values up to S (5).
  std::vector<BYTE> scrolls(11, 0);
  // The scroll list starts empty, so machine 10 grows it to eleven entries first. Value 99 for
  // machine 1 is then held to 5.
  scrolls[10] = 2;
  scrolls[1] = 5;
  EXPECT_EQ(data.scrollAssignments, scrolls);
}

TEST(SystemXmlTextsTest, AssignmentsRoundTrip)
{
  SYSTEM_DATA data;
  // Exactly M machines, so none is cut. Departments run from 0 to 9 and scroll values from 99 down
  // to 67, which keeps them within the bounds and lets them come back unchanged.
  for (BYTE i = 0; i < 33; ++i) {
    data.departmentAssignments.push_back(static_cast<BYTE>(i % 10));
    data.scrollAssignments.push_back(static_cast<BYTE>(99 - i));
  }
  XmlSectionFamily family(gen::kP7000);
  CSystemXmlContext context(family, gen::kP7000);
  SYSTEM_DATA back;
  // Each list travels in its own document because ReadXml calls its body once, on the root's first
  // child.
  const std::string departments = WriteXml(family, [&] { sysxml::WriteDepartmentAssign(context, data); });
  ReadXml(family, departments, [&] { sysxml::LoadDepartmentAssign(context, back); });
  const std::string scrolls = WriteXml(family, [&] { sysxml::WriteScrollAssign(context, data); });
  ReadXml(family, scrolls, [&] { sysxml::LoadScrollAssign(context, back); });
  EXPECT_EQ(back.departmentAssignments, data.departmentAssignments);
  EXPECT_EQ(back.scrollAssignments, data.scrollAssignments);
}

// ---- Operator training text -------------------------------------------------------------------------

TEST(SystemXmlTextsTest, TrainingTextIsAlwaysWrittenAndReadWithSixteenCharacters)
{
  EXPECT_EQ(Written(&sysxml::WriteOperatorTrainingText, SYSTEM_DATA{}), "<OperatorTrainingText Val=\"\"/>");
  SYSTEM_DATA data;
  data.operatorTrainingText = "TRAINING";
  EXPECT_EQ(Written(&sysxml::WriteOperatorTrainingText, data), "<OperatorTrainingText Val=\"TRAINING\"/>");

  struct Case {
    const char* xml;
    const char* text;
  };
  // The twenty letters A to T are cut to the sixteen A to P, a child element is passed over, and a
  // missing Val loads as an empty text.
  const Case cases[] = {
    {"<OperatorTrainingText Val=\"TRAINING\"/>", "TRAINING"},
    {"<OperatorTrainingText Val=\"ABCDEFGHIJKLMNOPQRST\"/>", "ABCDEFGHIJKLMNOP"},
    {"<OperatorTrainingText Val=\"x\"><Stray Val=\"y\"/></OperatorTrainingText>", "x"},
    {"<OperatorTrainingText/>", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    SYSTEM_DATA loaded;
    // The old text makes the last case meaningful: without Val it has to be replaced, not kept.
    loaded.operatorTrainingText = "before";
    EXPECT_EQ(Loaded(&sysxml::LoadOperatorTrainingText, c.xml, loaded), "After");
    EXPECT_EQ(loaded.operatorTrainingText, c.text);
  }
}

// ---- Every loader ---------------------------------------------------------------------------------

TEST(SystemXmlTextsTest, LoadersEndOnTheirItemsEndNode)
{
  struct Case {
    Loader load;
    const char* xml;
  };
  // Self-closing items are paired with filled ones, since an item without content gives the loader
  // no inner nodes to stop at. A loader that read one node too far would take the After element,
  // and the caller's step would then miss it.
  const Case cases[] = {
    {&sysxml::LoadTexts, "<Texts/>"},
    {&sysxml::LoadTexts, "<Texts><SalesMessages/><ScrollMessages></ScrollMessages><SignOn Val=\"a\"/></Texts>"},
    {&sysxml::LoadDepartmentAssign, "<DepartmentAssign/>"},
    {&sysxml::LoadDepartmentAssign, "<DepartmentAssign><Machine Ref=\"1\" Val=\"1\"/></DepartmentAssign>"},
    {&sysxml::LoadScrollAssign, "<ScrollAssign/>"},
    {&sysxml::LoadScrollAssign, "<ScrollAssign><Machine/></ScrollAssign>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    SYSTEM_DATA data;
    EXPECT_EQ(Loaded(c.load, c.xml, data), "After");
  }
}

} // namespace
