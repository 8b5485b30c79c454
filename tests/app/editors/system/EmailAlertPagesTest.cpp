// The e-mail details and alert pages in the started program's system view:
// a real e-mail alert file opened through the frame's road, every field of
// both pages edited from the window, saved to its own file and in the
// combined system data file, and read back from disk; the changed marks
// cleared only by a written file; the password masked on screen and
// scrambled on disk; the alert grid's rules.
#include "keyboard/filemanager/FileManagerRoute.h"
#include "controls/grid/InPlaceEditBase.h"
#include "controls/print/PreviewWindow.h"
#include "core/text/StringScramble.h"
#include "tests/app/editors/system/EmailAlertTestSupport.h"
#include "tests/app/network/NetworkTestSupport.h"

#include <tuple>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QAction>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>

namespace {

using emailtest::ReadAlertFile;
using emailtest::SampleSettings;

class EmailAlertPagesTest : public emailtest::EmailAlertRoadTest {
protected:
  void OpenAlertFile(int generation = -1, LPARAM received = 0)
  {
    if (generation < 0)
      generation = Settings().Limits().versionIndex;
    m_path = File("alerts.eal");
    ASSERT_TRUE(emailtest::WriteAlertFile(m_path, generation, SampleSettings()));
    std::vector<roadtest::ModalScript::Step> steps;
    roadtest::AddWeightStep(steps, generation, m_system->GetEditLimits().versionIndex);
    ASSERT_EQ(Send(WM_LOAD_DATA_FILE, reinterpret_cast<WPARAM>(m_path.c_str()), received, std::move(steps)), 1);
  }

  void EditGrid(int row, int column, const std::string& text)
  {
    const UINT editor = column == CAlertDetails::kLimitColumn ? CInPlaceEditBase::IDC_INPLACE_INTEDIT
                                                              : CInPlaceEditBase::IDC_INPLACE_LIST;
    m_alerts->Grid().OnEndEditCell(row, column, text, editor);
  }

  // Every field of the details page typed in, as a user does.
  void EditEveryDetail()
  {
    Field<QRadioButton>(CEmailDetails::IDC_DIALUP)->click();
    Type(CEmailDetails::IDC_SERVER, QStringLiteral("smtp.branch.test"));
    SetPort(2525);
    Type(CEmailDetails::IDC_TELEPHONE, QStringLiteral("0800 111222"));
    ChooseAuthentication(2);
    Type(CEmailDetails::IDC_USER, QStringLiteral("branch3"));
    Type(CEmailDetails::IDC_PASSWORD, QStringLiteral("S1L7r2D5"));
    Type(CEmailDetails::IDC_FROM, QStringLiteral("scale3@branch.test"));
    Type(CEmailDetails::IDC_SEND_TO, QStringLiteral("boss@branch.test"));
    Type(CEmailDetails::IDC_COPY_TO, QStringLiteral("it@branch.test"));
    Type(CEmailDetails::IDC_REPLY_TO, QStringLiteral("desk@branch.test"));
  }

  static void ExpectEditedDetails(const sysdata::EMAIL_DETAILS_STRUC& d)
  {
    EXPECT_EQ(d.serverType, 1);
    EXPECT_STREQ(d.serverName, "smtp.branch.test");
    EXPECT_EQ(d.port, 2525);
    EXPECT_STREQ(d.telephone, "0800 111222");
    EXPECT_EQ(d.authenticationType, 2);
    EXPECT_STREQ(d.userName, "branch3");
    EXPECT_STREQ(d.password, "S1L7r2D5");
    EXPECT_STREQ(d.sendTo, "boss@branch.test");
    EXPECT_STREQ(d.copyTo, "it@branch.test");
    EXPECT_STREQ(d.replyTo, "desk@branch.test");
  }

