/*
 * Keeps the scale's firmware state behind one mutex: program, family, images, TFTP server, pending
 * errors and transfer log. Each accessor takes the lock itself and hands out copies, so no caller
 * holds a reference into the guarded state. The mutex isn't recursive: a method that holds it must
 * read the fields directly, since calling another accessor would lock it twice.
 */
#include "tests/fakescale/TextCommandFirmware.h"

#include "tests/fakescale/TextCommandReplies.h"

namespace fakescale {

// Two different texts, so the images can be told apart before anything is fetched.
TextCommandFirmware::TextCommandFirmware()
    : m_bootImage("boot loader image of the simulated scale"),
      m_appImage("application image of the simulated scale")
{
}

void TextCommandFirmware::SetProgram(ScaleProgram program)
{
  std::lock_guard lock(m_mutex);
  m_program = program;
}

ScaleProgram TextCommandFirmware::Program() const
{
  std::lock_guard lock(m_mutex);
  return m_program;
}

void TextCommandFirmware::SetLkFamily(bool lk)
{
  std::lock_guard lock(m_mutex);
  m_lk = lk;
}

bool TextCommandFirmware::LkFamily() const
{
  std::lock_guard lock(m_mutex);
  return m_lk;
}

// The boot loader gives the same word in either family; m_lk counts only while the application
// runs.
QByteArray TextCommandFirmware::ProgramWord() const
{
  std::lock_guard lock(m_mutex);
  if (m_program == ScaleProgram::BootLoader)
    return textreply::kNarrowExe;
  return m_lk ? textreply::kLkAppExe : textreply::kWideExe;
}

// The three verbs in the last test leave m_program alone but still count as restarts; an unknown
// verb returns before the count.
bool TextCommandFirmware::Restart(const QByteArray& verb)
{
  std::lock_guard lock(m_mutex);
  if (verb == ":REBOOTWIDE:")
    m_program = ScaleProgram::Application;
  else if (verb == ":REBOOTNARROW:")
    m_program = ScaleProgram::BootLoader;
  else if (verb != ":REBOOTCOLD:" && verb != ":REBOOTWARM:" && verb != ":REBOOTFACTORY:")
    return false;
  ++m_restarts;
  return true;
}

int TextCommandFirmware::Restarts() const
{
  std::lock_guard lock(m_mutex);
  return m_restarts;
}

void TextCommandFirmware::SetImage(ScaleImage image, const QByteArray& bytes)
{
  std::lock_guard lock(m_mutex);
  (image == ScaleImage::BootLoader ? m_bootImage : m_appImage) = bytes;
}

QByteArray TextCommandFirmware::Image(ScaleImage image) const
{
  std::lock_guard lock(m_mutex);
  return image == ScaleImage::BootLoader ? m_bootImage : m_appImage;
}

// The boot loader is replaced in one case only, an application outside the LK family; the other
// three combinations give the application image.
ScaleImage TextCommandFirmware::FetchTarget() const
{
  std::lock_guard lock(m_mutex);
  return m_program == ScaleProgram::Application && !m_lk ? ScaleImage::BootLoader : ScaleImage::Application;
}

void TextCommandFirmware::SetTftpServer(const QHostAddress& address, quint16 port)
{
  std::lock_guard lock(m_mutex);
  m_tftpAddress = address;
  m_tftpPort = port;
}

QHostAddress TextCommandFirmware::TftpAddress() const
{
  std::lock_guard lock(m_mutex);
  return m_tftpAddress;
}

quint16 TextCommandFirmware::TftpPort() const
{
  std::lock_guard lock(m_mutex);
  return m_tftpPort;
}

// Adds to the errors still pending: 2 and then 3 make 5. A negative count adds nothing.
void TextCommandFirmware::InjectTftpError(int times)
{
  std::lock_guard lock(m_mutex);
  m_tftpErrors += qMax(0, times);
}

// Test and decrement happen under one lock, so each set error is used up by exactly one request.
bool TextCommandFirmware::TakeTftpError()
{
  std::lock_guard lock(m_mutex);
  if (m_tftpErrors == 0)
    return false;
  --m_tftpErrors;
  return true;
}

void TextCommandFirmware::LogTransfer(const TftpTransfer& transfer)
{
  std::lock_guard lock(m_mutex);
  m_transfers.append(transfer);
}

QList<TftpTransfer> TextCommandFirmware::Transfers() const
{
  std::lock_guard lock(m_mutex);
  return m_transfers;
}

void TextCommandFirmware::ClearTransfers()
{
  std::lock_guard lock(m_mutex);
  m_transfers.clear();
}

}  // namespace fakescale
