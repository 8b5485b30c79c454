// Getting the connected scale's configuration into the template's option
// records and sending the edited one back: ":VLDCONFIGGET:" and its
// ":VLD_CONFIG:" reply, ":VLDSETCONFIG:" with the 74-character string.
#pragma once

#include "servicetool/core/ReplyHandlers.h"
#include "servicetool/core/ReplyRouter.h"
#include "servicetool/maintenance/ConfigTemplate.h"

#include <QByteArray>
#include <QObject>

#include <memory>

class OptionBanksView;
class frmMain;

class ConfigTransfer : public QObject, public ReplyHandlers
{
  Q_OBJECT

public:
  ConfigTransfer(frmMain& window, configtemplate::ConfigTemplate& t, OptionBanksView& view,
                 QObject* parent = nullptr);
  ~ConfigTransfer() override;

  // Asks the scale and waits up to a second for the reply; then the family check.
  void btnGetConf_Click();
  // Encodes, asks, sends. A value that does not fit its field is named and
  // nothing is sent; values not read whole from the connected scale are
  // named in the question, since they replace its configuration.
  void btnSetConf_Click();
  // The reply from ":VLD_CONFIG:" on: decoded, then the shown option refreshed.
  void HandleConfigReply(const QByteArray& reply) override;
  // Decodes configurationString into the option records.
  void decodeConfigString();

  // The option records hold a reply decoded whole (and no template loaded since).
  bool valuesFromScale() const { return m_valuesFromScale; }

  // The last reply handed to the decoder, or the last string built for sending.
  const QByteArray& configurationString() const { return m_configurationString; }

private:
  frmMain& m_window;
  configtemplate::ConfigTemplate& m_template;
  OptionBanksView& m_view;
  QByteArray m_configurationString;
  bool m_valuesFromScale = false;
  // Dropped with the window's connection, while the router is still there.
  ReplyRouter::Registration m_registration;
};
