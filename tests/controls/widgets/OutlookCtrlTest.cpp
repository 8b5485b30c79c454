/*
 * Checks a folder bar in two layers: a model that holds folders, items, selection, layout and
 * scrolling, and a widget that feeds it mouse, key and timer events and paints it. Both report to
 * an owner, and the tests collect these reports as notes, from the model through a callback and
 * from the widget through a message to its owner window. Before an item is selected the owner is
 * asked and may refuse; after it, the owner is told. The widget tests take most click positions
 * from the model's layout and render the bar into images to compare colours.
 */
#include "controls/widgets/OutlookCtrl.h"
#include "controls/widgets/OutlookModel.h"
#include "controls/widgets/SystemColors.h"
#include "platform/exceptions/InvalidArgException.h"
#include "platform/messages/AppMessage.h"
#include "platform/wndclass/WndClassRegistry.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTest>
#include <QWidget>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using Selection = COutlookModel::OUTBAR_SELECTION;

// What the owner heard: the code and, for the selection codes, the record.
struct Note {
  UINT code;
  // -1 stands for a field the code does not carry, and in prevItem also for no item selected
  // before.
  LONG newItem = -1, prevItem = -1, folder = -1, prevFolder = -1;
};

// What lParam holds depends on the code: the folder index itself for a folder change, otherwise
// the address of a selection record. The fields are copied at once, so a note does not depend on
// how long the record lives.
Note MakeNote(UINT code, LPARAM lParam)
{
  Note note{code};
  if (code == COutlookModel::NM_FOLDERCHANGE) {
    note.folder = static_cast<LONG>(lParam);
  } else {
    const auto* record = reinterpret_cast<const Selection*>(lParam);
    note = {code, record->iNewItem, record->iPrevItem, record->iFolder, record->iPrevFolder};
    EXPECT_EQ(record->reserved[0] | record->reserved[1] | record->reserved[2], 0);
  }
  return note;
}

// Reduces the notes to their order of codes, which the tests compare as a list. There 5 is a
// folder change, 6 the question before a selection and 1 the selection made.
std::vector<UINT> Codes(const std::vector<Note>& notes)
{
  std::vector<UINT> codes;
  for (const Note& note : notes)
    codes.push_back(note.code);
  return codes;
}

// A model whose owner records notes and may veto selections (code 6).
struct RecordedModel {
  COutlookModel model;
  std::vector<Note> notes;
  // Answer to code 6: 0 lets the selection go ahead, 1 stops it. Other codes are answered with 0.
  LRESULT veto = 0;

  RecordedModel()
  {
    // The callback keeps the address of this struct, so a filled one must not be copied or moved.
    model.SetNotifier([this](UINT code, LPARAM lParam) {
      notes.push_back(MakeNote(code, lParam));
      return code == COutlookModel::NM_OB_ITEMCHANGING ? veto : 0;
    });
  }
  // Folders "F0".."F<n-1>", each with itemsPerFolder items "F<f>-<i>".
  void Fill(int folders, int itemsPerFolder)
  {
    for (int f = 0; f < folders; ++f) {
      // Data values tell where an entry belongs: folder 1 carries 101 and its item 2 carries 12.
      // Item values stay distinct as long as a folder has at most 10 items.
      model.AddFolder(("F" + std::to_string(f)).c_str(), static_cast<DWORD>(100 + f));
      for (int i = 0; i < itemsPerFolder; ++i)
        model.InsertItem(f, -1, ("F" + std::to_string(f) + "-" + std::to_string(i)).c_str(), i,
                         static_cast<DWORD>(f * 10 + i));
    }
  }
};

TEST(OutlookModel, FoldersAndItemsAreAddedAndRemoved)
{
  RecordedModel r;
  EXPECT_EQ(r.model.AddFolder("Articles", 7), 0);
  EXPECT_EQ(r.model.AddFolder("System", 8), 1);
  // The returned handle stays good when the index changes: B starts at 0 and is at 1 after A goes
  // in front, yet the handle still deletes B below.
  void* b = r.model.InsertItem(0, 0, "B", 1, 11);
  r.model.InsertItem(0, 99, "C", 2, 12);   // out of range: appended
  r.model.InsertItem(0, 0, "A", 0, 10);    // at the front
  void* other = r.model.InsertItem(1, -1, "X", 5, 20);
  EXPECT_EQ(r.model.GetItemCount(0), 3);
  EXPECT_EQ(r.model.GetItemText(0, 0), "A");
  EXPECT_EQ(r.model.GetItemText(0, 1), "B");
  EXPECT_EQ(r.model.GetItemText(0, 2), "C");
  EXPECT_EQ(r.model.GetItemData(2), 12u) << "an item of the open folder";
  r.model.SetItemData(0, 2, 99);
  r.model.SetItemImage(2, 4);
  EXPECT_EQ(r.model.GetItemData(0, 2), 99u);
  EXPECT_EQ(r.model.GetItemImage(0, 2), 4);
  // Without an index the open folder is meant, here folder 0.
  EXPECT_EQ(r.model.GetFolderData(), 7u);
  EXPECT_EQ(r.model.GetFolderData(1), 8u);

  // A handle finds its item in whichever folder holds it, once.
  EXPECT_TRUE(r.model.DeleteItem(b));
  EXPECT_EQ(r.model.GetItemText(0, 1), "C");
  EXPECT_FALSE(r.model.DeleteItem(b));
  // This item is in folder 1 while folder 0 is open, so the handle is not looked up in the open
  // folder alone.
  EXPECT_TRUE(r.model.DeleteItem(other));
  EXPECT_EQ(r.model.GetItemCount(1), 0);

  // Empty folders and bad folders answer quietly where the bar promises it.
  EXPECT_EQ(r.model.GetItemCount(5), 0);
  EXPECT_EQ(r.model.GetItemCount(-1), 0);
  // Folder 1 exists but is empty, and reading from it gives 0 or an empty text. In a folder with
  // items, an index past the end throws, as the list below shows.
  EXPECT_EQ(r.model.GetItemData(1, 3), 0u);
  EXPECT_EQ(r.model.GetItemText(1, 3), "");
  // The open folder now holds A and C, so 1 is its last valid index.
  EXPECT_FALSE(r.model.IsValidItem(2));
  EXPECT_TRUE(r.model.IsValidItem(1));

  // Elsewhere an index out of range is an invalid argument.
  const std::vector<std::function<void()>> bad = {
      [&] { r.model.GetItemText(0, 2); },     [&] { r.model.GetItemData(0, -1); },
      [&] { r.model.SetItemData(1, 0, 1); },  [&] { r.model.GetItemImage(0, 5); },
      [&] { r.model.RemoveItem(0, 2); },      [&] { r.model.RemoveFolder(2); },
      [&] { r.model.GetFolderData(2); },      [&] { r.model.InsertItem(3, 0, "x", 0, 0); },
      [&] { r.model.GetItemText(9, 0); },     [&] { r.model.SetFolderImageList(-2, nullptr); },
  };
  // There are two folders and two items in folder 0, so index 2 is just past the end of both.
  // Writing to item 0 of the empty folder 1 throws too, although reading from that folder was
  // answered quietly.
  for (size_t i = 0; i < bad.size(); ++i)
    EXPECT_THROW(bad[i](), CInvalidArgException) << "case " << i;
  EXPECT_EQ(r.model.GetItemCount(0), 2) << "nothing lost by the refused calls";
}

