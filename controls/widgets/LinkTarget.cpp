/*
 * Recognises text that is a web or mail address and opens it through the desktop; OpenLinkText
 * passes on only what LinkTargetOf accepts.
 */
#include "controls/widgets/LinkTarget.h"

#include <QDesktopServices>

QUrl LinkTargetOf(const QString& text)
{
  const QString trimmed = text.trimmed();
  // A "www." address without a scheme is meant as a web page.
  const QString address = trimmed.startsWith(QLatin1String("www."), Qt::CaseInsensitive)
                              ? QStringLiteral("http://") + trimmed
                              : trimmed;
  const QUrl url(address, QUrl::StrictMode);
  if (!url.isValid())
    return {};
  const QString scheme = url.scheme().toLower();
  if ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty())
    return url;
  // A mailto address has no host part; the recipient is in the path, so that is what must be
  // present.
  if (scheme == QLatin1String("mailto") && !url.path().isEmpty())
    return url;
  return {};
}

bool OpenLinkText(const QString& text)
{
  const QUrl url = LinkTargetOf(text);
  return url.isValid() && QDesktopServices::openUrl(url);
}
