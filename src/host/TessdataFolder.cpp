/*
 * Finds the folder with Tesseract's models and lists the models in it. The empty path the first
 * function returns on failure gives an empty list in the second.
 */
#include "host/TessdataFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace host {

QString tessdataDirectory() {
    QStringList candidates;
    const QString prefix = qEnvironmentVariable("TESSDATA_PREFIX");
    // The variable may name the folder itself or its parent: "/opt/t" is tried first, then
    // "/opt/t/tessdata".
    if (!prefix.isEmpty()) candidates << prefix << prefix + QStringLiteral("/tessdata");
    candidates << QStringLiteral("/usr/share/tesseract-ocr/5/tessdata")
               << QStringLiteral("/usr/share/tesseract-ocr/4.00/tessdata")
               << QStringLiteral("/usr/share/tessdata")
               << QStringLiteral("/usr/local/share/tessdata");
    for (const QString& directory : candidates) {
        // The first folder with an English model wins, even if a later one holds more languages.
        if (QFileInfo(directory + QStringLiteral("/eng.traineddata")).isFile()) return directory;
    }
    return {};
}

QStringList installedRecognitionModels(const QString& directory) {
    if (directory.isEmpty()) return {};
    // Only plain names: a model is then always a file directly in this folder.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9_]+$"));
    QStringList models;
    const QFileInfoList files = QDir(directory).entryInfoList(
        {QStringLiteral("*.traineddata")}, QDir::Files | QDir::Readable, QDir::Name);
    for (const QFileInfo& file : files) {
        // Only the last suffix is cut: "eng.best.traineddata" gives "eng.best", which the pattern
        // then rejects for its dot.
        const QString name = file.completeBaseName();
        if (name != QLatin1String("osd") && plainName.match(name).hasMatch()) models << name;
    }
    return models;
}

}  // namespace host