TEST(OutlookModel, RemovingAFolderKeepsASensibleFolderOpen)
{
  struct Case {
    // open and removed are indexes before the removal, openAfter is the index after it.
    int open;
    int removed;
    int openAfter;
    const char* openName;
  };
  const Case cases[] = {
      {2, 3, 2, "F2"}, // after the open one: nothing moves
      {2, 2, 1, "F1"}, // the open one: the one before it opens
      {0, 0, 0, "F1"}, // the first, open: the new first one
      {2, 0, 1, "F2"}, // before the open one: the same folder stays open
  };
  for (const auto& c : cases) {
    RecordedModel r;
    r.Fill(4, 2);
    r.model.SetSelFolder(c.open);
    r.model.RemoveFolder(c.removed);
    EXPECT_EQ(r.model.GetFolderCount(), 3);
    EXPECT_EQ(r.model.GetSelFolder(), c.openAfter) << c.open << " " << c.removed;
    // The index alone would not do: it is 1 after both the second and the fourth case, but the
    // open folder is F1 in one and F2 in the other.
    EXPECT_EQ(r.model.GetFolderName(r.model.GetSelFolder()), c.openName) << c.open << " " << c.removed;
  }
}

TEST(OutlookModel, SelectionAsksTheOwnerFirstAndAVetoKeepsThePage)
{
  RecordedModel r;
  r.Fill(2, 4);
  EXPECT_TRUE(r.model.SelectItem(1));
  // The question has to come before the report, so the order of the codes matters as well as their
  // number.
  ASSERT_EQ(Codes(r.notes), (std::vector<UINT>{6, 1}));
  EXPECT_EQ(r.notes[0].newItem, 1);
  EXPECT_EQ(r.notes[0].prevItem, -1);
  EXPECT_EQ(r.notes[0].folder, 0);
  EXPECT_EQ(r.notes[1].newItem, 1);

  r.notes.clear();
  r.veto = 1;
  EXPECT_FALSE(r.model.SelectItem(3));
  EXPECT_EQ(Codes(r.notes), (std::vector<UINT>{6})) << "no code 1 after a veto";
  // The refused item 3 leaves no trace: both the selection and GetLastItem stay at 1.
  EXPECT_EQ(r.model.GetSelItem(), 1);
  EXPECT_EQ(r.model.GetLastItem(), 1);

  r.notes.clear();
  r.veto = 0;
  EXPECT_TRUE(r.model.SelectItem(3));
  ASSERT_EQ(r.notes.size(), 2u);
  EXPECT_EQ(r.notes[0].prevItem, 1);
  EXPECT_EQ(r.notes[0].prevFolder, 0);
  EXPECT_EQ(r.model.GetSelItem(), 3);

  // Items that do not exist are refused without asking; -1 is the last one.
  r.notes.clear();
  EXPECT_FALSE(r.model.SelectItem(4));
  EXPECT_FALSE(r.model.SelectItem(-2));
  EXPECT_TRUE(r.notes.empty());
  // Item 3 is selected already, and the owner is still asked: choosing the same item again is not
  // filtered out.
  EXPECT_TRUE(r.model.SelectItem(-1));
  EXPECT_EQ(r.notes.front().newItem, 3);

  // Setting the selection tells nobody.
  r.notes.clear();
  r.model.SetSelItem(0);
  EXPECT_EQ(r.model.GetSelItem(), 0);
  EXPECT_TRUE(r.notes.empty());
}

