#include "app/CustomerApps.h"

#include <QLocale>
#include <QStringList>

namespace CustomerApps {

QString normalizedName(const QString& name) {
    const QString decomposed = name.normalized(QString::NormalizationForm_KD);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() == QChar::Mark_NonSpacing || c.category() == QChar::Mark_Enclosing ||
            c.category() == QChar::Mark_SpacingCombining)
            continue;
        if (c.isSpace() || c == QLatin1Char('-')) continue;
        folded.append(c);
    }
    return QLocale().toLower(folded.toCaseFolded());
}

bool isCustomerApp(const QString& name, const std::optional<QString>& bundleIdentifier,
                   const QString& ownBundleIdentifier) {
    static const QStringList excludedNames{
        QStringLiteral("notificationcenter"), QStringLiteral("usernotificationcenter"),
        QStringLiteral("systemuiserver"),     QStringLiteral("controlcenter"),
        QStringLiteral("windowserver"),       QStringLiteral("loginwindow"),
        QStringLiteral("finder")};
    static const QStringList excludedPrefixes{
        QStringLiteral("com.apple.notificationcenterui"), QStringLiteral("com.apple.usernotifications"),
        QStringLiteral("com.apple.systemuiserver"), QStringLiteral("com.apple.controlcenter")};

    const std::optional<QString> own =
        ownBundleIdentifier.isEmpty() ? std::nullopt : std::optional<QString>(ownBundleIdentifier);
    if (bundleIdentifier == own) return false;
    if (excludedNames.contains(normalizedName(name))) return false;
    if (bundleIdentifier) {
        for (const QString& prefix : excludedPrefixes)
            if (bundleIdentifier->startsWith(prefix)) return false;
    }
    return true;
}

}  // namespace CustomerApps
