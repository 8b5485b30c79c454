// The scale tree: its shape after a scan, the lookups on it, and the copy,
// drop and delete by which the upgrade wizard fills its tree of scales.
#include "app/network/NetTreeCtrl.h"
#include "platform/messages/AppMessages.h"
#include "comms/discovery/UDPServiceSocket.h"
#include "platform/ddx/DataExchange.h"
#include "tests/support/MessageRecorder.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <memory>
#include <vector>

namespace {

struct ScaleDraft {
  std::string ip{};
  int port = 300;
  int interface1 = kScaleInterfaceUnknown;
  std::string ip2{};
  int interface2 = kScaleInterfaceUnknown;
  std::string asset{};
  int cpu = kScaleCpuPPC855;
  std::string version = "Veldra Q v75.01";
};

// A discovery socket filled with records as replies would fill it.
class FoundScales {
public:
  void Add(const ScaleDraft& draft)
  {
    auto* record = new CScaleIPID;
    record->m_strIP = draft.ip;
    record->m_nScalePort = draft.port;
    record->m_nInterface = draft.interface1;
    record->m_strIP2 = draft.ip2;
    record->m_nInterface2 = draft.interface2;
    record->m_strAssetID = draft.asset;
    record->m_nCPU = draft.cpu;
    record->m_strVersion = draft.version;
    record->m_strSourceIP = draft.ip;
    socket.AddScaleIPDetails(record);
  }
  const CPortMap& Ports()
  {
    socket.MarkDuplicateIPsAndIF(1);
    return socket.UpdatePortList(nullptr);
  }
  CUDPServiceSocket socket;
};

HTREEITEM Child(HTREEITEM item, int index)
{
  return item ? item->child(index) : nullptr;
}

std::vector<std::string> Texts(HTREEITEM item)
{
  std::vector<std::string> texts;
  for (int i = 0; item && i < item->childCount(); ++i)
    texts.push_back(item->child(i)->text(0).toStdString());
  return texts;
}

// A window that records the messages it is sent.
class NoticeRecorder : public QWidget {
public:
  std::vector<tztest::RecordedMessage> Messages() const { return m_messages; }
  void Clear() { m_messages.clear(); }

protected:
  bool event(QEvent* event) override
  {
    if (CAppMessageEvent* msg = AsAppMessage(event)) {
      m_messages.push_back({msg->Message(), msg->WParam(), msg->LParam(), event->type(), nullptr});
      return true;
    }
    return QWidget::event(event);
  }

private:
  std::vector<tztest::RecordedMessage> m_messages;
};

// A tree of the wizard's kind inside a parent that records its notices.
struct UpgradeTree {
  explicit UpgradeTree(UINT behaviour)
  {
    tree = new CNetTreeCtrl(&parent);
    tree->setObjectName(DialogControlName(1300));
    tree->m_nBehaviour = behaviour;
    tree->AddUpgradeRoot();
  }
  NoticeRecorder parent;
  CNetTreeCtrl* tree;
};

} // namespace

