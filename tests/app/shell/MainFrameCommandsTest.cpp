// The main frame's commands as a user gives them, from the menu of a started
// program: Convert Files turns a PLU file into a block, a database and an XML
// file that View File Type and a reload recognise; every other command that
// acts opens its window or says its message, and its result is checked.
#include "app/gui/AppSwitches.h"
#include "app/network/CommsSetupPropSheet.h"
#include "app/network/ScaleNetwork.h"
#include "app/road/DataRoad.h"
#include "app/shell/AboutDlg.h"
#include "app/shell/MainFrame.h"
#include "app/upgrade/Upgrade1.h"
#include "app/upgrade/UpdateWizSheet.h"
#include "comms/discovery/UDPServiceSocket.h"
#include "controls/widgets/IPAddrCtl.h"
#include "convert/framework/Conv.h"
#include "convert/framework/FileConvert.h"
#include "convert/framework/GenerationIndexes.h"
#include "convert/framework/Generations.h"
#include "convert/plu/PluBucketRoads.h"
#include "convert/plu/PluFamily.h"
#include "convert/plu/PluItem.h"
#include "core/datafile/DCUError.h"
#include "core/datafile/FileVersionIndex.h"
#include "core/login/PasswordDlg.h"
#include "core/widgets/FileSaveExtDlg.h"
#include "core/widgets/SelectVerDlg.h"
#include "core/widgets/WtCnvDlg.h"
#include "keyboard/filemanager/FileManagerDlg.h"
#include "platform/ddx/DataExchange.h"
#include "platform/vertz418/VersionTables.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/support/FixedRouting.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/ModalScript.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>

#include <deque>
#include <functional>

namespace framecmd {

using tztest::ModalScript;
using tztest::On;

// The version dialog set to a generation of the Q series.
ModalScript::Step ChooseVersion(int versionIndex)
{
  return On<CSelectVerDlg>([versionIndex](CSelectVerDlg* dialog) {
    auto* family = dialog->findChild<QComboBox*>(CSelectVerDlg::ControlName(CSelectVerDlg::IDC_SCALE_TYPE));
    auto* version = dialog->findChild<QComboBox*>(CSelectVerDlg::ControlName(CSelectVerDlg::IDC_VERSION));
    family->setCurrentIndex(0);
    version->setCurrentIndex(versionIndex - GetFirstVersionIndex(0));
    dialog->accept();
  });
}

// A file dialog given a path, then OK.
ModalScript::Step ChooseFile(const QString& path)
{
  return On<CFileSaveExtDlg>([path](CFileSaveExtDlg* dialog) {
    dialog->selectFile(path);
    dialog->accept();
  });
}

// A PLU file of generation 00400 with two products.
void WritePluFile(const std::string& path)
{
  std::unique_ptr<CConv_00001> converter = CreateConverter(gen::k00400);
  ASSERT_NE(converter, nullptr);
  converter->Initialise(gen::k00400, 0, 0, 0, CConv_00001::kAllDataKinds);
  converter->SetHeaderParamsAll('P', 0, gen::k00400);
  converter->SetOutputParamsAll('N', nullptr, 0);
  auto* plu = dynamic_cast<CPLU_00001*>(converter->GetPLUBaseClass());
  ASSERT_NE(plu, nullptr);
  for (const ULONGLONG number : {123456ULL, 42ULL}) {
    auto item = std::make_unique<CPLUItem>(gen::k00400, number);
    item->values.StandardPrice = 1250;
    item->values.PriceMultiple = 1;
    item->SetText(0, "Pie");
    item->SetText(1, "Apple pie " + std::to_string(number));
    (*plu->GetPLUBucket())[number] = std::move(item);
  }
  ASSERT_EQ(plu->OpenFileToSaveTo(path.c_str(), nullptr, 0), 1);
}

} // namespace framecmd

using framecmd::ChooseFile;
using framecmd::ChooseVersion;
using framecmd::ModalScript;
using framecmd::On;

