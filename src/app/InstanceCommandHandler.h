#pragma once

#include <QObject>

#include "host/desktop/SingleInstance.h"

class PebbloraApp;

// Carries out on the controller what a launch asked of the running instance, and what this
// launch's own command adds to the start.
class InstanceCommandHandler final : public QObject {
    Q_OBJECT
public:
    using Command = host::SingleInstance::Command;

    explicit InstanceCommandHandler(PebbloraApp& app, QObject* parent = nullptr);
    Q_DISABLE_COPY_MOVE(InstanceCommandHandler)

    void carryOut(Command command);
    // The first instance was started with `command`, and has just launched.
    void launchedWith(Command command);

private:
    PebbloraApp& m_app;
};
