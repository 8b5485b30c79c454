/*
 * Runs the firmware jobs behind the cmdManageSoftware button: programming a scale from a file,
 * recalling its program into a file, and showing what a file holds. run() makes sure the TFTP
 * server is up, lets the engineer pick an operation and starts it. program() and recall() only
 * send the scale commands and a file name; the scale then moves the data itself. The outcome comes
 * back later through TransferStatusOk or TransferStatusError, which rely on m_softwareOperation
 * and m_pendingPut still describing that job.
 */
#include "servicetool/maintenance/FirmwareManager.h"

#include "servicetool/core/Delay.h"
#include "servicetool/core/Language.h"
#include "servicetool/core/MessageWindowModel.h"
#include "servicetool/core/ScaleConnection.h"
#include "servicetool/core/ScaleConnectionState.h"
#include "servicetool/core/ServicePrompt.h"
#include "servicetool/core/ServiceToolError.h"
#include "servicetool/core/TextCommandFrame.h"
#include "servicetool/core/Tz418Utl.h"
#include "servicetool/core/frmMain.h"
#include "servicetool/maintenance/FileDialogs.h"
#include "servicetool/maintenance/FirmwareFileChecks.h"
#include "servicetool/maintenance/TftpServerControl.h"
#include "servicetool/maintenance/animform.h"
#include "servicetool/maintenance/selSoftform.h"

#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <memory>
#include <optional>

#include <array>

namespace {

const QString kSoftware = QStringLiteral("SOFTWARE_MANAGE");
const QString kErrors = QStringLiteral("ERROR_MESSAGES");
const QString kMultiLine = QStringLiteral("MULTILINE_MESSAGES");
const QString kCrLf = QStringLiteral("\r\n");

constexpr int kPrxChecked = 1;

constexpr char kFileName[] = ":FILENAME:";
constexpr char kGet[] = ":GET:";
constexpr char kPutApp[] = ":PUTAPP:";
constexpr char kPutBoot[] = ":PUTBOOT:";
constexpr char kCompileDate[] = ":COMPILE_DATE:";
constexpr char kRebootWarm[] = ":REBOOTWARM:";

// The text of an EXE-mode reply for lblWhichEXE, by exeMode.
struct ExeModeText
{
  const char* key;
  int number;
};
// Indexed by exeMode: 0, 1 and 2 pick the texts 460, 461 and 468, so the order of the rows is
// fixed.
constexpr std::array<ExeModeText, 3> kExeModeTexts{{
    {"BootLoaderProg", 460},
    {"ApplicationProg", 461},
    {"lkApplicationProg", 468},
}};

QString softwareText(const char* key, int number) { return language::text(kSoftware, QString::fromLatin1(key), number); }

// Scale text is single-byte: Latin-1, or nothing when the text needs more.
std::optional<QByteArray> singleByte(const QString& text)
{
  // U+00E9 is within 0xFF and becomes one byte; U+20AC is not and gives nothing. toLatin1 alone
  // would not report the loss.
  for (QChar c : text)
    if (c.unicode() > 0xFF)
      return std::nullopt;
  return text.toLatin1();
}

} // namespace

// The window owns the manager as its QObject parent, and the object name set here is what of()
// searches for.
FirmwareManager::FirmwareManager(frmMain& window)
  : QObject(&window)
  , m_window(window)
  , m_registration(window.replyHandlers(), *this)
{
  setObjectName(QStringLiteral("FirmwareManager"));
}

FirmwareManager::~FirmwareManager() = default;

FirmwareManager* FirmwareManager::install(frmMain& window)
{
  auto* manager = new FirmwareManager(window);
  auto* button = window.findChild<QPushButton*>(QStringLiteral("cmdManageSoftware"));
  if (!button) {
    // A layout without the button gets it appended to the utilities frame.
    auto* frame = window.findChild<QGroupBox*>(QStringLiteral("fraGenUtil"));
    button = new QPushButton(frame);
    button->setObjectName(QStringLiteral("cmdManageSoftware"));
    if (frame && frame->layout())
      frame->layout()->addWidget(button);
  }
  connect(button, &QPushButton::clicked, manager, &FirmwareManager::cmdManageSoftware_Click);
  return manager;
}

FirmwareManager* FirmwareManager::of(frmMain& window)
{
  return window.findChild<FirmwareManager*>(QStringLiteral("FirmwareManager"), Qt::FindDirectChildrenOnly);
}

// Kept for a progress window not made yet and passed on at once to an existing one; startVideo
// hands on positive values only.
void FirmwareManager::setProgressTickInterval(int milliseconds)
{
  m_progressTickMs = milliseconds;
  if (m_animform)
    m_animform->setTickInterval(milliseconds);
}

