// A simulated scale made to answer as one data generation of the scale
// software ("P7700"): its discovery reply, its version reply and its property
// listing all name that generation's version ("v77.00") and protocol.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace fakescale {

class FakeScale;

struct ScaleGeneration {
  QByteArray code;      // "P7700", "00350"
  QByteArray version;   // "v77.00", "v3.50"
  QByteArray protocol;  // "P7700", "P0350"
};

// Host-protocol generations "P" and four digits (P4000 and later) and the
// block-file generations 00300 to 00400; nullopt for any other name.
std::optional<ScaleGeneration> ParseScaleGeneration(const QString& name);

// The product name the simulated scale reports ("Veldra Q").
inline constexpr char kScaleProduct[] = "Veldra Q";

// The discovery reply's firmware text and the version query's reply (text
// and record) of the generation; the rest of each reply is kept.
void AnswerAsGeneration(FakeScale& scale, const ScaleGeneration& generation);

// What ":PROPERTY:" answers: the scale's product and firmware (its discovery
// reply's), CPU and address, then the end marker.
QByteArray PropertyListing(const FakeScale& scale);

}  // namespace fakescale