// A started program (logged on at the manager's level, no scale medium
// prompt), its frame and a folder for the files.
class FrameCommandsTest : public tztest::StartedFrameTest {
protected:
  void SetUp() override
  {
    // The network page and the wizard scan at once: never the machine's networks.
    const auto loopbackOnly = [](CUDPServiceSocket& discovery) {
      discovery.SetRouting(std::make_shared<tztest::LoopbackRouting>(std::vector<std::string>{}));
      discovery.SetServicePort(1);
    };
    CScaleNetwork::SetDiscoveryPreparer(loopbackOnly);
    CUpgrade1::SetDiscoveryPreparer(loopbackOnly);
    tztest::StartedFrameTest::SetUp();
  }
  void TearDown() override
  {
    tztest::StartedFrameTest::TearDown();
    CScaleNetwork::SetDiscoveryPreparer(nullptr);
    CUpgrade1::SetDiscoveryPreparer(nullptr);
  }

  QString File(const char* name) const { return m_files.path() + QLatin1Char('/') + QLatin1String(name); }

  QTemporaryDir m_files;
};

TEST_F(FrameCommandsTest, ConvertFilesWritesATargetThatViewFileTypeAndAReloadRecognise)
{
  const QString source = File("products.plu");
  framecmd::WritePluFile(source.toStdString());
  ASSERT_EQ(GetFileVersionIndex(source.toStdString(), "P", nullptr, nullptr), gen::k00400);

  const struct {
    const char* name;
    int target;
  } cases[] = {
    {"block.plu", gen::k00350},
    {"database.plu", gen::kP4100},
    {"xml.plu", gen::kP7600},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString target = File(c.name);
    std::vector<ModalScript::Step> steps = {ChooseVersion(c.target), ChooseFile(source), ChooseFile(target)};
    // Weights change unit between the older generations and the newest.
    if (WeightNeedsConverting(gen::k00400, c.target))
      steps.push_back(On<CWtCnvDlg>([](CWtCnvDlg* dialog) { dialog->accept(); }));
    Run(CMainFrame::ID_CONVERT, std::move(steps));
    EXPECT_TRUE(Messages().empty()) << (Messages().empty() ? "" : Messages().front());
    ASSERT_TRUE(QFile::exists(target));

    // View File Type names the target's generation.
    QString shownVersion;
    Run(CMainFrame::ID_VIEW_FILE_TYPE, {On<CFileSaveExtDlg>([&](CFileSaveExtDlg* dialog) {
          tztest::ClickFile(dialog, target);
          auto* shown = dialog->findChild<QLabel*>(CFileSaveExtDlg::ControlName(CFileSaveExtDlg::IDC_VERSION_CAPTION));
          ASSERT_NE(shown, nullptr);
          EXPECT_EQ(shown->text().toStdString(), dialog->GetModel().GetCaptionText(CFileSaveExtModel::kVersion));
          shownVersion = QString::fromStdString(dialog->GetModel().GetDetail(CFileSaveExtModel::kVersion));
          dialog->reject();
        })});
    // (a block file names its version, a database or XML file its generation)
    EXPECT_FALSE(shownVersion.isEmpty());
    EXPECT_TRUE(QLatin1String(GetAVersionLong(c.target)).contains(shownVersion)) << shownVersion.toStdString();

    // A reload finds the same products in the target's generation.
    char letter = 0;
    int scaleType = -1;
    EXPECT_EQ(GetFileVersionIndex(target.toStdString(), "P", &letter, &scaleType), c.target);
    EXPECT_EQ(letter, 'P');
    EXPECT_EQ(scaleType, 0);
    CFileConvert reload(target.toStdString(), true);
    reload.SuppressDialogs(1);
    ASSERT_EQ(reload.Create("ABCDEFGLPS"), 1) << reload.GetLastError();
    PLUBucket products;
    ASSERT_EQ(FillPLUEditBucket(reload, products), 1);
    ASSERT_EQ(products.size(), 2u);
    EXPECT_EQ(products.at(123456)->Text(1), "Apple pie 123456");
  }
}

