/*
 * Decides whether an application can be the subject of a screenshot, by ruling out the caller's
 * own application and fixed lists of desktop parts and screenshot tools. The checks run one after
 * another and the first hit answers false, so an application that no list knows counts as a
 * customer's. Names are compared in normalised form and identifiers as given, which means new list
 * entries must follow the form of their list. The lists are built on first use and then kept.
 */
#include "app/CustomerApps.h"

#include <QStringList>

#include "core/TextFolding.h"
#include "host/ScreenshotTools.h"

namespace CustomerApps {

QString normalizedName(const QString& name) {
    QString normalized = TextFolding::folded(name);
    // Dropping blanks and hyphens after the folding gives "Control Center" and "control-center"
    // the same key, "controlcenter". Other punctuation stays, so a name with a dot or an
    // underscore keeps it.
    normalized.removeIf([](QChar c) { return c.isSpace() || c == QLatin1Char('-'); });
    return normalized;
}

namespace {

// On Linux the desktop shell, its panels and the screenshot tools themselves play the part of
// the system's screenshot interface: they are in front while a shot is taken, never its subject.
// Names are compared normalised, desktop ids as they are. The tools of the screenshot tools'
// table come from there; these are the rest.
const QStringList& linuxSystemNames() {
    static const QStringList names = [] {
        // These literals are looked up with a normalised name and must already be in that form:
        // "xfce4-panel" has to stand here as "xfce4panel", or it would never match.
        QStringList all{QStringLiteral("plasmashell"), QStringLiteral("xfce4panel"),
                        QStringLiteral("xfdesktop"), QStringLiteral("ksnip"),
                        QStringLiteral("screenshots")};
        // Unused name slots in the table are null and are skipped; the others are normalised here,
        // so the table may hold names as people write them.
        for (const host::ScreenshotTool& tool : host::kScreenshotTools)
            for (const char* name : tool.appNames)
                if (name) all.append(normalizedName(QString::fromUtf8(name)));
        return all;
    }();
    return names;
}

const QStringList& linuxSystemDesktopIds() {
    static const QStringList ids = [] {
        // Identifiers keep their hyphens and dots because they are compared whole and unchanged,
        // hence "xfce4-panel" here but "xfce4panel" among the names.
        QStringList all{QStringLiteral("org.kde.plasmashell"), QStringLiteral("xfce4-panel"),
                        QStringLiteral("org.ksnip.ksnip"), QStringLiteral("ksnip")};
        for (const host::ScreenshotTool& tool : host::kScreenshotTools)
            for (const char* id : tool.desktopIds)
                if (id) all.append(QString::fromLatin1(id));
        return all;
    }();
    return ids;
}

}  // namespace

bool isCustomerApp(const QString& name, const std::optional<QString>& bundleIdentifier,
                   const QString& ownBundleIdentifier) {
    static const QStringList excludedNames{QStringLiteral("notificationcenter"),
                                           QStringLiteral("usernotificationcenter"),
                                           QStringLiteral("systemuiserver"),
                                           QStringLiteral("controlcenter"),
                                           QStringLiteral("windowserver"),
                                           QStringLiteral("loginwindow"),
                                           QStringLiteral("finder")};
    static const QStringList excludedPrefixes{QStringLiteral("com.apple.notificationcenterui"),
                                              QStringLiteral("com.apple.usernotifications"),
                                              QStringLiteral("com.apple.systemuiserver"),
                                              QStringLiteral("com.apple.controlcenter")};

    // An empty own identifier becomes nullopt, and two empty optionals are equal: an application
    // without an identifier is then taken for this one. With an own identifier set, such an
    // application goes on to the name checks.
    const std::optional<QString> own =
        ownBundleIdentifier.isEmpty() ? std::nullopt : std::optional<QString>(ownBundleIdentifier);
    if (bundleIdentifier == own) return false;
    if (excludedNames.contains(normalizedName(name))) return false;
    if (bundleIdentifier) {
        // A prefix also covers longer identifiers, such as "com.apple.controlcenter.helper". The
        // comparison is case-sensitive.
        for (const QString& prefix : excludedPrefixes)
            if (bundleIdentifier->startsWith(prefix)) return false;
    }
    if (linuxSystemNames().contains(normalizedName(name))) return false;
    if (bundleIdentifier && linuxSystemDesktopIds().contains(*bundleIdentifier)) return false;
    return true;
}

}  // namespace CustomerApps
