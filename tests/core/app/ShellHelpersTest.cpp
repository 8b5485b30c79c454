// Font-change notice, default print orientation, tree items and JR5573 flags.
#include "core/app/FontChange.h"
#include "core/datafile/JR5573Flags.h"
#include "core/print/PrintOrientation.h"
#include "core/widgets/TreeItems.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QTreeWidget>
#include <QWidget>

namespace {

// Installed as an event filter, it sees each event before the widget does. Returning false lets
// the widget handle the event as usual.
class FontChangeCounter : public QObject {
public:
  int count = 0;
  bool eventFilter(QObject*, QEvent* event) override
  {
    if (event->type() == QEvent::ApplicationFontChange)
      ++count;
    return false;
  }
};

} // namespace

TEST(FontChange, EveryTopLevelWindowIsTold)
{
  QWidget first;
  QWidget second;
  // A child widget is not a top-level window, so it must not get the notice itself.
  QWidget child(&first);
  FontChangeCounter firstCounter, secondCounter, childCounter;
  first.installEventFilter(&firstCounter);
  second.installEventFilter(&secondCounter);
  child.installEventFilter(&childCounter);

  EXPECT_EQ(SendFontChangeMessage(), 0);
  // Delivers notices that are still queued before the counters are read.
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(firstCounter.count, 1);
  EXPECT_EQ(secondCounter.count, 1);
  EXPECT_EQ(childCounter.count, 0);
}

TEST(PrintOrientation, SetReturnsThePreviousAndRefusesOthers)
{
  // The setting is shared by the whole process, so the test first puts it in a known state.
  // Portrait is 1 and landscape is 2.
  SetPrintOrientation(DMORIENT_PORTRAIT);
  EXPECT_EQ(SetPrintOrientation(DMORIENT_LANDSCAPE), 1u);
  EXPECT_EQ(DefaultPrintOrientation(), QPageLayout::Landscape);
  // A refused value returns 1 although landscape is set, and changes nothing. The result alone
  // therefore does not tell a refusal from a change away from portrait.
  EXPECT_EQ(SetPrintOrientation(3), 1u);
  EXPECT_EQ(SetPrintOrientation(0), 1u);
  EXPECT_EQ(DefaultPrintOrientation(), QPageLayout::Landscape);
  EXPECT_EQ(SetPrintOrientation(DMORIENT_PORTRAIT), 2u);
  EXPECT_EQ(DefaultPrintOrientation(), QPageLayout::Portrait);
}

TEST(TreeItems, InsertsWhereAskedWithImagesAndData)
{
  QTreeWidget tree;
  QTreeWidgetItem* first = AddTreeItem(&tree, nullptr, "PLU", nullptr, 1, 0, 11);
  QTreeWidgetItem* last = AddTreeItem(&tree, nullptr, "Logos", nullptr, 3, 2, 12);
  // Naming the first item as the one to insert after puts this between the two others, whereas a
  // null there appends. The selected image is passed before the normal one, so 5 and 4 come back
  // as selected 5 and normal 4.
  QTreeWidgetItem* middle = AddTreeItem(&tree, nullptr, "Système", first, 5, 4, -1);
  ASSERT_EQ(tree.topLevelItemCount(), 3);
  EXPECT_EQ(tree.topLevelItem(0), first);
  EXPECT_EQ(tree.topLevelItem(1), middle);
  EXPECT_EQ(tree.topLevelItem(2), last);

  EXPECT_EQ(middle->text(0), QStringLiteral("Système"));
  EXPECT_EQ(middle->data(0, kTreeItemDataRole).toLongLong(), -1);
  EXPECT_EQ(middle->data(0, kTreeItemImageRole).toInt(), 4);
  EXPECT_EQ(middle->data(0, kTreeItemSelectedImageRole).toInt(), 5);

  // Under a parent; an insert-after item that is not its child means "last".
  QTreeWidgetItem* child = AddTreeItem(&tree, first, "Record 1", nullptr, 0, 0, 0);
  QTreeWidgetItem* other = AddTreeItem(&tree, first, "Record 2", last, 0, 0, 0);
  ASSERT_EQ(first->childCount(), 2);
  EXPECT_EQ(first->child(0), child);
  EXPECT_EQ(first->child(1), other);

  // Without a tree no item is made.
  EXPECT_EQ(AddTreeItem(nullptr, nullptr, "x", nullptr, 0, 0, 0), nullptr);
}

TEST(JR5573Flags, BarcodeEnableAndPriceBaseBits)
{
  // Bit 0 is the barcode flag and bit 1 the price base. In 0xFC all the other bits are set and
  // both results are 0, so those bits must be masked out.
  const struct {
    BYTE flags;
    BYTE barcode;
    BYTE priceBase;
  } cases[] = {{0x00, 0, 0}, {0x01, 1, 0}, {0x02, 0, 1}, {0x03, 1, 1}, {0xFC, 0, 0}, {0xFF, 1, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(JR5573BarcodeEnableToVeldra(c.flags), c.barcode) << int(c.flags);
    EXPECT_EQ(JR5573PriceBaseToVeldra(c.flags), c.priceBase) << int(c.flags);
  }
}