TEST_F(FrameCommandsTest, AConversionThatCannotBeMadeSaysWhyAndWritesNothing)
{
  // A file that is no data file: the conversion says so and leaves no target.
  const QString source = File("notes.txt");
  {
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("shopping list\n");
  }
  const QString target = File("out.plu");
  Run(CMainFrame::ID_CONVERT, {ChooseVersion(gen::k00350), ChooseFile(source), ChooseFile(target)});
  EXPECT_EQ(Messages().size(), 1u);
  EXPECT_FALSE(QFile::exists(target));

  // Cancelling the version choice ends the command before any file dialog.
  Run(CMainFrame::ID_CONVERT, {On<CSelectVerDlg>([](CSelectVerDlg* dialog) { dialog->reject(); })});
  EXPECT_EQ(Messages().size(), 1u);

  // A PLU file cut short is called damaged, not a transfer the user cancelled.
  const QString cut = File("cut.plu");
  framecmd::WritePluFile(cut.toStdString());
  {
    QFile file(cut);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.resize(file.size() - 10));
  }
  const QString cutTarget = File("cut-out.plu");
  Run(CMainFrame::ID_CONVERT, {ChooseVersion(gen::k00350), ChooseFile(cut), ChooseFile(cutTarget)});
  ASSERT_EQ(Messages().size(), 2u);
  EXPECT_EQ(Messages().back(), GetDCUErrorMessage(DCUERR_NOT_VALID_FILE));
  EXPECT_NE(Messages().back(), GetDCUErrorMessage(DCUERR_USER_CANCELLED));
  EXPECT_FALSE(QFile::exists(cutTarget));

  // A PLU file whose header names a version the program does not know: the
  // message says which version it found.
  const QString future = File("future.plu");
  framecmd::WritePluFile(future.toStdString());
  {
    QFile file(future);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // The header's version text, 16 bytes after SOH and 39 header bytes.
    QByteArray version("V9.99");
    version.resize(16, '\0');
    bytes.replace(1 + 39, 16, version);
    ASSERT_TRUE(file.seek(0));
    ASSERT_EQ(file.write(bytes), bytes.size());
  }
  ASSERT_EQ(GetFileVersionIndex(future.toStdString(), "P", nullptr, nullptr), DCUERR_UNSUPPORTED_VERSION);
  const QString futureTarget = File("future-out.plu");
  Run(CMainFrame::ID_CONVERT, {ChooseVersion(gen::k00350), ChooseFile(future), ChooseFile(futureTarget)});
  ASSERT_EQ(Messages().size(), 3u);
  EXPECT_EQ(Messages().back(), GetDCUErrorMessage(DCUERR_UNSUPPORTED_VERSION) + "\n\nThe file names the version \"V9.99\".");
  EXPECT_FALSE(QFile::exists(futureTarget));
  // File > Open (the file manager's Load File) says the same; the file
  // manager stays for another choice, and is closed.
  Run(CDataRoad::ID_FILE_OPEN, {tztest::PressLoadFile(), ChooseFile(future),
                                On<CFileManagerDlg>([](CFileManagerDlg* dialog) { dialog->reject(); })});
  ASSERT_EQ(Messages().size(), 4u);
  EXPECT_NE(Messages().back().find("\"V9.99\""), std::string::npos) << Messages().back();
  // Nothing was copied of the files the conversions only read.
  for (const QString& read : {source, cut, future})
    EXPECT_FALSE(QFile::exists(read + QStringLiteral(".bak"))) << read.toStdString();
}

