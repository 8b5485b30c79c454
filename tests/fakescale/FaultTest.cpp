/*
 * Checks the order and the use counts of queued faults, and that names and faults map onto each
 * other one to one.
 */
#include "tests/fakescale/Fault.h"

#include <gtest/gtest.h>

#include <set>

namespace fakescale {
namespace {

TEST(FaultQueue, HandsOutFaultsInOrderEachForItsNumberOfRequests)
{
  FaultQueue queue;
  queue.Add(Fault::Busy, 2);
  queue.Add(Fault::Silent, 0);  // nothing to do
  queue.Add(Fault::WrongCommand, 1);
  EXPECT_EQ(queue.Take(), Fault::Busy);
  EXPECT_EQ(queue.Take(), Fault::Busy);
  EXPECT_EQ(queue.Take(), Fault::WrongCommand);
  EXPECT_EQ(queue.Take(), Fault::None);

  queue.Add(Fault::ShortReply, 1000000);
  queue.Clear();
  EXPECT_EQ(queue.Take(), Fault::None);
}

TEST(FaultNames, EveryFaultHasItsOwnNameThatReadsBack)
{
  std::set<QString> seen;
  // Walks the enum by number, so the faults must stay consecutive and LateReplyStart last; one
  // added behind it would go untested.
  for (int i = int(Fault::None); i <= int(Fault::LateReplyStart); ++i) {
    const auto fault = static_cast<Fault>(i);
    const QString name = FaultName(fault);
    EXPECT_FALSE(name.isEmpty()) << i;
    EXPECT_TRUE(seen.insert(name).second) << name.toStdString();
    EXPECT_EQ(FaultFromName(name), fault) << name.toStdString();
  }
  // Names match exactly: a capital letter or an empty string finds no fault.
  EXPECT_FALSE(FaultFromName(QStringLiteral("Busy")).has_value());
  EXPECT_FALSE(FaultFromName(QString()).has_value());
}

}  // namespace
}  // namespace fakescale
