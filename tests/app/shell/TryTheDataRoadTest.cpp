// The data road tried as a user tries it without a scale: the simulated scale
// program started on a loopback address, the program's main frame, the
// scale's address typed into Communications, a PLU file opened through the
// file manager's Load File, a product picked in the list and changed on its record and
// text pages, saved, sent to the scale, received back into a new file,
// compared and opened.
// A picture of each step is left beside the test program
// (tz-try-road-0-comms.png ... tz-try-road-8-received.png for a scale of the
// host protocol, tz-try-road-block-*.png over the block link).
#include "app/editors/product/PLUFileList.h"
#include "app/editors/product/PLUListModel.h"
#include "app/editors/product/PLURecord.h"
#include "app/editors/product/PLURecordRules.h"
#include "app/editors/product/ProductDoc.h"
#include "app/editors/product/ProductFormView.h"
#include "app/editors/product/TextEditor.h"
#include "app/road/DataRoad.h"
#include "comms/report/HostErrorMsg.h"
#include "controls/widgets/IntegerEdit.h"
#include "core/text/AEdit.h"
#include "core/datafile/FileVersionIndex.h"
#include "platform/vertz418/VersionTables.h"
#include "tests/app/editors/product/ProductTestSupport.h"
#include "tests/app/shell/TryOutSupport.h"

#include <QFile>
#include <QTableView>

#include <ostream>
#include <string>

