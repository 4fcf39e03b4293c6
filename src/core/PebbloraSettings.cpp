#include "core/PebbloraSettings.h"

#include "host/PebbloraLog.h"
#include "host/Preferences.h"

QString PebbloraSettingOption<CopyBehavior>::rawValue(CopyBehavior value) {
    switch (value) {
        case CopyBehavior::none:
            return QStringLiteral("none");
        case CopyBehavior::image:
            return QStringLiteral("image");
        case CopyBehavior::file:
            return QStringLiteral("file");
        case CopyBehavior::imageAndFile:
            return QStringLiteral("imageAndFile");
    }
    return {};
}

QString PebbloraSettingOption<CopyBehavior>::title(CopyBehavior value) {
    switch (value) {
        case CopyBehavior::none:
            return QStringLiteral("Do nothing");
        case CopyBehavior::image:
            return QStringLiteral("Copy picture");
        case CopyBehavior::file:
            return QStringLiteral("Copy file");
        case CopyBehavior::imageAndFile:
            return QStringLiteral("Copy picture + file");
    }
    return {};
}

QString PebbloraSettingOption<TrayDuration>::rawValue(TrayDuration value) {
    switch (value) {
        case TrayDuration::fifteenSeconds:
            return QStringLiteral("fifteenSeconds");
        case TrayDuration::sixtySeconds:
            return QStringLiteral("sixtySeconds");
        case TrayDuration::untilDismissed:
            return QStringLiteral("untilDismissed");
    }
    return {};
}

QString PebbloraSettingOption<TrayDuration>::title(TrayDuration value) {
    switch (value) {
        case TrayDuration::fifteenSeconds:
            return QStringLiteral("15 seconds");
        case TrayDuration::sixtySeconds:
            return QStringLiteral("60 seconds");
        case TrayDuration::untilDismissed:
            return QStringLiteral("Until dismissed");
    }
    return {};
}

QString PebbloraSettingOption<TrayPosition>::rawValue(TrayPosition value) {
    switch (value) {
        case TrayPosition::bottomRight:
            return QStringLiteral("bottomRight");
        case TrayPosition::topRight:
            return QStringLiteral("topRight");
        case TrayPosition::bottomLeft:
            return QStringLiteral("bottomLeft");
        case TrayPosition::topLeft:
            return QStringLiteral("topLeft");
    }
    return {};
}

QString PebbloraSettingOption<TrayPosition>::title(TrayPosition value) {
    switch (value) {
        case TrayPosition::bottomRight:
            return QStringLiteral("Bottom-right");
        case TrayPosition::topRight:
            return QStringLiteral("Top-right");
        case TrayPosition::bottomLeft:
            return QStringLiteral("Bottom-left");
        case TrayPosition::topLeft:
            return QStringLiteral("Top-left");
    }
    return {};
}

namespace PebbloraSettings {
namespace {

template <typename Option>
Option read(const char* key, Option fallback) {
    const auto stored = host::Preferences::standard().string(QLatin1String(key));
    return fromRawValue<Option>(stored.value_or(QString())).value_or(fallback);
}

// A setting the file did not take is told once, here, where the failure leaves the settings.
void store(const QString& key, const QString& value) {
    const host::Preferences preferences = host::Preferences::standard();
    if (!preferences.setString(key, value))
        PebbloraLog::write(QStringLiteral("settings write failed ") + key + QLatin1Char(' ') +
                           PebbloraLog::printablePath(preferences.filePath()));
}

template <typename Option>
void write(const char* key, Option value) {
    store(QLatin1String(key), rawValue(value));
}

}  // namespace

CopyBehavior copyBehavior() {
    return read("copyBehavior", defaultCopyBehavior);
}
void setCopyBehavior(CopyBehavior value) {
    write("copyBehavior", value);
}
TrayDuration trayDuration() {
    return read("trayDuration", defaultTrayDuration);
}
void setTrayDuration(TrayDuration value) {
    write("trayDuration", value);
}
TrayPosition trayPosition() {
    return read("trayPosition", defaultTrayPosition);
}
void setTrayPosition(TrayPosition value) {
    write("trayPosition", value);
}

std::optional<QString> recognitionLanguages() {
    const auto stored =
        host::Preferences::standard().string(QStringLiteral("recognitionLanguages"));
    if (!stored || stored->trimmed().isEmpty()) return std::nullopt;
    return stored;
}

void setRecognitionLanguages(const QString& value) {
    store(QStringLiteral("recognitionLanguages"), value);
}

}  // namespace PebbloraSettings
