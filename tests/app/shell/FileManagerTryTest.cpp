// The file manager tried as a user tries it: the program's main frame, two
// simulated scales on 127.x.44.21 and .22 (x of the process) that answer discovery and take and
// give files over the block-file link, a PLU file opened in the product
// editor, the file manager opened from the File menu, the PLU kind ticked,
// both scales picked in the tree, sent to, then one scale's data received
// back into the editors. The editors' side of the file manager is a plain
// stand-in over the product document; the converter writes the scale's own
// sample file.
// Pictures beside the test program: tz-try-filemanager-*.png (1-sent: the
// filled tree with each scale's status).
#include "app/editors/product/ProductDoc.h"
#include "app/road/DataRoad.h"
#include "app/shell/FileManagerCommand.h"
#include "core/widgets/WtCnvDlg.h"
#include "core/app/AppCore.h"
#include "keyboard/filemanager/FileManagerComms.h"
#include "keyboard/filemanager/FileManagerDlg.h"
#include "tests/app/editors/product/ProductTestSupport.h"
#include "tests/app/shell/FileManagerShellSupport.h"
#include "tests/fakescale/FakeScale.h"
#include "tests/fakescale/VersionReply.h"

#include <QFile>
#include <QListWidget>
#include <QTableWidget>
#include <QTreeWidget>

#include <list>
#include <memory>

namespace tryfilemanager {

using tztest::ClickFile;
using tztest::On;
using tztest::ProcessEventsUntil;
using tztest::Settle;

// The product editor's records, counted for any choice; the generation is
// the scales'.
class ProductDocs : public IFileManagerDocs {
public:
  ProductDocs(CProductDoc* product, int version, int scaleType)
    : m_product(product), m_version(version), m_scaleType(scaleType)
  {
  }
  bool HasChanged(int) const override { return false; }
  bool EditorGeneration(int, int& versionIndex, int& scaleType) const override
  {
    versionIndex = m_version;
    scaleType = m_scaleType;
    return true;
  }
  int Gather(int type, int) override
  {
    return type == DATA_PLU && m_product ? static_cast<int>(m_product->GetRecords().size()) : 0;
  }
  void LoadInto(CFileConvert&, unsigned) override {}
  bool SaveKeyboardsXml(const std::string&) override { return false; }

private:
  CProductDoc* m_product;
  int m_version;
  int m_scaleType;
};

class SampleConverter : public IFileManagerConverter {
public:
  explicit SampleConverter(QByteArray bytes) : m_bytes(std::move(bytes)) {}
  int Convert(const ConvertJob& job, IFileManagerDocs&) override
  {
    QFile file(QString::fromStdString(job.path));
    return file.open(QIODevice::WriteOnly) && file.write(m_bytes) == m_bytes.size() ? 0 : -6;
  }
  std::string ErrorText() const override { return "not written"; }
  void Stop() override {}

private:
  QByteArray m_bytes;
};

class FileManagerTry : public tztest::FileManagerShellTest {
protected:
  std::string PictureStem() const override { return "tz-try-filemanager"; }
  std::array<int, 2> ScaleHosts() const override { return {21, 22}; }