namespace tryroad {

using tztest::ClickFile;
using tztest::On;
using tztest::PressLoadFile;
using tztest::Settle;
using tztest::TypeFileName;

// One try: the generation the simulated scale answers as, the editors' own
// generation (the file opened is of it) and how the pictures are named.
struct Road {
  const char* what;
  const char* address;
  const char* generation; // as the simulated scale program names it
  int editorVersion;
  bool hostProtocol;
  const char* pictures; // "tz-try-road" + "-1-open.png"
};

void PrintTo(const Road& road, std::ostream* out)
{
  *out << road.what;
}

QByteArray ReadBytes(const QString& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An XML data file after its root element's start.
QByteArray AfterRoot(const QByteArray& file)
{
  const qsizetype root = file.indexOf("<Root");
  const qsizetype end = root < 0 ? -1 : file.indexOf('>', root);
  return end < 0 ? QByteArray() : file.mid(end + 1);
}

class TryTheDataRoad : public tztest::TryOutTest, public ::testing::WithParamInterface<Road> {
protected:
  std::string PictureStem() const override { return GetParam().pictures; }
  void BeforeStart() override
  {
    // The editors' generation, as the set-up sheet stores it.
    WriteProfileInt(CDataRoad::kSettingsSection, "Default Version",
                    GetParam().editorVersion - GetFirstQseriesVersionIndex());
  }
  void SetUp() override
  {
    tztest::TryOutTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    m_product = CDataRoad::Of(m_frame)->State().product;
    ASSERT_NE(m_product, nullptr);
    ASSERT_FALSE(m_product->GetViews().empty());
    m_view = dynamic_cast<CProductFormView*>(m_product->GetViews().front());
    ASSERT_NE(m_view, nullptr);
  }

  CProductDoc* m_product = nullptr;
  CProductFormView* m_view = nullptr;
};

TEST_P(TryTheDataRoad, OpenEditSaveSendReceiveAndCompare)
{
  const Road& road = GetParam();
  ASSERT_EQ(m_product->GetEditLimits().versionIndex, road.editorVersion);
  const QString address = QString::fromLatin1(road.address);

  // The simulated scale started. A host-protocol scale answers the version
  // query on the link port and keeps the PLUs it is sent in its store; a
  // block-file scale takes and sends whole files on the link port and, told
  // to, sends back the PLU file it was sent.
  QStringList arguments = {QStringLiteral("--address"), address, QStringLiteral("--generation"),
                           QString::fromLatin1(road.generation), QStringLiteral("--block-port"),
                           QString::number(CDataTransfer::kLinkPort), QStringLiteral("--port"),
                           road.hostProtocol ? QString::number(CDataTransfer::kHostPort) : QStringLiteral("0")};
  if (!road.hostProtocol)
    arguments << QStringLiteral("--keep-files");
  ASSERT_TRUE(m_scale.Start(arguments, QStringLiteral("block link on ") + address, 1))
    << m_scale.Output().toStdString() << m_scale.Errors().toStdString();

  // 0. Communications: Ethernet, the scale's address typed, OK.
  ASSERT_NO_FATAL_FAILURE(ChooseScaleAddress(road.address));

  // 1. File Open: the file manager's Load File, the file clicked in the
  // dialog's list.
  const QString shop = File("shop.plu");
  ASSERT_TRUE(producttest::WritePluFile(shop.toStdString(), road.editorVersion, producttest::SampleProducts()));
  Run(CDataRoad::ID_FILE_OPEN, {PressLoadFile(), On<CFileSaveExtDlg>([&](CFileSaveExtDlg* dialog) {
        ClickFile(dialog, shop);
        Settle(200);
        EXPECT_TRUE(Picture(*dialog, "1-open"));
        dialog->accept();
      })});
  EXPECT_TRUE(Messages().empty()) << testing::PrintToString(Messages());
  ASSERT_EQ(m_product->GetRecords().size(), 3u);
  EXPECT_EQ(m_product->GetFileName(), shop.toStdString());

  // 2. The list: the bread roll clicked.
  CPLUFileList* list = m_view->GetListPage();
  ASSERT_EQ(m_view->GetActivePage(), list);
  QTableView* rows = list->ListControl();
  const QModelIndex bread = rows->model()->index(list->Model()->RowOf(42), 1);
  rows->scrollTo(bread);
  QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualRect(bread).center());
  ASSERT_EQ(m_product->GetCurrentKey(), 42u);
  Settle();
  EXPECT_TRUE(Picture(*m_frame, "2-list"));

  // 3. The record page from the bar: the price and the first sales text,
  // typed as on the keypad.
  CPLURecord* record = nullptr;
  for (CObject* page : m_view->GetGroup(CProductFormView::kRecordPages))
    if (auto* found = dynamic_cast<CPLURecord*>(page))
      record = found;
  ASSERT_NE(record, nullptr);
  ASSERT_NO_FATAL_FAILURE(ClickPage(m_view, record));
  const struct {
    int id;
    long value;
  } typed[] = {{plurecord::kPrice, 425}, {plurecord::kSalesText1, 12}};
  for (const auto& field : typed) {
    CIntegerEdit* edit = record->Edit(field.id);
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(edit->isEnabled()) << field.id;
    edit->setFocus();
    for (int n = 0; n < 8; ++n)
      QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, QString::number(field.value));
    ASSERT_EQ(edit->GetValue(), field.value);
  }
  EXPECT_TRUE(m_product->IsModified());
  Settle(200);
  EXPECT_TRUE(Picture(*m_frame, "3-record"));

  // 4. The description (the display text, which the list shows) on its page.
  ASSERT_FALSE(m_view->GetGroup(CProductFormView::kTextPages).empty());
  auto* display = dynamic_cast<CTextEditor*>(m_view->GetGroup(CProductFormView::kTextPages).front());
  ASSERT_NE(display, nullptr);
  ASSERT_NO_FATAL_FAILURE(ClickPage(m_view, display));
  ASSERT_EQ(display->GetTextIndex(), 0);
  CAEdit* editor = display->Editor();
  ASSERT_TRUE(editor->isEnabled());
  editor->setFocus();
  QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
  // "Bread roll" becomes "Bread bun".
  for (int n = 0; n < 4; ++n)
    QTest::keyClick(editor, Qt::Key_Backspace);
  QTest::keyClicks(editor, QStringLiteral("bun"));
  Settle(200);
  EXPECT_TRUE(Picture(*m_frame, "4-text"));

