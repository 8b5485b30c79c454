// Security levels of the XML generations: the entries each object writes for
// its own form and the one before, the loader's defaults and what it passes
// over, the steps of reading an older form (the values P7000 to P7200 keep
// apart going into the lists, new and LK states), round trips of every
// generation's own form, the whole convert-up chain, and the moves to and
// from the P6400 rows.
#include "convert/systemxml/SystemXmlSecurity.h"

#include "convert/framework/GenerationIndexes.h"
#include "platform/xml/XmlException.h"
#include "tests/convert/systemxml/SystemXmlTestSupport.h"

#include <gtest/gtest.h>

#include <ostream>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace tztest;
using sysdata::SYSTEM_DATA;
using sysxml::CSystemXmlContext;

// An action converting for the LK series from the Q family.
constexpr int kQToLKAction = 9;

// One parsed entry of the written XML. The defaulted equality lets whole lists be compared in a
// single expectation, and the stream operator below makes a failing comparison print readable
// entries, such as Sales 3=5, instead of raw bytes.
struct Entry {
  std::string element;
  int ref;
  int val;
  bool operator==(const Entry&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Entry& e)
{
  return out << e.element << ' ' << e.ref << '=' << e.val;
}

using Entries = std::vector<Entry>;

// The entries of a SecurityLevels element, in order.
Entries EntriesOf(const std::string& element)
{
  Entries entries;
  // The pattern wants Ref before Val, both made of digits, in a self-closed element. An entry in
  // any other shape is skipped without an error, so it shows up as a missing entry in the
  // comparison. The enclosing element has no such attributes and is not matched.
  const std::regex entry(R"re(<(\w+) Ref="(\d+)" Val="(\d+)"/>)re");
  for (auto it = std::sregex_iterator(element.begin(), element.end(), entry); it != std::sregex_iterator(); ++it)
    entries.push_back({(*it)[1].str(), std::stoi((*it)[2].str()), std::stoi((*it)[3].str())});
  return entries;
}

// Appends one entry per level with consecutive Refs from firstRef. Manager lists start at 0
// because Ref is the index itself, while Sales levels start at 1. Each BYTE widens to int, so
// levels compare and print as numbers, not as characters.
void Append(Entries& entries, const char* element, const std::vector<BYTE>& levels, int firstRef)
{
  for (std::size_t i = 0; i < levels.size(); ++i)
    entries.push_back({element, firstRef + static_cast<int>(i), levels[i]});
}

// Sales 0, then one Sales per level.
Entries SalesList(const std::vector<BYTE>& levels)
{
  // Ref 0 stands for no function and is written with level 0, which shifts the list by one: levels
  // {5, 6} become Sales 0=0, 1=5, 2=6. The level of function n is therefore at index n - 1.
  Entries entries{{"Sales", 0, 0}};
  Append(entries, "Sales", levels, 1);
  return entries;
}

// Joins expected lists in the order of the operands. Since the comparisons are ordered, the order
// of the sum also checks the order in which the element kinds are written.
Entries operator+(Entries a, const Entries& b)
{
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The SecurityLevels element an object of the generation writes in the form.
std::string Written(int object, int form, const SYSTEM_DATA& data, int action = 0)
{
  // The family carries the object's generation and the action, while the context below gets the
  // form to write. Passing two different generations is what makes an object save for the one
  // before.
  XmlSectionFamily family(object, action);
  const std::string document = WriteXml(family, [&] {
    CSystemXmlContext context(family, form);
    sysxml::WriteSecurityLevels(context, data);
  });
  const std::string end = "</SecurityLevels>";
  // The opening tag is searched without its closing bracket so that attributes on it would not
  // matter. If either tag is absent the result is an empty string, which EntriesOf turns into an
  // empty list.
  const std::size_t from = document.find("<SecurityLevels");
  const std::size_t to = document.find(end);
  if (from == std::string::npos || to == std::string::npos)
    return {};
  return document.substr(from, to + end.size() - from);
}

// Loads inner (the SecurityLevels element) as an object of the generation
// reading the form; returns the element the reader stands on after the
// caller's step.
std::string Load(SYSTEM_DATA& data, int object, int form, const std::string& inner, int action = 0)
{
  XmlSectionFamily family(object, action);
  // The Next element behind the input is a marker: when its name comes back, the loader has
  // consumed its own element completely and has not read past it.
  return Read(
    family, inner + "<Next/>", [&](CSystemXmlContext& context) { sysxml::LoadSecurityLevels(context, data); }, form);
}

// Levels unlike their defaults: level j is (j + 3) % 10.
std::vector<BYTE> Levels(std::size_t count, int offset = 3)
{
  std::vector<BYTE> levels(count);
  for (std::size_t j = 0; j < count; ++j)
    levels[j] = static_cast<BYTE>((j + static_cast<std::size_t>(offset)) % 10);
  return levels;
}

// An object of the generation holding levels unlike the defaults.
SYSTEM_DATA Sample(int generation, std::size_t managerStates = 1500)
{
  SYSTEM_DATA data;
  // This has to come first: it gives the sales list the length of the generation, which the next
  // line reuses, and it resets the manager list and the values kept apart, which are filled
  // afterwards.
  sysxml::InitialiseSecurity(data, generation);
  data.salesSecurityLevels = Levels(data.salesSecurityLevels.size());
  data.rows.managerSecurity = Levels(managerStates, 5);
  // These values are set for every generation, also for those from P7300 whose own form does not
  // write them. They differ from the defaults 1 and 0, 1, 0, so a value taken from the wrong
  // source is noticed.
  data.xml.salesV64Level = 7;
  data.xml.managerV64Levels[0] = 4;
  data.xml.managerV64Levels[1] = 5;
  data.xml.managerV64Levels[2] = 6;
  return data;
}

TEST(SystemXmlSecurityTest, StateNumbersAndDefaultsByGeneration)
{
  // A valid index maps to index + 1000, as 941 to 1941. Index 0 gives 0, and so does 3616, the
  // first index past the last state 3615.
  const std::pair<std::size_t, WORD> states[] = {{0, 0}, {1, 1001}, {941, 1941}, {3615, 4615}, {3616, 0}};
  for (const auto& [index, state] : states)
    EXPECT_EQ(sysxml::StateFromSecurityIdx(index), state) << index;

  const std::vector<BYTE> p7000 = {1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0, 0,
                                   0, 0, 0, 0, 0, 1, 0, 1, 1, 0, 0, 1, 0, 9, 1};
  // Each table extends the one before, so the levels of the older functions stay at their indexes.
  // P7000 has 31 levels, P7200 adds function 32 with level 1, and P7300 adds functions 33 to 35
  // with 1, 9 and 0.
  std::vector<BYTE> p7200 = p7000;
  p7200.push_back(1);
  std::vector<BYTE> p7300 = p7200;
  p7300.insert(p7300.end(), {1, 9, 0});
  const std::pair<int, const std::vector<BYTE>*> tables[] = {
    {gen::kP7000, &p7000}, {gen::kP7100, &p7000}, {gen::kP7200, &p7200}, {gen::kP7300, &p7300}, {gen::kP7700, &p7300}};
  for (const auto& [generation, table] : tables)
    EXPECT_EQ(sysxml::SalesSecurityDefaults(generation), *table) << generation;
  // This number is not the length of the list in the older generations: P7100 gives 32 for 31
  // levels and P7200 gives 33 for 32. Only from P7300 do the two agree at 35.
  EXPECT_EQ(sysxml::NumberOfSalesSecurities(gen::kP7100), 32);
  EXPECT_EQ(sysxml::NumberOfSalesSecurities(gen::kP7200), 33);
  EXPECT_EQ(sysxml::NumberOfSalesSecurities(gen::kP7501), 35);

  // Starting from a filled P7000 object shows that initialising replaces old content: the sales
  // list grows from 31 to 35 defaults, and the 1500 manager levels are dropped.
  SYSTEM_DATA data = Sample(gen::kP7000);
  sysxml::InitialiseSecurity(data, gen::kP7300);
  EXPECT_EQ(data.salesSecurityLevels, p7300);
  EXPECT_TRUE(data.rows.managerSecurity.empty());
  EXPECT_EQ(data.xml.salesV64Level, 1);
  EXPECT_EQ(std::vector<BYTE>(std::begin(data.xml.managerV64Levels), std::end(data.xml.managerV64Levels)),
            (std::vector<BYTE>{0, 1, 0}));
}

TEST(SystemXmlSecurityTest, ObjectsThatKeepValuesApartWriteThemBesideTheLists)
{
  SYSTEM_DATA p7000 = Sample(gen::kP7000, 3);
  const Entries salesV64 = {{"SalesV64", 32, 7}};
  // The three array places have fixed Refs: place 0 is 941, place 1 is 1413 and place 2 is 1414.
  // They are written although the manager list here holds just three states, so its length does
  // not limit them.
  const Entries apart = {{"ManagerV64", 941, 4}, {"ManagerV64", 1413, 5}, {"ManagerV64", 1414, 6}};
  Entries manager;
  Append(manager, "Manager", p7000.rows.managerSecurity, 0);
  EXPECT_EQ(EntriesOf(Written(gen::kP7000, gen::kP7000, p7000)),
            salesV64 + SalesList(p7000.salesSecurityLevels) + apart + manager);

  // Without manager levels neither the values kept apart nor a Manager.
  p7000.rows.managerSecurity.clear();
  EXPECT_EQ(EntriesOf(Written(gen::kP7100, gen::kP7100, p7000)),
            salesV64 + SalesList(p7000.salesSecurityLevels));

  // P7200 carries function 32 in its list and apart; saving for P7000 the
  // list stops at 31.
  SYSTEM_DATA p7200 = Sample(gen::kP7200, 0);
  ASSERT_EQ(p7200.salesSecurityLevels.size(), 32u);
  // Function 32 appears twice with different levels: Sales 32 carries 4 from index 31 of the list,
  // and SalesV64 carries 7 from the value kept apart. Neither overwrites the other on writing.
  EXPECT_EQ(EntriesOf(Written(gen::kP7200, gen::kP7200, p7200)),
            salesV64 + SalesList(p7200.salesSecurityLevels));
  const std::vector<BYTE> first31(p7200.salesSecurityLevels.begin(), p7200.salesSecurityLevels.begin() + 31);
  EXPECT_EQ(EntriesOf(Written(gen::kP7200, gen::kP7000, p7200)), salesV64 + SalesList(first31));
}

TEST(SystemXmlSecurityTest, P7300SavingForP7200TakesTheValuesKeptApartOutOfTheLists)
{
  // 35 sales levels: SalesV64 carries level 32, then Sales 0 and 1 to 32.
  SYSTEM_DATA data = Sample(gen::kP7300, 1500);
  // From P7300 the values sit at other indexes than their older Refs: 942 is written as 941, 1419
  // as 1413 and 1420 as 1414. The levels 1, 2 and 3 differ from the object's own 4, 5 and 6, which
  // shows that the list is the source.
  data.rows.managerSecurity[942] = 1;
  data.rows.managerSecurity[1419] = 2;
  data.rows.managerSecurity[1420] = 3;
  const std::vector<BYTE> first32(data.salesSecurityLevels.begin(), data.salesSecurityLevels.begin() + 32);
  Entries manager;
  Append(manager, "Manager", data.rows.managerSecurity, 0);
  // The values are copied, not moved: the Manager entries still include states 942, 1419 and 1420.
  // SalesV64 is 4 from index 31 of the list, not the 7 held apart in the object.
  const Entries expected = Entries{{"SalesV64", 32, data.salesSecurityLevels[31]}} + SalesList(first32) +
                           Entries{{"ManagerV64", 941, 1}, {"ManagerV64", 1413, 2}, {"ManagerV64", 1414, 3}} + manager;
  EXPECT_EQ(EntriesOf(Written(gen::kP7300, gen::kP7200, data)), expected);

  // Short lists: no SalesV64, the sales list filled with zeros to 32, and a
  // value kept apart whose state the list does not reach is the object's own.
  SYSTEM_DATA shortLists = Sample(gen::kP7300, 1000);
  shortLists.salesSecurityLevels.resize(20);
  shortLists.rows.managerSecurity[942] = 8;
  std::vector<BYTE> filled = shortLists.salesSecurityLevels;
  filled.resize(32, 0);
  Entries shortManager;
  Append(shortManager, "Manager", shortLists.rows.managerSecurity, 0);
  const Entries shortApart = {{"ManagerV64", 941, 8}, {"ManagerV64", 1413, 5}, {"ManagerV64", 1414, 6}};
  EXPECT_EQ(EntriesOf(Written(gen::kP7300, gen::kP7200, shortLists)), SalesList(filled) + shortApart + shortManager);
}

TEST(SystemXmlSecurityTest, FromP7300ThePlainListsAreWritten)
{
  for (const auto& [object, form] : {std::pair{gen::kP7300, gen::kP7300}, std::pair{gen::kP7400, gen::kP7300},
                                     std::pair{gen::kP7400, gen::kP7400}, std::pair{gen::kP7700, gen::kP7501}}) {
    SCOPED_TRACE(std::to_string(object) + " writing " + std::to_string(form));
    // The sample still holds 7 and 4, 5, 6 apart, so the exact comparison also shows that no
    // SalesV64 or ManagerV64 entry is written in these forms.
    const SYSTEM_DATA data = Sample(object, 300);
    Entries manager;
    Append(manager, "Manager", data.rows.managerSecurity, 0);
    // The LK series changes nothing on writing.
    EXPECT_EQ(EntriesOf(Written(object, form, data, kQToLKAction)), SalesList(data.salesSecurityLevels) + manager);
  }
}

TEST(SystemXmlSecurityTest, AnEmptyElementLeavesTheDefaultsAndTheManagerLevels)
{
  SYSTEM_DATA data = Sample(gen::kP7000, 10);
  // The manager levels are remembered because loading treats the lists differently: the sales list
  // and the values kept apart go back to their defaults, whereas manager levels stay when the
  // element brings none.
  const std::vector<BYTE> manager = data.rows.managerSecurity;
  EXPECT_EQ(Load(data, gen::kP7000, gen::kP7000, "<SecurityLevels/>"), "Next");
  EXPECT_EQ(data.salesSecurityLevels, sysxml::SalesSecurityDefaults(gen::kP7000));
  EXPECT_EQ(data.xml.salesV64Level, 1);
  EXPECT_EQ(std::vector<BYTE>(std::begin(data.xml.managerV64Levels), std::end(data.xml.managerV64Levels)),
            (std::vector<BYTE>{0, 1, 0}));
  EXPECT_EQ(data.rows.managerSecurity, manager);
}

TEST(SystemXmlSecurityTest, EntriesTakeTheirDefaultsAndThoseBeyondTheStatesArePassedOver)
{
  // The object is not initialised beforehand, so the loader itself has to size the sales list and
  // set the defaults for what the element leaves out.
  SYSTEM_DATA data;
  EXPECT_EQ(Load(data, gen::kP7000, gen::kP7000,
                 "<SecurityLevels>"
                 "<Sales Ref=\"0\" Val=\"9\"/>"  // no function
                 "<Sales Ref=\"2\" Val=\"7\"/>"
                 "<Sales Ref=\"30\"/>"           // function 30's default, 9
                 "<Sales Ref=\"31\" Val=\"12\"/>" // at most 9
                 "<Sales Ref=\"32\" Val=\"5\"/>" // no such function in P7000's list
                 "<Sales Val=\"5\"/>"
                 "<SalesV64 Ref=\"0\" Val=\"6\"/>" // Ref 0 sets nothing
                 "<SalesV64 Ref=\"32\" Val=\"3\"/>"
                 "<Manager Ref=\"2250\"/>" // state 3250, level 1
                 "<Manager Ref=\"205\"/>"  // state 1205, level 9
                 "<Manager Ref=\"50\"/>"   // state 1050, level 0
                 "<Manager Ref=\"7\" Val=\"4\"/>"
                 "<Manager Ref=\"4000\" Val=\"8\"/>" // beyond the states: not put on state 3615
                 "<ManagerV64 Ref=\"1414\" Val=\"2\"/>"
                 "<ManagerV64 Ref=\"940\" Val=\"2\"/>"
                 "<ManagerV64 Ref=\"941\" Val=\"9\"/>"
                 "</SecurityLevels>"),
            "Next");
  std::vector<BYTE> sales = sysxml::SalesSecurityDefaults(gen::kP7000);
  sales[1] = 7;
  sales[29] = 9;
  sales[30] = 9;
  EXPECT_EQ(data.salesSecurityLevels, sales);
  EXPECT_EQ(data.xml.salesV64Level, 3);
  // The list is as long as the highest accepted Ref plus one: 2250 gives 2251. Smaller Refs that
  // follow do not shorten it, and Ref 4000 does not lengthen it.
  ASSERT_EQ(data.rows.managerSecurity.size(), 2251u);
  EXPECT_EQ(data.rows.managerSecurity[2250], 1);
  EXPECT_EQ(data.rows.managerSecurity[205], 9);
  EXPECT_EQ(data.rows.managerSecurity[50], 0);
  EXPECT_EQ(data.rows.managerSecurity[7], 4);
  // ManagerV64 940 belongs to none of the three places, so it is dropped; it does not end up in
  // the ordinary manager list either.
  EXPECT_EQ(data.rows.managerSecurity[940], 0);
  // Place 1 had no entry and keeps its default 1. The entries for 941 and 1414 reach places 0 and
  // 2 by their Ref, whatever order they come in.
  EXPECT_EQ(std::vector<BYTE>(std::begin(data.xml.managerV64Levels), std::end(data.xml.managerV64Levels)),
            (std::vector<BYTE>{9, 1, 2}));

  // P7300's 35 levels: the last reads into its own place, not onto the one before.
  SYSTEM_DATA p7300;
  // Ref 36 is one past the last function. It must be dropped, as clamping it to the end would
  // replace the 4 at index 34 with 6.
  Load(p7300, gen::kP7300, gen::kP7300,
       "<SecurityLevels><Sales Ref=\"34\" Val=\"2\"/><Sales Ref=\"35\" Val=\"4\"/><Sales Ref=\"36\" Val=\"6\"/>"
       "</SecurityLevels>");
  ASSERT_EQ(p7300.salesSecurityLevels.size(), 35u);
  EXPECT_EQ(p7300.salesSecurityLevels[33], 2);
  EXPECT_EQ(p7300.salesSecurityLevels[34], 4);
}

TEST(SystemXmlSecurityTest, EachGenerationReadsBackItsOwnForm)
{
  // The loop relies on the generation indexes being consecutive integers.
  for (int g = gen::kP7000; g <= gen::kP7700; ++g) {
    SCOPED_TRACE(g);
    // States the conversions set (281, the LK states) hold other levels here.
    const SYSTEM_DATA written = Sample(g, 3616);
    SYSTEM_DATA read;
    sysxml::InitialiseSecurity(read, g);
    Load(read, g, g, Written(g, g, written, kQToLKAction), kQToLKAction);
    EXPECT_EQ(read.salesSecurityLevels, written.salesSecurityLevels);
    EXPECT_EQ(read.rows.managerSecurity, written.rows.managerSecurity);
    // From P7300 the form has no entries for the values kept apart, so they cannot survive a round
    // trip and are compared for the older generations only.
    if (g < gen::kP7300) {
      EXPECT_EQ(read.xml.salesV64Level, written.xml.salesV64Level);
      EXPECT_EQ(std::vector<BYTE>(std::begin(read.xml.managerV64Levels), std::end(read.xml.managerV64Levels)),
                std::vector<BYTE>(std::begin(written.xml.managerV64Levels), std::end(written.xml.managerV64Levels)));
    }
  }
}

// Reading the form before: P7200 gives function 32 its default.
TEST(SystemXmlSecurityTest, P7200ReadingP7000GivesFunction32ItsDefault)
{
  const SYSTEM_DATA p7000 = Sample(gen::kP7000, 10);
  SYSTEM_DATA data;
  Load(data, gen::kP7200, gen::kP7000, Written(gen::kP7000, gen::kP7000, p7000));
  std::vector<BYTE> expected = p7000.salesSecurityLevels;
  // The new function gets its default 1 although the file has SalesV64 with 7. That value stays
  // apart at this step and enters the list only when P7300 reads the P7200 form.
  expected.push_back(1);
  EXPECT_EQ(data.salesSecurityLevels, expected);
  EXPECT_EQ(data.xml.salesV64Level, 7);
  EXPECT_EQ(data.rows.managerSecurity, p7000.rows.managerSecurity);
}

TEST(SystemXmlSecurityTest, P7300ReadingP7200PutsTheValuesKeptApartIntoTheLists)
{
  struct Case {
    int action;
    std::size_t managerStates;
  };
  // Each action runs with a manager list that reaches all states touched by the step and with one
  // that ends at 999, to show that the step changes existing states without growing the list.
  for (const Case& c : {Case{0, 1500}, Case{kQToLKAction, 1500}, Case{0, 1000}, Case{kQToLKAction, 1000}}) {
    SCOPED_TRACE(std::to_string(c.action) + "/" + std::to_string(c.managerStates));
    const SYSTEM_DATA p7200 = Sample(gen::kP7200, c.managerStates);
    SYSTEM_DATA data;
    Load(data, gen::kP7300, gen::kP7200, Written(gen::kP7200, gen::kP7200, p7200), c.action);

    // Function 32 from SalesV64, 33 to 35 their defaults.
    std::vector<BYTE> sales = p7200.salesSecurityLevels;
    // The file offers two levels for function 32: Sales 32 with 4 and SalesV64 with 7. The one
    // kept apart wins.
    sales[31] = 7;
    sales.insert(sales.end(), {1, 9, 0});
    EXPECT_EQ(data.salesSecurityLevels, sales);

    std::vector<BYTE> manager = p7200.rows.managerSecurity;
    // Mirrors the loader's rule that a state outside the list is left out. With 1000 states, 939
    // and 943 are set, but 1419 and 1423 are not.
    const auto set = [&](std::size_t state, BYTE level) {
      if (state < manager.size())
        manager[state] = level;
    };
    set(939, 9);
    set(943, 9);
    set(1419, 1);
    set(1423, 9);
    // The first of these states is 1000, just past the end of the shorter list, so there the LK
    // action makes no difference to the result.
    if (c.action == kQToLKAction)
      for (const std::size_t state : {1000, 1008, 1017, 1035})
        set(state, 1);
    // A list of 1000 states has none of the three kept apart.
    if (c.managerStates > 1420) {
      // These come after the fixed levels, so state 1419 gets 1 first and ends at 5. They go in
      // together or not at all: with 1000 states, 942 keeps its own 7 although the list reaches
      // it.
      manager[942] = 4;
      manager[1419] = 5;
      manager[1420] = 6;
    }
    EXPECT_EQ(data.rows.managerSecurity, manager);
  }
}

TEST(SystemXmlSecurityTest, LaterGenerationsSetTheirStatesOnReadingTheFormBefore)
{
  struct Case {
    int object;
    int action;
    std::vector<std::size_t> states; // set to 1
  };
  // P7400 sets its states for actions 9 and 10 but not for action 0. The step to P7500, P7501 and
  // P7700 sets state 281 with or without the LK action.
  const Case cases[] = {
    {gen::kP7400, kQToLKAction, {15, 17, 280}}, {gen::kP7400, 10, {15, 17, 280}}, {gen::kP7400, 0, {}},
    {gen::kP7500, 0, {281}},                    {gen::kP7501, kQToLKAction, {281}}, {gen::kP7700, 0, {281}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.object) + "/" + std::to_string(c.action));
    // 400 states are enough to reach 281. The sample levels at 15, 17, 280 and 281 are 0, 2, 5 and
    // 6, so setting any of them to 1 is visible.
    const SYSTEM_DATA before = Sample(c.object - 1, 400);
    const std::string file = Written(c.object - 1, c.object - 1, before);
    SYSTEM_DATA data;
    Load(data, c.object, c.object - 1, file, c.action);
    std::vector<BYTE> expected = before.rows.managerSecurity;
    for (const std::size_t state : c.states)
      expected[state] = 1;
    EXPECT_EQ(data.rows.managerSecurity, expected);
    EXPECT_EQ(data.salesSecurityLevels, before.salesSecurityLevels);

    // Not when reading its own form.
    SYSTEM_DATA own;
    // The same file is read again with only the form changed, which shows that the form, not the
    // content or the action, decides whether the states are set.
    Load(own, c.object, c.object, file, c.action);
    EXPECT_EQ(own.rows.managerSecurity, before.rows.managerSecurity);
  }
  // A list that does not reach the state is not grown.
  SYSTEM_DATA shortList = Sample(gen::kP7400, 100);
  SYSTEM_DATA data;
  Load(data, gen::kP7500, gen::kP7400, Written(gen::kP7400, gen::kP7400, shortList));
  EXPECT_EQ(data.rows.managerSecurity, shortList.rows.managerSecurity);
}

TEST(SystemXmlSecurityTest, TheConvertUpChainEndsWithEveryValueInItsList)
{
  SYSTEM_DATA data = Sample(gen::kP7000, 3616);
  const SYSTEM_DATA first = data;
  for (int g = gen::kP7100; g <= gen::kP7700; ++g) {
    SCOPED_TRACE(g);
    const std::string file = Written(g - 1, g - 1, data);
    // A fresh object at each step means that a value can reach the next generation only through
    // the written file, so anything a form fails to carry would be lost here.
    SYSTEM_DATA next;
    sysxml::InitialiseSecurity(next, g);
    Load(next, g, g - 1, file);
    data = next;
  }
  std::vector<BYTE> sales = first.salesSecurityLevels;
  // The 7 travels apart through P7100 and P7200 and replaces function 32's default 1 when P7300
  // reads it. The 1, 9 and 0 are the defaults for functions 33 to 35.
  sales.insert(sales.end(), {7, 1, 9, 0});
  EXPECT_EQ(data.salesSecurityLevels, sales);
  std::vector<BYTE> manager = first.rows.managerSecurity;
  manager[939] = 9;
  manager[943] = 9;
  manager[1423] = 9;
  // These are the values kept apart since P7000. State 1419 ends at 5, as the kept value overrides
  // the fixed 1 of the same step. No LK states appear because the chain runs with action 0.
  manager[942] = 4;
  manager[1419] = 5;
  manager[1420] = 6;
  manager[281] = 1;
  EXPECT_EQ(data.rows.managerSecurity, manager);
}

TEST(SystemXmlSecurityTest, ADocumentThatBreaksOffChangesNothing)
{
  SYSTEM_DATA data = Sample(gen::kP7000, 20);
  const SYSTEM_DATA before = data;
  XmlSectionFamily family(gen::kP7000);
  // Both entries are complete before the input ends, and their 0 differs from the held levels 3
  // and 6. A loader that stored entries as it read them would be caught; it has to collect first
  // and store after the closing tag.
  EXPECT_THROW(ReadXml(family, Truncated("<SecurityLevels><Sales Ref=\"1\" Val=\"0\"/><Manager Ref=\"1\" Val=\"0\"/>"),
                       [&] {
                         CSystemXmlContext context(family, gen::kP7000);
                         sysxml::LoadSecurityLevels(context, data);
                       }),
               CXmlException);
  EXPECT_EQ(data.salesSecurityLevels, before.salesSecurityLevels);
  EXPECT_EQ(data.rows.managerSecurity, before.rows.managerSecurity);
  // Still 7 and not the default 1, so the defaults are not put in place before the element has
  // been read to its end either.
  EXPECT_EQ(data.xml.salesV64Level, before.xml.salesV64Level);
}

TEST(SystemXmlSecurityTest, P6400RowsMoveIntoAP7000ObjectAndBack)
{
  SYSTEM_DATA data;
  data.salesSecurityLevels = Levels(32);
  data.rows.managerSecurity = Levels(3616, 5);
  // The rows hold the three values at 941, 1413 and 1414, the same numbers as the ManagerV64 Refs,
  // and not at 942, 1419 and 1420 as the lists from P7300 do.
  data.rows.managerSecurity[941] = 2;
  data.rows.managerSecurity[1413] = 3;
  data.rows.managerSecurity[1414] = 4;
  const SYSTEM_DATA rows = data;

  sysxml::SecurityFromDatabase(data);
  // The 32nd level leaves the list and becomes the value kept apart, so 32 row levels turn into
  // the 31 of a P7000 object.
  EXPECT_EQ(data.salesSecurityLevels, std::vector<BYTE>(rows.salesSecurityLevels.begin(), rows.salesSecurityLevels.end() - 1));
  EXPECT_EQ(data.xml.salesV64Level, rows.salesSecurityLevels[31]);
  EXPECT_EQ(std::vector<BYTE>(std::begin(data.xml.managerV64Levels), std::end(data.xml.managerV64Levels)),
            (std::vector<BYTE>{2, 3, 4}));
  // Here the values are moved, not copied: their old places are zeroed while the list keeps its
  // length, so the other states keep their indexes.
  EXPECT_EQ(data.rows.managerSecurity[941], 0);
  EXPECT_EQ(data.rows.managerSecurity[1413], 0);
  EXPECT_EQ(data.rows.managerSecurity[1414], 0);

  // The way back must restore the rows exactly, putting the 32nd sales level and the three manager
  // levels where they came from.
  sysxml::SecurityToDatabase(data);
  EXPECT_EQ(data.salesSecurityLevels, rows.salesSecurityLevels);
  EXPECT_EQ(data.rows.managerSecurity, rows.rows.managerSecurity);
}

TEST(SystemXmlSecurityTest, ShortAndEmptyListsOnTheWayToAndFromTheRows)
{
  // A short sales list takes the defaults up to 32 (the 32nd, 1, apart).
  SYSTEM_DATA data;
  data.salesSecurityLevels = {5, 5};
  sysxml::SecurityFromDatabase(data);
  std::vector<BYTE> sales = sysxml::SalesSecurityDefaults(gen::kP7000);
  sales[0] = 5;
  sales[1] = 5;
  EXPECT_EQ(data.salesSecurityLevels, sales);
  EXPECT_EQ(data.xml.salesV64Level, 1);

  SYSTEM_DATA back;
  back.salesSecurityLevels = {6};
  back.xml.salesV64Level = 8;
  sysxml::SecurityToDatabase(back);
  // The gap is filled with defaults before the value kept apart is added: 6 at index 0, defaults
  // at 1 to 30, then 8 at index 31.
  std::vector<BYTE> rowSales = sysxml::SalesSecurityDefaults(gen::kP7000);
  rowSales[0] = 6;
  rowSales.push_back(8);
  EXPECT_EQ(back.salesSecurityLevels, rowSales);

  // Nothing held stays nothing.
  SYSTEM_DATA empty;
  // The value is not the default, so it shows that an empty sales list is neither filled up on the
  // way in nor given a 32nd level on the way out.
  empty.xml.salesV64Level = 4;
  sysxml::SecurityFromDatabase(empty);
  sysxml::SecurityToDatabase(empty);
  EXPECT_TRUE(empty.salesSecurityLevels.empty());
  EXPECT_TRUE(empty.rows.managerSecurity.empty());
  EXPECT_EQ(empty.xml.salesV64Level, 4);

  // A manager list that stops before state 1414 is refused, and nothing moves.
  for (const std::size_t states : {1000u, 1414u}) {
    SCOPED_TRACE(states);
    SYSTEM_DATA refused;
    refused.salesSecurityLevels = Levels(32);
    refused.rows.managerSecurity = Levels(states);
    // The sales list is long enough to be moved, so finding it unchanged shows that the manager
    // list is checked before anything is modified, in both directions.
    const SYSTEM_DATA before = refused;
    EXPECT_THROW(sysxml::SecurityFromDatabase(refused), std::invalid_argument);
    EXPECT_THROW(sysxml::SecurityToDatabase(refused), std::invalid_argument);
    EXPECT_EQ(refused.salesSecurityLevels, before.salesSecurityLevels);
    EXPECT_EQ(refused.rows.managerSecurity, before.rows.managerSecurity);
  }
  SYSTEM_DATA reaches;
  // The shortest list accepted: its last index is 1414. That level was 7 and is 0 afterwards, so
  // it has been moved out.
  reaches.rows.managerSecurity = Levels(1415);
  EXPECT_NO_THROW(sysxml::SecurityFromDatabase(reaches));
  EXPECT_EQ(reaches.rows.managerSecurity[1414], 0);
}

} // namespace