TEST(OutlookModel, OpeningAFolderReselectsItsRememberedItem)
{
  RecordedModel r;
  r.Fill(3, 4);
  r.model.AddFolder("Empty", 0);
  r.model.SelectItem(2);
  // Folder 1 opens for the first time and selects its first item, which makes 1 the previous
  // folder in the notes checked below.
  r.model.SetSelFolder(1);
  r.notes.clear();

  r.model.SetSelFolder(0);
  // The folder change is reported first, then the remembered item goes through the same question
  // and report as a selection by hand.
  ASSERT_EQ(Codes(r.notes), (std::vector<UINT>{5, 6, 1}));
  EXPECT_EQ(r.notes[0].folder, 0);
  EXPECT_EQ(r.notes[1].newItem, 2);
  EXPECT_EQ(r.notes[1].prevFolder, 1) << "the folder of the item selected before";
  EXPECT_EQ(r.model.GetSelItem(), 2);

  // A folder without items only tells of the change.
  r.notes.clear();
  r.model.SetSelFolder(3);
  EXPECT_EQ(Codes(r.notes), (std::vector<UINT>{5}));
  EXPECT_EQ(r.model.GetSelItem(), -1);

  // A vetoed reselection leaves the folder open with nothing selected.
  r.notes.clear();
  r.veto = 1;
  // The owner's refusal applies to the item alone. The folder change is reported, not asked, so
  // folder 2 opens all the same.
  r.model.SetSelFolder(2);
  EXPECT_EQ(Codes(r.notes), (std::vector<UINT>{5, 6}));
  EXPECT_EQ(r.model.GetSelFolder(), 2);
  EXPECT_EQ(r.model.GetSelItem(), -1);

  // The remembered item follows removals before it; removed, it is forgotten.
  r.veto = 0;
  r.model.SetSelFolder(1);
  r.model.SelectItem(3);
  // Folder 1 is closed before its items are removed, so the removals act on its remembered item
  // and not on the current selection.
  r.model.SetSelFolder(0);
  // Removing item 0 moves the remembered item from index 3 to 2, and 2 is what gets selected when
  // the folder opens again.
  r.model.RemoveItem(1, 0);
  r.notes.clear();
  r.model.SetSelFolder(1);
  EXPECT_EQ(Codes(r.notes), (std::vector<UINT>{5, 6, 1}));
  EXPECT_EQ(r.model.GetSelItem(), 2);
  r.model.SetSelFolder(0);
  // Index 2 is now the remembered item itself. With it gone nothing is reselected, so code 5 comes
  // alone.
  r.model.RemoveItem(1, 2);
  r.notes.clear();
  r.model.SetSelFolder(1);
  EXPECT_EQ(Codes(r.notes), (std::vector<UINT>{5}));
  EXPECT_EQ(r.model.GetSelItem(), -1);
  // With nothing selected the two differ: GetSelItem gives -1 and GetLastItem gives 0.
  EXPECT_EQ(r.model.GetLastItem(), 0);
  // The folders are 0 to 3. Opening one that does not exist is refused by the return value, not by
  // an exception.
  EXPECT_FALSE(r.model.SetSelFolder(4));
}

TEST(OutlookModel, KeysOpenFoldersAndWalkTheItems)
{
  RecordedModel r;
  r.Fill(3, 3);
  r.model.SetClientSize(QSize(120, 600));
  struct Step {
    int key;
    int folder;
    int item;
  };
  // Each step starts where the one before ended. Down stops at the last item, Page Down opens the
  // next folder with its first item, and End opens the last folder, where another Page Down
  // changes nothing. Home returns to folder 0, where item 1 is selected again because Up had left
  // the selection there.
  const Step steps[] = {
      {Qt::Key_Down, 0, 0},     {Qt::Key_Down, 0, 1},   {Qt::Key_Down, 0, 2}, {Qt::Key_Down, 0, 2},
      {Qt::Key_Up, 0, 1},       {Qt::Key_PageDown, 1, 0}, {Qt::Key_End, 2, 0},  {Qt::Key_PageDown, 2, 0},
      {Qt::Key_PageUp, 1, 0},   {Qt::Key_Home, 0, 1},
  };
  for (const auto& s : steps) {
    EXPECT_TRUE(r.model.OnKey(s.key));
    EXPECT_EQ(r.model.GetSelFolder(), s.folder) << s.key;
    EXPECT_EQ(r.model.GetSelItem(), s.item) << s.key;
  }
  // False tells the caller that the key was not used, so it can be passed on.
  EXPECT_FALSE(r.model.OnKey(Qt::Key_A));

  // Page Down on the last folder tells nobody anything.
  r.model.OnKey(Qt::Key_End);
  r.notes.clear();
  // Gives the folder a key would lead to, or -1 when it leads nowhere.
  EXPECT_EQ(r.model.KeyTargetFolder(Qt::Key_PageDown), -1);
  r.model.OnKey(Qt::Key_PageDown);
  EXPECT_TRUE(r.notes.empty());
  // No folder change by page keys while a slide runs.
  r.model.SetAnimating(true);
  EXPECT_EQ(r.model.KeyTargetFolder(Qt::Key_PageUp), -1);
  r.model.SetAnimating(false);
  // Folder 2 is open, so once the slide is over Page Up leads to folder 1 again.
  EXPECT_EQ(r.model.KeyTargetFolder(Qt::Key_PageUp), 1);
}

