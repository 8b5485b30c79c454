/*
 * Sets up what an upgrade test needs: simulated scales on loopback addresses, a TFTP server, a
 * firmware file and a filled tree. The bench starts its server in the constructor, because each
 * scale is given the server's address and port when it is made. A test then adds scales, writes
 * the application file and calls FillTree, which also hands the tree to the sheet that the dialog
 * works from. Tree items point into the scales' records, so FillTree has to run again after the
 * scales change.
 */
#include "tests/app/upgrade/UpgradeTestSupport.h"

#include "comms/socket/DCUSocket.h"
#include "platform/settings/Profile.h"
#include "tests/fakescale/TextCommandFirmware.h"
#include "tests/fakescale/VersionReply.h"
#include "tests/support/FirmwareImageFixture.h"
#include "tests/support/TestSettings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <unistd.h>

#include <atomic>

namespace tztest {

namespace vr = fakescale::versionreply;

QHostAddress UpgradeLoopbackAddress()
{
  // Shared by the whole process, so scales of different tests get different addresses too.
  static std::atomic<int> next{0};
  const int n = next++;
  // Shards run at once, each with its scales on fixed ports: the process id
  // picks both the second and the third byte, so two shards meet on one
  // address only when their ids agree modulo 14,000.
  const int pid = static_cast<int>(::getpid());
  const int second = 20 + pid % 70;
  const int third = 50 + (pid / 70 + n / 200) % 200;
  return QHostAddress(QStringLiteral("127.%1.%2.%3").arg(second).arg(third).arg(n % 200 + 2));
}

SimulatedScale::SimulatedScale(const fakescale::test::TftpTestServer& tftp) : scale(UpgradeLoopbackAddress())
{
  // The ports are fixed, so two scales can run side by side only on different addresses.
  EXPECT_TRUE(scale.StartTextCommands(CDCUSocket::kTextCommandPort));
  EXPECT_TRUE(scale.StartBlockLink(CDCUSocket::kVersionPort));
  SetProtocol("P0400");
  scale.Firmware().SetImage(fakescale::ScaleImage::BootLoader, "old boot loader");
  scale.Firmware().SetImage(fakescale::ScaleImage::Application, "old application");
  scale.Firmware().SetTftpServer(tftp.Address(), tftp.server.Port());
  record.m_strIP = Ip();
  record.m_strVersion = kScaleFirmware;
  record.m_nInterface = kScaleInterfaceOne;
  record.m_nScalePort = 300;
}

void SimulatedScale::SetProtocol(const QByteArray& protocol)
{
  vr::ScaleInfo info;
  info.protocol = protocol;
  scale.SetVersionReply(vr::Reply("Veldra Q " + protocol, vr::Record(info)));
}

void SimulatedScale::NeverAnswerTftp()
{
  // The socket is bound but not read, so requests arrive and stay unanswered. A closed port could
  // be reported back as unreachable and end the fetch early. The member keeps the port taken for
  // the scale's lifetime.
  m_deadPort = std::make_unique<QUdpSocket>();
  EXPECT_TRUE(m_deadPort->bind(QHostAddress::LocalHost, 0));
  scale.Firmware().tftpTimeoutMs = 20000;
  scale.Firmware().SetTftpServer(QHostAddress::LocalHost, m_deadPort->localPort());
}

UpgradeBench::UpgradeBench()
{
  // Comes first, as it would wipe the values written below.
  ClearAllSettings();
  // Short fixed pauses; the slowest TFTP speed leaves the scale's fetch room
  // on a loaded machine.
  WriteProfileInt("Settings", "Worker Wait Percent", 2);
  WriteProfileInt("Settings", "DATA Response Time", 10);
  WriteProfileInt("Settings", "TFTP Speed", 100);
  EXPECT_TRUE(dir.isValid());
  std::string error;
  EXPECT_TRUE(tftp.Start(error)) << error;
  tree = std::make_unique<CNetTreeCtrl>();
  tree->setObjectName(QStringLiteral("IDC_1478"));
  sheet = std::make_unique<CUpdateWizSheet>(QString(), nullptr);
  sheet->m_strBackupFolder = dir.filePath(QStringLiteral("backup")).toStdString();
  sheet->m_bBackupRestore = 0;
}

UpgradeBench::~UpgradeBench()
{
  // The sheet holds a plain pointer to the tree, so it goes first.
  sheet.reset();
  tree.reset();
}

void UpgradeBench::AddMissingScale()
{
  // Built in full and then stopped, so it still has an address and a record for the tree.
  auto missing = std::make_unique<SimulatedScale>(tftp);
  missing->scale.Stop();
  scales.push_back(std::move(missing));
}

void UpgradeBench::AddScales(int n)
{
  for (int i = 0; i < n; ++i)
    scales.push_back(std::make_unique<SimulatedScale>(tftp));
}

std::string WriteFirmwareFile(const QString& path, const std::string& number, int kind, const std::string& payload)
{
  FirmwareDraft draft;
  draft.first = number;
  draft.kind = static_cast<BYTE>(kind);
  draft.cpu = "PPC801";  // a Q series image
  draft.version = "v75.01";
  draft.protocol = "P7501";
  draft.payload = payload;
  QFile file(path);
  const std::string bytes = FirmwareImageBytes(draft);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly) &&
              file.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size()));
  return path.toStdString();
}

std::string UpgradeBench::WriteAppFile(const std::string& payload)
{
  const std::string path = WriteFirmwareFile(dir.filePath(QStringLiteral("app.blk")), kAppNumber, 2, payload);
  // Remembered under the number the image itself carries. A second call overwrites the same file.
  WriteProfileString("App Files", kAppNumber, path);
  return path;
}

void UpgradeBench::FillTree()
{
  tree->clear();
  tree->SetImages();
  const HTREEITEM root = tree->AddUpgradeRoot();
  const int portImage = CTreeNetEx::GetImageIndex(IDI_SCALE_PORT);
  const HTREEITEM port = tree->AddItem(root, QStringLiteral("Port 300"), TVI_LAST, portImage, portImage, 0);
  // Highest address first: the grid must sort them.
  for (auto it = scales.rbegin(); it != scales.rend(); ++it) {
    SimulatedScale& s = **it;
    const int scaleImage = CTreeNetEx::GetImageIndex(IDI_SCALE_ONE_IF);
    const HTREEITEM item = tree->AddItem(port, QString::fromStdString(CNetTreeCtrl::ScaleItemText(s.record)),
                                         TVI_LAST, scaleImage, scaleImage, 0);
    const int versionImage = CTreeNetEx::GetImageIndex(IDI_SCALE_VERSION);
    // The item stores the address of the record, not a copy, so the scale must outlive the item.
    tree->AddItem(item, QString::fromLatin1(kScaleFirmware), TVI_LAST, versionImage, versionImage,
                  reinterpret_cast<quintptr>(&s.record));
  }
  sheet->m_pScaleTree = tree.get();
}

} // namespace tztest