TEST(ScaleTree, ShowScalesGroupsByPortWithChildrenAndImages)
{
  FoundScales found;
  found.Add({"10.1.1.5", 300, kScaleInterfaceOne, "", kScaleInterfaceUnknown, "SHOP-1  "});
  found.Add({"10.1.1.6", 300, kScaleInterfaceUnknown, "10.2.2.6", kScaleInterfaceEthernet, "", kScaleCpuNS9360});
  found.Add({"10.1.1.7", 450, kScaleInterfaceUnknown, "", kScaleInterfaceUnknown, "", 7, "Veldra LK v77.00"});
  CNetTreeCtrl tree;
  tree.SetImages();
  tree.ShowScales(found.Ports());

  ASSERT_EQ(tree.topLevelItemCount(), 1);
  HTREEITEM root = tree.topLevelItem(0);
  EXPECT_EQ(root->text(0), "Connected Scales");
  EXPECT_EQ(CTreeNetEx::GetItemImageId(root), IDI_NETWORK_ROOT);
  EXPECT_EQ(Texts(root), (std::vector<std::string>{"Port 300", "Port 450"}));
  HTREEITEM port300 = Child(root, 0);
  EXPECT_EQ(CTreeNetEx::GetItemImageId(port300), IDI_SCALE_PORT);
  // Trailing blanks of the asset text go; a scale without one is its address.
  EXPECT_EQ(Texts(port300), (std::vector<std::string>{"10.1.1.5 SHOP-1", "10.1.1.6"}));

  HTREEITEM oneIf = Child(port300, 0);
  EXPECT_EQ(CTreeNetEx::GetItemImageId(oneIf), IDI_SCALE_ONE_IF);
  EXPECT_EQ(Texts(oneIf), (std::vector<std::string>{"Veldra Q v75.01", "PPC855T"}));
  EXPECT_EQ(CTreeNetEx::GetItemImageId(Child(oneIf, 0)), IDI_SCALE_VERSION);
  EXPECT_EQ(CTreeNetEx::GetItemImageId(Child(oneIf, 1)), IDI_SCALE_CPU);

  HTREEITEM twoIf = Child(port300, 1);
  EXPECT_EQ(CTreeNetEx::GetItemImageId(twoIf), IDI_SCALE_TWO_IF);
  EXPECT_EQ(Texts(twoIf), (std::vector<std::string>{"10.2.2.6", "Veldra Q v75.01", "NS9360  "}));
  EXPECT_EQ(CTreeNetEx::GetItemImageId(Child(twoIf, 0)), IDI_SECOND_ADDRESS);

  HTREEITEM plain = Child(Child(root, 1), 0);
  EXPECT_EQ(CTreeNetEx::GetItemImageId(plain), IDI_SCALE_PLAIN);
  EXPECT_EQ(Texts(plain), (std::vector<std::string>{"Veldra LK v77.00", "unknown"}));

  // The version child carries the scale's record; the others nothing.
  const auto* record = reinterpret_cast<const CScaleIPID*>(CNetTreeCtrl::FindScaleData(Child(twoIf, 0)));
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->m_strIP, "10.1.1.6");
  EXPECT_EQ(CNetTreeCtrl::ScaleOf(twoIf), record);
  EXPECT_EQ(CNetTreeCtrl::FindScaleData(Child(twoIf, 2)), 0u);
  EXPECT_EQ(CTreeNetEx::GetItemData(Child(twoIf, 0)), 0u);
  EXPECT_FALSE(tree.topLevelItem(0)->child(0)->icon(0).isNull());
}

TEST(ScaleTree, ScaleImagesFollowTheRecordsMarks)
{
  struct Case {
    const char* what;
    int duplicate, listed, interface1, interface2;
    int image;
    bool second;
  };
  const Case cases[] = {
    {"duplicate address", 1, 1, kScaleInterfaceOne, kScaleInterfaceEthernet, IDI_SCALE_DUPLICATE, false},
    {"second interface named", 0, 1, kScaleInterfaceUnknown, kScaleInterfaceOne, IDI_SCALE_TWO_IF, true},
    {"one interface", 0, 1, kScaleInterfaceOne, kScaleInterfaceUnknown, IDI_SCALE_ONE_IF, false},
    {"seen through another, Ethernet", 0, 0, kScaleInterfaceOne, kScaleInterfaceEthernet, IDI_SCALE_TWO_IF, true},
    {"seen through another", 0, 0, kScaleInterfaceOne, kScaleInterfaceOne, IDI_SCALE_TWO_IF, false},
    {"nothing said", 0, 1, kScaleInterfaceUnknown, kScaleInterfaceUnknown, IDI_SCALE_PLAIN, false},
    {"unlisted, nothing said", 0, 0, kScaleInterfaceUnknown, kScaleInterfaceEthernet, IDI_SCALE_PLAIN, false},
  };
  for (const Case& c : cases) {
    CScaleIPID scale;
    scale.m_nDuplicateIP = c.duplicate;
    scale.m_nListed = c.listed;
    scale.m_nInterface = c.interface1;
    scale.m_nInterface2 = c.interface2;
    bool second = !c.second;
    EXPECT_EQ(CNetTreeCtrl::ScaleImageId(scale, &second), c.image) << c.what;
    EXPECT_EQ(second, c.second) << c.what;
  }
}

