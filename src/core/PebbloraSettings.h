#pragma once

#include <array>
#include <cstddef>
#include <optional>

#include <QString>

// What is put on the clipboard when a screenshot arrives.
enum class CopyBehavior { none, image, file, imageAndFile };
// How long a tray row stays before it leaves by itself.
enum class TrayDuration { fifteenSeconds, sixtySeconds, untilDismissed };
// The screen corner of the tray.
enum class TrayPosition { bottomRight, topRight, bottomLeft, topLeft };

// One case of an option: the string it is stored as and its pop-up title.
template <typename Option>
struct SettingChoice {
    Option value;
    const char* rawValue;
    const char* title;
};

// The table of one setting, the only place it is described: its preferences key, its cases in
// declaration order, and the case read for a missing or unrecognised value.
template <typename Option>
struct PebbloraSettingOption;

template <typename Option, std::size_t N>
constexpr std::array<Option, N> casesOf(const std::array<SettingChoice<Option>, N>& choices) {
    std::array<Option, N> cases{};
    for (std::size_t i = 0; i < N; ++i) cases[i] = choices[i].value;
    return cases;
}

template <>
struct PebbloraSettingOption<CopyBehavior> {
    static constexpr const char* kKey = "copyBehavior";
    static constexpr std::array<SettingChoice<CopyBehavior>, 4> kChoices{{
        {CopyBehavior::none, "none", "Do nothing"},
        {CopyBehavior::image, "image", "Copy picture"},
        {CopyBehavior::file, "file", "Copy file"},
        {CopyBehavior::imageAndFile, "imageAndFile", "Copy picture + file"},
    }};
    static constexpr CopyBehavior kDefaultValue = CopyBehavior::none;
    static constexpr std::array kAllCases = casesOf(kChoices);
};

template <>
struct PebbloraSettingOption<TrayDuration> {
    static constexpr const char* kKey = "trayDuration";
    static constexpr std::array<SettingChoice<TrayDuration>, 3> kChoices{{
        {TrayDuration::fifteenSeconds, "fifteenSeconds", "15 seconds"},
        {TrayDuration::sixtySeconds, "sixtySeconds", "60 seconds"},
        {TrayDuration::untilDismissed, "untilDismissed", "Until dismissed"},
    }};
    static constexpr TrayDuration kDefaultValue = TrayDuration::sixtySeconds;
    static constexpr std::array kAllCases = casesOf(kChoices);
};

template <>
struct PebbloraSettingOption<TrayPosition> {
    static constexpr const char* kKey = "trayPosition";
    static constexpr std::array<SettingChoice<TrayPosition>, 4> kChoices{{
        {TrayPosition::bottomRight, "bottomRight", "Bottom-right"},
        {TrayPosition::topRight, "topRight", "Top-right"},
        {TrayPosition::bottomLeft, "bottomLeft", "Bottom-left"},
        {TrayPosition::topLeft, "topLeft", "Top-left"},
    }};
    static constexpr TrayPosition kDefaultValue = TrayPosition::bottomRight;
    static constexpr std::array kAllCases = casesOf(kChoices);
};

// A case's value is its index, so a table must list every case once, in declaration order.
template <typename Option>
constexpr bool inDeclarationOrder() {
    const auto& choices = PebbloraSettingOption<Option>::kChoices;
    for (std::size_t i = 0; i < choices.size(); ++i)
        if (static_cast<std::size_t>(choices[i].value) != i) return false;
    return true;
}
static_assert(inDeclarationOrder<CopyBehavior>());
static_assert(inDeclarationOrder<TrayDuration>());
static_assert(inDeclarationOrder<TrayPosition>());

// The table's row of a case; none for a value outside the enumeration.
template <typename Option>
const SettingChoice<Option>* choiceOf(Option value) {
    const auto& choices = PebbloraSettingOption<Option>::kChoices;
    const auto index = static_cast<std::size_t>(value);
    return index < choices.size() ? &choices[index] : nullptr;
}

template <typename Option>
QString rawValue(Option value) {
    const SettingChoice<Option>* choice = choiceOf(value);
    return choice ? QString::fromLatin1(choice->rawValue) : QString();
}

template <typename Option>
QString title(Option value) {
    const SettingChoice<Option>* choice = choiceOf(value);
    return choice ? QString::fromUtf8(choice->title) : QString();
}

// The case whose raw value is exactly `raw` (case-sensitive), if any.
template <typename Option>
std::optional<Option> fromRawValue(const QString& raw) {
    for (const SettingChoice<Option>& choice : PebbloraSettingOption<Option>::kChoices)
        if (raw == QLatin1String(choice.rawValue)) return choice.value;
    return std::nullopt;
}

// The case at a pop-up index; `fallback`, by default the setting's default, for an index
// outside the list.
template <typename Option>
Option fromIndex(int index, Option fallback = PebbloraSettingOption<Option>::kDefaultValue) {
    const auto& cases = PebbloraSettingOption<Option>::kAllCases;
    if (index < 0 || index >= static_cast<int>(cases.size())) return fallback;
    return cases[static_cast<std::size_t>(index)];
}

// The user's choices in the application's own preferences, read fresh each time with the
// table's default for anything missing or unrecognised.
namespace PebbloraSettings {

inline constexpr CopyBehavior kDefaultCopyBehavior =
    PebbloraSettingOption<CopyBehavior>::kDefaultValue;
inline constexpr TrayDuration kDefaultTrayDuration =
    PebbloraSettingOption<TrayDuration>::kDefaultValue;
inline constexpr TrayPosition kDefaultTrayPosition =
    PebbloraSettingOption<TrayPosition>::kDefaultValue;

CopyBehavior copyBehavior();
void setCopyBehavior(CopyBehavior value);
TrayDuration trayDuration();
void setTrayDuration(TrayDuration value);
TrayPosition trayPosition();
void setTrayPosition(TrayPosition value);

// The preferences key of the recognition models: free text, so it has no table of cases.
inline constexpr const char* kRecognitionLanguagesKey = "recognitionLanguages";

// The recognition models to read screens with, as Tesseract names them ("deu+eng"); none
// when absent, empty or not a string, and the languages then follow the locale.
std::optional<QString> recognitionLanguages();
void setRecognitionLanguages(const QString& value);

}  // namespace PebbloraSettings
