/*
 * Refills the shared table of PC network interfaces from an exchangeable address source and acts
 * on the outcome. The excluded address, production mode, button and error report are read during
 * the refill, so they must be set before it.
 */
#include "servicetool/network/PcInterfaces.h"

PcInterfaces::PcInterfaces()
  : m_source(std::make_unique<QtAddressSource>())
{
}

void PcInterfaces::setSource(std::unique_ptr<PcAddressSource> source)
{
  // A null source brings back the Qt one, so m_source stays non-null; findOurInterfaces()
  // dereferences it unchecked.
  m_source = source ? std::move(source) : std::make_unique<QtAddressSource>();
}

InterfaceTable::Refill PcInterfaces::findOurInterfaces()
{
  InterfaceTable::Refill refill = m_table.refill(m_source->addressTable(), m_excludedAddress, m_productionMode);
  switch (refill.outcome) {
  case InterfaceTable::Outcome::Fallback:
    if (m_button)
      m_button->setEnabled(false);
    break;
  case InterfaceTable::Outcome::TooMany:
    if (m_errorReport)
      m_errorReport(tooManyInterfacesError,
                    QStringLiteral("The PC has more than %1 network interfaces: only the first %1 take part in "
                                   "discovery.")
                        .arg(InterfaceTable::maxInterfaces));
    break;
  case InterfaceTable::Outcome::Refilled:
  case InterfaceTable::Outcome::KeptPrevious:
    break;
  }
  return refill;
}

PcInterfaces& pcInterfaces()
{
  static PcInterfaces interfaces;
  return interfaces;
}