TEST(ScaleTree, DuplicateAddressesBothShowTheDuplicateImage)
{
  FoundScales found;
  found.Add({"10.1.1.9", 300, kScaleInterfaceOne});
  found.Add({"10.1.1.9", 300, kScaleInterfaceOne, "", kScaleInterfaceUnknown, "OTHER"});
  CNetTreeCtrl tree;
  tree.ShowScales(found.Ports());
  HTREEITEM port = Child(tree.topLevelItem(0), 0);
  ASSERT_EQ(port->childCount(), 2);
  EXPECT_EQ(CTreeNetEx::GetItemImageId(port->child(0)), IDI_SCALE_DUPLICATE);
  EXPECT_EQ(CTreeNetEx::GetItemImageId(port->child(1)), IDI_SCALE_DUPLICATE);
  // A duplicate is no scale to pick, drag or delete.
  EXPECT_FALSE(CNetTreeCtrl::IsScaleItem(port->child(0)));
}

TEST(ScaleTree, NothingFoundGivesTheNoScalesRootAndEmptiesTheTree)
{
  FoundScales found;
  found.Add({"10.1.1.5"});
  CNetTreeCtrl tree;
  tree.ShowScales(found.Ports());
  ASSERT_EQ(tree.CountScales(), 1);
  tree.ShowScales(CPortMap{});
  ASSERT_EQ(tree.topLevelItemCount(), 1);
  EXPECT_EQ(tree.topLevelItem(0)->text(0), "No Scales Found");
  EXPECT_EQ(CTreeNetEx::GetItemImageId(tree.topLevelItem(0)), IDI_NO_SCALES);
  EXPECT_EQ(tree.topLevelItem(0)->childCount(), 0);
  EXPECT_EQ(tree.CountScales(), 0);
}

TEST(ScaleTree, LookupsFindPortsAndScalesAndRemoveEmptyPorts)
{
  FoundScales found;
  found.Add({"10.1.1.5", 300});
  found.Add({"10.1.1.6", 300});
  found.Add({"10.1.1.7", 450});
  CNetTreeCtrl tree;
  tree.ShowScales(found.Ports());
  EXPECT_EQ(tree.CountScales(), 3);
  EXPECT_NE(tree.FindPortItem("Port 450"), nullptr);
  EXPECT_EQ(tree.FindPortItem("Port 451"), nullptr);
  EXPECT_EQ(tree.FindScaleItem("Port 300"), nullptr);  // a port is no scale
  ASSERT_NE(tree.FindScaleItem("10.1.1.6"), nullptr);

  tree.RemoveScaleItem("10.1.1.6");
  EXPECT_EQ(tree.FindScaleItem("10.1.1.6"), nullptr);
  EXPECT_NE(tree.FindPortItem("Port 300"), nullptr);  // still holds 10.1.1.5
  tree.RemoveScaleItem("10.1.1.7");
  EXPECT_EQ(tree.FindPortItem("Port 450"), nullptr);  // left empty: gone
  tree.RemoveScaleItem("10.9.9.9");                   // not there: nothing
  EXPECT_EQ(tree.CountScales(), 1);
}

TEST(ScaleTree, AddItemPlacesSortedFirstLastAndAfter)
{
  CTreeNetEx tree;
  HTREEITEM root = tree.AddItem(TVI_ROOT, "root", TVI_LAST, 0, 0, 0);
  tree.AddItem(root, "b", TVI_SORT, 0, 0, 0);
  tree.AddItem(root, "D", TVI_SORT, 0, 0, 0);
  HTREEITEM a = tree.AddItem(root, "a", TVI_SORT, 0, 0, 0);
  tree.AddItem(root, "c", TVI_SORT, 0, 0, 0);
  tree.AddItem(root, "z", TVI_FIRST, 0, 0, 7);
  tree.AddItem(root, "after a", a, 0, 0, 0);
  tree.AddItem(root, "last", TVI_LAST, 0, 0, 0);
  EXPECT_EQ(Texts(root), (std::vector<std::string>{"z", "a", "after a", "b", "c", "D", "last"}));
  EXPECT_EQ(CTreeNetEx::GetItemData(root->child(0)), 7u);
  CTreeNetEx other;
  EXPECT_EQ(other.AddItem(root, "foreign", TVI_LAST, 0, 0, 0), nullptr);
  EXPECT_EQ(CTreeNetEx::GetImageIndex(4711), -1);
  EXPECT_EQ(CTreeNetEx::GetImageId(CTreeNetEx::GetImageIndex(IDI_SCALE_TWO_IF)), IDI_SCALE_TWO_IF);
}