// A function set in m_runDialog stands in for the modal loop. run() ignores the result and reads
// the choice from the dialog itself.
int FirmwareManager::runDialog(QDialog& dialog) { return m_runDialog ? m_runDialog(dialog) : dialog.exec(); }

void FirmwareManager::reportError(const ServiceToolError& error)
{
  if (m_window.hooks().standardErrorHandler)
    m_window.hooks().standardErrorHandler(error.Number(), error.Description());
  else
    m_window.connection().StandardErrorHandler(error);
}

// Splits the operations in two for the status handlers: these send a file to the scale, the rest
// count as a recall.
bool FirmwareManager::programs() const { return m_softwareOperation == 1 || m_softwareOperation == 4; }

void FirmwareManager::cmdManageSoftware_Click()
{
  // Errors must stop here, since an exception may not pass through Qt's signal delivery. A
  // standard exception has no number of its own and is reported as 0.
  try {
    run();
  } catch (const ServiceToolError& error) {
    reportError(error);
  } catch (const std::exception& error) {
    reportError(ServiceToolError(0, QString::fromLocal8Bit(error.what())));
  }
}

void FirmwareManager::run()
{
  TftpServerControl* server = TftpServerControl::of(m_window);
  if (!server)
    throw ServiceToolError(0, QStringLiteral("The TFTP server is not available."));
  // The scale fetches from this server and puts files to it, so it has to run before a job is
  // offered.
  server->ensureTftpServerRunning();

  ScaleConnectionState& link = m_window.connectionState();
  if (link.scaleConnected)
    m_window.queryCpuType();

  {
    // An unknown CPU type gets the LK dialog too, which is also told whether a scale is connected.
    const bool lk = link.scaleCpuType == ScaleConnectionState::kCpuTypeLkFamily || link.scaleCpuType == ScaleConnectionState::kCpuTypeUnknown;
    std::unique_ptr<selSoftform> dialog = lk ? std::make_unique<selSoftformLK>(link.scaleConnected, &m_window)
                                             : std::make_unique<selSoftform>(&m_window);
    runDialog(*dialog);
    m_softwareOperation = static_cast<qint16>(dialog->softwareOperation());
  }

  switch (m_softwareOperation) {
  case selSoftform::ProgramFirmware:
  case selSoftform::ProgramPackagedFile:
    program();
    break;
  case selSoftform::RecallApplication:
  case selSoftform::RecallBootLoader:
    recall();
    break;
  case selSoftform::QueryFileFirmware:
    queryFileFirmware();
    break;
  default:
    break;
  }
}

bool FirmwareManager::confirm(const QString& question, const QString& title)
{
  // Production mode counts as a yes, so program() and recall() go on from here without asking.
  if (m_window.commandLine().has(CommandLine::productionMode))
    return true;
  return servicePrompt().messageBox(question, MsgIcon::Question, MsgButtons::YesNoDefaultNo, title) == MsgResult::Yes;
}

bool FirmwareManager::singleBytePath(const QString& path)
{
  if (singleByte(path))
    return true;
  showMessage(path + kCrLf + softwareText("pathNotSingleByte", 474) + kCrLf, MsgIcon::Critical,
              language::text(kErrors, QStringLiteral("selectedFileError"), 801));
  return false;
}

void FirmwareManager::program()
{
  ScaleConnectionState& link = m_window.connectionState();
  const bool lk = link.scaleCpuType == ScaleConnectionState::kCpuTypeLkFamily;
  const QString kind = !lk ? QStringLiteral("blk")
                           : m_softwareOperation == selSoftform::ProgramPackagedFile ? QStringLiteral("prx")
                                                                                     : QStringLiteral("uboot");
  const QString path = fileutil::showOpenFileDialog(kind);
  if (path.isEmpty())
    return;
  if (!fileutil::fileExists(path)) {
    showMessage(QStringLiteral("File ") + path + u' ' +
                    language::text(QStringLiteral("SUP_GENERAL"), QStringLiteral("doesNotExist"), 6101) + kCrLf,
                MsgIcon::Critical, language::text(kErrors, QStringLiteral("selectedFileError"), 801));
    return;
  }
  if (!singleBytePath(path))
    return;
  m_window.messages().clear();
  if (!confirm(softwareText("querySoftUpdate", 450) + kCrLf + QStringLiteral("file ") + path + QStringLiteral(" ?"),
               softwareText("updateSoftware", 450)))
    return;

  // Overwrites any earlier mode, so that a value still equal to this one after the wait means no
  // answer came.
  link.exeMode = ScaleConnectionState::kExeModeAsked;
  if (!m_window.connection().SendCommand(TextCommandFrame::Build(ScaleVerb::kWhichExe)))
    return;
  FrmSumm::delay(m_timing.exeModeWait);
  if (link.exeMode == ScaleConnectionState::kExeModeAsked) {
    showMessage(softwareText("cannotGetEXEMode", 452), MsgIcon::Critical, softwareText("scaleEXEModeError", 453));
    return;
  }
  // 1 means go on. The check may have restarted and reconnected the scale, so it comes before the
  // compatibility test and the transfer, which use the link afterwards.
  if (fileutil::checkFileAgainstExeMode(m_window, path) != 1)
    return;
  if (!Module3::isFileCompatibleWithScale(m_window, path) && !acceptIncompatibleFile(path))
    return;

  // The scale fetches a staged copy from our server by its plain name. A put
  // left from an earlier recall is not this transfer's.
  m_pendingPut.reset();
  // The earlier check covered the chosen path; the staged name is a text of its own and is checked
  // separately.
  const QString staged = TftpServerControl::of(m_window)->stage(path);
  const std::optional<QByteArray> name = singleByte(staged);
  if (!name)
    throw ServiceToolError(0, QStringLiteral("The staged file name is not single-byte text: ") + staged);
  if (!m_window.connection().SendCommand(TextCommandFrame::Build(kFileName, {kGet, *name})))
    return;
  // Sending only starts the transfer; the progress window runs until a status handler stops it.
  startVideo();
}