TEST(OutlookModel, LayoutStacksButtonsAroundTheItemArea)
{
  RecordedModel r;
  r.Fill(3, 3);
  r.model.SetClientSize(QSize(150, 400));
  // The buttons up to the open folder stack at the top, the later ones at the bottom. Each is 22
  // high, so the item area starts at 44 and is 400 - 3 * 22 = 334 high.
  r.model.SetSelFolder(1);
  EXPECT_EQ(r.model.GetFolderRect(0), QRect(0, 0, 150, 22));
  EXPECT_EQ(r.model.GetFolderRect(1), QRect(0, 22, 150, 22));
  EXPECT_EQ(r.model.GetFolderRect(2), QRect(0, 378, 150, 22));
  EXPECT_EQ(r.model.GetInsideRect(), QRect(0, 44, 150, 334));

  const QRect item0 = r.model.GetItemRect(0);
  const QRect item1 = r.model.GetItemRect(1);
  // Items start 5 pixels inside the area on both axes: 44 + 5 = 49.
  EXPECT_EQ(item0.topLeft(), QPoint(5, 49));
  // bottom() of a QRect is its last row, hence the + 1 to reach the first row below it. The gap
  // between two items is 8.
  EXPECT_EQ(item1.top(), item0.bottom() + 1 + 8);
  const QRect icon = r.model.GetIconRect(0);
  // (150 - 32) / 2 = 59.
  EXPECT_EQ(icon, QRect(59, 49, 32, 32)) << "centred, 32 pixels without an image list";
  const QRect label = r.model.GetLabelRect(0);
  EXPECT_EQ(label.top(), icon.bottom() + 1 + 3);
  EXPECT_EQ(item0.height(), 32 + 3 + label.height());
  // The label is centred on the same axis as the icon, 75; the tolerance of 1 allows for rounding.
  EXPECT_NEAR(label.center().x(), 75, 1);

  int index = -1;
  // The result names the kind of place, and the index of the item or folder comes back through the
  // second argument.
  EXPECT_EQ(r.model.HitTestEx(icon.center(), index), COutlookModel::htItem);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(r.model.HitTestEx(r.model.GetLabelRect(1).center(), index), COutlookModel::htItem);
  EXPECT_EQ(index, 1);
  // The button of folder 2 covers the rows 378 to 399.
  EXPECT_EQ(r.model.HitTestEx(QPoint(70, 390), index), COutlookModel::htFolder);
  EXPECT_EQ(index, 2);
  // Level with the icon but left of the item, which starts at x 5.
  EXPECT_EQ(r.model.HitTestEx(QPoint(2, icon.center().y()), index), COutlookModel::htNothing);
  // Still inside the item area, which ends at row 377, but below the third and last item.
  EXPECT_EQ(r.model.HitTestEx(QPoint(75, 370), index), COutlookModel::htNothing);
  EXPECT_FALSE(r.model.IsUpScrollShown());
  EXPECT_FALSE(r.model.IsDownScrollShown());
}

TEST(OutlookModel, ScrollButtonsShowWhileItemsLieOutsideTheArea)
{
  RecordedModel r;
  r.Fill(2, 8);
  r.model.SetClientSize(QSize(120, 200)); // room for about two items
  int first = 0;
  int last = 0;
  r.model.GetVisibleRange(first, last);
  EXPECT_EQ(first, 0);
  // Eight items have the indexes 0 to 7, so a smaller last index means some of them lie below the
  // area.
  EXPECT_LT(last, 7);
  EXPECT_FALSE(r.model.IsUpScrollShown());
  ASSERT_TRUE(r.model.IsDownScrollShown());
  int index = -1;
  EXPECT_EQ(r.model.HitTestEx(r.model.GetDownScrollRect().center(), index), COutlookModel::htDownScroll);
  const QRect inside = r.model.GetInsideRect();
  // The button keeps a distance of 5 pixels from the right and the lower edge of the item area.
  EXPECT_EQ(r.model.GetDownScrollRect().right(), inside.right() - 5);
  EXPECT_EQ(r.model.GetDownScrollRect().bottom(), inside.bottom() - 5);

  // At the top there is nothing to scroll back to, and the call answers false.
  EXPECT_FALSE(r.model.ScrollItems(-1));
  EXPECT_TRUE(r.model.ScrollItems(1));
  EXPECT_EQ(r.model.GetFirstVisible(), 1);
  EXPECT_TRUE(r.model.IsUpScrollShown());
  EXPECT_EQ(r.model.HitTestEx(r.model.GetUpScrollRect().center(), index), COutlookModel::htUpScroll);
  EXPECT_TRUE(r.model.GetItemRect(0).isNull()) << "above the first visible item";
  int scrolls = 0;
  // The loop ends because ScrollItems refuses to go further once the last item is in view.
  while (r.model.ScrollItems(1))
    ++scrolls;
  EXPECT_FALSE(r.model.IsDownScrollShown());
  EXPECT_LT(r.model.GetFirstVisible(), 7) << "the last item stays in view";

  // Walking down with the keys keeps the selected item in view.
  r.model.SetFirstVisible(0);
  // Nothing is selected yet, so the first Down selects item 0 and the eighth reaches item 7.
  for (int i = 0; i < 8; ++i)
    r.model.OnKey(Qt::Key_Down);
  EXPECT_EQ(r.model.GetSelItem(), 7);
  EXPECT_LE(r.model.GetItemRect(7).bottom(), r.model.GetInsideRect().bottom());
  // Seven steps lead back to item 0 and the eighth stays there; the view has followed up to the
  // top.
  for (int i = 0; i < 8; ++i)
    r.model.OnKey(Qt::Key_Up);
  EXPECT_EQ(r.model.GetFirstVisible(), 0);
}

