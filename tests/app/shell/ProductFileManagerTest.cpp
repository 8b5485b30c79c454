// The product editor's own Save To and Load From through the program's file
// manager, from the product window: two simulated scales on 127.x.45.51 and
// .52 (x of the process), the sample products opened, Save To sending them to
// the frame's scale as the converter itself makes them, Load From receiving
// the second scale's products into the editor.
#include "app/editors/product/ProductDoc.h"
#include "app/editors/product/ProductFormView.h"
#include "core/app/AppCore.h"
#include "core/datafile/DCUFile.h"
#include "keyboard/filemanager/FileManagerDlg.h"
#include "keyboard/filemanager/FileManagerKinds.h"
#include "keyboard/filemanager/FileManagerModel.h"
#include "tests/app/editors/product/ProductTestSupport.h"
#include "tests/app/shell/FileManagerShellSupport.h"

#include <QPushButton>

namespace productfilemanager {

using tztest::On;
using tztest::ProcessEventsUntil;

class ProductFileManager : public tztest::FileManagerShellTest {
protected:
  std::string PictureStem() const override { return "tz-try-filemanager-product"; }
  std::array<int, 2> ScaleHosts() const override { return {51, 52}; }
  int ScaleNet() const override { return 45; }

  void SetUp() override
  {
    CDCUFile::SetHeaderClock(&FixedHeaderTime);
    tztest::FileManagerShellTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(m_frame->SelectTab(0));
    for (QWidget* view : m_product->GetViews())
      if (!m_view)
        m_view = dynamic_cast<CProductFormView*>(view);
    ASSERT_NE(m_view, nullptr);
  }
  void TearDown() override
  {
    tztest::FileManagerShellTest::TearDown();
    CDCUFile::SetHeaderClock(nullptr);
  }

  // A button of the product window clicked while script answers the windows it opens.
  void Click(QPushButton* button, std::vector<tztest::ModalScript::Step> steps)
  {
    tztest::ModalScript script(std::move(steps));
    ASSERT_TRUE(button->isVisible() && button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(script.Done()) << "not every window expected opened";
    EXPECT_TRUE(script.stray.isEmpty()) << script.stray.join(QLatin1Char(' ')).toStdString();
  }

  CProductFormView* m_view = nullptr;
};

TEST_F(ProductFileManager, SaveToSendsTheProductsToTheFramesScaleAsTheConverterMakesThem)
{
  ASSERT_NO_FATAL_FAILURE(OpenSampleProducts());
  const std::string shop = m_product->GetFileName();
  ASSERT_FALSE(shop.empty());

  const std::string complete = GetLangString(4, "complete", 6060);
  bool sent = false;
  Click(m_view->GetSaveToButton(), {On<CFileManagerDlg>([&](CFileManagerDlg* dialog) {
          // Sending PLU data: only the product kind is ticked, the frame's scale picked.
          EXPECT_TRUE(dialog->Model().IsSending());
          EXPECT_EQ(dialog->Model().GetTransferType(), DATA_PLU);
          ASSERT_TRUE(ProcessEventsUntil([&] { return !dialog->IsScanning(); }, 15000));
          ASSERT_EQ(dialog->CheckedScales(), std::vector<std::string>{m_addresses[0]});
          auto* send = dialog->findChild<QPushButton*>(DialogControlName(CFileManagerDlg::IDC_SEND));
          ASSERT_TRUE(send->isEnabled());
          QTest::mouseClick(send, Qt::LeftButton);
          ASSERT_TRUE(ProcessEventsUntil([&] { return !dialog->Model().IsBusy(); }, 30000));
          EXPECT_EQ(Statuses(dialog), std::vector<std::string>{complete}) << testing::PrintToString(Messages());
          sent = true;
          QTest::mouseClick(dialog->findChild<QPushButton*>(DialogControlName(CFileManagerDlg::IDC_CANCEL)),
                            Qt::LeftButton);
        })});
  ASSERT_TRUE(sent);

  const QByteArray expected = AsTheLinkSendsIt(ConverterOutput({DATA_PLU}, 'P'));
  ASSERT_FALSE(expected.isEmpty());
  const auto files = m_scales.front().ReceivedBlockFilesByCode();
  ASSERT_EQ(files.size(), 1);
  const QByteArray& got = files.front().bytes;
  EXPECT_TRUE(got == expected) << got.size() << " bytes, " << expected.size() << " expected";
  EXPECT_TRUE(m_scales.back().ReceivedBlockFilesByCode().empty());
  // Sending leaves the editor's file as it was.
  EXPECT_EQ(m_product->GetFileName(), shop);
  EXPECT_EQ(m_product->GetRecords().size(), 3u);
}

TEST_F(ProductFileManager, LoadFromReceivesTheScalesProductsIntoTheEditor)
{
  ASSERT_NO_FATAL_FAILURE(KeepTwoProductsOnTheSecondScale());
  ASSERT_TRUE(m_product->GetRecords().empty());

  bool received = false;
  std::vector<tztest::ModalScript::Step> steps = ReceiveSteps(received);
  // The file manager opens receiving.
  steps.front() = [receive = steps.front()](QWidget* window) {
    if (auto* dialog = qobject_cast<CFileManagerDlg*>(window)) {
      EXPECT_FALSE(dialog->Model().IsSending());
    }
    return receive(window);
  };
  Click(m_view->GetLoadFromButton(), std::move(steps));
  ASSERT_TRUE(received);
  // The second scale was asked for its data, and its products are the
  // editor's, in the scale's generation, changed and without a file name.
  EXPECT_TRUE(m_scales.back().RemoteMessages().back().contains("0003"));
  ASSERT_EQ(m_product->GetRecords().size(), 2u) << testing::PrintToString(Messages());
  EXPECT_NE(m_product->GetRecord(123456), nullptr);
  EXPECT_NE(m_product->GetRecord(42), nullptr);
  EXPECT_EQ(m_product->GetEditLimits().versionIndex, m_version.index);
  EXPECT_TRUE(m_product->IsModified());
  EXPECT_TRUE(m_product->GetFileName().empty());
}

} // namespace productfilemanager
