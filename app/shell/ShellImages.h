// The support tool's own pictures, drawn rather than shipped: the splash
// picture and the window icon.
#pragma once

#include <QIcon>
#include <QPixmap>

QPixmap MakeSplashPicture();
QIcon MakeAppIcon();

#include <QImage>
#include <QStyle>

#include <vector>

// A strip of 32 x 32 tool-bar images from the style's standard icons, on the
// mask colour 0xFF00FF.
QImage MakeToolBarStrip(const std::vector<QStyle::StandardPixmap>& icons);
