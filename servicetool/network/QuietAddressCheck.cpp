#include "servicetool/network/QuietAddressCheck.h"

#include "servicetool/core/IpUtil.h"
#include "servicetool/core/ServicePrompt.h"

namespace quietcheck {

namespace {

// Takes the one message of the check in place of the prompt in use, which is
// put back afterwards.
class CapturingPrompt : public ServicePrompt
{
public:
  CapturingPrompt() : m_previous(servicePrompt()) { setServicePrompt(this); }
  ~CapturingPrompt() override { setServicePrompt(&m_previous); }
  CapturingPrompt(const CapturingPrompt&) = delete;
  CapturingPrompt& operator=(const CapturingPrompt&) = delete;

  MsgResult messageBox(const QString& text, MsgIcon, MsgButtons, const QString&) override
  {
    if (!message.isEmpty())
      message += u' ';
    message += text;
    return MsgResult::Ok;
  }

  QString message;

private:
  ServicePrompt& m_previous;
};

} // namespace

bool checkIpAddress(QString& text, QString* refusal, bool allowLoopback)
{
  // A loopback address is checked as the class A address 10.x.y.z would be.
  const bool loopback = allowLoopback && text.startsWith(QLatin1String("127."));
  QString checked = loopback ? QStringLiteral("10") + text.mid(3) : text;
  CapturingPrompt capture;
  if (iputil::checkIpAddress(checked) != 1) {
    if (refusal)
      *refusal = capture.message;
    return false;
  }
  text = loopback ? QStringLiteral("127") + checked.mid(2) : checked;
  return true;
}

} // namespace quietcheck