// A second chance for a file that failed the match, open to LK scales only. The file must pass the
// packaged-file check, where 0 is good, and the scale must then report a compile date.
bool FirmwareManager::acceptIncompatibleFile(const QString& path)
{
  ScaleConnectionState& link = m_window.connectionState();
  const QString errorTitle = language::text(kErrors, QStringLiteral("justErrorText"), 802);
  if (link.scaleCpuType != ScaleConnectionState::kCpuTypeLkFamily) {
    showMessage(softwareText("cpuMismatch", 467) + kCrLf, MsgIcon::Critical, errorTitle);
    return false;
  }
  int32_t payloadLength = 0;
  const int32_t result = isValidPrxPackagedFile(path, kPrxChecked, kPrxChecked, payloadLength);
  if (result != 0) {
    showMessage(path + u' ' + softwareText("queryFirmwareError", 473) + u' ' + QString::number(result) + kCrLf,
                MsgIcon::Critical, errorTitle);
    return false;
  }
  // A scale that knows its compile date takes packaged files. The wait is
  // bounded: a scale that does not answer counts as too old.
  link.replyArrived = false;
  link.compiledDate.clear();
  if (!m_window.connection().SendCommand(TextCommandFrame::Build(kCompileDate)))
    return false;
  // A reply ends the wait early, but the stored date decides, so a reply that brings none is
  // refused as well.
  FrmSumm::delayUntil(m_timing.compileDateWait, [&link] { return link.replyArrived; });
  if (!link.compiledDate.isEmpty())
    return true;
  showMessage(QStringLiteral("The Connected Scale Firmware is too old !") + kCrLf +
                  QStringLiteral("Please update App. before trying to program PRX files") + kCrLf,
              MsgIcon::Critical, errorTitle);
  return false;
}

void FirmwareManager::recall()
{
  ScaleConnectionState& link = m_window.connectionState();
  const bool application = m_softwareOperation == selSoftform::RecallApplication;
  // Only an application from an LK scale is saved as .uboot; a boot loader is saved as .blk even
  // there.
  const QString kind =
      application && link.scaleCpuType == ScaleConnectionState::kCpuTypeLkFamily ? QStringLiteral("uboot") : QStringLiteral("blk");
  const QString path = fileutil::showSaveFileDialog(kind);
  if (path.isEmpty())
    return;
  if (!singleBytePath(path))
    return;
  const QString question =
      application ? language::multiLineText(kMultiLine, QStringLiteral("queryAppRecall"), 1505)
                  : language::multiLineText(kMultiLine, QStringLiteral("queryBootRecall"), 1506);
  if (!confirm(question + u' ' + path + QStringLiteral(" ?"), softwareText("recallSoftware", 454)))
    return;

  // The scale puts the program into our server's folder under a fresh plain
  // name; a good status moves it to the chosen path.
  const QString putName = TftpServerControl::of(m_window)->nameForPut(path);
  const std::optional<QByteArray> name = singleByte(putName);
  if (!name)
    throw ServiceToolError(0, QStringLiteral("The file name for the scale is not single-byte text: ") + putName);
  // Two commands here, unlike program(): first the verb that says which program to put, then the
  // name as a bare argument.
  if (!m_window.connection().SendCommand(TextCommandFrame::Build(kFileName, {application ? kPutApp : kPutBoot})))
    return;
  // Set before the name goes out, since a status may follow as soon as the scale has it, and
  // TransferStatusOk needs this to move the file.
  m_pendingPut = PendingPut{putName, path};
  if (!m_window.connection().SendCommand(TextCommandFrame::Argument(*name)))
    return;
  startVideo();
}