TEST_F(FrameCommandsTest, EveryOtherCommandThatActsOpensItsWindowOrSaysItsMessage)
{
  // The About box.
  Run(CMainFrame::ID_APP_ABOUT, {On<CAboutDlg>([](CAboutDlg* dialog) { dialog->accept(); })});

  // Print Setup.
  Run(CMainFrame::ID_FILE_PRINT_SETUP, {On<QPageSetupDialog>([](QPageSetupDialog* dialog) { dialog->reject(); })});

  // Communications: OK stores the sheet's medium, and the frame follows.
  Run(CMainFrame::ID_OPTIONS_COMMS, {On<CCommsSetupPropSheet>([](CCommsSetupPropSheet* sheet) {
        sheet->SetMedia(CCommsSetupPropSheet::kMediaNothing);
        sheet->EndDialog(TZ_IDOK);
      })});
  EXPECT_EQ(GetProfileInt("Communications", "Media", -1), CMainFrame::kMediaNone);
  EXPECT_EQ(m_frame->m_nMedia, CMainFrame::kMediaNone);

  // Change Password: the level logged on takes the new name and password.
  Run(CMainFrame::ID_CHANGE_PASSWORD, {On<CPasswordDlg>([](CPasswordDlg* dialog) {
        const auto field = [dialog](int id) { return dialog->findChild<QLineEdit*>(CPasswordDlg::ControlName(id)); };
        auto* name = dialog->findChild<QComboBox*>(CPasswordDlg::ControlName(CPasswordDlg::IDC_USER_NAME));
        name->setEditText(QStringLiteral("Morning shift"));
        field(CPasswordDlg::IDC_PASSWORD)->setText(QStringLiteral("crumble7"));
        field(CPasswordDlg::IDC_CONFIRM)->setText(QStringLiteral("crumble7"));
        dialog->accept();
      })});
  EXPECT_EQ(CPasswordStore::GetUserName(CPasswordStore::kManager), "Morning shift");
  EXPECT_TRUE(CPasswordStore::CheckPassword(CPasswordStore::kManager, "crumble7"));

  // Modem (Q series only): dial-up is not offered here, and it says so.
  WriteProfileInt("Settings", "Scale Type", 0);
  Run(CMainFrame::ID_MODEM, {});
  ASSERT_FALSE(Messages().empty());
  EXPECT_EQ(Messages().back(), GetLangString(26, "dialUpNotAvailable", 8530));

  // Tool Bar hides and shows the tool bar.
  QToolBar* toolBar = m_frame->findChild<QToolBar*>();
  ASSERT_NE(toolBar, nullptr);
  const bool shown = !toolBar->isHidden();
  Run(CMainFrame::ID_VIEW_TOOLBAR, {});
  EXPECT_EQ(!toolBar->isHidden(), !shown);
  Run(CMainFrame::ID_VIEW_TOOLBAR, {});
  EXPECT_EQ(!toolBar->isHidden(), shown);

  // The service level's upgrade wizard.
  tzapp::CAppSwitches::SetAccessLevel(1);
  Run(CMainFrame::ID_UPGRADE_WIZARD, {On<CUpdateWizSheet>([](CUpdateWizSheet* wizard) { wizard->reject(); })});

  // Exit closes the window.
  Run(CMainFrame::ID_APP_EXIT, {});
  EXPECT_TRUE(tztest::ProcessEventsUntil([&] { return !m_frame->isVisible(); }));
}

TEST_F(FrameCommandsTest, AtFirstStartTheStatusBarAndTheNetworkPageShowOneAddress)
{
  // Nothing stored yet: the program uses the default scale address.
  const std::string address = CMainFrame::DefaultScaleIP();
  EXPECT_TRUE(m_frame->GetConnectionPaneText().contains(QString::fromStdString(address)))
    << m_frame->GetConnectionPaneText().toStdString();
  std::string shown;
  Run(CMainFrame::ID_OPTIONS_COMMS, {On<CCommsSetupPropSheet>([&](CCommsSetupPropSheet* sheet) {
        ASSERT_TRUE(tztest::ProcessEventsUntil([&] { return sheet->GetNetworkPage() != nullptr; }));
        auto* field = sheet->GetNetworkPage()->findChild<CIPAddrCtl*>(DialogControlName(CScaleNetwork::IDC_IPADDRESS));
        ASSERT_NE(field, nullptr);
        IPADDRRECORD record;
        if (field->GetAddress(record, false))
          shown = std::to_string(record.bytes[0]) + "." + std::to_string(record.bytes[1]) + "." +
                  std::to_string(record.bytes[2]) + "." + std::to_string(record.bytes[3]);
        sheet->EndDialog(TZ_IDCANCEL);
      })});
  EXPECT_EQ(shown, address);
}

