/*
 * Runs one CTftpServer for the window and keeps its settings in the registry. install hands the
 * start-up defaults, the properties message and the stop to the window's hooks. Address, port and
 * retransmit time are read when the server starts, so a changed setting counts from the next
 * start. For a fetch, the caller starts the server, then stages the file; for a put, it asks
 * nameForPut for a free name and later has takeFile move the result out.
 */
#include "servicetool/maintenance/TftpServerControl.h"

#include "platform/tftp/TftpNames.h"
#include "platform/tftp/TftpServer.h"
#include "servicetool/core/Registry.h"
#include "servicetool/core/ServicePrompt.h"
#include "servicetool/core/ServiceToolError.h"
#include "servicetool/core/frmMain.h"
#include "servicetool/network/DataFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QPointer>

namespace {

// The fixed values the server is kept at, in the order they are checked.
struct FixedValue
{
  // Refers to the class's static string without copying it; binding the reference does not read
  // the string, so the order of static initialisation does not matter.
  const QString& name;
  int32_t value;
};
const FixedValue fixedValues[] = {
    {TftpServerControl::timeoutValue, 10},
    {TftpServerControl::securityLevelValue, 0},
    {TftpServerControl::maxRetransmitValue, 3},
    {TftpServerControl::showProgressBarValue, 1},
};

// in.tftpd takes a retransmit time of 10 ms to 255 s, in microseconds.
constexpr int32_t maxTimeoutSeconds = 255;
constexpr int32_t defaultTimeoutSeconds = 10;
// Names tried for one file a scale is to put.
constexpr int maxPutNames = 1000;

QString serverAddressSetting()
{
  const QString text =
      registry::getStringValue(TftpServerControl::keyPath, TftpServerControl::serverAddressValue).toString().trimmed();
  QHostAddress address;
  return address.setAddress(text) ? text : TftpServerControl::defaultServerAddress;
}

quint16 serverPortSetting()
{
  // A missing value, zero, a negative number or one above 65535 gives port 69. The range test must
  // precede the cast, which would turn 65536 into 0.
  const auto number =
      registry::getDwordValue(TftpServerControl::keyPath, TftpServerControl::serverPortValue).toNumber();
  return number && *number > 0 && *number <= 65535 ? quint16(*number) : TftpServerControl::defaultServerPort;
}

// Keeps the result within what in.tftpd accepts: 255 passes, while 0 and 256 both give 10.
// ensureTftpServerRunning turns the seconds into microseconds, so 10 becomes 10000000.
int32_t timeoutSetting()
{
  const auto number = registry::getDwordValue(TftpServerControl::keyPath, TftpServerControl::timeoutValue).toNumber();
  return number && *number > 0 && *number <= maxTimeoutSeconds ? *number : defaultTimeoutSeconds;
}

} // namespace

TftpServerControl::TftpServerControl(QObject* parent)
  : QObject(parent), m_server(std::make_unique<CTftpServer>())
{
}

TftpServerControl::~TftpServerControl() = default;

// May be called again for the same window: the existing control is reused and the hooks are set
// anew.
TftpServerControl& TftpServerControl::install(frmMain& window)
{
  TftpServerControl* control = of(window);
  if (!control)
    control = new TftpServerControl(&window);
  StartupHooks& hooks = window.hooks();
  hooks.setTftpServerDefaults = [] { setTftpServerDefaults(); };
  hooks.showTftpServerProperties = [] { showTftpServerProperties(); };
  // The hook may be called after the control has been destroyed; the guarded pointer is null by
  // then and the call does nothing.
  QPointer<TftpServerControl> guarded(control);
  hooks.closeTftpServerWindow = [guarded] {
    if (guarded)
      guarded->stop();
  };
  return *control;
}

TftpServerControl* TftpServerControl::of(frmMain& window)
{
  return window.findChild<TftpServerControl*>(QString(), Qt::FindDirectChildrenOnly);
}

void TftpServerControl::setTftpServerDefaults()
{
  // One missing number marks the key as not set up: the loop ends, and all four numbers and the
  // folder are written. With all four present, only differing ones are corrected and the folder
  // stays as it is. A Timeout of 5 is just set back to 10, but a missing MaxRetransmit rewrites
  // the whole set.
  bool complete = true;
  for (const FixedValue& fixed : fixedValues) {
    const auto number = registry::getDwordValue(keyPath, fixed.name).toNumber();
    if (!number) {
      complete = false;
      break;
    }
    if (*number != fixed.value)
      registry::setDwordValue(keyPath, fixed.name, fixed.value);
  }
  if (!complete) {
    for (const FixedValue& fixed : fixedValues)
      registry::setDwordValue(keyPath, fixed.name, fixed.value);
    // The folder the server exposes: the tool's own TFTP folder, nothing else.
    registry::setStringValue(keyPath, baseDirectoryValue, QDir::toNativeSeparators(servedFolder()));
  }
  // Where it listens is ours to keep: written only when missing.
  if (registry::getStringValue(keyPath, serverAddressValue).kind() != registry::ReadResult::Kind::Text)
    registry::setStringValue(keyPath, serverAddressValue, defaultServerAddress);
  // Only presence counts here: an out-of-range port stays in the registry, and serverPortSetting
  // replaces it on reading.
  if (!registry::getDwordValue(keyPath, serverPortValue).toNumber())
    registry::setDwordValue(keyPath, serverPortValue, defaultServerPort);
}