  // Rows 1 to 3 of the sample edited in every column: status, limit, and a
  // new alert chosen for the row of alert 2.
  void EditAlertRows()
  {
    EditGrid(1, CAlertDetails::kStatusColumn, "Disabled");
    EditGrid(3, CAlertDetails::kLimitColumn, "321");
    EditGrid(2, CAlertDetails::kDescriptionColumn, Settings().GetAlertName(105));
  }

  static void ExpectEditedAlerts(const sysdata::COMBINED_DETAILS& record)
  {
    EXPECT_EQ(record.alerts[0].alertNumber, 1);
    EXPECT_EQ(record.alerts[0].status, 0);
    EXPECT_EQ(record.alerts[1].alertNumber, 105) << "the chosen alert with its defaults";
    EXPECT_EQ(record.alerts[1].status, 0);
    EXPECT_EQ(record.alerts[1].triggerLimit, 10);
    EXPECT_EQ(record.alerts[2].alertNumber, 100);
    EXPECT_EQ(record.alerts[2].triggerLimit, 321);
    EXPECT_EQ(record.alerts[4].alertNumber, 109);
    EXPECT_EQ(record.alerts[4].triggerLimit, 7);
  }

  std::string m_path;
};

TEST_F(EmailAlertPagesTest, AnAlertFileOpensEveryFieldEditedSavesToItsFileAndReadsBackEqual)
{
  ASSERT_NO_FATAL_FAILURE(OpenAlertFile());
  ASSERT_NO_FATAL_FAILURE(ShowDetails());
  EXPECT_EQ(Field(CEmailDetails::IDC_SERVER)->text(), QStringLiteral("mail.shop.test"));
  EXPECT_EQ(Field<CIntegerEdit>(CEmailDetails::IDC_PORT)->GetValue(), 587);
  EXPECT_EQ(Field(CEmailDetails::IDC_PASSWORD)->text(), QStringLiteral("L7rD2J")) << "the editor holds it plain";
  EXPECT_EQ(Field<QComboBox>(CEmailDetails::IDC_AUTH)->currentIndex(), 1);
  EXPECT_FALSE(Field(CEmailDetails::IDC_TELEPHONE)->isEnabled()) << "LAN: no telephone";
  EXPECT_EQ(Settings().FileName(), m_path);
  EXPECT_FALSE(DetailsChanged());
  EXPECT_FALSE(AlertsChanged());

  EditEveryDetail();
  EXPECT_TRUE(Field(CEmailDetails::IDC_TELEPHONE)->isEnabled()) << "dial-up enables the telephone";
  EXPECT_TRUE(DetailsChanged());
  ASSERT_NO_FATAL_FAILURE(ShowAlerts());
  EXPECT_EQ(m_alerts->Grid().GetRowCount() - 1, Settings().GetAlertCount());
  EditAlertRows();
  EXPECT_TRUE(AlertsChanged());

  // File Save: the settings' own file, no dialog.
  roadtest::ModalScript script({});
  m_road->OnEditorFileCommand(CDataRoad::ID_FILE_SAVE);
  EXPECT_TRUE(script.stray.isEmpty());
  EXPECT_FALSE(DetailsChanged());
  EXPECT_FALSE(AlertsChanged());
  const std::optional<sysdata::COMBINED_DETAILS> saved = ReadAlertFile(m_path);
  ASSERT_TRUE(saved.has_value());
  ExpectEditedDetails(saved->details);
  ExpectEditedAlerts(*saved);
  EXPECT_EQ(std::memcmp(&*saved, &Settings().Record(), sizeof *saved), 0) << "the file holds the page's record";

  // A new session forgets them; the file opened again brings them back.
  ASSERT_EQ(Send(WM_NEW_EDIT_SESSION, 0, 0), 1);
  EXPECT_EQ(Settings().Record().details.port, CEmailAlertDoc::kDefaultPort);
  EXPECT_TRUE(Settings().FileName().empty());
  ASSERT_EQ(Send(WM_LOAD_DATA_FILE, reinterpret_cast<WPARAM>(m_path.c_str()), 0), 1);
  ASSERT_NO_FATAL_FAILURE(ShowDetails());
  EXPECT_EQ(Field(CEmailDetails::IDC_SERVER)->text(), QStringLiteral("smtp.branch.test"));
  EXPECT_EQ(Field(CEmailDetails::IDC_PASSWORD)->text(), QStringLiteral("S1L7r2D5"));
  EXPECT_TRUE(Field<QRadioButton>(CEmailDetails::IDC_DIALUP)->isChecked());
  EXPECT_EQ(m_alerts->Grid().GetItemText(2, CAlertDetails::kNumberColumn), "105");
}

TEST_F(EmailAlertPagesTest, ThePasswordIsMaskedOnScreenAndScrambledOnDiskButReadsBackPlain)
{
  ASSERT_NO_FATAL_FAILURE(OpenAlertFile());
  ASSERT_NO_FATAL_FAILURE(ShowDetails());
  EXPECT_EQ(Field(CEmailDetails::IDC_PASSWORD)->echoMode(), QLineEdit::Password);
  Type(CEmailDetails::IDC_PASSWORD, QStringLiteral("S1L7r2D5"));
  // Two saves from the same record: the record's clear password is never
  // scrambled in place, so both files hold the same scrambled form.
  for (int pass = 0; pass < 2; ++pass) {
    m_road->OnEditorFileCommand(CDataRoad::ID_FILE_SAVE);
    QFile file(QString::fromStdString(m_path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    char scrambled[] = "S1L7r2D5";
    encryptDecryptString(scrambled);
    EXPECT_FALSE(bytes.contains("S1L7r2D5")) << "pass " << pass;
    EXPECT_TRUE(bytes.contains(scrambled)) << "pass " << pass << ": " << scrambled;
    const auto read = ReadAlertFile(m_path);
    ASSERT_TRUE(read.has_value());
    EXPECT_STREQ(read->details.password, "S1L7r2D5");
    EXPECT_STREQ(Settings().Record().details.password, "S1L7r2D5");
    Type(CEmailDetails::IDC_USER, QStringLiteral("again"));
  }
}

TEST_F(EmailAlertPagesTest, TheCombinedSystemFileCarriesTheSettingsAndOnlyAWrittenFileClearsTheMarks)
{
  ASSERT_NO_FATAL_FAILURE(OpenAlertFile());
  ASSERT_NO_FATAL_FAILURE(ShowDetails());
  EditEveryDetail();
  ASSERT_NO_FATAL_FAILURE(ShowAlerts());
  EditAlertRows();

  // A backup copy holds the changes but saves none of them.
  const std::string backup = File("backup.sis");
  const EDIT_LIMITS& limits = m_system->GetEditLimits();
  EXPECT_EQ(m_road->SaveSystemFile(backup, limits.versionIndex, limits.scaleType, false, true), 0);
  const auto inBackup = ReadAlertFile(backup, "S");
  ASSERT_TRUE(inBackup.has_value());
  ExpectEditedDetails(inBackup->details);
  ExpectEditedAlerts(*inBackup);
  EXPECT_TRUE(DetailsChanged()) << "a backup copy saves no change";
  EXPECT_TRUE(AlertsChanged()) << "a backup copy saves no change";
  EXPECT_EQ(Settings().FileName(), m_path);

  const std::string sis = File("all.sis");
  const WPARAM generation = static_cast<WPARAM>(limits.versionIndex) | static_cast<WPARAM>(limits.scaleType) << 16;
  EXPECT_EQ(Send(WM_SAVE_DATA_FILE, generation, 1, {roadtest::ChooseFile(sis)}), 1);
  EXPECT_FALSE(DetailsChanged()) << "a written file clears the mark";
  EXPECT_FALSE(AlertsChanged());
  EXPECT_EQ(Settings().FileName(), sis);
  EXPECT_EQ(Settings().SourceKind(), 'S');
  const auto inFile = ReadAlertFile(sis, "S");
  ASSERT_TRUE(inFile.has_value());
  ExpectEditedDetails(inFile->details);
  ExpectEditedAlerts(*inFile);

  ASSERT_EQ(Send(WM_NEW_EDIT_SESSION, 0, 0), 1);
  ASSERT_EQ(Send(WM_LOAD_DATA_FILE, reinterpret_cast<WPARAM>(sis.c_str()), 0), 1);
  EXPECT_EQ(std::memcmp(&*inFile, &Settings().Record(), sizeof *inFile), 0);
  EXPECT_EQ(Settings().FileName(), sis);
  EXPECT_FALSE(DetailsChanged());
}

TEST_F(EmailAlertPagesTest, AFailedWriteShowsTheErrorAndKeepsTheMarksAndTheFileName)
{
  ASSERT_NO_FATAL_FAILURE(OpenAlertFile());
  ASSERT_NO_FATAL_FAILURE(ShowDetails());
  EditEveryDetail();
  ASSERT_NO_FATAL_FAILURE(ShowAlerts());
  EditAlertRows();
  const EDIT_LIMITS& limits = m_system->GetEditLimits();
  // The combined file, named to be taken, in a folder that is not there.
  EXPECT_NE(m_road->SaveSystemFile(File("gone/all.sis"), limits.versionIndex, limits.scaleType, true), 0);
  EXPECT_TRUE(DetailsChanged());
  EXPECT_TRUE(AlertsChanged());
  EXPECT_EQ(Settings().FileName(), m_path);

  // The settings' own file: a folder now stands in its place.
  ASSERT_TRUE(QFile::remove(QString::fromStdString(m_path)));
  ASSERT_TRUE(QDir().mkdir(QString::fromStdString(m_path)));
  const std::size_t before = Messages().size();
  m_road->OnEditorFileCommand(CDataRoad::ID_FILE_SAVE);
  EXPECT_GT(Messages().size(), before) << "the data-file error is shown";
  EXPECT_TRUE(DetailsChanged());
  EXPECT_TRUE(AlertsChanged());
}

TEST_F(EmailAlertPagesTest, ADottedServerIsKeptAsFourBytesAndShownAgainAsTyped)
{
  ASSERT_NO_FATAL_FAILURE(ShowDetails());
  Type(CEmailDetails::IDC_SERVER, QStringLiteral("192.168.10.25"));
  m_view->SelectPage(2, 1);
  const sysdata::EMAIL_DETAILS_STRUC& d = Settings().Record().details;
  EXPECT_STREQ(d.serverName, "");
  const BYTE expected[4] = {192, 168, 10, 25};
  EXPECT_EQ(std::memcmp(d.serverAddress, expected, 4), 0);
  ASSERT_NO_FATAL_FAILURE(ShowDetails());
  EXPECT_EQ(Field(CEmailDetails::IDC_SERVER)->text(), QStringLiteral("192.168.10.25"));
}

// A record may give the server by name and address, and hold no port (one
// never set): both stay as the file gave them until the user types others.
TEST_F(EmailAlertPagesTest, AServerByNameAndAddressAndAPortNeverSetStayUntilTyped)
{
  sysdata::COMBINED_DETAILS settings = SampleSettings();
  const BYTE address[4] = {127, 0, 0, 25};
  std::memcpy(settings.details.serverAddress, address, 4);
  settings.details.port = 0;
  m_path = File("alerts.eal");
  ASSERT_TRUE(emailtest::WriteAlertFile(m_path, Settings().Limits().versionIndex, settings));
  ASSERT_EQ(m_road->LoadDataFile(m_path, false, false), 1);
  ASSERT_NO_FATAL_FAILURE(ShowDetails());
  EXPECT_EQ(Field(CEmailDetails::IDC_SERVER)->text(), QStringLiteral("mail.shop.test"));
  EXPECT_TRUE(Field<CIntegerEdit>(CEmailDetails::IDC_PORT)->text().isEmpty());

  m_view->SelectPage(2, 1);
  const sysdata::EMAIL_DETAILS_STRUC& d = Settings().Record().details;
  EXPECT_STREQ(d.serverName, "mail.shop.test");
  EXPECT_EQ(std::memcmp(d.serverAddress, address, 4), 0);
  EXPECT_EQ(d.port, 0);
  EXPECT_FALSE(DetailsChanged());
  m_road->OnEditorFileCommand(CDataRoad::ID_FILE_SAVE);
  EXPECT_TRUE(Messages().empty()) << Messages().front();
  const auto saved = ReadAlertFile(m_path);
  ASSERT_TRUE(saved);
  EXPECT_EQ(std::memcmp(saved->details.serverAddress, address, 4), 0);
  EXPECT_EQ(saved->details.port, 0);

  ASSERT_NO_FATAL_FAILURE(ShowDetails());
  Type(CEmailDetails::IDC_SERVER, QStringLiteral("smtp.other.test"));
  SetPort(2526);
  m_view->SelectPage(2, 1);
  EXPECT_STREQ(d.serverName, "smtp.other.test");
  const BYTE none[4] = {};
  EXPECT_EQ(std::memcmp(d.serverAddress, none, 4), 0) << "a new name has no address";
  EXPECT_EQ(d.port, 2526);
}

TEST_F(EmailAlertPagesTest, ResetOnTheDetailsPageShowsPortAndSenderAtOnceAndLeavingKeepsThem)
{
  ASSERT_NO_FATAL_FAILURE(OpenAlertFile());
  ASSERT_NO_FATAL_FAILURE(ShowDetails());
  Type(CEmailDetails::IDC_FROM, QStringLiteral("me@branch.test"));
  m_prompt.Answer(TZ_IDNO);
  Field<QPushButton>(CEmailDetails::IDC_RESET)->click();
  EXPECT_EQ(Field(CEmailDetails::IDC_SERVER)->text(), QStringLiteral("mail.shop.test")) << "No keeps everything";
  m_prompt.Answer(TZ_IDYES);
  Field<QPushButton>(CEmailDetails::IDC_RESET)->click();
  EXPECT_TRUE(Field(CEmailDetails::IDC_SERVER)->text().isEmpty());
  EXPECT_EQ(Field<CIntegerEdit>(CEmailDetails::IDC_PORT)->GetValue(), 25);
  EXPECT_EQ(Field(CEmailDetails::IDC_FROM)->text(), QString::fromLatin1(CEmailAlertDoc::kDefaultSender));
  EXPECT_FALSE(DetailsChanged());
  m_view->SelectPage(2, 1);
  EXPECT_EQ(Settings().Record().details.port, 25);
  EXPECT_EQ(Settings().Sender(), CEmailAlertDoc::kDefaultSender);
  EXPECT_EQ(Settings().Record().alerts[2].triggerLimit, 45) << "the alerts are the other page's";
}

TEST_F(EmailAlertPagesTest, AlertGridKeepsEachAlertOnceDeletesKeepTheRowCountAndResetGivesTheDefaults)
{
  ASSERT_NO_FATAL_FAILURE(OpenAlertFile());
  ASSERT_NO_FATAL_FAILURE(ShowAlerts());
  CGridCtrl& grid = m_alerts->Grid();
  const int rows = grid.GetRowCount();
  EXPECT_EQ(rows - 1, Settings().GetAlertCount());
  EXPECT_EQ(grid.GetCellType(1, CAlertDetails::kLimitColumn), GVET_NOEDIT) << "events have a fixed limit";
  EXPECT_EQ(grid.GetCellType(3, CAlertDetails::kLimitColumn), GVET_INTEDIT);

  // Alert 100 is already in row 3: row 2 keeps its own alert and the user is told.
  const std::size_t before = Messages().size();
  EditGrid(2, CAlertDetails::kDescriptionColumn, Settings().GetAlertName(100));
  QTest::qWait(20);
  EXPECT_EQ(grid.GetItemText(2, CAlertDetails::kNumberColumn), "2");
  EXPECT_EQ(grid.GetItemText(2, CAlertDetails::kDescriptionColumn), Settings().GetAlertName(2));
  ASSERT_EQ(Messages().size(), before + 1);
  EXPECT_EQ(Messages().back(), GetLangString(27, "duplicateAlerts", 8637));

  // Delete row 1 after Yes: the rows move up, the last is empty.
  grid.SetFocusCell(1, CAlertDetails::kNumberColumn);
  m_prompt.Answer(TZ_IDYES);
  m_alerts->Button(CAlertDetails::IDC_DELETE)->click();
  EXPECT_EQ(grid.GetRowCount(), rows);
  EXPECT_EQ(grid.GetItemText(1, CAlertDetails::kNumberColumn), "2");
  EXPECT_EQ(grid.GetItemText(rows - 1, CAlertDetails::kNumberColumn), CAlertDetails::kEmptySlot);
  EXPECT_TRUE(AlertsChanged());
  m_view->SelectPage(2, 0);
  const sysdata::ALERT_SETUP_STRUC last = Settings().Record().alerts[rows - 2];
  EXPECT_EQ(last.alertNumber, 0);
  EXPECT_EQ(last.status, 0);
  EXPECT_EQ(last.triggerLimit, 0);

  ASSERT_NO_FATAL_FAILURE(ShowAlerts());
  m_prompt.Answer(TZ_IDYES);
  m_alerts->Button(CAlertDetails::IDC_RESET)->click();
  EXPECT_FALSE(AlertsChanged());
  EXPECT_EQ(grid.GetItemText(1, CAlertDetails::kNumberColumn), "1");
  EXPECT_EQ(grid.GetItemText(rows - 1, CAlertDetails::kNumberColumn), "109");
}

TEST_F(EmailAlertPagesTest, ReceivedSettingsCountAsUnsavedAndNameNoFile)
{
  ASSERT_NO_FATAL_FAILURE(OpenAlertFile(-1, 1));
  EXPECT_TRUE(DetailsChanged());
  EXPECT_TRUE(AlertsChanged());
  EXPECT_TRUE(Settings().FileName().empty());
  EXPECT_STREQ(Settings().Record().details.password, "L7rD2J");
}

TEST_F(EmailAlertPagesTest, TheAlertReportShowsTheSettingsButNeverThePassword)
{
  ASSERT_NO_FATAL_FAILURE(OpenAlertFile());
  ASSERT_NO_FATAL_FAILURE(ShowDetails());
  const QString pdf = QString::fromStdString(File("report.pdf"));
  m_details->GetPreviewHelper().SetPrintOutputFile(pdf);
  EXPECT_TRUE(m_details->OnFilePrint());
  const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  ASSERT_FALSE(pdftotext.isEmpty()) << "poppler-utils (scripts/setup.sh) gives pdftotext";
  QProcess reader;
  reader.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  ASSERT_TRUE(reader.waitForFinished(30000));
  const QString text = QString::fromUtf8(reader.readAllStandardOutput());
  EXPECT_TRUE(text.contains(QStringLiteral("alerts.eal"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("- mail.shop.test")));
  EXPECT_TRUE(text.contains(QStringLiteral("- 587")));
  EXPECT_TRUE(text.contains(QStringLiteral("- **********")));
  EXPECT_FALSE(text.contains(QStringLiteral("L7rD2J")));
  EXPECT_TRUE(text.contains(QString::fromStdString(Settings().GetAlertName(109))));
  EXPECT_TRUE(text.contains(QStringLiteral("Page 1 of 1")));

  // The alert page's print is the details page's preview.
  m_details->GetPreviewHelper().SetPrintOutputFile(QString());
  ASSERT_NO_FATAL_FAILURE(ShowAlerts());
  m_alerts->Button(CAlertDetails::IDC_PRINT)->click();
  CPreviewFrame* preview = m_details->GetPreviewHelper().GetPreviewFrame();
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->PreviewView()->pageCount(), 1);
  QAction* close = preview->DialogBar()->Command(ID_PREVIEW_CLOSE);
  ASSERT_NE(close, nullptr);
  QTest::mouseClick(preview->DialogBar()->widgetForAction(close), Qt::LeftButton);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(m_details->GetPreviewHelper().IsPreviewActive());
}

TEST_F(EmailAlertPagesTest, LoadFromAndSaveToOpenTheFileManagerForAlertsOnBothPages)
{
  ASSERT_NO_FATAL_FAILURE(OpenAlertFile());
  std::vector<std::tuple<bool, int, std::string>> opened;
  SetFileManagerRunner([&opened](bool send, int type, const std::string& name) {
    opened.emplace_back(send, type, name);
    return static_cast<int>(TZ_IDCANCEL);
  });
  const std::size_t said = Messages().size();
  for (const int item : {0, 1}) {
    m_view->SelectPage(2, item);
    for (const UINT id : {CDataRoad::ID_FILE_OPEN, CDataRoad::ID_FILE_SAVE_TO})
      m_road->OnEditorFileCommand(id);
  }
  SetFileManagerRunner(nullptr);
  const std::vector<std::tuple<bool, int, std::string>> expected = {
    {false, DATA_EMAIL, ""}, {true, DATA_EMAIL, m_path}, {false, DATA_EMAIL, ""}, {true, DATA_EMAIL, m_path}};
  EXPECT_EQ(opened, expected);
  EXPECT_EQ(Messages().size(), said) << testing::PrintToString(Messages());
  EXPECT_FALSE(DetailsChanged()) << "a file command is no edit";
  EXPECT_EQ(Settings().FileName(), m_path);
}

TEST_F(EmailAlertPagesTest, TheEmailDetailsPageReadsWellOnScreen)
{
  ASSERT_NO_FATAL_FAILURE(OpenAlertFile());
  ASSERT_NO_FATAL_FAILURE(ShowDetails());
  m_frame->resize(1280, 800);
  QApplication::processEvents();
  EXPECT_TRUE(tztest::SaveScreenshot(*m_frame, "tz-system-email.png"));
}

// The alert set of a generation: 14 alerts before the service alert came, 15 after.
TEST(EmailAlertSettings, TheGenerationDecidesTheAlertSet)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  struct Case {
    int generation;
    int count;
    bool serviceAlert;
  };
  for (const Case& c : {Case{gen::kP5000, 14, false}, Case{gen::kP6000, 15, true}}) {
    const std::string path = QString(folder.path() + QStringLiteral("/g%1.eal").arg(c.generation)).toStdString();
    ASSERT_TRUE(emailtest::WriteAlertFile(path, c.generation, SampleSettings())) << c.generation;
    CFileConvert convert(path, true);
    ASSERT_EQ(convert.Create("E"), 1) << c.generation;
    CEmailAlertDoc settings(nullptr);
    EXPECT_EQ(settings.LoadFromConverter(convert, false, false), 1);
    EXPECT_EQ(settings.GetAlertCount(), c.count) << c.generation;
    EXPECT_EQ(!settings.GetAlertName(5).empty(), c.serviceAlert) << c.generation;
    EXPECT_STREQ(settings.Record().details.password, "L7rD2J");
    EXPECT_EQ(settings.FileName(), path);
    EXPECT_EQ(settings.GetAlertDefault(101).triggerLimit, 60);
    EXPECT_EQ(settings.GetAlertDefault(0).alertNumber, 0);
    settings.SetDefaults(true);
    EXPECT_EQ(settings.Record().alerts[c.count - 1].alertNumber, 109);
    EXPECT_EQ(settings.Record().alerts[c.count].alertNumber, 0);
  }
}

} // namespace
