// Key buttons: assignment, group bounds and flags, copying with items,
// drawing alone and as a group of keys, markers, hits and the property
// dialog made when first needed.
#include "keyboard/designer/KeyButton.h"
#include "keyboard/diagram/DiagramPropertyDlg.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <climits>
#include <memory>
#include <stdexcept>
#include <vector>

namespace key_button_test {

constexpr QRgb kGrey = 0xFF808080;
constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kBlue = 0xFF0000FF;
constexpr COLORREF kRedRef = 0x0000FF;
constexpr COLORREF kBlueRef = 0xFF0000;
constexpr COLORREF kGreenRef = 0x00FF00;

QRgb Pixel(const QImage& image, int x, int y) { return image.pixel(x, y) | 0xFF000000; }

QImage DrawAll(const std::vector<CKeyButton*>& buttons, int width, int height, double zoom)
{
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(kGrey);
  QPainter painter(&image);
  for (CKeyButton* button : buttons)
    button->DrawObject(&painter, zoom);
  return image;
}

std::unique_ptr<CKeyObject> Item(int type, CRect rect, COLORREF colour)
{
  auto item = CKeyFactory::Create(type);
  item->SetRect(rect);
  item->SetColour(colour);
  return item;
}

TEST(KeyButtonFields, AssignTypeStoresAllButTheNoneMark)
{
  const std::pair<BYTE, BYTE> cases[] = {{255, 0}, {254, 254}, {0, 0}, {1, 1}, {29, 29}};
  for (const auto& [given, stored] : cases) {
    CKeyButton button;
    button.SetAssignType(given);
    EXPECT_EQ(button.GetAssignType(), stored) << int(given);
  }
}

TEST(KeyButtonFields, GroupBoundsTruncateWhenZoomedAndNormaliseWhenSet)
{
  CKeyButton button;
  button.SetGroupBounds(0, 0, 101, 51);
  EXPECT_EQ(button.GetGroupBounds(1.5), CRect(0, 0, 151, 76));
  EXPECT_EQ(button.GetGroupBounds(1.0), CRect(0, 0, 101, 51));
  button.SetGroupBounds(-50.5, 0, 50, 50.9);
  EXPECT_EQ(button.GetGroupBounds(1.0), CRect(-50, 0, 50, 50));
  button.SetGroupBounds(-1e300, 0, 1e300, 0);
  EXPECT_EQ(button.GetGroupBounds(3.0), CRect(INT_MIN, 0, INT_MAX, 0));
  button.SetGroupBounds(CRect(100, 50, 0, 0));
  EXPECT_EQ(button.GetGroupLeft(), 0.0);
  EXPECT_EQ(button.GetGroupTop(), 0.0);
  EXPECT_EQ(button.GetGroupRight(), 100.0);
  EXPECT_EQ(button.GetGroupBottom(), 50.0);
}

TEST(KeyButtonFields, SideFlagsAndLeader)
{
  CKeyButton button;
  button.SetLeftSideGroup();
  button.SetBottomSideGroup();
  EXPECT_EQ(button.GetGroupFlags(), 0x9u);
  EXPECT_TRUE(button.GetLeftSideGroup());
  EXPECT_FALSE(button.GetTopSideGroup());
  EXPECT_FALSE(button.GetRightSideGroup());
  EXPECT_TRUE(button.GetBottomSideGroup());
  EXPECT_FALSE(button.IsGroupLeader());
  button.SetGroupLeader();
  EXPECT_EQ(button.GetGroupFlags(), 0x8009u);
  EXPECT_TRUE(button.IsGroupLeader());
}

TEST(KeyButtonFields, ResetForgetsAssignmentGroupAndItems)
{
  CKeyButton other;
  CKeyButton button;
  button.SetAssignType(3);
  button.SetValue(77);
  button.SetCode(5);
  button.SetGTIN(1234567890123LL);
  button.SetLotNumber("L1");
  button.SetGroup(4);
  button.SetGroupFlags(0x8005);
  button.SetGroupBounds(0, 0, 10, 10);
  button.GetGroupMembers().push_back(&other);
  button.SetColour(kRedRef);
  button.GetItemContainer()->Add(Item(KEYOBJ_TEXT, CRect(0, 0, 5, 5), 0));
  button.ResetToDefault();
  EXPECT_EQ(button.GetAssignType(), 0);
  EXPECT_EQ(button.GetValue(), 0);
  EXPECT_EQ(button.GetCode(), 0);
  EXPECT_EQ(button.GetGTIN(), 0);
  EXPECT_EQ(button.GetLotNumber(), "");
  EXPECT_EQ(button.GetGroup(), 0);
  EXPECT_EQ(button.GetGroupFlags(), 0u);
  EXPECT_EQ(button.GetGroupBounds(1.0), CRect());
  EXPECT_EQ(button.GetGroupMembers(), std::vector<CKeyButton*>{&button});
  EXPECT_EQ(button.GetColour(), 0xFFFFFFu);
  EXPECT_EQ(button.GetItemContainer()->GetSize(), 0);
  EXPECT_EQ(button.GetKeyType(), KEYOBJ_BUTTON);
}

TEST(KeyButtonFields, TextFieldAndSize)
{
  CKeyButton button;
  button.SetRect(10, 20, 60.7, 45);
  EXPECT_EQ(button.GetSize(), QSize(50, 25));
  EXPECT_FALSE(button.HasTextField());
  button.GetItemContainer()->Add(Item(KEYOBJ_LINE, CRect(0, 0, 5, 5), 0));
  EXPECT_FALSE(button.HasTextField());
  button.GetItemContainer()->Add(Item(KEYOBJ_TEXT, CRect(0, 0, 5, 5), 0));
  EXPECT_TRUE(button.HasTextField());
}

TEST(KeyButtonCopy, CloneHasExactlyTheSourceItems)
{
  CKeyButton button;
  button.SetAssignType(1);
  button.SetValue((2LL << 56) | 4711);
  button.SetGTIN(4006381333931LL);
  button.SetLotNumber("LOT-9");
  button.SetCode(12);
  button.GetItemContainer()->Add(Item(KEYOBJ_TEXT, CRect(1, 2, 30, 12), 0));
  button.GetItemContainer()->Add(Item(KEYOBJ_IMAGE, CRect(3, 4, 20, 20), 0));
  const auto clone = button.Clone();
  auto* copy = dynamic_cast<CKeyButton*>(clone.get());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->GetAssignType(), 1);
  EXPECT_EQ(copy->GetValue(), (2LL << 56) | 4711);
  EXPECT_EQ(copy->GetGTIN(), 4006381333931LL);
  EXPECT_EQ(copy->GetLotNumber(), "LOT-9");
  EXPECT_EQ(copy->GetCode(), 12);
  ASSERT_EQ(copy->GetItemContainer()->GetSize(), 2);
  for (int i = 0; i < 2; ++i) {
    auto* source = dynamic_cast<CKeyObject*>(button.GetItemContainer()->GetAt(i));
    auto* item = dynamic_cast<CKeyObject*>(copy->GetItemContainer()->GetAt(i));
    ASSERT_TRUE(item);
    EXPECT_NE(item, source);
    EXPECT_EQ(item->GetKeyType(), source->GetKeyType());
    EXPECT_EQ(item->GetRect(), source->GetRect());
    EXPECT_EQ(item->GetParent(), copy->GetItemContainer());
  }
  // A non-leader's clone lists itself.
  EXPECT_EQ(copy->GetGroupMembers(), std::vector<CKeyButton*>{copy});
}

