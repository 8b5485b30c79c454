// The seven utility functions the service tool relies on: the profile-string
// reader behind the language texts, the firmware-file queries (against our
// FirmwareImageHeader format) and the PPP route for the modem link.
//
// Buffers keep the caller-filled form: a function writes NUL-terminated text
// into the span, never past it, and leaves the bytes after the NUL as they
// were; a result count excludes the NUL.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <span>

// The key's value in the section of the INI-style file at path, else def,
// cut to the buffer; the number of characters placed in the buffer.
int32_t GetPrivateProfileString2(const QByteArray& section, const QByteArray& key,
                                 const QByteArray& def, std::span<char> buffer,
                                 const QString& path);

// Family code 1..7 of a firmware image file, 0 for a file that is not one;
// fills the CPU text ("PPC855T", buffer of 9) and the first and second file
// texts (buffers of 31; empty texts for a file that is not an image).
int32_t getCpuTypeAndFamilyFromFile(const QString& path, std::span<char> cpuText,
                                    std::span<char> firstText, std::span<char> secondText);

// The firmware type number of a firmware number text ("10-04217" gives 10);
// 0 for a text of another form.
int32_t getTypeFromFirmwareNumber(const QString& firmwareNumber);

// 1 for a boot loader image, 2 for an application image, 0 otherwise.
int32_t getAppBootTypeFromFile(const QString& path);

// 0 for a valid packaged (.prx) file, else a FirmwareFileError code. The two
// flags are accepted for the callers' sake and not used; payloadLength
// receives the packaged payload's length (0 when not valid).
int32_t isValidPrxPackagedFile(const QString& path, int32_t checkHeader, int32_t checkPayload,
                               int32_t& payloadLength);

// 0 when the file is a valid image, else a FirmwareFileError code; details
// (500 characters) receives a readable description in either case.
int32_t queryFileFirmwareDetails(const QString& path, std::span<char> details);

// Adds a host route to the address that begins routeText (a dotted IPv4
// address, possibly followed by a blank and more text) over the PC's
// point-to-point link, with the system's "ip" tool. 0 when added; 1 no
// address in the text, 2 no point-to-point link up, 3 the tool cannot run,
// 4 the tool refused.
int32_t QSeriesPPPRouteAdd(const QString& routeText);

// Where QSeriesPPPRouteAdd meets the system; tests replace both.
struct PppRouteSystem
{
  // The name of a point-to-point link that is up, or empty when there is none.
  std::function<QString()> pointToPointLink;
  // Runs the program with the argument list (never a shell): its exit code,
  // or -1 when it cannot start and -2 when it does not finish in time.
  std::function<int(const QString& program, const QStringList& arguments)> run;
};
PppRouteSystem systemPppRoute();
int32_t QSeriesPPPRouteAdd(const QString& routeText, const PppRouteSystem& system);
