#include <clocale>
#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QTimer>

#include "app/CommandLine.h"
#include "app/InstanceCommandHandler.h"
#include "app/LightAppearance.h"
#include "app/PebbloraApp.h"
#include "host/AllocatorTuning.h"
#include "host/OpenFileLimit.h"
#include "host/PebbloraLog.h"
#include "host/QtPlatformChoice.h"
#include "host/QuitSignals.h"
#include "host/desktop/SingleInstance.h"
#include "host/desktop/SymbolImages.h"
#include "host/desktop/Workspace.h"

int main(int argc, char** argv) {
    host::tuneAllocatorForPictures();
    host::raiseOpenFileLimit();
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    // Read before Qt starts, so that a wrong option needs no display to be told.
    const CommandLine commandLine = CommandLine::parse(arguments);
    if (commandLine.outcome == CommandLine::Outcome::help) {
        std::printf("%s\n", qPrintable(CommandLine::usage()));
        return 0;
    }
    if (commandLine.outcome == CommandLine::Outcome::usageError) {
        std::fprintf(stderr, "pebblora: %s\n%s\n", qPrintable(commandLine.error),
                     qPrintable(CommandLine::usage()));
        return 2;
    }
    const bool choseX11 = host::applyPreferredQtPlatform(commandLine.platformChosen);

    QApplication application(argc, argv);
    host::restoreQtPlatformEnvironment();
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
        host::PebbloraLog::setPathForTesting(log);

    host::SingleInstance instance;
    switch (instance.becomePrimary(commandLine.command)) {
        case host::SingleInstance::Role::primary:
            break;
        case host::SingleInstance::Role::handedOver:
            return 0;  // the running one did it
        case host::SingleInstance::Role::notRunning:
            std::fprintf(stderr, "pebblora: not running\n");
            return 0;
        case host::SingleInstance::Role::unanswered:
            qWarning("pebblora: another instance is running but did not answer");
            return 1;
    }

    applyLightAppearance(application);
    host::quitOnTerminationSignals();

    static PebbloraApp* controller = new PebbloraApp();  // lives until the process ends
    auto* commands = new InstanceCommandHandler(*controller, controller);
    QObject::connect(&instance, &host::SingleInstance::commandReceived, commands,
                     &InstanceCommandHandler::carryOut);
    QObject::connect(&application, &QCoreApplication::aboutToQuit, controller,
                     [] { controller->applicationWillTerminate(); });
    QTimer::singleShot(0, controller, [commands, choseX11, command = commandLine.command] {
        controller->applicationDidFinishLaunching();
        host::PebbloraLog::write(QStringLiteral("platform ") + QGuiApplication::platformName() +
                                 (choseX11 ? QStringLiteral(" under wayland") : QString()));
        if (const QString source = host::workspace().frontApplicationSource(); !source.isEmpty())
            host::PebbloraLog::write(QStringLiteral("front application from ") + source);
        commands->launchedWith(command);
    });

    const int status = QApplication::exec();
    // A recognition that outlived the quit's bound must not meet the libraries' teardown.
    if (!controller->backgroundWorkEnded()) std::_Exit(status);
    return status;
}