TEST(KeyButtonCopy, CopyAppendsAfterItemsAlreadyThere)
{
  CKeyButton source;
  source.GetItemContainer()->Add(Item(KEYOBJ_RECT, CRect(0, 0, 4, 4), kRedRef));
  CKeyButton target;
  target.GetItemContainer()->Add(Item(KEYOBJ_LINE, CRect(0, 0, 9, 9), 0));
  target.Copy(&source);
  ASSERT_EQ(target.GetItemContainer()->GetSize(), 2);
  EXPECT_EQ(dynamic_cast<CKeyObject*>(target.GetItemContainer()->GetAt(0))->GetKeyType(), KEYOBJ_LINE);
  EXPECT_EQ(dynamic_cast<CKeyObject*>(target.GetItemContainer()->GetAt(1))->GetKeyType(), KEYOBJ_RECT);
  // Copying a button into itself changes nothing.
  target.Copy(&target);
  EXPECT_EQ(target.GetItemContainer()->GetSize(), 2);
}

// A 2 x 2 block of 50 x 50 keys grouped as the page groups them: the leader
// at the top left lists all four, each key knows which sides touch another.
class KeyButtonBlock : public ::testing::Test {
protected:
  void SetUp() override
  {
    const double corners[4][2] = {{0, 0}, {50, 0}, {0, 50}, {50, 50}};
    const DWORD sides[4] = {KEYGROUP_RIGHT | KEYGROUP_BOTTOM, KEYGROUP_LEFT | KEYGROUP_BOTTOM,
                            KEYGROUP_RIGHT | KEYGROUP_TOP, KEYGROUP_LEFT | KEYGROUP_TOP};
    for (int i = 0; i < 4; ++i) {
      keys[i].SetRect(corners[i][0], corners[i][1], corners[i][0] + 50, corners[i][1] + 50);
      keys[i].SetGroup(6);
      keys[i].SetGroupFlags(sides[i]);
      // The members keep colours of their own, which must not show.
      keys[i].SetColour(kGreenRef);
    }
    CKeyButton& leader = keys[0];
    leader.SetGroupLeader();
    leader.SetColour(kRedRef);
    leader.SetGroupBounds(0, 0, 100, 100);
    leader.GetGroupMembers() = {&keys[0], &keys[1], &keys[2], &keys[3]};
    CKeyButton::CopyLeaderPointer(&leader);
  }

