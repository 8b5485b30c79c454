// The sortable list, shown offscreen: what its rows show (alignment,
// highlight, background), how its header sorts, what clicks and keys do,
// and its row-record operations.
#include "core/widgets/ListCtrlEx.h"
#include "platform/messages/AppMessage.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <stdexcept>

namespace {

// Text, cell background and empty area get three different colours, so a single pixel tells which
// of them was painted there.
constexpr COLORREF kBlack = TzRGB(0, 0, 0);
constexpr COLORREF kWhite = TzRGB(255, 255, 255);
constexpr COLORREF kPaleYellow = TzRGB(255, 250, 200);
// The three widths add up to 300 in a list 420 wide, and a fourth column of 60 makes 360. Tests
// rely on that free strip right of the last column.
constexpr int kWidths[] = {120, 100, 80};

// The list's parent window; it records the messages the list posts to it.
class Owner : public QWidget {
public:
  std::vector<std::pair<WPARAM, LPARAM>> notifications;

protected:
  // Returning true ends the handling of a WM_NOTIFY here. Every other event must go on to QWidget,
  // or the window would neither paint nor lay itself out.
  bool event(QEvent* event) override
  {
    if (const CAppMessageEvent* msg = AsAppMessage(event); msg && msg->Message() == WM_NOTIFY) {
      notifications.emplace_back(msg->WParam(), msg->LParam());
      return true;
    }
    return QWidget::event(event);
  }
};

// Both ends are inclusive x positions in the image, and -1 on the left means that no dark pixel
// was found.
struct InkSpan {
  int left = -1;
  int right = -1;
  bool Empty() const { return left < 0; }
};

// Where dark pixels (text) lie across a rectangle of the image.
InkSpan DarkPixels(const QImage& image, const QRect& area)
{
  InkSpan span;
  // Clipping to the image keeps pixel() within range when a cell reaches past the visible part.
  const QRect r = area.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (qGray(image.pixel(x, y)) < 128) {
        // The first hit has to be taken as it is, because min with the starting -1 would stay at
        // -1 for good. The right end needs no such case, since any x is greater than -1.
        span.left = span.left < 0 ? x : std::min(span.left, x);
        span.right = std::max(span.right, x);
      }
  return span;
}

// The application's highlight colour for one test, restored afterwards.
class HighlightColour {
public:
  // The old palette is saved before the copy is changed. The setting is application-wide, so every
  // widget that follows the application palette sees the new colour.
  explicit HighlightColour(const QColor& colour) : m_saved(QApplication::palette())
  {
    QPalette palette = m_saved;
    palette.setColor(QPalette::Highlight, colour);
    QApplication::setPalette(palette);
  }
  // Restoring in the destructor also covers an ASSERT that leaves the test early. A later test
  // would otherwise inherit the colour.
  ~HighlightColour() { QApplication::setPalette(m_saved); }
  // A copy would put the palette back a second time, possibly over a colour set since then, so
  // copying is ruled out.
  HighlightColour(const HighlightColour&) = delete;
  HighlightColour& operator=(const HighlightColour&) = delete;

private:
  QPalette m_saved;
};

// Builds a fresh list with three headings inside an Owner for each test. The window isn't shown
// yet, so a test can add rows or change settings first and then call Show().
class ListCtrl : public ::testing::Test {
protected:
  void SetUp() override
  {
    m_owner.resize(420, 220);
    // The parent owns the list and deletes it when m_owner is destroyed, so m_list must not be
    // deleted by a test.
    m_list = new CListCtrlEx(&m_owner);
    m_list->setGeometry(0, 0, 420, 220);
    // This number comes back as the WPARAM of the list's notifications, which is how
    // ClicksAndKeysSelectAndTellTheParent checks the sender.
    m_list->SetDlgCtrlID(1234);
    m_list->InsertColumn(0, "Name", LVCFMT_LEFT, kWidths[0]);
    m_list->InsertColumn(1, "Price", LVCFMT_RIGHT, kWidths[1]);
    m_list->InsertColumn(2, "Code", LVCFMT_LEFT, kWidths[2]);
    m_list->SetTextColor(kBlack);
    m_list->SetTextBkColor(kWhite);
    m_list->SetBkColor(kPaleYellow);
  }

  void Show()
  {
    // Processing events after show() lets the layout and the first paint happen, so that positions
    // and grabbed images are settled.
    m_owner.show();
    QApplication::processEvents();
  }

  // Four texts need four headings, so this is for ListCtrlFour; with three headings Add returns -1
  // and the list stays empty. The data values 10, 20 and 30 identify the rows after a sort. The
  // small "b" of banana would put it last in a case-sensitive order.
  void AddFruit()
  {
    m_list->Add("Apple", "1.20", "A1", "x", -1, 10, 0);
    m_list->Add("banana", "0.45", "B7", "x", -1, 20, 0);
    m_list->Add("Cherry", "12.00", "C3", "x", -1, 30, 0);
  }

