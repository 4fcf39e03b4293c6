/*
 * Answers dialog requests without opening a window: each call appends one line to the list, and
 * the chooser returns the folder the test set beforehand.
 */
#include "support/FakeSystemDialogs.h"

namespace testing_support {

std::optional<QUrl> FakeSystemDialogs::chooseDirectory(QWidget*, const QString& title,
                                                       const QString& acceptLabel,
                                                       const QUrl& startIn) {
    // toLocalFile() is empty for a URL that is not a local file.
    shown << QStringLiteral("chooser: ") + title + QStringLiteral(" | ") + acceptLabel +
                 QStringLiteral(" | ") + startIn.toLocalFile();
    return chosenFolder;
}

void FakeSystemDialogs::showInformation(QWidget*, const QString& title, const QString& message) {
    shown << QStringLiteral("alert: ") + title + QStringLiteral(" | ") + message;
}

}  // namespace testing_support
