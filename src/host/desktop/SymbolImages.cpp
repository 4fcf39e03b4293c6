#include "host/desktop/SymbolImages.h"

#include <QFile>

namespace host {

QIcon symbolImage(const QString& name) {
    const QString path = QStringLiteral(":/symbols/") + name + QStringLiteral(".svg");
    // Names come from our own code, but keep them from reaching outside the symbol folder.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || !QFile::exists(path)) return {};
    return QIcon(path);
}

QIcon applicationIcon() {
    return QIcon(QStringLiteral(":/pebblora.svg"));
}

}  // namespace host
