// The support tool's main frame with two simulated block-file scales that
// answer discovery and the version query, for the file manager's tries; and
// the ways a user reaches the dialog's tree and grid, and what the converter
// itself makes of the editors' data, as the scales should get it.
#pragma once
#include "app/editors/product/ProductDoc.h"
#include "app/road/DataRoad.h"
#include "app/road/FileManagerConverter.h"
#include "app/road/FileManagerDocs.h"
#include "core/widgets/FileSaveExtDlg.h"
#include "app/shell/MainFrame.h"
#include "keyboard/filemanager/FileManagerComms.h"
#include "keyboard/filemanager/FileManagerDlg.h"
#include "keyboard/filemanager/FileManagerKinds.h"
#include "tests/app/editors/product/ProductTestSupport.h"
#include "tests/app/shell/TryOutSupport.h"
#include "tests/fakescale/FakeScale.h"
#include "tests/fakescale/VersionReply.h"
#include "tests/support/OwnLoopbackByte.h"

#include <QFile>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include <unistd.h>

#include <array>
#include <ctime>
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
  // The third byte of the scales' addresses.
  virtual int ScaleNet() const { return 44; }

  // The scales on 127.<second>.<net>.<host>: false, with none left running,
  // when an address's ports are taken.
  bool StartScales(int second)
  {
    m_scales.clear();
    m_addresses.clear();
    m_discoveryPort = 0;
    for (const int host : ScaleHosts()) {
      const std::string address = "127." + std::to_string(second) + "." + std::to_string(ScaleNet()) + "." + std::to_string(host);
      auto& scale = m_scales.emplace_back(QHostAddress(QString::fromStdString(address)));
      fakescale::DiscoveryReply reply;
      reply.scalePort = 28700;
      reply.assetId = m_scales.size() == 1 ? "Deli" : "Bakery";
      scale.SetDiscoveryReply(reply);
      if (!scale.StartDiscovery(m_discoveryPort) || !scale.StartBlockLink(CFileManagerComms::kLinkPort)) {
        m_scales.clear();
        m_addresses.clear();
        return false;
      }
      m_discoveryPort = scale.DiscoveryPort();
      fakescale::versionreply::ScaleInfo info;
      info.protocol = "P0400";
      scale.SetVersionReply(fakescale::versionreply::Reply("Veldra Q 0400", fakescale::versionreply::Record(info)));
      m_addresses.emplace_back(address);
    }
    return true;
  }

  void SetUp() override
  {
    // The process picks the second byte, so shards and suites that run at
    // once seldom meet on a scale's fixed port; where one already holds it,
    // the next byte is tried.
    const int first = OwnLoopbackByte(20, 70) - 20;
    bool started = false;
    for (int attempt = 0; attempt < 70 && !started; ++attempt)
      started = StartScales(20 + (first + attempt) % 70);
    ASSERT_TRUE(started) << "no loopback network free for the scales";
    TryOutTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    // After the shell's own, which keeps other tests' scans off every scale.
    CFileManagerDlg::SetDiscoveryPreparer([this](CUDPServiceSocket& discovery) {
      discovery.SetAllowLoopbackScales(true);
      discovery.SetServicePort(m_discoveryPort);
      discovery.SetRouting(std::make_shared<LoopbackRouting>(m_addresses));
    });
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
  // products with File Open: the file manager's Load File, the file clicked.
  void OpenSampleProducts()
  {
    ASSERT_NO_FATAL_FAILURE(ChooseScaleAddress(m_addresses[0]));
    const QString shop = File("shop.plu");
    ASSERT_TRUE(producttest::WritePluFile(shop.toStdString(), m_product->GetEditLimits().versionIndex,
                                          producttest::SampleProducts()));
    Run(CDataRoad::ID_FILE_OPEN, {PressLoadFile(), On<CFileSaveExtDlg>([&](CFileSaveExtDlg* dialog) {
                                    ClickFile(dialog, shop);
                                    dialog->accept();
                                  })});
    ASSERT_EQ(m_product->GetRecords().size(), 3u);
  }

  // The second scale keeps the first two sample products as a file of the
  // scales' generation, for a receive to bring back.
  void KeepTwoProductsOnTheSecondScale()
  {
    const QString kept = File("scale.plu");
    const std::vector<producttest::Product> two(producttest::SampleProducts().begin(),
                                                producttest::SampleProducts().begin() + 2);
    ASSERT_TRUE(producttest::WritePluFile(kept.toStdString(), m_version.index, two));
    QFile keptFile(kept);
    ASSERT_TRUE(keptFile.open(QIODevice::ReadOnly));
    m_scales.back().SetBlockFile(keptFile.readAll());
  }

  // File Manager: Receive, the second scale picked in the scanned tree and
  // Receive pressed; the editors take the file in the scale's generation,
  // asking nothing.
  void ReceiveFromTheSecondScale()
  {
    bool received = false;
    Run(CMainFrame::ID_FILE_MANAGER_RECEIVE, ReceiveSteps(received));
    ASSERT_TRUE(received);
  }
  // The file manager's steps of a receive from the second scale, however it
  // was opened; received is set once Receive is pressed.
  std::vector<ModalScript::Step> ReceiveSteps(bool& received)
  {
    return {On<CFileManagerDlg>([this, &received](CFileManagerDlg* dialog) {
              ASSERT_TRUE(ProcessEventsUntil([&] { return !dialog->IsScanning(); }, 15000));
              ClickCheck(dialog->Tree(), ScaleItem(dialog, m_addresses[1]));
              ASSERT_EQ(dialog->CheckedScales(), std::vector<std::string>{m_addresses[1]});
              auto* receive = dialog->findChild<QPushButton*>(DialogControlName(CFileManagerDlg::IDC_RECEIVE));
              ASSERT_TRUE(receive->isEnabled());
              QTest::mouseClick(receive, Qt::LeftButton);
              received = true;
            })};
  }

  // Data files written a second apart still match.
  static std::tm FixedHeaderTime()
  {
    std::tm time{};
    time.tm_mday = 14;
    time.tm_mon = 11;
    time.tm_year = 126;
    time.tm_hour = 12;
    return time;
  }
  // What the converter itself makes of the editors' data of types (all
  // records) for the scales' generation, as a file of fileType.
  QByteArray ConverterOutput(const std::vector<int>& types, char fileType)
  {
    CFileManagerDocs docs([this] { return CDataRoad::Of(m_frame)->State(); });
    ConvertJob job;
    for (const int type : types) {
      EXPECT_GT(docs.Gather(type, RECORDS_ALL), 0) << type;
      job.flags |= FindDataKind(type)->flag;
    }
    job.path = File("expected.dat").toStdString();
    job.fileType = fileType;
    EXPECT_TRUE(docs.EditorGeneration(types.front(), job.editorVersion, job.editorScaleType));
    job.targetVersion = m_version.index;
    job.targetScaleType = m_version.scaleType;
    job.endian = m_version.endian;
    CFileManagerConverter converter;
    EXPECT_EQ(converter.Convert(job, docs), 0) << converter.ErrorText();
    QFile file(QString::fromStdString(job.path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  // The link tells the scale to update from the header's mode letter, and
  // mends the check byte of the first block to match.
  static QByteArray AsTheLinkSendsIt(QByteArray file)
  {
    constexpr qsizetype kModeAt = 23;
    const qsizetype end = file.indexOf('\x17', kModeAt);
    const qsizetype last = file.indexOf('\x03', kModeAt);
    const qsizetype check = (end < 0 || (last >= 0 && last < end) ? last : end) + 1;
    if (check <= kModeAt || check >= file.size())
      return {};
    file[check] = static_cast<char>(file[check] ^ file[kModeAt] ^ 'U');
    file[kModeAt] = 'U';
    return file;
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
