#include <clocale>

#include <QApplication>
#include <QTimer>

#include "app/LightAppearance.h"
#include "app/PebbloraApp.h"
#include "host/PebbloraLog.h"
#include "host/SingleInstance.h"
#include "host/SymbolImages.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // Text recognition parses its model with the C locale's number format.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("Pebblora"));
    QApplication::setOrganizationDomain(QStringLiteral("pebblora.org"));
    QApplication::setDesktopFileName(QStringLiteral("org.pebblora.Pebblora"));
    QApplication::setWindowIcon(host::applicationIcon());
    // Lives in the tray: closing a window never ends it, even with no tray to show in.
    QApplication::setQuitOnLastWindowClosed(false);

    // Lets the end-to-end tests read the log of the instance they started.
    if (const QString log = qEnvironmentVariable("PEBBLORA_TEST_LOG"); !log.isEmpty())
        PebbloraLog::setPathForTesting(log);

    host::SingleInstance instance;
    switch (instance.becomePrimary()) {
        case host::SingleInstance::Role::primary: break;
        case host::SingleInstance::Role::reopened: return 0;  // the running one reopened
        case host::SingleInstance::Role::unanswered:
            qWarning("pebblora: another instance is running but did not answer");
            return 1;
    }

    applyLightAppearance(application);

    static PebbloraApp* controller = new PebbloraApp();  // lives until the process ends
    QObject::connect(&instance, &host::SingleInstance::reopenRequested, controller, [] {
        controller->applicationShouldHandleReopen(!QApplication::topLevelWindows().isEmpty());
    });
    QObject::connect(&application, &QCoreApplication::aboutToQuit, controller,
                     [] { controller->applicationWillTerminate(); });
    QTimer::singleShot(0, controller, [] { controller->applicationDidFinishLaunching(); });

    QApplication::exec();
    return 0;
}