void TftpServerControl::showTftpServerProperties()
{
  // The text comes from the registry alone, so it can be shown while the server is stopped. The
  // folder handed to the server comes from servedFolder, not from the BaseDirectory value shown
  // here.
  const QString lineEnd = QStringLiteral("\r\n");
  const QString text =
      QStringLiteral("BaseDirectory = ") + registry::getStringValue(keyPath, baseDirectoryValue).toString() +
      QString(14, u' ') + lineEnd + QStringLiteral("Timeout value = ") +
      registry::getDwordValue(keyPath, timeoutValue).toString() + lineEnd + QStringLiteral("SecurityLevel = ") +
      registry::getDwordValue(keyPath, securityLevelValue).toString() + lineEnd + QStringLiteral("MaxRetransmit = ") +
      registry::getDwordValue(keyPath, maxRetransmitValue).toString() + lineEnd +
      QStringLiteral("ShowProgressBar = ") + registry::getDwordValue(keyPath, showProgressBarValue).toString() +
      lineEnd;
  showMessage(text, MsgIcon::Information, QStringLiteral("TFTP Server Properties"));
}

QString TftpServerControl::servedFolder()
{
  return DataFolder::file(folderName);
}

void TftpServerControl::ensureTftpServerRunning()
{
  // A running server is left alone, with the settings it was started with.
  if (isRunning())
    return;
  // The retransmit time follows the "Timeout" setting; "SecurityLevel" has
  // nothing to choose, the server is always confined to its folder.
  m_server->SetExtraArguments({"-T", std::to_string(int64_t(timeoutSetting()) * 1000000)});
  std::string error;
  if (!m_server->Start(servedFolder().toStdString(), serverAddressSetting().toStdString(), serverPortSetting(),
                       error))
    throw ServiceToolError(serverStartError, QString::fromStdString(error));
}

bool TftpServerControl::isRunning() const
{
  return m_server->IsRunning();
}

void TftpServerControl::stop()
{
  m_server->Stop();
}

QString TftpServerControl::stage(const QString& path)
{
  // Staging does not start the server; callers run ensureTftpServerRunning first.
  if (!isRunning())
    throw ServiceToolError(serverStartError, QStringLiteral("The TFTP server is not running."));
  std::string name, error;
  // Stage fills in the name under which the copy is served. Callers must give the scale this name
  // and not derive one from path.
  if (!m_server->Stage(path.toStdString(), name, &error))
    throw ServiceToolError(fileCopyError, QString::fromStdString(error));
  return QString::fromStdString(name);
}

// Reserves nothing: until a file of that name appears in the folder, a second call for the same
// destination returns the same name.
QString TftpServerControl::nameForPut(const QString& destination) const
{
  const QDir folder(isRunning() ? QString::fromStdString(m_server->Folder()) : servedFolder());
  const std::string base = PlainTftpNameFor(QFileInfo(destination).fileName().toStdString());
  // The first round tries the base name itself; rounds 2 to 1000 try its numbered variants.
  for (int n = 1; n <= maxPutNames; ++n) {
    const QString name = QString::fromStdString(n == 1 ? base : NumberedTftpName(base, n));
    const QFileInfo file(folder.filePath(name));
    // exists() follows links and reports a dangling one as missing, so isSymLink is needed to
    // count its name as taken.
    if (!file.exists() && !file.isSymLink())
      return name;
  }
  // Every variant taken: a name no earlier put can have left.
  return QString::fromStdString(NumberedTftpName(base, maxPutNames + 1));
}

// Unlike stage, this reports failure through its result instead of throwing. error may be null,
// and it is left untouched on success.
bool TftpServerControl::takeFile(const QString& name, const QString& destination, QString* error)
{
  std::string reason;
  if (!isRunning()) {
    reason = "The TFTP server is not running.";
  } else if (m_server->TakeFile(name.toStdString(), destination.toStdString(), &reason)) {
    return true;
  }
  if (error)
    *error = QString::fromStdString(reason);
  return false;
}

// A running server answers for itself, because the settings can change after its start; when
// stopped, this is the address the next start would use. port and folder follow the same rule.
QString TftpServerControl::address() const
{
  return isRunning() ? QString::fromStdString(m_server->Address()) : serverAddressSetting();
}

quint16 TftpServerControl::port() const
{
  return isRunning() ? m_server->Port() : serverPortSetting();
}

QString TftpServerControl::folder() const
{
  return isRunning() ? QString::fromStdString(m_server->Folder()) : servedFolder();
}
