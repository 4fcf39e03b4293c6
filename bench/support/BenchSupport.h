#pragma once

#include <functional>
#include <vector>

#include <QString>

// Small measuring helpers the benchmark programs share.
namespace bench {

double median(std::vector<double> values);

// Wall time of one call, in milliseconds.
double millisecondsOf(const std::function<void()>& fn);

// Wall time of the `tesseract` command reading `path` (automatic layout) with `languages`;
// with `singleThread` its OpenMP threads are off.
double tesseractCommandMs(const QString& path, bool singleThread,
                          const QString& languages = QStringLiteral("eng"));

}  // namespace bench