TEST(OutlookModel, PulseAndSlideSteps)
{
  COutlookModel model;
  std::vector<QPoint> offsets;
  // The counter takes 12 steps for a round, so the thirteenth offset equals the first. The icon is
  // shifted only at counter 0, to the left, and at counter 2, to the right, one pixel down each
  // time.
  for (int i = 0; i < 13; ++i) {
    model.AdvancePulse();
    offsets.push_back(model.PulseOffset());
  }
  const std::vector<QPoint> expected = {{-1, 1}, {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0}, {0, 0},
                                        {0, 0},  {0, 0}, {0, 0}, {0, 0}, {0, 0}, {-1, 1}};
  EXPECT_EQ(offsets, expected) << "0..10, then -1, then 0 again";
  // Steps of one button height, 22. The last is cut to the distance, as 88 + 22 would go past 100.
  EXPECT_EQ(COutlookModel::AnimationOffsets(100), (std::vector<int>{22, 44, 66, 88, 100}));
  // An exact multiple gets no extra step at the end.
  EXPECT_EQ(COutlookModel::AnimationOffsets(44), (std::vector<int>{22, 44}));
  EXPECT_TRUE(COutlookModel::AnimationOffsets(0).empty());

  EXPECT_EQ(model.GetFlag(), 0xFFu);
  model.AddFolder("a", 0);
  model.AddFolder("b", 0);
  EXPECT_TRUE(model.WillAnimate(1));
  EXPECT_FALSE(model.WillAnimate(0)) << "the open folder";
  // A negative tick stops the slide even though the animation flag is still set.
  model.SetAnimationTickCount(-1);
  EXPECT_FALSE(model.WillAnimate(1));
  // Puts the tick back, so that the flag alone decides the next answer.
  model.SetAnimationTickCount(0);
  model.EnableAnimation(false);
  EXPECT_FALSE(model.WillAnimate(1));
  // Turning the animation off clears the one bit 0x40 and leaves the others: 0xFF becomes 0xBF.
  EXPECT_EQ(model.GetFlag(), 0xBFu);
}

// The owner window of a bar: records the bar's messages and may veto.
class Owner : public QWidget {
public:
  std::vector<Note> notes;
  LRESULT veto = 0;

protected:
  bool event(QEvent* event) override
  {
    // Other events go on to QWidget, so the window keeps its normal behaviour.
    if (auto* msg = AsAppMessage(event); msg && msg->Message() == COutlookCtrl::WM_OUTBAR_NOTIFY) {
      const auto code = static_cast<UINT>(msg->WParam());
      notes.push_back(MakeNote(code, msg->LParam()));
      // The answer travels back to the bar inside the message, since the return value of event()
      // just says that the event was handled.
      msg->SetResult(code == COutlookModel::NM_OB_ITEMCHANGING ? veto : 0);
      return true;
    }
    return QWidget::event(event);
  }
};

// Our own icons for the folder bar: simple pictures on rounded tiles.
QImage FolderBarIcons()
{
  constexpr int kCount = 6;
  // This format carries no transparency, so the background is filled with one colour that the
  // image list is later told to mask out.
  QImage strip(32 * kCount, 32, QImage::Format_RGB32);
  strip.fill(QColor(255, 0, 255)); // the mask colour
  QPainter p(&strip);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor tiles[kCount] = {QColor(52, 120, 196), QColor(46, 150, 90), QColor(214, 120, 40),
                                QColor(150, 70, 160), QColor(200, 60, 60), QColor(90, 100, 110)};
  for (int i = 0; i < kCount; ++i) {
    // Each icon fills a cell of 32 pixels; the tile of 28 leaves a margin of 2 on every side.
    const QRectF tile(i * 32 + 2, 2, 28, 28);
    p.setPen(QPen(tiles[i].darker(140), 1));
    p.setBrush(tiles[i]);
    p.drawRoundedRect(tile, 6, 6);
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // The pictures are drawn relative to the tile's centre, so their coordinates do not depend on
    // the cell.
    const QPointF c = tile.center();
    switch (i) {
    case 0: // a price tag
      p.drawPolygon(QPolygonF({c + QPointF(-8, -6), c + QPointF(3, -6), c + QPointF(9, 0), c + QPointF(3, 6),
                               c + QPointF(-8, 6)}));
      p.drawEllipse(c + QPointF(-4, 0), 1.5, 1.5);
      break;
    case 1: // a scale
      p.drawLine(c + QPointF(-9, 7), c + QPointF(9, 7));
      p.drawLine(c + QPointF(0, 7), c + QPointF(0, -3));
      p.drawRect(QRectF(c + QPointF(-8, -8), QSizeF(16, 5)));
      break;
    case 2: // a barcode
      for (int x = -8; x <= 8; x += 3)
        p.drawLine(c + QPointF(x, -7), c + QPointF(x, 7));
      break;
    case 3: // lines of text
      // Four lines at -6, -2, 2 and 6; the last one is shorter, like the end of a paragraph.
      for (int y = -6; y <= 6; y += 4)
        p.drawLine(c + QPointF(-8, y), c + QPointF(y == 6 ? 2 : 8, y));
      break;
    case 4: // a heart (nutrition)
    {
      QPainterPath heart;
      // Two mirrored curves, from the lower tip up to the notch and back down.
      heart.moveTo(c + QPointF(0, 8));
      heart.cubicTo(c + QPointF(-12, 0), c + QPointF(-6, -10), c + QPointF(0, -4));
      heart.cubicTo(c + QPointF(6, -10), c + QPointF(12, 0), c + QPointF(0, 8));
      p.setBrush(Qt::white);
      p.drawPath(heart);
      break;
    }
    default: // a keyboard
      p.drawRoundedRect(QRectF(c + QPointF(-10, -6), QSizeF(20, 12)), 2, 2);
      for (int x = -6; x <= 6; x += 4)
        p.drawPoint(c + QPointF(x, -1));
      p.drawLine(c + QPointF(-5, 3), c + QPointF(5, 3));
      break;
    }
  }
  return strip;
}

struct Bar {
  Owner owner;
  // Not deleted here: the owner is the bar's parent and deletes it.
  COutlookCtrl* bar;
  CImageList icons;

