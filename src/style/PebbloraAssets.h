#pragma once

#include <QIcon>
#include <QString>

// The application's own artwork.
namespace PebbloraAssets {

// The "PebbloraLogo" resource, else the "camera.viewfinder" symbol, else an empty icon.
QIcon logoImage();

// The same fallbacks for any resource path; lets tests stand in a missing resource.
QIcon logoImage(const QString& resourcePath);

}  // namespace PebbloraAssets
