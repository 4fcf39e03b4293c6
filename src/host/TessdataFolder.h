#pragma once

#include <QString>
#include <QStringList>

namespace host {

// The folder holding the installed Tesseract's models (eng.traineddata among them):
// $TESSDATA_PREFIX (or its tessdata folder), then the usual system folders. Empty when
// the English model is not installed.
QString tessdataDirectory();

// The recognition models installed in `directory`, by the names Tesseract takes ("eng",
// "chi_sim"), sorted. The orientation model, which reads no language, is left out.
QStringList installedRecognitionModels(const QString& directory);

}  // namespace host