  Bar()
  {
    owner.resize(400, 420);
    bar = new COutlookCtrl(&owner);
    // Also makes the owner window the receiver of the bar's messages.
    bar->Create(0, QRect(0, 0, 140, 420), &owner, 1234);
    icons.Create(32, 32);
    icons.Add(FolderBarIcons(), TzRGB(255, 0, 255));
  }
  // Three folders; the second holds five pages.
  void FillEditorFolders()
  {
    // Folder 0 gets one page, folder 1 the icon list and five pages, and folder 2 stays without
    // items.
    bar->AddFolder("Keyboard", 1);
    const int articles = bar->AddFolder("Article data", 2);
    bar->AddFolder("Labels and barcodes of the store", 3);
    bar->SetFolderImageList(articles, &icons);
    const char* pages[] = {"Basic data", "Prices", "Barcodes", "Ingredients and extra texts", "Nutrition values"};
    const int images[] = {0, 1, 2, 3, 4};
    for (int i = 0; i < 5; ++i)
      bar->InsertItem(articles, -1, pages[i], images[i], static_cast<DWORD>(i));
    bar->InsertItem(0, -1, "Key layout", 5, 0);
  }
};

QImage Render(Bar& b)
{
  QImage image(b.bar->size(), QImage::Format_RGB32);
  // Gives the image a defined content before painting, since a new QImage is not initialised.
  image.fill(Qt::black);
  b.bar->render(&image);
  return image;
}

