// The LogoFile section of an XML data file:
//   <LogoFile> <!--This file contains a list of logos-->
//     <Logos>
//       <Logo Description="..." Ref="3" Usage="1" ImageSize="318">
//         <Image encoding="base64Binary">Qk0+AQ...</Image>
//       </Logo>
// ImageSize is written for the scale; reading takes the image's own length.
#include "convert/logo/LogoXmlFamily.h"

#include "convert/layout/XmlProjection.h"
#include "platform/xml/XmlNames.h"

namespace {

constexpr const char* kSectionComment = "This file contains a list of logos";
constexpr int kMaxEncodingChars = 100;

} // namespace

void CLGO_P7000::ForEachLogoWritten(const LogoWritten& visit)
{
  ResetLogoCounts();
  if (!GetLogoMap().empty()) {
    for (const auto& [key, bmp] : GetLogoMap()) {
      if (bmp->GetLength() > logo::kAreaImageBytes) {
        NoteLeftOut();
        continue;
      }
      if (LogoAllowed(bmp->Reference, bmp->Usage))
        visit(logo::DescriptionText(bmp->Head()), bmp->Reference, bmp->Usage, bmp->Contents());
    }
  } else {
    for (const auto& area : GetAreas())
      if (LogoAllowed(area->Head.Reference, area->Head.Usage))
        visit(logo::DescriptionText(area->Head), area->Head.Reference, area->Head.Usage, logo::AreaImage(*area));
  }
}

void CLGO_P7000::WriteXmlSection()
{
  if (!HoldsLogos())
    return;
  CXmlWriter& writer = Writer();
  writer.StartElement(xmlLogoFileStr);
  writer.Comment(kSectionComment);
  writer.StartElement(xmlLogosStr);
  ForEachLogoWritten([this](const std::string& description, BYTE reference, BYTE usage, std::span<const BYTE> image) {
    XmlSaveALogo(description, reference, usage, image);
  });
  writer.EndElement();
  writer.EndElement();
}

void CLGO_P7000::XmlSaveALogo(const std::string& description, BYTE reference, BYTE usage,
                              std::span<const BYTE> image)
{
  CXmlWriter& writer = Writer();
  writer.StartElement(xmlLogoStr);
  writer.Attribute(xmlDescriptionStr, description.c_str(), xmlKwUnicodeLabel);
  writer.Attribute(xmlRefStr, reference);
  writer.Attribute(xmlUsageStr, usage);
  writer.Attribute(xmlImageSizeStr, static_cast<DWORD>(image.size()));
  writer.StartElement(xmlImageStr);
  writer.Attribute(xmlencodingStr, xmlbase64Binary, nullptr);
  if (!image.empty())
    writer.Base64(image.data(), 0, static_cast<int>(image.size()));
  writer.EndElement();
  writer.EndElement();
  XmlUIUpdate();
}

void CLGO_P7000::XmlLoadLogoFile(std::vector<std::unique_ptr<CLogoBmp>>& pending)
{
  CXmlReader& reader = Reader();
  // Each level is walked to its end node; elements nobody knows are passed over.
  const auto children = [&](const char* name, const auto& each) {
    const int depth = reader.GetDepth();
    XmlReadNodeUIUpdate();
    while (reader.GetDepth() > depth) {
      if (reader.GetDepth() == depth + 1 && reader.GetValidElementName() == name)
        each();
      XmlReadNodeUIUpdate();
    }
  };
  children(xmlLogosStr, [&] {
    children(xmlLogoStr, [&] {
      auto bmp = std::make_unique<CLogoBmp>();
      bmp->Description = reader.Attribute(xmlDescriptionStr, static_cast<int>(logo::kDescriptionChars),
                                          xmlKwUnicodeLabel);
      reader.Attribute(xmlRefStr, bmp->Reference, BYTE{0}, BYTE{0}, BYTE{255});
      reader.Attribute(xmlUsageStr, bmp->Usage, BYTE{0}, BYTE{0}, BYTE{255});
      children(xmlImageStr, [&] {
        if (reader.Attribute(xmlencodingStr, kMaxEncodingChars, nullptr) != xmlbase64Binary)
          return;
        const std::vector<BYTE> chunk = reader.Base64();
        bmp->Write(chunk.data(), chunk.size());
      });
      bmp->SeekToBegin();
      pending.push_back(std::move(bmp));
    });
  });
}

bool CLGO_P7000::ProjectDataOf(CHostbase& before, bool)
{
  auto* source = dynamic_cast<CLGO_P7000*>(&before);
  if (source == nullptr || source->GetWriteGeneration() < gen::kP7000 || !source->HoldsLogos())
    return false;
  // The save's choice of logos, with its counts and its report; each logo
  // as XmlLoadLogoFile reads back what XmlSaveALogo wrote.
  std::vector<std::unique_ptr<CLogoBmp>> read;
  source->ResetSaveReport();
  source->ForEachLogoWritten(
    [&read](const std::string& description, BYTE reference, BYTE usage, std::span<const BYTE> image) {
      auto bmp = std::make_unique<CLogoBmp>();
      bmp->Description =
        reclayout::XmlTextThroughFile(description, logo::kDescriptionChars, xmlKwUnicodeLabel);
      bmp->Reference = reference;
      bmp->Usage = usage;
      bmp->Write(image.data(), image.size());
      bmp->SeekToBegin();
      read.push_back(std::move(bmp));
    });
  source->TellSaveReport(1);
  // As the end of a document read whole adds what it read.
  for (auto& logo : read)
    StoreNext(std::move(logo), 1);
  return true;
}