TEST_F(FrameCommandsTest, TheAboutBoxShowsRealValuesOrLeavesTheLineOut)
{
  const QString saved = QCoreApplication::applicationVersion();
  const struct {
    const char* version;
    const char* reference; // null: no line
  } cases[] = {
    {"7.0.12", nullptr},
    {"7.0.12.R45", "R45"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    QCoreApplication::setApplicationVersion(QLatin1String(c.version));
    Run(CMainFrame::ID_APP_ABOUT, {On<CAboutDlg>([&](CAboutDlg* about) {
          ASSERT_TRUE(tztest::ProcessEventsUntil([&] { return about->isVisible(); }));
          auto* reference = about->findChild<QLabel*>(DialogControlName(CAboutDlg::IDC_SOFTWARE_REF));
          ASSERT_NE(reference, nullptr);
          EXPECT_EQ(reference->isVisible(), c.reference != nullptr);
          if (c.reference) {
            EXPECT_EQ(reference->text().toStdString(), GetLangString(4, "softwareRef", 6012) + " " + c.reference);
          }
          // No placeholder anywhere: no "unknown" and no made-up address.
          for (const QLabel* label : about->findChildren<QLabel*>()) {
            if (!label->isVisible())
              continue;
            EXPECT_FALSE(label->text().contains(QString::fromStdString(GetLangString(4, "unknown", 6074))))
              << label->text().toStdString();
            EXPECT_FALSE(label->text().contains(QLatin1String("invalid"))) << label->text().toStdString();
          }
          about->accept();
        })});
  }
  QCoreApplication::setApplicationVersion(saved);
}

TEST_F(FrameCommandsTest, FileDialogsStartInTheUsersFolderThenTheLastOneUsedWithReadableDates)
{
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  const QString userFolder = !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
  const QString file = File("products.plu");
  framecmd::WritePluFile(file.toStdString());
  // Started from a desktop launcher, the program's working folder is the root.
  const QString workingFolder = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(QStringLiteral("/")));
  // A user's larger type: the dates must still be read whole.
  const QFont savedFont = QApplication::font();
  QFont large = savedFont;
  large.setPointSizeF(savedFont.pointSizeF() * 1.5);
  QApplication::setFont(large);

  QString firstFolder;
  int dateWidth = 0;
  int dateTextWidth = 0;
  Run(CMainFrame::ID_VIEW_FILE_TYPE, {On<CFileSaveExtDlg>([&](CFileSaveExtDlg* dialog) {
        firstFolder = dialog->directory().absolutePath();
        tztest::ClickFile(dialog, file);
        auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        auto* files = qobject_cast<QFileSystemModel*>(view->model());
        const QModelIndex date = files->index(file).siblingAtColumn(3);
        dateTextWidth = view->fontMetrics().horizontalAdvance(files->data(date).toString());
        dateWidth = view->header()->sectionSize(3);
        dialog->accept();
      })});
  QDir::setCurrent(workingFolder);
  QApplication::setFont(savedFont);
  EXPECT_EQ(firstFolder.toStdString(), QDir(userFolder).absolutePath().toStdString());
  EXPECT_GT(dateTextWidth, 0);
  EXPECT_GE(dateWidth, dateTextWidth) << dateWidth << " " << dateTextWidth;

  // The next dialog starts where the last one ended.
  QString nextFolder;
  Run(CMainFrame::ID_VIEW_FILE_TYPE, {On<CFileSaveExtDlg>([&](CFileSaveExtDlg* dialog) {
        nextFolder = dialog->directory().absolutePath();
        dialog->reject();
      })});
  EXPECT_EQ(nextFolder.toStdString(), QDir(m_files.path()).absolutePath().toStdString());
}