  void SetUp() override
  {
    tztest::FileManagerShellTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    SetFileManagerPartsMaker([this](CMainFrame&) {
      FileManagerParts parts;
      parts.docs = std::make_unique<ProductDocs>(m_product, m_version.index, m_version.scaleType);
      parts.converter = std::make_unique<SampleConverter>(m_scales.front().BlockFile());
      return parts;
    });
  }
  void TearDown() override
  {
    SetFileManagerPartsMaker(nullptr);
    tztest::FileManagerShellTest::TearDown();
  }
};

TEST_F(FileManagerTry, OpenSendToTwoScalesAndReceiveOne)
{
  // 0, 1. Communications: the first scale; File Open: a PLU file into the
  // product editor.
  ASSERT_NO_FATAL_FAILURE(OpenSampleProducts());
  size_t said = Messages().size();
  const bool backups = m_frame->m_backupTimer.IsTicking();

  // 2. The file manager for sending: the scan fills the tree, the frame's
  // scale comes ticked, the second is clicked, only PLUs are ticked, Send.
  const std::string complete = GetLangString(4, "complete", 6060);
  Run(CMainFrame::ID_FILE_MANAGER_SEND, {On<CFileManagerDlg>([&](CFileManagerDlg* dialog) {
        dialog->resize(900, 440);
        // The backup timer rests while the file manager is open.
        EXPECT_FALSE(m_frame->m_backupTimer.IsTicking());
        ASSERT_TRUE(ProcessEventsUntil([&] { return !dialog->IsScanning(); }, 15000));
        QTreeWidgetItem* second = ScaleItem(dialog, m_addresses[1]);
        ASSERT_NE(second, nullptr);
        ASSERT_NE(ScaleItem(dialog, m_addresses[0]), nullptr);
        EXPECT_EQ(ScaleItem(dialog, m_addresses[0])->checkState(0), Qt::Checked);
        ClickCheck(dialog->Tree(), second);
        ASSERT_EQ(dialog->CheckedScales(), (std::vector<std::string>{m_addresses[0], m_addresses[1]}));
        QListWidget* kinds = dialog->KindList();
        if (kinds->item(0)->checkState() == Qt::Checked)
          kinds->item(0)->setCheckState(Qt::Unchecked);
        for (int row = 1; row < kinds->count(); ++row)
          kinds->item(row)->setCheckState(row == 1 ? Qt::Checked : Qt::Unchecked);
        ASSERT_EQ(dialog->Model().GetTransferType(), DATA_PLU);
        auto* send = dialog->findChild<QPushButton*>(DialogControlName(CFileManagerDlg::IDC_SEND));
        ASSERT_TRUE(send->isEnabled());
        QTest::mouseClick(send, Qt::LeftButton);
        ASSERT_TRUE(ProcessEventsUntil([&] { return !dialog->Model().IsBusy(); }, 30000));
        EXPECT_EQ(Statuses(dialog), (std::vector<std::string>{complete, complete}));
        Settle(200);
        EXPECT_TRUE(Picture(*dialog, "1-sent"));
        QTest::mouseClick(dialog->findChild<QPushButton*>(DialogControlName(CFileManagerDlg::IDC_CANCEL)),
                          Qt::LeftButton);
      })});
  EXPECT_EQ(Messages().size(), said) << testing::PrintToString(Messages());
  for (auto& scale : m_scales) {
    ASSERT_EQ(scale.ReceivedBlockFilesByCode().size(), 1) << scale.Address().toString().toStdString();
    EXPECT_EQ(scale.ReceivedBlockFilesByCode().front().remoteCode, 2);
  }

  // 3. The file manager for receiving: the second scale picked (the first
  // drops out), Receive; the frame loads the answer into the editors (which
  // ask how weights are to be converted), and the file manager closes.
  said = Messages().size();
  ASSERT_NO_FATAL_FAILURE(KeepTwoProductsOnTheSecondScale());
  ASSERT_NO_FATAL_FAILURE(ReceiveFromTheSecondScale());
  // The only question was "are you sure"; the scale was asked for all data.
  ASSERT_GT(Messages().size(), said);
  EXPECT_EQ(Messages()[said], GetLangString(4, "areYouSure", 6001));
  EXPECT_EQ(Messages().size(), said + 1) << testing::PrintToString(Messages());
  auto& second = m_scales.back();
  ASSERT_EQ(second.RemoteMessages().size(), 2);
  EXPECT_TRUE(second.RemoteMessages().back().contains("0003"));
  EXPECT_EQ(m_scales.front().RemoteMessages().size(), 1);
  // The scale's two products are the product editor's now.
  EXPECT_EQ(m_product->GetRecords().size(), 2u);
  EXPECT_EQ(m_frame->m_backupTimer.IsTicking(), backups);
}

} // namespace tryfilemanager
