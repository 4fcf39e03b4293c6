#pragma once

#include <QByteArray>
#include <QSize>

namespace testing_support {

// A picture of noise encoded as `format` ("PNG", "JPEG", "TIFF"): it does not compress, so it
// is large enough to be written in many pieces. Empty when Qt cannot write the format.
QByteArray noisePicture(const char* format, QSize size = QSize(160, 120));

}  // namespace testing_support