  // The viewport leaves out the header, so y counts from the top of the row area, the same origin
  // that Cell() uses. One fixed pixel format makes images comparable with each other and with
  // QColor::rgb().
  QImage Grab() const { return m_list->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

  // The vertical extent comes from the row and the horizontal one from the header. The column is a
  // logical number, so the rectangle stays right even after sections have been moved.
  QRect Cell(int row, int column) const
  {
    const QRect rowRect = m_list->visualRect(m_list->model()->index(row, 0));
    CHeaderCtrlEx* header = m_list->GetHeaderCtrl();
    return QRect(header->sectionViewportPosition(column), rowRect.top(), header->sectionSize(column), rowRect.height());
  }

  // The middle of a heading keeps clear of the section borders, where a press would start a resize
  // instead of a click.
  QPoint HeadingCentre(int column) const
  {
    CHeaderCtrlEx* header = m_list->GetHeaderCtrl();
    return QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
  }

  void ClickHeading(int column, Qt::MouseButton button = Qt::LeftButton)
  {
    // Item views take mouse input on their viewport, so the click goes there and not to the header
    // itself. The same holds for ClickCell.
    QTest::mouseClick(m_list->GetHeaderCtrl()->viewport(), button, {}, HeadingCentre(column));
  }

  void ClickCell(int row, int column, Qt::KeyboardModifiers modifiers = {})
  {
    QTest::mouseClick(m_list->viewport(), Qt::LeftButton, modifiers, Cell(row, column).center());
  }

  // Reads the texts from the top row down, so comparing the result with a list of names checks the
  // row order as well.
  std::vector<std::u16string> Column(int column) const
  {
    std::vector<std::u16string> texts;
    for (int row = 0; row < m_list->GetItemCount(); ++row)
      texts.push_back(m_list->GetItemText(row, column));
    return texts;
  }

  Owner m_owner;
  CListCtrlEx* m_list = nullptr;
};

// The first four columns need a fourth heading.
class ListCtrlFour : public ListCtrl {
protected:
  // The base must run first because it creates m_list. The added column ends at x = 360.
  void SetUp() override
  {
    ListCtrl::SetUp();
    m_list->InsertColumn(3, "Note", LVCFMT_LEFT, 60);
  }
};

TEST_F(ListCtrlFour, MaskBitsRightAlignTheirColumnsOnly)
{
  Show();
  // Bit n of the mask right-aligns column n: mask 1 moves column 0, mask 2 moves column 1, mask 3
  // moves both. Heading 1 was inserted with LVCFMT_RIGHT, yet mask 0 expects its cell on the left,
  // so the cells follow the mask and not the heading's format.
  const struct {
    DWORD mask;
    bool rightAligned[2];
  } cases[] = {{0, {false, false}}, {1, {true, false}}, {2, {false, true}}, {3, {true, true}}};
  for (const auto& c : cases)
    m_list->Add("Left", "Right", -1, 0, c.mask);
  const QImage image = Grab();
  // Position -1 appended the rows, so the row number is also the index of its case.
  for (int row = 0; row < int(std::size(cases)); ++row) {
    for (int column = 0; column < 2; ++column) {
      const QRect cell = Cell(row, column);
      const InkSpan ink = DarkPixels(image, cell);
      ASSERT_FALSE(ink.Empty()) << "row " << row << " column " << column;
      // Text counts as aligned when it lies within 6 pixels of its side and leaves more than 30
      // free on the other. Centred text would fail the first condition, as the columns are 120 and
      // 100 wide and the words are short.
      const int gapLeft = ink.left - cell.left();
      const int gapRight = cell.right() - ink.right;
      if (cases[row].rightAligned[column]) {
        EXPECT_LE(gapRight, 6) << "mask " << cases[row].mask << " column " << column;
        EXPECT_GT(gapLeft, 30) << "mask " << cases[row].mask << " column " << column;
      } else {
        EXPECT_LE(gapLeft, 6) << "mask " << cases[row].mask << " column " << column;
        EXPECT_GT(gapRight, 30) << "mask " << cases[row].mask << " column " << column;
      }
    }
  }
}

TEST_F(ListCtrlFour, FindItemMatchesTheBeginningIgnoringCase)
{
  AddFruit();
  // A search text longer than the cell ("apple pie") and one from the middle of a word ("an" in
  // banana) find nothing. The empty text matches the first row. Columns 5 and -1 don't exist and
  // give -1 instead of failing.
  const struct {
    int column;
    std::u16string text;
    int row;
  } cases[] = {
    {0, u"BAN", 1}, {0, u"cherry", 2}, {0, u"apple pie", -1}, {0, u"", 0}, {0, u"an", -1},
    {1, u"12", 2},  {2, u"b", 1},      {5, u"A", -1},         {-1, u"A", -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(m_list->FindItem(c.column, c.text), c.row) << QString::fromStdU16String(c.text).toStdString();
  // The narrow-string forms must follow the same rules as the u16string form used in the table.
  EXPECT_EQ(m_list->FindItem(0, std::string("CH")), 2);
  EXPECT_EQ(m_list->FindItem(0, "aPP"), 0);
  // A row without a record is passed over.
  m_list->InsertItem(0, "Avocado");
  // Avocado is now row 0 and also begins with A, but InsertItem gave it no record. The search
  // therefore answers with Apple, which has moved down to row 1.
  EXPECT_EQ(m_list->FindItem(0, "A"), 1);
}

TEST_F(ListCtrlFour, ClickingHeadingsSetsAndFlipsTheSortAndTheOwnerSortsTheRows)
{
  AddFruit();
  // The owner orders its rows whenever the sort state changes.
  QObject::connect(m_list, &CListCtrlEx::SortColumnChanged, m_list, [this](int sortColumn) {
    // The sort state is the column number plus one, negative for descending, so that 0 can mean
    // unsorted. A state of -3 gives abs(-3) - 1 = column 2.
    const int column = std::abs(sortColumn) - 1;
    m_list->SortItems([column, sortColumn](const CListItem* a, const CListItem* b) {
      // The comparison is of text, not of numbers. The prices still come out in numeric order
      // because "0.45" < "1.20" < "12.00" also holds character by character.
      const int order = QString::fromStdU16String(a->GetString(column))
                          .compare(QString::fromStdU16String(b->GetString(column)), Qt::CaseInsensitive);
      return sortColumn > 0 ? order : -order;
    });
  });
  // The 0 names no sorted column, so the first click below decides the sort.
  m_list->EnableSortIcon(1, 0);
  // The column here is counted from 0, unlike the sort state, so this switches off the fourth
  // heading, "Note".
  m_list->EnableSortColumn(false, 3);
  Show();
  CHeaderCtrlEx* header = m_list->GetHeaderCtrl();

  // Each step starts from the state the one before it left, so their order matters. A newly
  // clicked heading starts ascending, and a second click on it turns the order round: column 2
  // goes from 3 to -3, then column 0 starts at 1. The two ineffective clicks repeat the
  // expectation of the step before them.
  const struct {
    int column;
    Qt::MouseButton button;
    int sortColumn;
    std::vector<std::u16string> names;
  } steps[] = {
    {2, Qt::LeftButton, 3, {u"Apple", u"banana", u"Cherry"}},
    {2, Qt::LeftButton, -3, {u"Cherry", u"banana", u"Apple"}},
    {0, Qt::LeftButton, 1, {u"Apple", u"banana", u"Cherry"}},
    {0, Qt::LeftButton, -1, {u"Cherry", u"banana", u"Apple"}},
    {1, Qt::LeftButton, 2, {u"banana", u"Apple", u"Cherry"}},
    {3, Qt::LeftButton, 2, {u"banana", u"Apple", u"Cherry"}},  // not sortable
    {1, Qt::RightButton, 2, {u"banana", u"Apple", u"Cherry"}}, // only the left button counts
    {1, Qt::LeftButton, -2, {u"Cherry", u"Apple", u"banana"}},
  };
  for (const auto& step : steps) {
    ClickHeading(step.column, step.button);
    EXPECT_EQ(m_list->GetSortColumn(), step.sortColumn) << "after a click on column " << step.column;
    EXPECT_EQ(Column(0), step.names) << "after a click on column " << step.column;
    // No step expects the state 0, so this is a real column number, and the other three headings
    // must show no arrow.
    const int sorted = std::abs(step.sortColumn) - 1;
    for (int column = 0; column < 4; ++column)
      EXPECT_EQ(header->GetSortArrow(column),
                column != sorted                ? CHeaderCtrlEx::NoArrow
                : step.sortColumn > 0 ? CHeaderCtrlEx::AscendingArrow
                                      : CHeaderCtrlEx::DescendingArrow)
        << "column " << column;
  }
  // The rows kept their records through the sorts.
  EXPECT_EQ(m_list->GetItemData(0), 30u);
  // The last step sorted by price descending, so the codes follow Cherry, Apple, banana. This
  // shows that whole rows moved and not just the texts of the sorted column.
  EXPECT_EQ(Column(2), (std::vector<std::u16string>{u"C3", u"A1", u"B7"}));
  // The headings are numbered 0 to 3, so 4 is the first number to be refused, and it is refused
  // with an exception rather than ignored.
  EXPECT_THROW(header->ItemClick(4), std::invalid_argument);
}

// Heading images of one column, with and without the arrow.
class SortArrows : public ListCtrl, public ::testing::WithParamInterface<CHeaderCtrlEx::VISUAL_STYLE> {
protected:
  void SetUp() override
  {
    // The style is a static member shared by all headers. It is set before ListCtrl::SetUp creates
    // the list, so the header has it from the start.
    m_savedStyle = CHeaderCtrlEx::m_visualStyle;
    CHeaderCtrlEx::m_visualStyle = GetParam();
    ListCtrl::SetUp();
  }
  // Without this the style of the last parameter would carry over into tests that run later in the
  // same process.
  void TearDown() override { CHeaderCtrlEx::m_visualStyle = m_savedStyle; }

  // Cuts one heading out of an image of the whole header, so that two states of the same heading
  // can be compared pixel by pixel.
  QImage Heading(int column) const
  {
    CHeaderCtrlEx* header = m_list->GetHeaderCtrl();
    const QImage image = header->viewport()->grab().toImage();
    return image.copy(header->sectionViewportPosition(column), 0, header->sectionSize(column), header->height());
  }

  CHeaderCtrlEx::VISUAL_STYLE m_savedStyle = CHeaderCtrlEx::VISUAL_STYLE_UNKNOWN;
};

TEST_P(SortArrows, OnlyTheSortedColumnShowsItsArrow)
{
  Show();
  // Taken before any sort is set; these images are the reference for "no arrow" in the rest of the
  // test.
  const QImage plain[] = {Heading(0), Heading(1), Heading(2)};

  // A state of 2 means heading 1, ascending. Headings 0 and 2 must stay identical to their plain
  // images, so the arrow may not spill into its neighbours.
  m_list->EnableSortIcon(1, 2);
  // A change of the arrow may only schedule a repaint, and processing events carries it out before
  // the headings are grabbed.
  QApplication::processEvents();
  CHeaderCtrlEx* header = m_list->GetHeaderCtrl();
  EXPECT_EQ(m_list->GetSortColumn(), 2);
  EXPECT_EQ(header->GetSortArrow(0), CHeaderCtrlEx::NoArrow);
  EXPECT_EQ(header->GetSortArrow(1), CHeaderCtrlEx::AscendingArrow);
  EXPECT_EQ(header->GetSortArrow(2), CHeaderCtrlEx::NoArrow);
  EXPECT_EQ(Heading(0), plain[0]);
  EXPECT_NE(Heading(1), plain[1]) << "column 1 shows an arrow";
  EXPECT_EQ(Heading(2), plain[2]);
  const QImage ascending = Heading(1);

  // The same heading stays sorted and just the direction changes. Its image must differ both from
  // the ascending one and from the plain one.
  m_list->SetSortColumn(-2);
  QApplication::processEvents();
  EXPECT_EQ(header->GetSortArrow(1), CHeaderCtrlEx::DescendingArrow);
  EXPECT_NE(Heading(1), ascending) << "the arrow points the other way";
  EXPECT_NE(Heading(1), plain[1]);

  // Without the icon, or unsorted, every heading is plain again.
  m_list->EnableSortIcon(0, 0);
  QApplication::processEvents();
  // Switching the icon off hides the arrow but keeps the sort state. The 0 passed as the second
  // argument doesn't reset it.
  EXPECT_EQ(m_list->GetSortColumn(), -2);
  EXPECT_EQ(Heading(1), plain[1]);
  // Now the opposite case: the icon is on again but the state is 0, and the heading must be plain
  // as well.
  m_list->EnableSortIcon(1, 0);
  m_list->SetSortColumn(0);
  QApplication::processEvents();
  EXPECT_EQ(Heading(1), plain[1]);
}

// Runs the test body once for each visual style, since the arrow has to appear and vanish the same
// way in both.
INSTANTIATE_TEST_SUITE_P(BothStyles, SortArrows,
                         ::testing::Values(CHeaderCtrlEx::VISUAL_STYLE_THEMED, CHeaderCtrlEx::VISUAL_STYLE_CLASSIC));

TEST(SortArrowImage, TrianglesOfNineByFivePointingTheirWay)
{
  const QImage up = CHeaderCtrlEx::ArrowImage(true, Qt::gray);
  const QImage down = CHeaderCtrlEx::ArrowImage(false, Qt::gray);
  ASSERT_EQ(up.size(), QSize(9, 5));
  ASSERT_EQ(down.size(), QSize(9, 5));
  // Counts the pixels that aren't fully transparent, so the shape is checked apart from the colour
  // it is drawn in.
  const auto width = [](const QImage& image, int y) {
    int n = 0;
    for (int x = 0; x < image.width(); ++x)
      n += qAlpha(image.pixel(x, y)) != 0;
    return n;
  };
  // The upward triangle grows by two pixels a row (1, 3, 5, 7, 9) and the downward one shrinks
  // likewise. For y = 3 the widths are 7 and 3.
  for (int y = 0; y < 5; ++y) {
    EXPECT_EQ(width(up, y), 2 * y + 1) << "row " << y;
    EXPECT_EQ(width(down, y), 9 - 2 * y) << "row " << y;
  }
}

TEST_F(ListCtrlFour, DeletingARowFreesItAndTheListRedrawsWithoutIt)
{
  AddFruit();
  Show();
  ASSERT_TRUE(m_list->DeleteItem(1));
  QApplication::processEvents();
  // Kept for the comparison at the end, where a list built afresh with the two remaining rows must
  // look exactly the same.
  const QImage after = Grab();
  EXPECT_EQ(m_list->GetItemCount(), 2);
  // Cherry moved up from row 2 to row 1 and brought its data along. With two rows left, 2 is no
  // longer a valid row, so the next deletion returns false.
  EXPECT_EQ(m_list->GetItemData(1), 30u);
  EXPECT_FALSE(m_list->DeleteItem(2));

  // The same as a list that never had the row.
  m_list->DeleteAllItems();
  m_list->Add("Apple", "1.20", "A1", "x", -1, 10, 0);
  m_list->Add("Cherry", "12.00", "C3", "x", -1, 30, 0);
  QApplication::processEvents();
  EXPECT_EQ(after, Grab());
}

TEST_F(ListCtrl, WithoutRowsTheBackgroundReachesTheRightEdge)
{
  Show();
  const QImage image = Grab();
  const int columnsEnd = kWidths[0] + kWidths[1] + kWidths[2];
  // Makes sure there is an area beyond the columns at all; otherwise the points below would prove
  // nothing about it.
  ASSERT_LT(columnsEnd, image.width() - 10);
  // The points lie under the first heading, just past the last column, at the right edge and in
  // the bottom corner. All must show the list's own background and not the white one meant for
  // cell text.
  for (const QPoint at : {QPoint(5, 5), QPoint(columnsEnd + 5, 5), QPoint(image.width() - 1, 5),
                          QPoint(image.width() - 1, image.height() - 1)})
    EXPECT_EQ(image.pixel(at), QColor(255, 250, 200).rgb()) << at.x() << "," << at.y();
}

TEST_F(ListCtrlFour, HighlightWidthFollowsTheMode)
{
  m_list->Add("Pear", "2.00", "P1", "x", -1, 0, 0);
  // The row is marked through its drop state instead of being selected, so this test has to
  // arrange neither a selection nor the focus.
  m_list->SetItemState(0, LVIS_DROPHILITED, LVIS_DROPHILITED);
  m_list->SetTextBkColor(TzRGB(240, 240, 240));
  Show();
  const int middle = Cell(0, 0).center().y();
  const int columnsEnd = kWidths[0] + kWidths[1] + kWidths[2] + 60;
  const QRgb markRgb = QColor(200, 30, 30).rgb();
  // Scans one pixel line through the middle of the row and returns the last x in exactly the mark
  // colour, or -1 if there is none. Text drawn over the highlight does no harm, because the scan
  // runs on past it.
  const auto highlightRight = [&](const QImage& image) {
    int right = -1;
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, middle) == markRgb)
        right = x;
    return right;
  };

  // The list's highlight colours are the system's.
  const HighlightColour red(QColor(200, 30, 30));
  m_list->ShowHighLite(true);
  // The normal mode must end inside the first column, between x = 10 and 110, since the exact end
  // depends on the text. The other two are exact: the last pixel of the fourth column, x = 359,
  // and the last pixel of the viewport.
  const struct {
    int mode;
    int minRight;
    int maxRight;
  } cases[] = {
    {CListCtrlEx::HIGHLIGHT_NORMAL, 10, kWidths[0] - 10},
    {CListCtrlEx::HIGHLIGHT_ALLCOLUMNS, columnsEnd - 1, columnsEnd - 1},
    {CListCtrlEx::HIGHLIGHT_ROW, m_list->viewport()->width() - 1, m_list->viewport()->width() - 1},
  };
  for (const auto& c : cases) {
    m_list->SetHighlightType(c.mode);
    QApplication::processEvents();
    const int right = highlightRight(Grab());
    EXPECT_GE(right, c.minRight) << "mode " << c.mode;
    EXPECT_LE(right, c.maxRight) << "mode " << c.mode;
  }
  // Without the highlight the row shows its text background only.
  m_list->ShowHighLite(false);
  QApplication::processEvents();
  EXPECT_EQ(highlightRight(Grab()), -1);
}

TEST_F(ListCtrlFour, TheSelectionShowsWhileTheListHasTheFocusOrAlwaysWithThatStyle)
{
  AddFruit();
  const HighlightColour green(QColor(30, 160, 30));
  m_list->ShowHighLite(true);
  // A second widget that can take the focus away from the list. It is a local with m_owner as its
  // parent, so it is destroyed first and takes itself off the parent's children before the parent
  // goes.
  QLineEdit elsewhere(&m_owner);
  elsewhere.setGeometry(0, 200, 100, 20);
  Show();
  // A widget has the focus only while its window is the active one, so the hasFocus() checks below
  // depend on this call.
  m_owner.activateWindow();
  m_list->SetSel(1, TRUE);
  // Looks three pixels from the right edge, beyond the last column, where no text can cover the
  // colour. No highlight type is set here, so the list's initial mode must already span the whole
  // row.
  const auto highlighted = [this](int row) {
    return Grab().pixel(m_list->viewport()->width() - 3, Cell(row, 0).center().y()) == QColor(30, 160, 30).rgb();
  };

  m_list->setFocus();
  QApplication::processEvents();
  // The checks that follow mean something only if the focus really moved, hence an ASSERT here and
  // again after elsewhere.setFocus().
  ASSERT_TRUE(m_list->hasFocus());
  EXPECT_TRUE(highlighted(1));
  EXPECT_FALSE(highlighted(0));

  elsewhere.setFocus();
  QApplication::processEvents();
  ASSERT_FALSE(m_list->hasFocus());
  EXPECT_FALSE(highlighted(1)) << "hidden without the focus";

  // With the show-always style it stays without the focus.
  m_list->SetShowSelectionAlways(true);
  QApplication::processEvents();
  EXPECT_TRUE(highlighted(1));
  EXPECT_FALSE(highlighted(0));
}

TEST_F(ListCtrlFour, ClicksAndKeysSelectAndTellTheParent)
{
  AddFruit();
  int signals = 0;
  // Counts the Qt signal separately from the messages in m_owner, because the list has to report a
  // change both ways.
  QObject::connect(m_list, &CListCtrlEx::SelChangedEx, m_list, [&signals] { ++signals; });
  Show();

  ClickCell(1, 1);
  EXPECT_EQ(m_list->GetCurSel(), 1);
  QTest::keyClick(m_list, Qt::Key_Down);
  EXPECT_EQ(m_list->GetSelItems(), std::vector<int>{2});
  // Ctrl adds row 0 to the selected row 2 instead of replacing it, and row 0 becomes the current
  // selection.
  ClickCell(0, 2, Qt::ControlModifier);
  EXPECT_EQ(m_list->GetSelItems(), (std::vector<int>{0, 2}));
  EXPECT_EQ(m_list->GetCurSel(), 0);
  // The right button selects as Qt does but tells no one.
  QTest::mouseClick(m_list->viewport(), Qt::RightButton, {}, Cell(1, 0).center());

  // The messages to the parent are posted, so they arrive only once events are processed. The
  // click, the Down key and the Ctrl-click make three; the right click adds none.
  QApplication::processEvents();
  EXPECT_EQ(signals, 3);
  ASSERT_EQ(m_owner.notifications.size(), 3u);
  // WPARAM holds the control's id and LPARAM the notification code itself, not a pointer to a
  // structure.
  for (const auto& [wParam, lParam] : m_owner.notifications) {
    EXPECT_EQ(wParam, 1234u);
    EXPECT_EQ(lParam, LVN_SELCHANGED_EX);
  }
}

TEST_F(ListCtrlFour, AltClickOnACellEditsThatRowsLabel)
{
  AddFruit();
  Show();
  // Right of the last column is no cell.
  QTest::mouseClick(m_list->viewport(), Qt::LeftButton, Qt::AltModifier, QPoint(400, Cell(1, 0).center().y()));
  // The columns end at x = 360 and the click was at 400, so no editor may open and the parent
  // hears nothing.
  EXPECT_EQ(m_list->findChild<QLineEdit*>(), nullptr);
  EXPECT_TRUE(m_owner.notifications.empty());

  // The click is on the Code column, yet the editor opens with "banana": whichever cell is
  // clicked, the text of column 0 is edited.
  ClickCell(1, 2, Qt::AltModifier);
  auto* editor = m_list->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text(), QStringLiteral("banana"));
  // Selecting everything makes the typed text replace the old name, and Return then commits it.
  editor->selectAll();
  QTest::keyClicks(editor, QStringLiteral("Blueberry"));
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(m_list->GetItemText(1, 0), u"Blueberry");
  // The edit must reach the row's record as well as the displayed text, since sorting compares the
  // records.
  EXPECT_EQ(m_list->GetRowRecord(1)->GetString(0), u"Blueberry");
}

TEST_F(ListCtrlFour, SelectionCallsWriteOnlyWhatTheCallerHasRoomFor)
{
  AddFruit();
  EXPECT_EQ(m_list->GetCurSel(), -1);
  // Row -1 stands for all rows, both when selecting and, further down, when deselecting.
  ASSERT_TRUE(m_list->SetSel(-1, TRUE));
  EXPECT_EQ(m_list->GetSelItems(), (std::vector<int>{0, 1, 2}));

  // The value -7 can't be a row number, so an element that still holds it was not written. With
  // three rows selected and room for two, the call writes rows 0 and 1 and returns 2.
  int rows[3] = {-7, -7, -7};
  EXPECT_EQ(m_list->GetSelItems(2, rows), 2);
  EXPECT_EQ(rows[0], 0);
  EXPECT_EQ(rows[1], 1);
  EXPECT_EQ(rows[2], -7) << "never beyond the room given";
  EXPECT_EQ(m_list->GetSelItems(0, rows), 0);

  ASSERT_TRUE(m_list->SetSel(1, FALSE));
  EXPECT_EQ(m_list->GetSelItems(), (std::vector<int>{0, 2}));
  // Deselecting a row still gives it the focus. The next SetSel moves the focus on to row 2, so
  // row 1 is left with neither state.
  EXPECT_EQ(m_list->GetItemState(1, LVIS_SELECTED | LVIS_FOCUSED), LVIS_FOCUSED);
  ASSERT_TRUE(m_list->SetSel(2, TRUE));
  EXPECT_EQ(m_list->GetItemState(2, LVIS_SELECTED | LVIS_FOCUSED), LVIS_SELECTED | LVIS_FOCUSED);
  EXPECT_EQ(m_list->GetItemState(1, LVIS_FOCUSED), 0u);
  ASSERT_TRUE(m_list->SetSel(-1, FALSE));
  EXPECT_EQ(m_list->GetCurSel(), -1);
  // The rows are 0 to 2, so 3 is refused with false.
  EXPECT_FALSE(m_list->SetSel(3, TRUE));

  // The selection stays with its row when the owner sorts.
  m_list->SetSel(0, TRUE);
  // Orders by descending item data, 30, 20, 10, so Apple goes from row 0 to row 2 and its
  // selection has to move with it.
  m_list->SortItems([](const CListItem* a, const CListItem* b) { return int(b->GetItemData()) - int(a->GetItemData()); });
  EXPECT_EQ(m_list->GetSelItems(), std::vector<int>{2});
  EXPECT_EQ(m_list->GetItemText(2, 0), u"Apple");
}

TEST_F(ListCtrlFour, AddPlacesRowsAndFillsTheirColumns)
{
  // The rows develop as b, then a b, then a b d with position 9 cut down to the end, then a b d c,
  // and finally a b e d c. Each return value is the row's place at the time of its own call.
  EXPECT_EQ(m_list->Add("b", "2", -1, 2, 0), 0);
  EXPECT_EQ(m_list->Add("a", u"1·ü", 0, 1, 2), 0) << "position 0 goes first";
  EXPECT_EQ(m_list->Add("d", "4", 9, 4, 0), 2) << "beyond the rows: at the end";
  // This form takes neither a position nor item data. Its last number is the mask, so the table
  // below expects data 0 and mask 8 for this row.
  EXPECT_EQ(m_list->Add("c", "3", u"Grüße", 8), 3) << "always appended";
  EXPECT_EQ(m_list->Add("e", "5", u"x", "note", 2, 5, 1), 2);

  const struct {
    std::u16string texts[4];
    DWORD data;
    DWORD mask;
  } expected[] = {
    {{u"a", u"1·ü", u"", u""}, 1, 2},   {{u"b", u"2", u"", u""}, 2, 0},      {{u"e", u"5", u"x", u"note"}, 5, 1},
    {{u"d", u"4", u"", u""}, 4, 0},     {{u"c", u"3", u"Grüße", u""}, 0, 8},
  };
  ASSERT_EQ(m_list->GetItemCount(), int(std::size(expected)));
  for (int row = 0; row < m_list->GetItemCount(); ++row) {
    CListItem record;
    ASSERT_TRUE(m_list->GetRowData(record, row));
    // The record has a column for every heading even if fewer texts were given; the rest are
    // empty.
    ASSERT_EQ(record.GetColumnCount(), 4);
    for (int column = 0; column < 4; ++column)
      EXPECT_EQ(record.GetString(column), expected[row].texts[column]) << row << "," << column;
    EXPECT_EQ(m_list->GetItemData(row), expected[row].data) << row;
    EXPECT_EQ(record.GetMask(), expected[row].mask) << row;
  }

  // A copy of another record takes every heading's column and its mask.
  CListItem shorter(2);
  shorter.SetString(0, u"copy");
  shorter.SetString(1, u"9");
  shorter.SetMask(3);
  // Inserts a copy at row 1 with its own data value. The source has two columns, but the new row
  // has four, the last two being empty.
  const int copied = m_list->Add(shorter, 1, 77);
  EXPECT_EQ(copied, 1);
  EXPECT_EQ(m_list->GetItemText(copied, 0), u"copy");
  EXPECT_EQ(m_list->GetItemText(copied, 3), u"");
  EXPECT_EQ(m_list->GetRowRecord(copied)->GetMask(), 3u);
  EXPECT_EQ(m_list->GetItemData(copied), 77u);
}

TEST_F(ListCtrl, RowsNeedAsManyHeadingsAsTheirTexts)
{
  // Four texts don't fit three headings. Add then returns -1 and inserts nothing, rather than
  // dropping the extra text.
  EXPECT_EQ(m_list->Add("a", "b", "c", "d", -1, 0, 0), -1);
  EXPECT_EQ(m_list->Add("a", "b", u"c", "d", -1, 0, 0), -1);
  EXPECT_EQ(m_list->GetItemCount(), 0);

  CListItem record(3);
  // SetString is static and works on a bare record without a list. For three columns, 3 and -1 lie
  // just outside the range, and a null record is refused with the same exception.
  EXPECT_THROW(CListCtrlEx::SetString(&record, 3, u"x"), std::invalid_argument);
  EXPECT_THROW(CListCtrlEx::SetString(&record, -1, std::string("x")), std::invalid_argument);
  EXPECT_THROW(CListCtrlEx::SetString(nullptr, 0, u"x"), std::invalid_argument);
  // Narrow text is decoded on the way into the record, so the letters outside ASCII must come out
  // as the same characters.
  CListCtrlEx::SetString(&record, 2, std::string("Grüße"));
  EXPECT_EQ(record.GetString(2), u"Grüße");
}

TEST_F(ListCtrl, TextsAndDataOfRowsWithAndWithoutARecord)
{
  const int withRecord = m_list->Add("Kiwi", "0.30", -1, 5, 0);
  const int plain = m_list->InsertItem(-1, "Plain");

  EXPECT_TRUE(m_list->SetItemText(withRecord, 2, "K9"));
  EXPECT_EQ(m_list->GetItemText(withRecord, 2), u"K9");
  EXPECT_TRUE(m_list->SetUnicodeItemText(withRecord, 1, u"0,30 €"));
  EXPECT_EQ(m_list->GetItemText(withRecord, 1), u"0,30 €");
  EXPECT_FALSE(m_list->SetItemText(withRecord, 3, "beyond"));

  // False here means that no record took the text, not that nothing happened: the text is
  // displayed all the same, as the next check shows.
  EXPECT_FALSE(m_list->SetItemText(plain, 1, "shown")) << "no record";
  EXPECT_EQ(m_list->GetItemText(plain, 1), u"shown");
  EXPECT_FALSE(m_list->SetUnicodeItemText(plain, 1, u"x"));
  CListItem out;
  EXPECT_FALSE(m_list->GetRowData(out, plain));
  EXPECT_TRUE(m_list->SetItemData(plain, 9));
  EXPECT_EQ(m_list->GetItemData(plain), 0u) << "only a record's data is read back";
  EXPECT_TRUE(m_list->SetItemData(withRecord, 6));
  EXPECT_EQ(m_list->GetItemData(withRecord), 6u);
  // A row that doesn't exist reads as 0, the same answer as a row without a record, so 0 alone
  // doesn't tell the cases apart.
  EXPECT_EQ(m_list->GetItemData(7), 0u);
}

TEST_F(ListCtrl, AColumnInsertedBetweenKeepsTextsAndAlignmentUnderTheirHeadings)
{
  // Mask 2 right-aligns column 1, the price. Once a column is inserted at 1 the price is column 2,
  // so its bit must move from 2 to 4 while the new column starts empty and left-aligned.
  m_list->Add("Fig", "3.10", -1, 0, 2);
  EXPECT_EQ(m_list->InsertColumn(1, "Origin", LVCFMT_LEFT, 70), 1);
  EXPECT_EQ(m_list->GetColumnCount(), 4);
  EXPECT_EQ(m_list->GetItemText(0, 0), u"Fig");
  EXPECT_EQ(m_list->GetItemText(0, 1), u"");
  EXPECT_EQ(m_list->GetItemText(0, 2), u"3.10");
  EXPECT_EQ(m_list->GetRowRecord(0)->GetMask(), 4u);
  EXPECT_EQ(m_list->GetColumnWidth(1), 70);
  EXPECT_TRUE(m_list->GetHeaderCtrl()->IsSortColumnEnabled(1));
  // A negative position is refused with -1 and doesn't mean "at the end", unlike the position
  // passed to Add.
  EXPECT_EQ(m_list->InsertColumn(-1, "Bad"), -1);
}

TEST_F(ListCtrl, TrueTextAndWidthFollowTheDisplayedOrder)
{
  m_list->Add("Lime", "0.25", u"L2", 0);
  // The third heading goes to the front, so the display order is Code, Name, Price while the
  // logical numbers stay 0 to 2. The "True" calls take a display position: 0 gives "L2" and the
  // width 80.
  m_list->GetHeaderCtrl()->moveSection(2, 0);
  const struct {
    int position;
    std::u16string text;
    int width;
  } cases[] = {
    {0, u"L2", kWidths[2]}, {1, u"Lime", kWidths[0]}, {2, u"0.25", kWidths[1]},
    {3, CListCtrlEx::kNoColumnText, 0}, {-1, CListCtrlEx::kNoColumnText, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(m_list->GetTrueItemText(0, c.position), c.text) << c.position;
    EXPECT_EQ(m_list->GetTrueColumnWidth(c.position), c.width) << c.position;
  }
}

TEST_F(ListCtrlFour, ScreenshotShowsRowsAndTheSortArrow)
{
  m_list->SetTextBkColor(kWhite);
  m_list->SetBkColor(kWhite);
  AddFruit();
  m_list->Add("Damson", "3.75", "D4", "seasonal", -1, 40, 2);
  m_list->EnableSortIcon(1, 1);
  // Marks the banana row so that the picture also shows the highlight.
  m_list->SetItemState(1, LVIS_DROPHILITED, LVIS_DROPHILITED);
  Show();
  const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/sortable-list.png");
  ASSERT_TRUE(m_owner.grab().save(path));
  // Loading the file again proves that a readable image was written, which the return value of
  // save() alone would not.
  EXPECT_FALSE(QImage(path).isNull());
}

} // namespace
