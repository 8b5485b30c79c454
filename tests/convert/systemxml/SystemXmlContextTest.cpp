// The section loop of the system-data sections: every element inside a list
// is offered in document order, nested lists read by their own loop leave
// the outer loop on its track, an empty list ends at once, and the loop
// stops on the list's end node.
#include "convert/systemxml/SystemXmlContext.h"
#include "convert/framework/GenerationIndexes.h"
#include "tests/convert/systemxml/SystemXmlTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using tztest::Document;
using tztest::ReadXml;
using tztest::XmlSectionFamily;

TEST(SystemXmlContextTest, LoopOffersEveryElementUntilTheListEnds)
{
  struct Case {
    const char* xml;
    std::vector<std::string> offered;
    std::string after; // the element the reader stands on after the caller's step
  };
  const Case cases[] = {
    {"<List><A/><B x=\"1\"/><C/></List><Next/>", {"A", "B", "C"}, "Next"},
    {"<List/><Next/>", {}, "Next"},
    {"<List></List><Next/>", {}, "Next"},
    {"<List><A><Inner/></A><!-- c --><B/></List><Next/>", {"A", "Inner", "B"}, "Next"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    XmlSectionFamily family(gen::kP7000);
    std::vector<std::string> offered;
    std::string after;
    ReadXml(family, Document(c.xml), [&] {
      sysxml::CSystemXmlContext context(family, gen::kP7000);
      context.Loop([&](const std::string& name) { offered.push_back(name); });
      context.Next();
      after = family.Reader().GetValidElementName();
    });
    EXPECT_EQ(offered, c.offered);
    EXPECT_EQ(after, c.after);
  }
}

TEST(SystemXmlContextTest, NestedLoopLeavesTheOuterOnItsTrack)
{
  XmlSectionFamily family(gen::kP7000);
  std::vector<std::string> outer;
  std::vector<std::string> inner;
  ReadXml(family, Document("<List><Sub><X/><Y/></Sub><Z/></List>"), [&] {
    sysxml::CSystemXmlContext context(family, gen::kP7000);
    context.Loop([&](const std::string& name) {
      outer.push_back(name);
      if (name == "Sub")
        context.Loop([&](const std::string& n) { inner.push_back(n); });
    });
  });
  EXPECT_EQ(outer, (std::vector<std::string>{"Sub", "Z"}));
  EXPECT_EQ(inner, (std::vector<std::string>{"X", "Y"}));
}

TEST(SystemXmlContextTest, LimitsFollowTheFamilysGeneration)
{
  XmlSectionFamily family(gen::kP7500);
  sysxml::CSystemXmlContext context(family, gen::kP7400);
  EXPECT_EQ(context.Form(), gen::kP7400);
  EXPECT_EQ(context.ObjectGeneration(), gen::kP7500);
  EXPECT_EQ(context.HighestLabelFormat(), 103);
  EXPECT_EQ(context.Machines(), 33);
  EXPECT_TRUE(context.MixAndMatch());
}

} // namespace