  std::vector<CKeyButton*> All() { return {&keys[0], &keys[1], &keys[2], &keys[3]}; }

  CKeyButton keys[4];
};

TEST_F(KeyButtonBlock, LeaderFlagsAndMemberLists)
{
  EXPECT_TRUE(keys[0].IsGroupLeader());
  for (int i = 1; i < 4; ++i) {
    EXPECT_FALSE(keys[i].IsGroupLeader());
    EXPECT_EQ(keys[i].GetGroupMembers(), std::vector<CKeyButton*>{&keys[0]});
  }
  EXPECT_EQ(keys[0].GetGroupMembers().size(), 4u);
  // The clone of the leader lists the same members until the page re-links.
  const auto clone = keys[0].Clone();
  EXPECT_EQ(dynamic_cast<CKeyButton*>(clone.get())->GetGroupMembers(), keys[0].GetGroupMembers());
  const auto member = keys[3].Clone();
  auto* memberCopy = dynamic_cast<CKeyButton*>(member.get());
  EXPECT_EQ(memberCopy->GetGroupMembers(), std::vector<CKeyButton*>{memberCopy});
  EXPECT_EQ(memberCopy->GetGroupFlags(), keys[3].GetGroupFlags());
}

TEST_F(KeyButtonBlock, MemberWithoutLeaderEntryIsRefused)
{
  keys[2].GetGroupMembers().clear();
  EXPECT_THROW(CKeyButton::CopyLeaderPointer(&keys[0]), std::invalid_argument);
}

// One outline around the block: filled in the leader's colour, framed only
// at the block's outer edge, whichever order the keys are drawn in.
TEST_F(KeyButtonBlock, GroupDrawsOneOutline)
{
  struct Case {
    double zoom;
    bool leaderLast;
  };
  for (const Case c : {Case{1.0, false}, Case{1.0, true}, Case{2.0, false}}) {
    SCOPED_TRACE(c.zoom + (c.leaderLast ? 10 : 0));
    std::vector<CKeyButton*> order = All();
    if (c.leaderLast)
      std::rotate(order.begin(), order.begin() + 1, order.end());
    const int z = static_cast<int>(c.zoom);
    const QImage image = DrawAll(order, 110 * z, 110 * z, c.zoom);
    const int last = 100 * z - 1;
    for (const QPoint p : {QPoint(0, 0), QPoint(50 * z, 0), QPoint(last, 50 * z), QPoint(last, last),
                           QPoint(z - 1, z - 1), QPoint(0, last)})
      EXPECT_EQ(Pixel(image, p.x(), p.y()), kBlack) << p.x() << "," << p.y();
    // No frame where the keys meet.
    for (const QPoint p : {QPoint(z, z), QPoint(50 * z, 50 * z), QPoint(50 * z - 1, 25 * z), QPoint(25 * z, 50 * z),
                           QPoint(last - z, last - z)})
      EXPECT_EQ(Pixel(image, p.x(), p.y()), kRed) << p.x() << "," << p.y();
    EXPECT_EQ(Pixel(image, 100 * z, 100 * z), kGrey);
    EXPECT_EQ(Pixel(image, 100 * z, 0), kGrey);
  }
}

