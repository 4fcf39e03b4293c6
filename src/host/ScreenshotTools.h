#pragma once

#include <array>

// What the application knows of each desktop screenshot tool, one row per tool: where its
// settings name its save folder, how it names its captures, and how it shows as the
// application in front. The folder resolver, the name rule and the customer-app filter all
// read this table; tests keep their own literals, so that a wrong row fails them.
namespace host {

enum class ScreenshotToolId {
    flameshot,
    spectacle,
    xfceScreenshooter,
    gnomeShell,
    gnomeScreenshot,
    scrot,
};

// How a tool's settings file writes its save folder.
enum class SaveFolderFormat {
    none,           // no setting of it names a folder
    qsettingsPath,  // written by QSettings: a path, "~/..." or relative to the home
    iniUrlOrPath,   // KConfig or XfceRc lines with KConfig escapes: a file URL or a path
};

// How a tool names its captures (the stem; every form takes any extension).
enum class NameForm {
    catalogueFormats,  // its catalogue's printf formats of the whole name, `nameTexts`
    catalogueWords,    // `namePattern` with the catalogue's words of `nameTexts` at "%1"
    fixed,             // `namePattern` as it stands
};

struct ScreenshotTool {
    ScreenshotToolId id;
    const char* name = nullptr;  // its command, as the log names it
    // Its settings file under $XDG_CONFIG_HOME and the group and key of the save folder in
    // it (an empty group: the lines before any group header; QSettings' "General" is its
    // top level); null when it has none.
    const char* settingsFile = nullptr;
    const char* settingsGroup = nullptr;
    const char* settingsKey = nullptr;
    SaveFolderFormat saveFolderFormat = SaveFolderFormat::none;
    // The folder it makes inside Pictures for its captures, translated by its catalogue.
    const char* picturesSubfolder = nullptr;
    // The gettext domain that translates its texts.
    const char* catalogue = nullptr;
    NameForm nameForm = NameForm::fixed;
    std::array<const char*, 2> nameTexts{};
    const char* namePattern = nullptr;  // a regular expression
    // The names it shows as the application in front (compared folded) and its desktop ids.
    std::array<const char*, 2> appNames{};
    std::array<const char*, 2> desktopIds{};
};

inline constexpr std::array<ScreenshotTool, 6> kScreenshotTools{{
    {
        .id = ScreenshotToolId::flameshot,
        .name = "flameshot",
        .settingsFile = "flameshot/flameshot.ini",
        .settingsGroup = "General",
        .settingsKey = "savePath",
        .saveFolderFormat = SaveFolderFormat::qsettingsPath,
        // "2026-12-18_21-16", "2026-12-18_21-16-26"; "_1" for a taken name
        .namePattern = R"(\d{4}-\d{2}-\d{2}_\d{2}-\d{2}(?:-\d{2})?(?:_\d+)?)",
        .appNames = {"Flameshot"},
        .desktopIds = {"org.flameshot.Flameshot", "flameshot"},
    },
    {
        .id = ScreenshotToolId::spectacle,
        .name = "spectacle",
        .settingsFile = "spectaclerc",
        .settingsGroup = "Save",
        .settingsKey = "defaultSaveLocation",
        .saveFolderFormat = SaveFolderFormat::iniUrlOrPath,
        // "Screenshot_20261218_211700"; "-1" for a taken name
        .namePattern = R"(Screenshot_\d{8}_\d{6}(?:-\d+)?)",
        .appNames = {"Spectacle"},
        .desktopIds = {"org.kde.spectacle", "spectacle"},
    },
    {
        .id = ScreenshotToolId::xfceScreenshooter,
        .name = "xfce4-screenshooter",
        .settingsFile = "xfce4/xfce4-screenshooter",
        .settingsGroup = "",
        .settingsKey = "screenshot_dir",
        .saveFolderFormat = SaveFolderFormat::iniUrlOrPath,
        .catalogue = "xfce4-screenshooter",
        .nameForm = NameForm::catalogueWords,
        .nameTexts = {"Screenshot"},
        // "Screenshot_2026-12-18_21-16-48"; "-1" for a taken name
        .namePattern = R"((?:%1)_\d{4}-\d{2}-\d{2}_\d{2}-\d{2}-\d{2}(?:-\d+)?)",
        .appNames = {"xfce4-screenshooter", "Screenshot"},
        .desktopIds = {"org.xfce.screenshooter", "xfce4-screenshooter"},
    },
    {
        .id = ScreenshotToolId::gnomeShell,
        .name = "gnome-shell",
        .picturesSubfolder = "Screenshots",
        .catalogue = "gnome-shell",
        .nameForm = NameForm::catalogueFormats,
        // "Screenshot from 2026-12-18 21-16-26" (newer: "From"); "-1" for a taken name
        .nameTexts = {"Screenshot from %s", "Screenshot From %s"},
        .appNames = {"gnome-shell"},
        .desktopIds = {"org.gnome.Shell", "gnome-shell"},
    },
    {
        .id = ScreenshotToolId::gnomeScreenshot,
        .name = "gnome-screenshot",
        .catalogue = "gnome-screenshot",
        .nameForm = NameForm::catalogueFormats,
        .nameTexts = {"Screenshot from %s.%s", "Screenshot from %s - %d.%s"},
        .appNames = {"gnome-screenshot", "Screenshot"},
        .desktopIds = {"org.gnome.Screenshot", "gnome-screenshot"},
    },
    {
        .id = ScreenshotToolId::scrot,
        .name = "scrot",
        // "2026-12-18-211659_1920x1080_scrot"; "_000" for a taken name
        .namePattern = R"(\d{4}-\d{2}-\d{2}-\d{6}_\d+x\d+_scrot(?:_\d+)?)",
        // A command without a window: never the application in front.
    },
}};

constexpr const ScreenshotTool& screenshotTool(ScreenshotToolId id) {
    for (const ScreenshotTool& tool : kScreenshotTools)
        if (tool.id == id) return tool;
    return kScreenshotTools[0];  // not reached: every id has its row
}

}  // namespace host