// The pointer moving over the bar with no button down.
void Hover(Bar& b, const QPoint& pos)
{
  QMouseEvent move(QEvent::MouseMove, QPointF(pos), QPointF(b.bar->mapToGlobal(pos)), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  // sendEvent delivers at once, so the hot state can be read right after the call, and the real
  // pointer is not moved.
  QCoreApplication::sendEvent(b.bar, &move);
}

TEST(OutlookCtrl, FirstBarRegistersTheWindowClassForPlacingByName)
{
  { COutlookCtrl first; }
  // The registration outlasts the bar that made it, which is already destroyed here.
  ASSERT_TRUE(CWndClassRegistry::IsRegistered("TZ418Outbar"));
  EXPECT_FALSE(COutlookCtrl::RegisterOutbarClass()) << "only once";
  QWidget dialog;
  EXPECT_NE(qobject_cast<COutlookCtrl*>(CWndClassRegistry::Create("TZ418Outbar", &dialog)), nullptr);
}

TEST(OutlookCtrl, ClicksOnFolderButtonsAndItemsReachTheOwner)
{
  Bar b;
  b.FillEditorFolders();
  EXPECT_EQ(b.bar->GetOwner(), &b.owner);
  // A reference to the live model, so each rectangle read below fits the folder open at that
  // moment.
  const COutlookModel& model = b.bar->Model();

  // Folder button "Article data" (the second, at the bottom while the first is open).
  QTest::mouseClick(b.bar, Qt::LeftButton, {}, model.GetFolderRect(1).center());
  EXPECT_EQ(b.bar->GetSelFolder(), 1);
  ASSERT_FALSE(b.owner.notes.empty());
  // The folder change comes first in the notes, before those for the page selected with it.
  EXPECT_EQ(b.owner.notes[0].code, COutlookModel::NM_FOLDERCHANGE);
  EXPECT_EQ(b.owner.notes[0].folder, 1);
  EXPECT_EQ(b.bar->GetSelItem(), 0) << "the folder's first page opens with it";

  // An item: asked, then told.
  b.owner.notes.clear();
  QTest::mouseClick(b.bar, Qt::LeftButton, {}, model.GetIconRect(2).center());
  EXPECT_EQ(Codes(b.owner.notes), (std::vector<UINT>{6, 1}));
  EXPECT_EQ(b.bar->GetSelItem(), 2);
  EXPECT_EQ(b.owner.notes[0].newItem, 2);
  EXPECT_EQ(b.owner.notes[0].prevItem, 0);
  EXPECT_EQ(b.owner.notes[0].folder, 1);

  // The label is part of the item too; a veto keeps the page.
  b.owner.notes.clear();
  b.owner.veto = 1;
  QTest::mouseClick(b.bar, Qt::LeftButton, {}, model.GetLabelRect(4).center());
  EXPECT_EQ(Codes(b.owner.notes), (std::vector<UINT>{6}));
  EXPECT_EQ(b.bar->GetSelItem(), 2);
  b.owner.veto = 0;

  // Pressing one item and releasing over another selects nothing.
  b.owner.notes.clear();
  QTest::mousePress(b.bar, Qt::LeftButton, {}, model.GetIconRect(3).center());
  // Press and release have to hit the same item to count as a click.
  QTest::mouseRelease(b.bar, Qt::LeftButton, {}, model.GetIconRect(4).center());
  EXPECT_TRUE(b.owner.notes.empty());
  // A click on the open folder's own button, or on nothing, changes nothing.
  QTest::mouseClick(b.bar, Qt::LeftButton, {}, model.GetFolderRect(1).center());
  // x 3 is left of the items, which start at 5, and y is still inside the item area.
  QTest::mouseClick(b.bar, Qt::LeftButton, {}, QPoint(3, model.GetInsideRect().bottom() - 3));
  EXPECT_TRUE(b.owner.notes.empty());
  EXPECT_EQ(b.bar->GetSelFolder(), 1);

  // Hovering marks a folder button hot; leaving the bar clears it.
  Hover(b, model.GetFolderRect(2).center());
  EXPECT_EQ(model.GetHotFolder(), 2);
  EXPECT_EQ(b.bar->cursor().shape(), Qt::PointingHandCursor);
  // Only one thing is hot at a time: moving on to an item clears the hot folder button.
  Hover(b, model.GetIconRect(0).center());
  EXPECT_EQ(model.GetHotItem(), 0);
  EXPECT_EQ(model.GetHotFolder(), -1);
  // A leave event has no position, so it cannot be handled like one more move.
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(b.bar, &leave);
  EXPECT_EQ(model.GetHotItem(), -1);
}

TEST(OutlookCtrl, KeysOpenFoldersAndPassEscapeOn)
{
  Bar b;
  b.FillEditorFolders();
  // Page keys lead nowhere while a slide runs, so the folders have to open at once for the keys to
  // follow each other.
  b.bar->EnableAnimation(false);
  QTest::keyClick(b.bar, Qt::Key_PageDown);
  EXPECT_EQ(b.bar->GetSelFolder(), 1);
  QTest::keyClick(b.bar, Qt::Key_Down);
  // Folder 1 opened with item 0 selected, so one Down gives 1.
  EXPECT_EQ(b.bar->GetSelItem(), 1);
  QTest::keyClick(b.bar, Qt::Key_End);
  EXPECT_EQ(b.bar->GetSelFolder(), 2);
  b.owner.notes.clear();
  QTest::keyClick(b.bar, Qt::Key_PageDown);
  EXPECT_EQ(b.bar->GetSelFolder(), 2);
  EXPECT_TRUE(b.owner.notes.empty());
  // Built by hand, so its accepted flag can be read after delivery.
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(b.bar, &escape);
  EXPECT_FALSE(escape.isAccepted()) << "Escape goes on to the dialog";
}

TEST(OutlookCtrl, FolderChangeSlidesInStepsOfOneButtonHeight)
{
  Bar b;
  b.FillEditorFolders();
  // Lets the folder change run as a slide. The test then calls OnTimer itself instead of waiting
  // for real ticks.
  b.bar->SetAnimationTickCount(10);
  b.bar->SetSelFolder(2);
  // The model changes folder at once; the slide concerns just what is drawn.
  EXPECT_EQ(b.bar->GetSelFolder(), 2);
  EXPECT_TRUE(b.bar->Model().IsAnimating());
  const int distance = b.bar->Model().GetInsideRect().height();
  std::vector<int> offsets;
  // The limit of 100 ends the loop if the slide should not finish. Drawing after each step also
  // runs the painting in the middle of a slide.
  while (b.bar->Model().IsAnimating() && offsets.size() < 100) {
    b.bar->OnTimer(COutlookCtrl::TIMER_ANIMATION);
    // The call that ends the slide adds no offset, so the last one recorded is the full distance.
    if (b.bar->Model().IsAnimating())
      offsets.push_back(b.bar->AnimationOffset());
    (void)Render(b);
  }
  ASSERT_GE(offsets.size(), 2u);
  // The last offset is left out here, because it is cut to the distance and need not be a multiple
  // of 22.
  for (size_t i = 0; i + 1 < offsets.size(); ++i)
    EXPECT_EQ(offsets[i], static_cast<int>(i + 1) * 22);
  EXPECT_EQ(offsets.back(), distance);
  EXPECT_FALSE(b.bar->Model().IsAnimating());

  // Without the flag, or with a negative tick, the folder just opens.
  b.bar->SetAnimationTickCount(-1);
  b.bar->SetSelFolder(0);
  EXPECT_FALSE(b.bar->Model().IsAnimating());
}

TEST(OutlookCtrl, AFolderWithAChildWindowShowsItOverTheItemArea)
{
  Bar b;
  b.owner.show(); // resizing a hidden window waits for it to be shown
  b.FillEditorFolders();
  b.bar->EnableAnimation(false);
  // Created without a parent. AddFolderBar makes the bar its parent, and with that the bar deletes
  // it.
  auto* child = new QWidget;
  b.bar->AddFolderBar("Settings", child, 9);
  EXPECT_EQ(child->parentWidget(), b.bar);
  EXPECT_TRUE(child->isHidden());
  // The folders filled in before are 0 to 2, so the new one is 3.
  b.bar->SetSelFolder(3);
  EXPECT_FALSE(child->isHidden());
  EXPECT_EQ(child->geometry(), b.bar->Model().GetInsideRect());
  EXPECT_EQ(b.bar->GetFolderChild(), child);
  EXPECT_EQ(b.bar->GetFolderData(), 9u);
  b.bar->resize(140, 300);
  EXPECT_EQ(child->geometry(), b.bar->Model().GetInsideRect()) << "resized with the bar";
  b.bar->SetSelFolder(1);
  EXPECT_TRUE(child->isHidden());
}

TEST(OutlookCtrl, LooksFollowTheColourDepthAndTheFocus)
{
  Bar b;
  b.FillEditorFolders();
  b.bar->EnableAnimation(false);
  b.bar->SetSelFolder(1);
  const COLORREF face = TzGetSysColor(TzSysColour::ButtonFace);
  for (int style : {COutlookModel::STYLE_FLAT, COutlookModel::STYLE_GRADIENT}) {
    b.bar->Model().SetStyle(style);
    const COLORREF base = COutlookModel::BaseColour(style, face);
    // The bar does not have the focus here, so its base colour goes through InactiveColour first.
    EXPECT_EQ(b.bar->ItemAreaColour(), COutlookModel::InactiveColour(base)) << "without the focus";
    const QImage image = Render(b);
    const QRect inside = b.bar->Model().GetInsideRect();
    // x 2 is left of the items, so the pixel shows the background alone.
    const QColor low = image.pixelColor(2, inside.bottom());
    if (style == COutlookModel::STYLE_FLAT) {
      EXPECT_EQ(low, QColor(TzGetRValue(COutlookModel::InactiveColour(base)),
                            TzGetGValue(COutlookModel::InactiveColour(base)),
                            TzGetBValue(COutlookModel::InactiveColour(base))));
      EXPECT_EQ(image.pixelColor(5, 5), QColor(TzGetRValue(face), TzGetGValue(face), TzGetBValue(face)))
          << "flat buttons in the button face";
    } else {
      // The gradient starts with this light tone at the top and gets darker, so red at the lower
      // edge must be below 250.
      EXPECT_EQ(image.pixelColor(2, inside.top()), QColor(250, 250, 249));
      EXPECT_LT(low.red(), 250);
    }
  }
  // Here false makes the bar inactive, and true makes it active again.
  b.bar->DisableControl(false);
  EXPECT_TRUE(b.bar->Model().IsInactive());
  b.bar->DisableControl(true);
  EXPECT_FALSE(b.bar->Model().IsInactive());
  EXPECT_EQ(b.bar->Model().GetStyle() == COutlookModel::STYLE_GRADIENT, true);
}

TEST(OutlookCtrl, ImageListsAndTheSelectionPulseDraw)
{
  Bar b;
  b.FillEditorFolders();
  // The bar hands back the very address it was given, so it uses the caller's list, which has to
  // live as long as the folder draws from it.
  EXPECT_EQ(b.bar->GetFolderImageList(1), &b.icons);
  EXPECT_EQ(b.bar->GetFolderImageList(0), &b.bar->Model().OwnImageList()) << "the bar's own without a list";
  EXPECT_TRUE(b.bar->SetImageList(FolderBarIcons(), FolderBarIcons(), 32, 4, TzRGB(255, 0, 255)));
  EXPECT_EQ(b.bar->Model().OwnImageList().GetImageCount(), 6);
  EXPECT_FALSE(b.bar->SetImageList(UINT{0xFFF0}, UINT{0xFFF1}, 32, 4, 0)) << "no such bitmap resources";
  // The call returns the list that was set before; null takes it away from the folder.
  EXPECT_EQ(b.bar->SetFolderImageList(1, nullptr), &b.icons);

  // Set again, because the icon compared below is drawn from this list.
  b.bar->SetFolderImageList(1, &b.icons);
  b.bar->EnableAnimation(false);
  b.bar->SetSelFolder(1);
  b.bar->SelectItem(1);
  b.bar->SetAnimSelHighlight(50);
  const QRect icon = b.bar->Model().GetIconRect(1);
  b.bar->OnTimer(COutlookCtrl::TIMER_PULSE); // counter 0: shifted left and down
  const QImage shifted = Render(b);
  b.bar->OnTimer(COutlookCtrl::TIMER_PULSE); // counter 1: at rest
  const QImage rest = Render(b);
  // At counter 0 the icon is offset by (-1, 1), so the pixel that rests at (16, 3) within the icon
  // is found at (15, 4).
  EXPECT_EQ(rest.pixelColor(icon.left() + 16, icon.top() + 3), shifted.pixelColor(icon.left() + 15, icon.top() + 4));
  EXPECT_NE(rest.copy(icon), shifted.copy(icon));
  // 0 ends the pulse and puts the counter back to -1, whatever step it was at.
  b.bar->SetAnimSelHighlight(0);
  EXPECT_EQ(b.bar->Model().PulseCounter(), -1);
}

TEST(OutlookCtrl, TheSelectedIconSitsOnAHighlightTint)
{
  Bar b;
  b.FillEditorFolders();
  b.bar->EnableAnimation(false);
  b.bar->SetSelFolder(1);
  b.bar->SelectItem(1);
  // Between the frame and the icon, where only the tint can show.
  const QRect icon = b.bar->Model().GetIconRect(1);
  const QPoint margin(icon.left() - 1, icon.center().y());
  const QColor tinted = Render(b).pixelColor(margin);
  // Takes the tint away, so the same pixel gives the plain background to compare with.
  b.bar->ModifyFlag(COutlookModel::fSelHighlight, 0);
  const QColor plain = Render(b).pixelColor(margin);
  EXPECT_NE(tinted, plain) << "the selected item looks like the others";
  const QColor highlight(TzGetRValue(TzGetSysColor(TzSysColour::Highlight)),
                         TzGetGValue(TzGetSysColor(TzSysColour::Highlight)),
                         TzGetBValue(TzGetSysColor(TzSysColour::Highlight)));
  // Adds up the differences in red, green and blue, so a smaller sum means a closer colour.
  const auto distance = [&](const QColor& c) {
    return std::abs(c.red() - highlight.red()) + std::abs(c.green() - highlight.green()) +
           std::abs(c.blue() - highlight.blue());
  };
  // Just the direction is checked, so the test holds for different highlight colours and strengths
  // of tint.
  EXPECT_LT(distance(tinted), distance(plain)) << "the tint leans to the highlight colour";
}

TEST(OutlookCtrl, ScreenshotOfThreeFolders)
{
  Bar b;
  b.FillEditorFolders();
  b.bar->EnableAnimation(false);
  b.bar->SetSelFolder(1);
  b.bar->SelectItem(1);
  Hover(b, b.bar->Model().GetFolderRect(2).center()); // one button hot
  const QImage image = Render(b);
  // Every icon of the open folder shows (no mask colour left), the buttons too.
  int magenta = 0;
  // Counts exact matches with the mask colour; one such pixel is enough to fail the test.
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      magenta += image.pixelColor(x, y) == QColor(255, 0, 255) ? 1 : 0;
  EXPECT_EQ(magenta, 0);
  // Beside the test program, to be looked at.
  ASSERT_TRUE(image.save(QCoreApplication::applicationDirPath() + QStringLiteral("/folderbar.png")));
}

} // namespace