TEST(ScaleTreeDrop, ScaleDroppedTwiceIsAddedOnceAndTheParentIsTold)
{
  FoundScales found;
  found.Add({"10.1.1.5", 300, kScaleInterfaceOne, "", kScaleInterfaceUnknown, "SHOP"});
  found.Add({"10.1.1.6", 300, kScaleInterfaceOne});
  CNetTreeCtrl source;
  source.m_nBehaviour = TREE_DRAG_FROM;
  source.SetImages();
  source.ShowScales(found.Ports());
  UpgradeTree target(TREE_DROP_TO | TREE_ALLOW_DELETE);
  EXPECT_FALSE(target.tree->HasImageList());

  source.setCurrentItem(source.FindScaleItem("10.1.1.5 SHOP"));
  ASSERT_TRUE(target.tree->DropTarget().OnDrop(&source));
  ASSERT_TRUE(target.tree->DropTarget().OnDrop(&source));
  EXPECT_EQ(target.tree->CountScales(), 1);
  EXPECT_TRUE(target.tree->HasImageList());  // taken from the source
  HTREEITEM copy = target.tree->FindScaleItem("10.1.1.5 SHOP");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->parent()->text(0), "Port 300");
  EXPECT_EQ(CTreeNetEx::GetItemImageId(copy), IDI_SCALE_ONE_IF);
  EXPECT_EQ(Texts(copy), (std::vector<std::string>{"PPC855T", "Veldra Q v75.01"}));  // sorted on copying
  // The copy still finds its record among its children.
  ASSERT_NE(CNetTreeCtrl::FindScaleData(copy->child(0)), 0u);
  EXPECT_EQ(reinterpret_cast<const CScaleIPID*>(CNetTreeCtrl::FindScaleData(copy->child(0)))->m_strIP, "10.1.1.5");

  const auto notices = target.parent.Messages();
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[0].message, WM_SCALE_TREE_CHANGED);
  EXPECT_EQ(notices[0].wParam, 1300u);
}

TEST(ScaleTreeDrop, DroppedPortReplacesThePortOfTheSameText)
{
  FoundScales found;
  found.Add({"10.1.1.5", 300});
  found.Add({"10.1.1.6", 300});
  CNetTreeCtrl source;
  source.ShowScales(found.Ports());
  UpgradeTree target(TREE_DROP_TO);
  source.setCurrentItem(source.FindScaleItem("10.1.1.6"));
  ASSERT_TRUE(target.tree->DropTarget().OnDrop(&source));
  ASSERT_EQ(target.tree->CountScales(), 1);

  source.setCurrentItem(source.FindPortItem("Port 300"));
  ASSERT_TRUE(target.tree->DropTarget().OnDrop(&source));
  HTREEITEM root = target.tree->topLevelItem(0);
  EXPECT_EQ(Texts(root), (std::vector<std::string>{"Port 300"}));
  EXPECT_EQ(Texts(root->child(0)), (std::vector<std::string>{"10.1.1.5", "10.1.1.6"}));
  EXPECT_EQ(root->child(0)->child(1)->childCount(), 2);
  EXPECT_TRUE(root->child(0)->isExpanded());
}

