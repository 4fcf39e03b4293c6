#pragma once

#include <array>
#include <optional>

#include <QString>

// What is put on the clipboard when a screenshot arrives.
enum class CopyBehavior { none, image, file, imageAndFile };
// How long a tray row stays before it leaves by itself.
enum class TrayDuration { fifteenSeconds, sixtySeconds, untilDismissed };
// The screen corner of the tray.
enum class TrayPosition { bottomRight, topRight, bottomLeft, topLeft };

// The three option types share: all cases in declaration order, a stable raw value, a title.
template <typename Option>
struct PebbloraSettingOption;

template <>
struct PebbloraSettingOption<CopyBehavior> {
    static constexpr std::array allCases{CopyBehavior::none, CopyBehavior::image,
                                         CopyBehavior::file, CopyBehavior::imageAndFile};
    static QString rawValue(CopyBehavior value);
    static QString title(CopyBehavior value);
};

template <>
struct PebbloraSettingOption<TrayDuration> {
    static constexpr std::array allCases{TrayDuration::fifteenSeconds, TrayDuration::sixtySeconds,
                                         TrayDuration::untilDismissed};
    static QString rawValue(TrayDuration value);
    static QString title(TrayDuration value);
};

template <>
struct PebbloraSettingOption<TrayPosition> {
    static constexpr std::array allCases{TrayPosition::bottomRight, TrayPosition::topRight,
                                         TrayPosition::bottomLeft, TrayPosition::topLeft};
    static QString rawValue(TrayPosition value);
    static QString title(TrayPosition value);
};

template <typename Option>
QString rawValue(Option value) {
    return PebbloraSettingOption<Option>::rawValue(value);
}

template <typename Option>
QString title(Option value) {
    return PebbloraSettingOption<Option>::title(value);
}

// The case whose raw value is exactly `raw` (case-sensitive), if any.
template <typename Option>
std::optional<Option> fromRawValue(const QString& raw) {
    for (Option value : PebbloraSettingOption<Option>::allCases)
        if (rawValue(value) == raw) return value;
    return std::nullopt;
}

// The case at a pop-up index; `fallback` for an index outside the list.
template <typename Option>
Option fromIndex(int index, Option fallback) {
    const auto& cases = PebbloraSettingOption<Option>::allCases;
    if (index < 0 || index >= static_cast<int>(cases.size())) return fallback;
    return cases[static_cast<size_t>(index)];
}

// The user's choices in the application's own preferences, read fresh each time with a
// fixed default for anything missing or unrecognised.
namespace PebbloraSettings {

inline constexpr CopyBehavior defaultCopyBehavior = CopyBehavior::none;
inline constexpr TrayDuration defaultTrayDuration = TrayDuration::sixtySeconds;
inline constexpr TrayPosition defaultTrayPosition = TrayPosition::bottomRight;

CopyBehavior copyBehavior();
void setCopyBehavior(CopyBehavior value);
TrayDuration trayDuration();
void setTrayDuration(TrayDuration value);
TrayPosition trayPosition();
void setTrayPosition(TrayPosition value);

// The recognition models to read screens with, as Tesseract names them ("deu+eng"); none
// when absent, empty or not a string, and the languages then follow the locale.
std::optional<QString> recognitionLanguages();
void setRecognitionLanguages(const QString& value);

}  // namespace PebbloraSettings