  // 5. Save, straight from the text page: the file holds the edits.
  Run(CDataRoad::ID_FILE_SAVE, {});
  EXPECT_TRUE(Messages().empty()) << testing::PrintToString(Messages());
  EXPECT_FALSE(m_product->IsModified());
  EXPECT_EQ(GetFileVersionIndex(shop.toStdString(), "P", nullptr, nullptr), road.editorVersion);
  const PLUBucket saved = producttest::ReadPluFile(shop.toStdString());
  ASSERT_EQ(saved.size(), 3u);
  EXPECT_EQ(saved.at(42)->values.StandardPrice, 425);
  EXPECT_EQ(saved.at(42)->values.SalesMessage[0], 12);
  EXPECT_EQ(saved.at(42)->Text(0), "Bread bun");
  EXPECT_TRUE(producttest::SameRecords(saved, m_product->GetRecords()));
  ASSERT_NO_FATAL_FAILURE(ClickPage(m_view, m_view->GetListPage()));
  EXPECT_TRUE(Picture(*m_frame, "5-saved"));
  const QByteArray savedBytes = ReadBytes(shop);

  // 6. Send the saved file.
  SendOrReceive(CMainFrame::ID_FILE_SEND, [&](QFileDialog* dialog) { ClickFile(dialog, shop); }, "6-send");
  if (road.hostProtocol) {
    EXPECT_TRUE(Said(HostErrorMsg(0))) << testing::PrintToString(Messages());
  } else {
    EXPECT_TRUE(Said(std::to_string(savedBytes.size()) + " " + GetLangString(9, "charsSent", 6705)))
      << testing::PrintToString(Messages());
  }

  // 7. Receive into a new name, typed in the dialog.
  const QString back = File("back.plu");
  SendOrReceive(CMainFrame::ID_FILE_RECEIVE, [&](QFileDialog* dialog) { TypeFileName(dialog, back); }, "7-receive");
  ASSERT_TRUE(QFileInfo::exists(back)) << testing::PrintToString(Messages());
  ASSERT_FALSE(Messages().empty());
  EXPECT_EQ(Messages().back(), road.hostProtocol ? HostErrorMsg(0)
                                                 : std::to_string(savedBytes.size()) + " " +
                                                     GetLangString(9, "charsReceived", 6706));
  EXPECT_TRUE(producttest::SameRecords(producttest::ReadPluFile(back.toStdString()), saved));
  EXPECT_EQ(ReadBytes(shop), savedBytes) << "the sent file stays as saved";
  if (road.hostProtocol) {
    // Received in the scale's own generation, the editors' here: the same
    // records byte for byte, under a root that names the file's source and
    // time.
    EXPECT_FALSE(AfterRoot(savedBytes).isEmpty());
    EXPECT_EQ(AfterRoot(ReadBytes(back)), AfterRoot(savedBytes));
  } else {
    // The scale holds what the link carried but for the update letter the
    // link put in the header, an instruction to the scale: the saved bytes
    // come back.
    EXPECT_EQ(ReadBytes(back), savedBytes);
  }

  // 8. The received file opened in the editor shows the edited product.
  Run(CDataRoad::ID_FILE_OPEN, {PressLoadFile(), On<CFileSaveExtDlg>([&](CFileSaveExtDlg* dialog) {
        ClickFile(dialog, back);
        dialog->accept();
      })});
  EXPECT_EQ(m_product->GetFileName(), back.toStdString()) << testing::PrintToString(Messages());
  EXPECT_TRUE(producttest::SameRecords(m_product->GetRecords(), saved));
  Settle();
  EXPECT_TRUE(Picture(*m_frame, "8-received"));

  EXPECT_TRUE(m_scale.Stop()) << m_scale.Output().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
  Scales, TryTheDataRoad,
  ::testing::Values(Road{"host", "127.0.40.31", "P7700", gen::kP7700, true, "tz-try-road"},
                    Road{"block", "127.0.40.32", "00400", gen::k00400, false, "tz-try-road-block"}),
  [](const ::testing::TestParamInfo<Road>& info) { return std::string(info.param.what); });

} // namespace tryroad
