// The file manager as the program wires it: the main frame's own editors'
// side and converter (no stand-ins), two simulated scales on 127.x.44.41 and
// .42, products opened into the product editor, products and the system
// editor's nutrient definitions sent to both scales from the File menu, each
// scale's file compared with what the converter itself makes of the same
// editors, and one scale's copy received back into the emptied editors.
#include "app/designers/label/LabelDoc.h"
#include "app/editors/product/ProductDoc.h"
#include "app/road/DataRoad.h"
#include "app/road/FileManagerConverter.h"
#include "app/road/FileManagerDocs.h"
#include "app/shell/FileManagerCommand.h"
#include "core/app/AppCore.h"
#include "core/datafile/DCUFile.h"
#include "core/widgets/WtCnvDlg.h"
#include "keyboard/designer/KeyboardDoc.h"
#include "keyboard/filemanager/FileManagerComms.h"
#include "keyboard/filemanager/FileManagerDlg.h"
#include "tests/app/editors/product/ProductTestSupport.h"
#include "tests/app/shell/FileManagerShellSupport.h"
#include "tests/fakescale/FakeScale.h"
#include "tests/fakescale/VersionReply.h"
#include "tests/support/ModalScript.h"

#include <QFile>
#include <QListWidget>
#include <QTableWidget>
#include <QTreeWidget>

#include <algorithm>
#include <functional>
#include <list>

namespace wiredfilemanager {

using tztest::ClickFile;
using tztest::On;
using tztest::ProcessEventsUntil;

class FileManagerWiring : public tztest::FileManagerShellTest {
protected:
  std::string PictureStem() const override { return "tz-try-filemanager-wired"; }
  std::array<int, 2> ScaleHosts() const override { return {41, 42}; }