TEST(ScaleTreeDrop, RefusedWithoutTheDropFlagFromItselfAndForOtherItems)
{
  FoundScales found;
  found.Add({"10.1.1.5", 300});
  CNetTreeCtrl source;
  source.m_nBehaviour = TREE_DRAG_FROM | TREE_DROP_TO;
  source.ShowScales(found.Ports());
  UpgradeTree closed(TREE_ALLOW_DELETE);
  UpgradeTree open(TREE_DROP_TO);

  source.setCurrentItem(source.FindScaleItem("10.1.1.5"));
  EXPECT_FALSE(closed.tree->DropTarget().OnDrop(&source));
  EXPECT_FALSE(source.DropTarget().OnDrop(&source));
  EXPECT_FALSE(open.tree->DropTarget().OnDrop(nullptr));
  source.setCurrentItem(source.FindScaleItem("10.1.1.5")->child(0));  // a version line
  EXPECT_FALSE(open.tree->DropTarget().OnDrop(&source));
  EXPECT_EQ(closed.tree->CountScales() + open.tree->CountScales(), 0);
  EXPECT_TRUE(closed.parent.Messages().empty());
  EXPECT_TRUE(open.parent.Messages().empty());
  EXPECT_EQ(source.CountScales(), 1);
  // Only ports and scales of a tree that lets them go start a drag.
  EXPECT_EQ(source.OnBeginDrag(source.FindScaleItem("10.1.1.5")->child(0)), Qt::IgnoreAction);
  source.m_nBehaviour = 0;
  EXPECT_EQ(source.OnBeginDrag(source.FindScaleItem("10.1.1.5")), Qt::IgnoreAction);
}

TEST(ScaleTreeDrop, DragOverHighlightsAndLeaveClears)
{
  FoundScales found;
  found.Add({"10.1.1.5", 300});
  CNetTreeCtrl tree;
  tree.resize(300, 200);
  tree.ShowScales(found.Ports());
  tree.show();
  HTREEITEM root = tree.topLevelItem(0);
  const QPoint onRoot = tree.visualItemRect(root).center();
  EXPECT_EQ(tree.DropTarget().OnDragEnter(), Qt::CopyAction);
  EXPECT_EQ(tree.DropTarget().OnDragOver(onRoot), Qt::CopyAction);
  EXPECT_EQ(tree.GetDropHilightItem(), root);
  tree.DropTarget().OnDragLeave();
  EXPECT_EQ(tree.GetDropHilightItem(), nullptr);
  // A highlighted item that goes leaves no highlight behind.
  tree.DropTarget().OnDragOver(onRoot);
  tree.ShowScales(CPortMap{});
  EXPECT_EQ(tree.GetDropHilightItem(), nullptr);
}

TEST(ScaleTreeDelete, DeletesSelectedScaleAndItsEmptyPortOnlyWithTheFlag)
{
  FoundScales found;
  found.Add({"10.1.1.5", 300});
  found.Add({"10.1.1.6", 450});
  CNetTreeCtrl source;
  source.ShowScales(found.Ports());
  UpgradeTree target(TREE_DROP_TO);
  for (const char* ip : {"10.1.1.5", "10.1.1.6"}) {
    source.setCurrentItem(source.FindScaleItem(ip));
    target.tree->DropTarget().OnDrop(&source);
  }
  target.parent.Clear();
  target.tree->setCurrentItem(target.tree->FindScaleItem("10.1.1.5"));
  target.tree->DeleteSelectedScale();  // no delete flag: nothing
  EXPECT_EQ(target.tree->CountScales(), 2);
  EXPECT_TRUE(target.parent.Messages().empty());

  target.tree->m_nBehaviour |= TREE_ALLOW_DELETE;
  target.tree->DeleteSelectedScale();
  EXPECT_EQ(target.tree->FindScaleItem("10.1.1.5"), nullptr);
  EXPECT_EQ(target.tree->FindPortItem("Port 300"), nullptr);
  ASSERT_EQ(target.parent.Messages().size(), 1u);
  EXPECT_EQ(target.parent.Messages()[0].message, WM_SCALE_TREE_CHANGED);

  // The root is neither port nor scale: it stays.
  target.tree->setCurrentItem(target.tree->topLevelItem(0));
  target.tree->DeleteSelectedScale();
  EXPECT_EQ(target.tree->topLevelItemCount(), 1);
  target.tree->setCurrentItem(target.tree->FindPortItem("Port 450"));
  target.tree->DeleteSelectedScale();
  EXPECT_EQ(target.tree->CountScales(), 0);
}