void FirmwareManager::queryFileFirmware()
{
  const int cpuType = m_window.connectionState().scaleCpuType;
  const bool lk = cpuType == ScaleConnectionState::kCpuTypeLkFamily || cpuType == ScaleConnectionState::kCpuTypeUnknown;
  const QString path = fileutil::showOpenFileDialog(lk ? QStringLiteral("alllkfirmwares") : QStringLiteral("blk"));
  if (path.isEmpty())
    return;
  // Blank-filled, so a text without a NUL still reads well once the blanks are trimmed. A result
  // other than 0 is added to the message, and the details are shown either way.
  QByteArray details(500, ' ');
  const int32_t result = queryFileFirmwareDetails(path, std::span<char>(details.data(), details.size()));
  const qsizetype end = details.indexOf('\0');
  if (end >= 0)
    details.truncate(end);
  QString text = path + QStringLiteral("   ");
  if (result != 0)
    text += language::text(QStringLiteral("MISC"), QStringLiteral("AnErrorOccured"), 322) + u' ' +
            QString::number(result);
  showMessage(text + kCrLf + kCrLf + QString::fromLatin1(details.trimmed()), MsgIcon::Information,
              softwareText("queryFirmwareTypeLK", 472));
}

void FirmwareManager::startVideo()
{
  // Made on first use and kept for later transfers, with the main window as its parent.
  if (!m_animform) {
    m_animform = new animform(&m_window);
    if (m_progressTickMs > 0)
      m_animform->setTickInterval(m_progressTickMs);
  }
  m_animform->startVideo(m_softwareOperation, m_window.modemEnabled);
}

void FirmwareManager::stopVideo()
{
  if (m_animform)
    m_animform->stopVideo();
}

// For a recall the file is moved first, and a failed move ends in an error message instead of the
// success one. After ProgramFirmware on an LK scale, a warm reboot is sent before the success
// message; a packaged file gets none.
void FirmwareManager::TransferStatusOk()
{
  stopVideo();
  ScaleConnectionState& link = m_window.connectionState();
  if (!programs() && m_pendingPut) {
    const PendingPut put = *m_pendingPut;
    // Cleared before the move, so a second status cannot move the same file again.
    m_pendingPut.reset();
    QString reason;
    TftpServerControl* server = TftpServerControl::of(m_window);
    if (!server || !server->takeFile(put.name, put.destination, &reason)) {
      // The scale sent its program, but it is not where the engineer wanted it.
      showMessage(softwareText("softwareRecallErr", 459) + kCrLf + put.destination + kCrLf + reason + kCrLf,
                  MsgIcon::Critical, softwareText("TFTPFileTransErr", 457));
      return;
    }
  }
  if (link.scaleCpuType == ScaleConnectionState::kCpuTypeLkFamily && m_softwareOperation == selSoftform::ProgramFirmware) {
    if (auto* label = m_window.findChild<QLabel*>(QStringLiteral("lblWhichEXE")))
      label->clear();
    // The scale may have ended the connection itself; the success still stands.
    if (m_window.connection().SendIfConnected(TextCommandFrame::Build(kRebootWarm))) {
      FrmSumm::delay(m_timing.rebootWarmWait);
      // Tested again after the wait, as the reboot may have dropped the link already.
      if (link.scaleConnected)
        m_window.connection().TriggerDisconnect();
    }
  }
  showMessage((programs() ? softwareText("TFTPFileTransOK2", 456) : softwareText("softwareRecallOK", 458)) + kCrLf,
              MsgIcon::Information, softwareText("TFTPFileTransOK1", 455));
}

void FirmwareManager::TransferStatusError()
{
  stopVideo();
  // A failed recall leaves nothing to collect, so a later good status must not find its file still
  // pending.
  if (!programs())
    m_pendingPut.reset();
  const QString title = softwareText("TFTPFileTransErr", 457);
  if (programs())
    showMessage(language::multiLineText(kMultiLine, QStringLiteral("flashProgFail"), 1508), MsgIcon::Critical, title);
  else
    showMessage(softwareText("softwareRecallErr", 459) + kCrLf, MsgIcon::Information, title);
}

void FirmwareManager::ExeModeReply(int exeMode)
{
  auto* label = m_window.findChild<QLabel*>(QStringLiteral("lblWhichEXE"));
  // Modes outside 0 to 2 leave the label as it was and never reach the table. program() reads the
  // mode from the connection state, not from this label.
  if (!label || exeMode < 0 || exeMode >= int(kExeModeTexts.size()))
    return;
  label->setText(softwareText(kExeModeTexts[exeMode].key, kExeModeTexts[exeMode].number));
}

void FirmwareManager::CompiledDateReply()
{
  // The dispatcher has stored the date; the compile-date wait reads it.
}

animform* FirmwareManager::progressWindow() const { return m_animform; }
