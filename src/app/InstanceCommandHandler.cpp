#include "app/InstanceCommandHandler.h"

#include <QGuiApplication>

#include "app/PebbloraApp.h"

InstanceCommandHandler::InstanceCommandHandler(PebbloraApp& app, QObject* parent)
    : QObject(parent), m_app(app) {}

void InstanceCommandHandler::carryOut(Command command) {
    switch (command) {
        case Command::reopen:
            m_app.applicationShouldHandleReopen(!QGuiApplication::topLevelWindows().isEmpty());
            break;
        case Command::showStatus:
            m_app.showStatusFromMenu();
            break;
        case Command::showRecent:
            m_app.showRecentScreenshots();
            break;
        // The same way out as the menu's "Quit Pebblora".
        case Command::quit:
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
            break;
    }
}

void InstanceCommandHandler::launchedWith(Command command) {
    // A plain launch shows the status window by itself.
    if (command == Command::showRecent) carryOut(command);
}
