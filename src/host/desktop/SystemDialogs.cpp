/*
 * Shows modal Qt dialogs, or hands callers a replacement installed for a while. One static pointer
 * decides: while it is null, the built-in dialogs are used, created on first need. The scoped
 * guards save and restore that pointer, so nested guards must end in reverse order.
 */
#include "host/desktop/SystemDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace host {
namespace {

class QtDialogs final : public SystemDialogs {
public:
    std::optional<QUrl> chooseDirectory(QWidget* parent, const QString& title,
                                        const QString& acceptLabel, const QUrl& startIn) override {
        QFileDialog dialog(parent, title, startIn.toLocalFile());
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        dialog.setLabelText(QFileDialog::Accept, acceptLabel);
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        const QList<QUrl> chosen = dialog.selectedUrls();
        // A confirmed entry that is not a local file has no path to work with, so it counts as no
        // choice.
        if (chosen.isEmpty() || !chosen.first().isLocalFile()) return std::nullopt;
        QString path = QDir::cleanPath(chosen.first().toLocalFile());
        // cleanPath drops a trailing slash except at the root, so "/home/a/" comes back as
        // "/home/a" and gets its slash again, while "/" is not doubled.
        if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
        return QUrl::fromLocalFile(path);
    }

    void showInformation(QWidget* parent, const QString& title, const QString& message) override {
        QMessageBox box(parent);
        box.setWindowTitle(QStringLiteral("Pebblora"));
        box.setIcon(QMessageBox::Information);
        box.setText(title);
        box.setInformativeText(message);
        box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box.exec();
    }
};

SystemDialogs*& overrideDialogs() {
    static SystemDialogs* current = nullptr;
    return current;
}

}  // namespace

SystemDialogs& systemDialogs() {
    if (overrideDialogs()) return *overrideDialogs();
    static QtDialogs dialogs;
    return dialogs;
}

ScopedSystemDialogs::ScopedSystemDialogs(SystemDialogs* replacement)
    : m_previous(overrideDialogs()) {
    overrideDialogs() = replacement;
}

ScopedSystemDialogs::~ScopedSystemDialogs() {
    overrideDialogs() = m_previous;
}

}  // namespace host