  void SetUp() override
  {
    CDCUFile::SetHeaderClock(&FixedHeaderTime);
    tztest::FileManagerShellTest::SetUp();
  }
  void TearDown() override
  {
    tztest::FileManagerShellTest::TearDown();
    CDCUFile::SetHeaderClock(nullptr);
  }
};

TEST_F(FileManagerWiring, ProductsAndNutrientsSentToTwoScalesAsTheConverterMakesThemAndReceivedBack)
{
  ASSERT_NO_FATAL_FAILURE(OpenSampleProducts());
  size_t said = Messages().size();

  const std::string complete = GetLangString(4, "complete", 6060);
  bool sent = false;
  Run(CMainFrame::ID_FILE_MANAGER_SEND, {On<CFileManagerDlg>([&](CFileManagerDlg* dialog) {
        ASSERT_TRUE(ProcessEventsUntil([&] { return !dialog->IsScanning(); }, 15000));
        ASSERT_NE(ScaleItem(dialog, m_addresses[0]), nullptr);
        QTreeWidgetItem* second = ScaleItem(dialog, m_addresses[1]);
        ASSERT_NE(second, nullptr);
        ClickCheck(dialog->Tree(), second);
        ASSERT_EQ(dialog->CheckedScales(), (std::vector<std::string>{m_addresses[0], m_addresses[1]}));
        QListWidget* kinds = dialog->KindList();
        for (int row = 0; row < kinds->count(); ++row) {
          const int type = kinds->item(row)->data(Qt::UserRole).toInt();
          kinds->item(row)->setCheckState(type == DATA_PLU || type == DATA_NUTRITION ? Qt::Checked : Qt::Unchecked);
        }
        ASSERT_EQ(dialog->Model().GetTransferType(), DATA_ALL);
        auto* send = dialog->findChild<QPushButton*>(DialogControlName(CFileManagerDlg::IDC_SEND));
        ASSERT_TRUE(send->isEnabled());
        QTest::mouseClick(send, Qt::LeftButton);
        ASSERT_TRUE(ProcessEventsUntil([&] { return !dialog->Model().IsBusy(); }, 30000));
        EXPECT_EQ(Statuses(dialog), (std::vector<std::string>{complete, complete}));
        sent = true;
        QTest::mouseClick(dialog->findChild<QPushButton*>(DialogControlName(CFileManagerDlg::IDC_CANCEL)),
                          Qt::LeftButton);
      })});
  ASSERT_TRUE(sent);
  // The editors are of a newer generation than the scales: each scale is
  // asked about once, and nothing failed.
  const std::vector<std::string> messages = Messages();
  const std::string scales = m_addresses[0].substr(0, m_addresses[0].size() - 1);
  EXPECT_EQ(std::count_if(messages.begin() + static_cast<std::ptrdiff_t>(said), messages.end(),
                          [&](const std::string& text) { return text.find(scales) != std::string::npos; }),
            2)
      << testing::PrintToString(messages);
  const QByteArray expected = AsTheLinkSendsIt(ConverterOutput({DATA_PLU, DATA_NUTRITION}, 'S'));
  ASSERT_FALSE(expected.isEmpty());
  for (auto& scale : m_scales) {
    const auto files = scale.ReceivedBlockFilesByCode();
    ASSERT_EQ(files.size(), 1) << scale.Address().toString().toStdString();
    const QByteArray& got = files.front().bytes;
    qsizetype at = 0;
    while (at < got.size() && at < expected.size() && got[at] == expected[at])
      ++at;
    EXPECT_TRUE(got == expected) << scale.Address().toString().toStdString() << ": " << got.size() << " bytes, "
                                 << expected.size() << " expected, first difference at " << at << ": "
                                 << got.mid(at, 16).toHex().toStdString() << " / "
                                 << expected.mid(at, 16).toHex().toStdString();
  }

  // The second scale's copy received back replaces what the editors hold.
  auto& second = m_scales.back();
  second.SetBlockFile(second.ReceivedBlockFiles().front());
  m_product->DeleteAllPLUs();
  ASSERT_TRUE(m_product->GetRecords().empty());
  said = Messages().size();
  ASSERT_NO_FATAL_FAILURE(ReceiveFromTheSecondScale());
  EXPECT_EQ(m_product->GetRecords().size(), 3u) << testing::PrintToString(Messages());
  EXPECT_EQ(m_scales.front().RemoteMessages().size(), second.RemoteMessages().size() - 1);
}

// A scale that keeps what it is sent gives it back when all its data is
// received; a file the editors cannot take is named by its kind, and nothing
// of it is taken.
TEST_F(FileManagerWiring, AllDataReceivedFromAScaleThatKeepsWhatItIsSentBringsBackWhatItWasSent)
{
  ASSERT_NO_FATAL_FAILURE(OpenSampleProducts());
  auto& second = m_scales.back();
  second.KeepTakenBlockFiles(true);
  const std::string complete = GetLangString(4, "complete", 6060);
  bool sent = false;
  Run(CMainFrame::ID_FILE_MANAGER_SEND, {On<CFileManagerDlg>([&](CFileManagerDlg* dialog) {
        ASSERT_TRUE(ProcessEventsUntil([&] { return !dialog->IsScanning(); }, 15000));
        // The frame's scale drops out, the second one is ticked; PLUs only.
        ClickCheck(dialog->Tree(), ScaleItem(dialog, m_addresses[0]));
        ClickCheck(dialog->Tree(), ScaleItem(dialog, m_addresses[1]));
        ASSERT_EQ(dialog->CheckedScales(), std::vector<std::string>{m_addresses[1]});
        QListWidget* kinds = dialog->KindList();
        for (int row = 0; row < kinds->count(); ++row) {
          const int type = kinds->item(row)->data(Qt::UserRole).toInt();
          kinds->item(row)->setCheckState(type == DATA_PLU ? Qt::Checked : Qt::Unchecked);
        }
        ASSERT_EQ(dialog->Model().GetTransferType(), DATA_PLU);
        QTest::mouseClick(dialog->findChild<QPushButton*>(DialogControlName(CFileManagerDlg::IDC_SEND)),
                          Qt::LeftButton);
        ASSERT_TRUE(ProcessEventsUntil([&] { return !dialog->Model().IsBusy(); }, 30000));
        EXPECT_EQ(Statuses(dialog), std::vector<std::string>{complete});
        sent = true;
        QTest::mouseClick(dialog->findChild<QPushButton*>(DialogControlName(CFileManagerDlg::IDC_CANCEL)),
                          Qt::LeftButton);
      })});
  ASSERT_TRUE(sent);
  ASSERT_EQ(second.ReceivedBlockFilesByCode().size(), 1);
  EXPECT_EQ(second.ReceivedBlockFilesByCode().front().remoteCode, 2);

  m_product->DeleteAllPLUs();
  size_t said = Messages().size();
  ASSERT_NO_FATAL_FAILURE(ReceiveFromTheSecondScale());
  EXPECT_EQ(m_product->GetRecords().size(), 3u) << testing::PrintToString(Messages());
  EXPECT_EQ(Messages().size(), said + 1) << testing::PrintToString(Messages());

  // A file for all data that is none of the generation's: named, not taken.
  second.SetBlockFile(3, m_scales.front().BlockFile());
  said = Messages().size();
  ASSERT_NO_FATAL_FAILURE(ReceiveFromTheSecondScale());
  EXPECT_EQ(m_product->GetRecords().size(), 3u);
  ASSERT_EQ(Messages().size(), said + 2) << testing::PrintToString(Messages());
  const std::string told = Messages().back();
  EXPECT_EQ(told.rfind("The scale sent " + GetLangString(4, "plu", 6441) + ", which could not be taken: ", 0), 0U)
    << told;
  EXPECT_NE(told.find("Nothing of it was taken."), std::string::npos) << told;
}

// Each editor's own Load From and Save To open the program's file manager:
// sending the editor's kind, or receiving (a scale gives all its data).
TEST_F(FileManagerWiring, TheEditorsOwnFileCommandsOpenTheFileManagerForTheirKind)
{
  const RoadFrame state = CDataRoad::Of(m_frame)->State();
  ASSERT_NE(state.keyboard, nullptr);
  ASSERT_NE(state.label, nullptr);
  struct Route {
    const char* name;
    std::function<void()> open;
    bool send;
    int type;
  };
  const Route routes[] = {
    {"keyboard load from", [&] { state.keyboard->OnLoadFrom(); }, false, DATA_ALL},
    {"keyboard save to", [&] { state.keyboard->OnSaveTo(); }, true, DATA_KEYBOARDS},
    {"label open", [&] { state.label->OpenWithFileManager(); }, false, DATA_ALL},
    {"label save to", [&] { state.label->SaveToWithFileManager(); }, true, DATA_FORMATS},
  };
  for (const Route& route : routes) {
    bool seen = false;
    tztest::ModalScript script({On<CFileManagerDlg>([&](CFileManagerDlg* dialog) {
      seen = true;
      EXPECT_EQ(dialog->Model().IsSending(), route.send) << route.name;
      EXPECT_EQ(dialog->Model().GetTransferType(), route.type) << route.name;
      ASSERT_TRUE(ProcessEventsUntil([&] { return !dialog->IsScanning(); }, 15000));
      dialog->reject();
    })});
    route.open();
    EXPECT_TRUE(seen) << route.name << ": " << testing::PrintToString(Messages());
  }
}

} // namespace wiredfilemanager
