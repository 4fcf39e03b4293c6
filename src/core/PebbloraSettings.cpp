/*
 * Reads and writes the user's choices as strings under fixed keys. The enum settings share one
 * pair of templates driven by their option tables, so a new one needs a table and two thin
 * accessors. Nothing is cached: a read goes back to the preferences.
 */
#include "core/PebbloraSettings.h"

#include "host/PebbloraLog.h"
#include "host/Preferences.h"

namespace PebbloraSettings {
namespace {

template <typename Option>
Option read() {
    using Setting = PebbloraSettingOption<Option>;
    // A missing key becomes an empty string, which no table lists, so it reaches the default the
    // same way as an unknown value.
    const auto stored = host::Preferences::standard().string(QLatin1String(Setting::kKey));
    return fromRawValue<Option>(stored.value_or(QString())).value_or(Setting::kDefaultValue);
}

// A setting the file did not take is told once, here, where the failure leaves the settings.
void store(const QString& key, const QString& value) {
    const host::Preferences preferences = host::Preferences::standard();
    // Setters return nothing, so the log is the only place a failed write shows.
    if (!preferences.setString(key, value))
        host::PebbloraLog::write(QStringLiteral("settings write failed ") + key + QLatin1Char(' ') +
                                 host::PebbloraLog::printablePath(preferences.filePath()));
}

template <typename Option>
void write(Option value) {
    store(QLatin1String(PebbloraSettingOption<Option>::kKey), rawValue(value));
}

}  // namespace

CopyBehavior copyBehavior() {
    return read<CopyBehavior>();
}
void setCopyBehavior(CopyBehavior value) {
    write(value);
}
TrayDuration trayDuration() {
    return read<TrayDuration>();
}
void setTrayDuration(TrayDuration value) {
    write(value);
}
TrayPosition trayPosition() {
    return read<TrayPosition>();
}
void setTrayPosition(TrayPosition value) {
    write(value);
}

std::optional<QString> recognitionLanguages() {
    const auto stored =
        host::Preferences::standard().string(QLatin1String(kRecognitionLanguagesKey));
    // Trimming serves the test only; a value with text in it is returned with its blanks.
    if (!stored || stored->trimmed().isEmpty()) return std::nullopt;
    return stored;
}

void setRecognitionLanguages(const QString& value) {
    store(QLatin1String(kRecognitionLanguagesKey), value);
}

}  // namespace PebbloraSettings