// The selected block shows markers at its four outer corners only.
TEST_F(KeyButtonBlock, SelectedBlockShowsOuterCornerMarkers)
{
  for (CKeyButton& key : keys)
    key.Select(TRUE);
  QImage image(120, 120, QImage::Format_RGB32);
  image.fill(kGrey);
  QPainter painter(&image);
  painter.translate(10, 10);
  for (CKeyButton* key : All())
    key->DrawObject(&painter, 1.0);
  painter.end();
  for (const QPoint p : {QPoint(7, 7), QPoint(111, 7), QPoint(7, 111), QPoint(111, 111)})
    EXPECT_EQ(Pixel(image, p.x(), p.y()), kBlack) << p.x() << "," << p.y();
  // Where keys meet inside the block, and the middles of its sides.
  for (const QPoint p : {QPoint(58, 58), QPoint(62, 62), QPoint(58, 111), QPoint(111, 58), QPoint(58, 7), QPoint(7, 58)})
    EXPECT_NE(Pixel(image, p.x(), p.y()), kBlack) << p.x() << "," << p.y();
}

TEST_F(KeyButtonBlock, ItemsOfTheLeaderLieOnTheWholeGroup)
{
  keys[0].GetItemContainer()->Add(Item(KEYOBJ_RECT, CRect(60, 60, 70, 70), kBlueRef));
  // A member's items are drawn on the member, over the group's fill.
  keys[3].GetItemContainer()->Add(Item(KEYOBJ_RECT, CRect(30, 30, 40, 40), kBlueRef));
  const QImage image = DrawAll(All(), 110, 110, 1.0);
  EXPECT_EQ(Pixel(image, 65, 65), kBlue);
  EXPECT_EQ(Pixel(image, 60, 60), kBlack);
  EXPECT_EQ(Pixel(image, 85, 85), kBlue);
  EXPECT_EQ(Pixel(image, 80, 80), kBlack);
  EXPECT_EQ(Pixel(image, 75, 75), kRed);
}

TEST(KeyButtonGroup, LeaderOnTheRightDrawsItemsFromTheGroupsLeftEdge)
{
  CKeyButton left;
  CKeyButton right;
  left.SetRect(0, 0, 50, 50);
  right.SetRect(50, 0, 100, 50);
  for (CKeyButton* key : {&left, &right})
    key->SetGroup(2);
  left.SetRightSideGroup();
  right.SetLeftSideGroup();
  right.SetGroupLeader();
  right.SetGroupBounds(-50, 0, 50, 50);
  right.GetGroupMembers() = {&left, &right};
  CKeyButton::CopyLeaderPointer(&right);
  auto item = CKeyFactory::Create(KEYOBJ_RECT);
  item->SetRect(0, 0, 10, 10);
  item->SetBorder(FALSE);
  item->SetColour(kBlueRef);
  right.GetItemContainer()->Add(std::move(item));
  const QImage image = DrawAll({&left, &right}, 110, 60, 1.0);
  EXPECT_EQ(Pixel(image, 1, 1), kBlue);
  EXPECT_EQ(Pixel(image, 9, 9), kBlue);
  EXPECT_EQ(Pixel(image, 51, 1), kWhite);
  EXPECT_EQ(Pixel(image, 50, 0), kBlack);
  EXPECT_EQ(Pixel(image, 50, 25), kWhite);
}

TEST(KeyButtonDrawing, LoneKeyAtEachZoom)
{
  CKeyButton key;
  key.SetRect(2, 2, 12, 12);
  key.SetColour(kRedRef);
  key.GetItemContainer()->Add(Item(KEYOBJ_LINE, CRect(0, 5, 10, 5), 0));
  for (const int z : {1, 2}) {
    const QImage image = DrawAll({&key}, 30, 30, z);
    EXPECT_EQ(Pixel(image, 2 * z, 2 * z), kBlack);
    EXPECT_EQ(Pixel(image, 12 * z - 1, 12 * z - 1), kBlack);
    EXPECT_EQ(Pixel(image, 3 * z, 3 * z), kRed);
    EXPECT_EQ(Pixel(image, 12 * z, 12 * z), kGrey);
    // The line item, relative to the key's corner.
    EXPECT_EQ(Pixel(image, 6 * z, 7 * z), kBlack);
  }
}

