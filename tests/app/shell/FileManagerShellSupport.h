// The support tool's main frame with two simulated block-file scales that
// answer discovery and the version query, for the file manager's tries; and
// the ways a user reaches the dialog's tree and grid.
#pragma once
#include "app/editors/product/ProductDoc.h"
#include "app/road/DataRoad.h"
#include "core/widgets/FileSaveExtDlg.h"
#include "app/shell/MainFrame.h"
#include "core/widgets/WtCnvDlg.h"
#include "keyboard/filemanager/FileManagerComms.h"
#include "keyboard/filemanager/FileManagerDlg.h"
#include "tests/app/editors/product/ProductTestSupport.h"
#include "tests/app/shell/TryOutSupport.h"
#include "tests/fakescale/FakeScale.h"
#include "tests/fakescale/VersionReply.h"

#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include <unistd.h>

#include <array>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace tztest {

class FileManagerShellTest : public TryOutTest {
protected:
  // The last bytes of the two scales' addresses, each suite its own: "Deli"
  // first, "Bakery" second.
  virtual std::array<int, 2> ScaleHosts() const = 0;

  void SetUp() override
  {
    // The process picks the second byte, so shards and suites that run at
    // once never meet on a scale's fixed port.
    const int second = 20 + static_cast<int>(::getpid() % 70);
    for (const int host : ScaleHosts()) {
      const std::string address = "127." + std::to_string(second) + ".44." + std::to_string(host);
      auto& scale = m_scales.emplace_back(QHostAddress(QString::fromStdString(address)));
      fakescale::DiscoveryReply reply;
      reply.scalePort = 28700;
      reply.assetId = m_scales.size() == 1 ? "Deli" : "Bakery";
      scale.SetDiscoveryReply(reply);
      ASSERT_TRUE(scale.StartDiscovery(m_discoveryPort));
      m_discoveryPort = scale.DiscoveryPort();
      ASSERT_TRUE(scale.StartBlockLink(CFileManagerComms::kLinkPort)) << address;
      fakescale::versionreply::ScaleInfo info;
      info.protocol = "P0400";
      scale.SetVersionReply(fakescale::versionreply::Reply("Veldra Q 0400", fakescale::versionreply::Record(info)));
      m_addresses.emplace_back(address);
    }
    CFileManagerDlg::SetDiscoveryPreparer([this](CUDPServiceSocket& discovery) {
      discovery.SetAllowLoopbackScales(true);
      discovery.SetServicePort(m_discoveryPort);
      discovery.SetRouting(std::make_shared<LoopbackRouting>(m_addresses));
    });
    TryOutTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    m_product = CDataRoad::Of(m_frame)->State().product;
    ASSERT_NE(m_product, nullptr);
    // The editors speak the scales' generation.
    CFileManagerComms comms;
    m_version = comms.QueryVersion(m_addresses[0]);
    ASSERT_GE(m_version.index, 0);
  }
  void TearDown() override
  {
    TryOutTest::TearDown();
    CFileManagerDlg::SetDiscoveryPreparer(nullptr);
  }

  // The user sets Communications to the first scale and opens the sample
  // products with File Open.
  void OpenSampleProducts()
  {
    ASSERT_NO_FATAL_FAILURE(ChooseScaleAddress(m_addresses[0]));
    const QString shop = File("shop.plu");
    ASSERT_TRUE(producttest::WritePluFile(shop.toStdString(), m_product->GetEditLimits().versionIndex,
                                          producttest::SampleProducts()));
    Run(CDataRoad::ID_FILE_OPEN, {On<CFileSaveExtDlg>([&](CFileSaveExtDlg* dialog) {
          ClickFile(dialog, shop);
          dialog->accept();
        })});
    ASSERT_EQ(m_product->GetRecords().size(), 3u);
  }

  // File Manager: Receive, the second scale picked in the scanned tree, Receive
  // pressed and the weight-conversion question accepted.
  void ReceiveFromTheSecondScale()
  {
    bool received = false;
    Run(CMainFrame::ID_FILE_MANAGER_RECEIVE,
        {On<CFileManagerDlg>([&](CFileManagerDlg* dialog) {
           ASSERT_TRUE(ProcessEventsUntil([&] { return !dialog->IsScanning(); }, 15000));
           ClickCheck(dialog->Tree(), ScaleItem(dialog, m_addresses[1]));
           ASSERT_EQ(dialog->CheckedScales(), std::vector<std::string>{m_addresses[1]});
           auto* receive = dialog->findChild<QPushButton*>(DialogControlName(CFileManagerDlg::IDC_RECEIVE));
           ASSERT_TRUE(receive->isEnabled());
           QTest::mouseClick(receive, Qt::LeftButton);
           received = true;
         }),
         On<CWtCnvDlg>([](CWtCnvDlg* dialog) { dialog->accept(); })});
    ASSERT_TRUE(received);
  }

  static QTreeWidgetItem* ScaleItem(CFileManagerDlg* dialog, const std::string& address)
  {
    for (QTreeWidgetItemIterator it(dialog->Tree()); *it; ++it)
      if ((*it)->data(0, CFileManagerDlg::kAddressRole).toString() == QString::fromStdString(address))
        return *it;
    return nullptr;
  }
  static void ClickCheck(QTreeWidget* tree, QTreeWidgetItem* item)
  {
    tree->scrollToItem(item);
    const QRect row = tree->visualItemRect(item);
    // The check box sits at the start of the row, after the indentation.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(row.left() + 8, row.center().y()));
  }
  static std::vector<std::string> Statuses(CFileManagerDlg* dialog)
  {
    std::vector<std::string> texts;
    for (int row = 0; row < dialog->Grid()->rowCount(); ++row)
      texts.push_back(dialog->Grid()->item(row, 1) ? dialog->Grid()->item(row, 1)->text().toStdString() : "");
    return texts;
  }

  std::list<fakescale::FakeScale> m_scales;
  std::vector<std::string> m_addresses;
  quint16 m_discoveryPort = 0;
  CProductDoc* m_product = nullptr;
  ScaleVersion m_version;
};

} // namespace tztest
