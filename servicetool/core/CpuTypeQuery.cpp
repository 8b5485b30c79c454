#include "servicetool/core/CpuTypeQuery.h"

#include "servicetool/core/Delay.h"
#include "servicetool/core/ScaleConnection.h"
#include "servicetool/core/ScaleConnectionState.h"
#include "servicetool/core/ServiceToolError.h"
#include "servicetool/core/ServiceToolSink.h"
#include "servicetool/core/TextCommandFrame.h"

namespace
{
constexpr QByteArrayView kCpuMarker = ":CPU:";
constexpr QByteArrayView kFirmwareMarker = ":FIRMWARE:";
constexpr qsizetype kFirmwareNumberField = 30; // when the text has no NUL to end it

int CpuTypeFromCode(const QByteArray& code)
{
  for (int known : {ScaleConnectionState::kCpuTypePpc801, ScaleConnectionState::kCpuTypePpc855T,
                    ScaleConnectionState::kCpuTypePpc852T, ScaleConnectionState::kCpuTypeHn855T})
    if (code == QByteArray::number(known).rightJustified(2, '0'))
      return known;
  return ScaleConnectionState::kCpuTypeUnknown;
}
} // namespace

CpuTypeQuery::CpuTypeQuery(ScaleConnection& connection, ScaleConnectionState& state, IServiceToolSink& sink,
                           FirmwareType getTypeFromFirmwareNumber)
  : connection_(connection), state_(state), sink_(sink), getTypeFromFirmwareNumber_(std::move(getTypeFromFirmwareNumber))
{
}

void CpuTypeQuery::QueryCpuType()
{
  if (state_.scaleCpuType != ScaleConnectionState::kCpuTypeUnknown)
    return;
  // Without a scale there is nothing to ask; the type stays unknown.
  if (!state_.scaleConnected)
    return;

  state_.replyArrived = false;
  // Cleared first: the answer is the CPU reply that comes after the question.
  state_.cpuReplyText.clear();
  state_.firmwareReplyText.clear();
  try
  {
    connection_.Send(TextCommandFrame::Build(ScaleVerb::kCpuType));
  }
  catch (const ServiceToolError& error)
  {
    connection_.StandardErrorHandler(error);
    return;
  }

  // Only a CPU reply answers: a late answer to an earlier command goes its own way.
  FrmSumm::delayUntil(replyTimeout_, [this] { return !state_.cpuReplyText.isEmpty(); });
  // A reply still coming at the bound is taken as it stands; one whose head
  // is unfinished tells nothing, and the next caller asks again.
  bool unfinished = false;
  if (state_.cpuReplyText.isEmpty() && connection_.Dispatcher().HoldsUnfinishedCpuReply())
  {
    connection_.Dispatcher().LongQuiet();
    unfinished = state_.cpuReplyText.isEmpty();
  }
  sink_.ClearMessageWindow();
  // A type found for a connection that ended meanwhile would outlive it.
  if (!state_.scaleConnected)
    return;
  if (unfinished)
  {
    state_.scaleCpuType = ScaleConnectionState::kCpuTypeUnknown;
    return;
  }
  DetermineCpuType(state_, getTypeFromFirmwareNumber_);
}

void CpuTypeQuery::DetermineCpuType(ScaleConnectionState& state, const FirmwareType& getTypeFromFirmwareNumber)
{
  const qsizetype p = state.cpuReplyText.indexOf(kCpuMarker);
  const qsizetype q = state.firmwareReplyText.indexOf(kFirmwareMarker);

  if (q < 0)
  {
    // A scale that answers neither way is taken for the oldest board.
    if (p < 0)
    {
      state.scaleCpuType = ScaleConnectionState::kCpuTypePpc801;
      return;
    }
    const QByteArray code = state.cpuReplyText.mid(p + 5, 2);
    const QByteArray sub = state.cpuReplyText.mid(p + 8, 2);
    state.scaleCpuType = CpuTypeFromCode(code);
    if (state.scaleCpuType == ScaleConnectionState::kCpuTypePpc852T)
    {
      if (sub == "02")
        state.scaleCpuSubType = 2;
      else if (sub == "03")
        state.scaleCpuSubType = 3;
    }
    return;
  }

  // The number runs from behind the marker to the text's NUL, else over a fixed field.
  const qsizetype nul = state.firmwareReplyText.indexOf('\0');
  const qsizetype numberStart = q + kFirmwareMarker.size();
  const qsizetype numberSize = nul > q ? nul - numberStart : kFirmwareNumberField;
  state.firmwareReplyText = state.firmwareReplyText.mid(numberStart, std::max<qsizetype>(0, numberSize));

  const int firmwareType = getTypeFromFirmwareNumber ? getTypeFromFirmwareNumber(state.firmwareReplyText) : 0;
  switch (firmwareType)
  {
  case 3:
  case 4:
  case 9:
  case 10:
    state.scaleCpuType = ScaleConnectionState::kCpuTypePpc855T;
    break;
  case 14:
    state.scaleCpuType = ScaleConnectionState::kCpuTypeLkFamily;
    break;
  default:
    break;
  }
}
