// The support tool's side of a try without a scale, as the README tells a
// newcomer: the program's core started, two simulated scales answering
// discovery on loopback addresses, and the hidden setting that lets the
// program take them.
#pragma once
#include "core/app/AppCore.h"
#include "platform/settings/LoopbackSetting.h"
#include "platform/settings/Profile.h"
#include "tests/fakescale/SimulatedScaleProcess.h"
#include "tests/support/RecordingPrompt.h"

#include <gtest/gtest.h>

#include <QString>

namespace trytest {

struct SupportToolTry {
  tztest::RecordingPrompt prompt;
  CAppCore app;
  fakescale::SimulatedScaleProcess scales;

  // textPort "0": the scales answer no text commands.
  ::testing::AssertionResult Start(const char* first, const char* second, const char* textPort)
  {
    if (!app.InitInstance())
      return ::testing::AssertionFailure() << "the program's core did not start";
    // The README's command: the programs' own ports.
    if (!scales.Start({"--address", first, "--address", second, "--discovery-port", "23452", "--text-port", textPort,
                       "--block-port", "28672", "--port", "28673", "--generation", "P7700"},
                      QStringLiteral("discovery on 127.0.38."), 2))
      return ::testing::AssertionFailure() << scales.Output().toStdString() << scales.Errors().toStdString();
    WriteProfileInt(kLoopbackSection, kLoopbackEntry, 1);
    return ::testing::AssertionSuccess();
  }
};

} // namespace trytest
