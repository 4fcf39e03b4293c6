/*
 * Loads the logo from a resource path and falls back to a desktop symbol when the path does not
 * exist or gives a null icon.
 */
#include "style/PebbloraAssets.h"

#include <QFile>

#include "host/desktop/SymbolImages.h"

namespace PebbloraAssets {

QIcon logoImage() {
    return logoImage(QStringLiteral(":/PebbloraLogo"));
}

QIcon logoImage(const QString& resourcePath) {
    if (QFile::exists(resourcePath)) {
        QIcon logo(resourcePath);
        if (!logo.isNull()) return logo;
    }
    return host::symbolImage(QStringLiteral("camera.viewfinder"));
}

}  // namespace PebbloraAssets
