#pragma once

#include <chrono>
#include <memory>
#include <mutex>

#include <QSemaphore>
#include <QString>
#include <QStringList>

#include "naming/TextRecognizer.h"

namespace testing_support {

// The text the fakes read unless told another.
inline const QString kReportText = QStringLiteral("Quarterly Revenue Report");

// Reads the same text off every picture at once: names built from a page given beforehand.
class FixedTextRecognizer final : public TextRecognizer {
public:
    explicit FixedTextRecognizer(QString text = kReportText) : m_text(std::move(text)) {}
    QString recognizedText(const QUrl&) override { return m_text; }

private:
    QString m_text;
};

// Reads through another recognizer and keeps what the last reading that may stop early
// read (the lines a name was decided on) and the context it was read in.
class RecordingRecognizer final : public TextRecognizer {
public:
    explicit RecordingRecognizer(std::shared_ptr<TextRecognizer> inner)
        : m_inner(std::move(inner)) {}
    QString recognizedText(const QUrl& url) override { return m_inner->recognizedText(url); }
    QString recognizedText(const QUrl& url, const Enough& enough) override {
        return read = m_inner->recognizedText(url, enough);
    }
    QString recognizedText(const QUrl& url, const Enough& enough,
                           const CaptureContext& context) override {
        this->context = context;
        return read = m_inner->recognizedText(url, enough, context);
    }

    QString read;
    CaptureContext context;

private:
    std::shared_ptr<TextRecognizer> m_inner;
};

// Reads `text` off each picture only once the test lets it, so that a test can look at the
// application while a reading runs. Each reading tells that it started before it waits.
class GatedRecognizer final : public TextRecognizer {
public:
    // What quitting does to the readings that wait: nothing (the test lets them go), or
    // they end at once, as a long page's reading ends when it is cancelled.
    enum class OnCancel { keepWaiting, endReadings };
    explicit GatedRecognizer(OnCancel onCancel = OnCancel::keepWaiting) : m_onCancel(onCancel) {}

    QString recognizedText(const QUrl& url) override;
    void cancelAll() override;

    // Lets `count` readings, waiting or to come, give their text.
    void release(int count = 1) { m_gate.release(count); }
    // Waits until `count` more readings have started than this has seen so far.
    bool waitForReadings(int count = 1,
                         std::chrono::milliseconds deadline = std::chrono::seconds(10));
    // The file names of the pictures read so far, in the order their readings started.
    QStringList namesRead() const;

    QString text = kReportText;

private:
    const OnCancel m_onCancel;
    QSemaphore m_gate;
    QSemaphore m_started;
    mutable std::mutex m_mutex;
    QStringList m_read;
};

}  // namespace testing_support
