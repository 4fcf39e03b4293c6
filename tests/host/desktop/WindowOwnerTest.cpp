/*
 * Checks how the window in front is turned into an application's name and id. The first test
 * writes desktop entries under homeDir() and then looks up windows described by class, app id or
 * pid. The second starts one step earlier, from the JSON that the KWin script reports, and also
 * checks the text of that script.
 */
#include "host/desktop/WindowOwner.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>

#include "host/DesktopEntries.h"
#include "host/desktop/KWinActiveApplication.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

// Writes one desktop entry where a user's own applications are kept. The ASSERT ends only this
// helper, so after a failed write the calling test still goes on to its lookups.
void install(const QString& file, const QByteArray& contents) {
    const QString dir = homeDir() + QStringLiteral("/.local/share/applications/");
    QDir().mkpath(dir);
    ASSERT_TRUE(writeFile(dir + file, contents));
}

}  // namespace

TEST(WindowOwner, NamesTheApplicationFromWhatTheDesktopTells) {
    install(QStringLiteral("org.example.Tide.desktop"),
            "[Desktop Entry]\nType=Application\nName=Tide Notes\n");
    install(QStringLiteral("ledger.desktop"),
            "[Desktop Entry]\nType=Application\nName=Ledger Book\nStartupWMClass=LedgerBook\n");
    install(QStringLiteral("org.example.Conch.desktop"),
            "[Desktop Entry]\nType=Application\nName=Conch\nCategories=System;TerminalEmulator;\n");
    // Made after the files are written, so they are there whenever it reads them.
    host::DesktopEntries entries;
    const auto ours = static_cast<quint32>(::getpid());
    const QString us = QCoreApplication::applicationName();
    // An owner is given as instance, class, app id and pid. An expected id is the desktop file's
    // name without its suffix: class LedgerBook matches StartupWMClass in ledger.desktop, which
    // gives the name "Ledger Book" and the id "ledger".
    const struct {
        host::WindowOwner owner;
        // Empty means that nothing was found, which differs from an empty string: an uninstalled
        // xterm has a name but no id.
        std::optional<QString> name, id;
        // Expected only where the entry's Categories hold TerminalEmulator, as Conch's do.
        bool terminal = false;
    } cases[] = {
        // A Wayland window by its app id, an X11 one by its class.
        {{{}, {}, QStringLiteral("org.example.Tide")},
         QStringLiteral("Tide Notes"),
         QStringLiteral("org.example.Tide")},
        {{QStringLiteral("ledger"), QStringLiteral("LedgerBook")},
         QStringLiteral("Ledger Book"),
         QStringLiteral("ledger")},
        {{{}, {}, QStringLiteral("org.example.Conch")},
         QStringLiteral("Conch"),
         QStringLiteral("org.example.Conch"),
         true},
        // Nothing installed: the class as it stands, a reverse-DNS id by its last part.
        {{QStringLiteral("xterm"), QStringLiteral("XTerm")}, QStringLiteral("XTerm"), std::nullopt},
        {{{},
          QStringLiteral("org.freedesktop.weston.wayland-terminal"),
          QStringLiteral("org.freedesktop.weston.wayland-terminal")},
         QStringLiteral("wayland-terminal"),
         std::nullopt},
        // Ours, by pid or, where no pid is told, by the class Qt gives our windows.
        {{QStringLiteral("x"), QStringLiteral("Anything"), {}, ours},
         us,
         QStringLiteral("org.pebblora.Pebblora")},
        {{{}, us, us}, us, QStringLiteral("org.pebblora.Pebblora")},
        // In front, but nothing names it.
        {{}, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const host::RunningApplication app = host::applicationOwning(c.owner, entries);
        EXPECT_EQ(app.localizedName, c.name)
            << c.owner.wmClass.toStdString() << c.owner.appId.toStdString();
        EXPECT_EQ(app.bundleIdentifier, c.id)
            << c.owner.wmClass.toStdString() << c.owner.appId.toStdString();
        EXPECT_EQ(app.terminalEmulator, c.terminal) << c.owner.appId.toStdString();
    }
}

TEST(KWinActiveApplication, ReadsTheScriptsReport) {
    host::DesktopEntries entries;
    // With an empty desktopFileName and a negative pid, the name comes from the class alone.
    const auto app = host::KWinActiveApplication::applicationFromReport(
        R"({"resourceClass":"xterm","resourceName":"xterm","desktopFileName":"","pid":-4,)"
        R"("caption":"ls ~","x":10,"y":20,"width":300,"height":200,)"
        R"("clientX":14,"clientY":44,"clientWidth":292,"clientHeight":172})",
        entries);
    ASSERT_TRUE(app);
    EXPECT_EQ(app->localizedName, QStringLiteral("xterm"));
    ASSERT_TRUE(app->window);
    EXPECT_EQ(app->window->title, QStringLiteral("ls ~"));
    EXPECT_EQ(app->window->frame, QRect(10, 20, 300, 200));
    EXPECT_EQ(app->window->content, QRect(14, 44, 292, 172));
    // A report without the client fields still gives a window with its frame; only the content
    // stays empty, so callers must check it before use.
    const auto withoutClient = host::KWinActiveApplication::applicationFromReport(
        R"({"resourceClass":"xterm","x":10,"y":20,"width":300,"height":200})", entries);
    ASSERT_TRUE(withoutClient && withoutClient->window);
    EXPECT_TRUE(withoutClient->window->content.isEmpty()) << "a KWin that does not tell it";
    EXPECT_FALSE(host::KWinActiveApplication::applicationFromReport("not json", entries));

    // The service it reports to is quoted as a JavaScript string, whatever it holds.
    const QByteArray script =
        host::KWinActiveApplication::script(QStringLiteral(":1.42\"; evil()"));
    // The quote inside the name must come out as \" or it would end the JavaScript string and the
    // rest would run as code. The js delimiter is needed here because the expected text itself
    // contains a parenthesis followed by a quote, which would close a plain raw string.
    EXPECT_TRUE(script.startsWith(R"js(const service = ":1.42\"; evil()";)js"))
        << script.left(60).constData();
}