TEST(KeyButtonDrawing, MarkersOnlyAtFreeCorners)
{
  struct Case {
    DWORD flags;
    bool topLeft, topRight, bottomLeft, bottomRight;
  };
  const Case cases[] = {
    {0, true, true, true, true},
    {KEYGROUP_LEFT | KEYGROUP_TOP, false, false, false, true},
    {KEYGROUP_RIGHT, true, false, true, false},
    {KEYGROUP_BOTTOM, true, true, false, false},
    {0xF, false, false, false, false},
    {KEYGROUP_LEADER, true, true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    CKeyButton key;
    key.SetRect(10, 10, 50, 40);
    key.SetGroupFlags(c.flags);
    key.Select(TRUE);
    const QImage image = DrawAll({&key}, 60, 50, 1.0);
    // Marker corners outside the key; the side middles never show.
    EXPECT_EQ(Pixel(image, 7, 7) == kBlack, c.topLeft);
    EXPECT_EQ(Pixel(image, 51, 7) == kBlack, c.topRight);
    EXPECT_EQ(Pixel(image, 7, 41) == kBlack, c.bottomLeft);
    EXPECT_EQ(Pixel(image, 51, 41) == kBlack, c.bottomRight);
    EXPECT_EQ(Pixel(image, 30, 7), kGrey);
    EXPECT_EQ(Pixel(image, 7, 25), kGrey);
  }
}

TEST(KeyButtonHits, OnlyTheBodyIsHit)
{
  CKeyButton key;
  key.SetRect(10, 10, 50, 40);
  key.Select(TRUE);
  const CRect rect = key.GetRect();
  EXPECT_EQ(key.GetHitCode(QPoint(10, 10), rect), HIT_BODY);
  EXPECT_EQ(key.GetHitCode(QPoint(49, 39), rect), HIT_BODY);
  EXPECT_EQ(key.GetHitCode(QPoint(50, 40), rect), HIT_NONE);
  EXPECT_EQ(key.GetHitCode(QPoint(8, 8), rect), HIT_NONE);
  EXPECT_EQ(key.GetHitCode(QPoint(30, 10)), HIT_BODY);
}

class CCountingDialog : public CDiagramPropertyDlg {
public:
  CCountingDialog() : CDiagramPropertyDlg(0) { ++made; }
  void LoadValues() override { ++loads; }
  static inline int made = 0;
  int loads = 0;
};

// Buttons make their dialog only when it is first asked for.
class KeyButtonDialog : public ::testing::Test {
protected:
  void SetUp() override
  {
    CCountingDialog::made = 0;
    CKeyButton::SetDialogMaker([] { return std::make_unique<CCountingDialog>(); });
  }
  void TearDown() override { CKeyButton::SetDialogMaker(nullptr); }
};

TEST_F(KeyButtonDialog, MadeOnFirstShowAndClosedByTheCloseCommand)
{
  CKeyButton key;
  const auto clone = key.Clone();
  EXPECT_EQ(CCountingDialog::made, 0);
  EXPECT_EQ(key.GetPropertyDialog(), nullptr);
  key.ShowProperties(nullptr, TRUE);
  ASSERT_EQ(CCountingDialog::made, 1);
  CDiagramPropertyDlg* dlg = key.GetPropertyDialog();
  ASSERT_TRUE(dlg);
  EXPECT_EQ(dlg->GetTemplateId(), kKeyButtonDialogTemplate);
  EXPECT_EQ(dlg->GetAttachedEntity(), &key);
  EXPECT_TRUE(dlg->isVisible());
  EXPECT_EQ(key.DoMessage(OBJCMD_CLOSEPROPERTIES, nullptr), TRUE);
  EXPECT_FALSE(dlg->isVisible());
  key.ShowProperties(nullptr, TRUE);
  EXPECT_EQ(CCountingDialog::made, 1);
}

TEST_F(KeyButtonDialog, ParentWindowMayDeleteTheDialogFirst)
{
  auto key = std::make_unique<CKeyButton>();
  {
    QWidget editor;
    key->ShowProperties(&editor, TRUE);
    ASSERT_TRUE(key->GetPropertyDialog());
  }
  EXPECT_EQ(key->GetPropertyDialog(), nullptr);
  EXPECT_EQ(key->DoMessage(OBJCMD_CLOSEPROPERTIES, nullptr), FALSE);
  key.reset();
  // Without a maker there is no dialog at all.
  CKeyButton::SetDialogMaker(nullptr);
  CKeyButton bare;
  bare.ShowProperties(nullptr, TRUE);
  EXPECT_EQ(bare.GetPropertyDialog(), nullptr);
}

} // namespace key_button_test
