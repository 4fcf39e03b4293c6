/*
 * Runs each reading through two semaphores: one reports that it started, the other holds it until
 * the test or a cancel lets it go.
 */
#include "support/FakeRecognizers.h"

#include <QUrl>

namespace testing_support {

QString GatedRecognizer::recognizedText(const QUrl& url) {
    {
        // The lock ends before the wait, so namesRead() works while readings are held.
        const std::lock_guard lock(m_mutex);
        m_read.append(url.fileName());
    }
    m_started.release();
    m_gate.acquire();
    return text;
}

void GatedRecognizer::cancelAll() {
    // Enough for every reading a test starts.
    if (m_onCancel == OnCancel::endReadings) m_gate.release(100);
}

bool GatedRecognizer::waitForReadings(int count, std::chrono::milliseconds deadline) {
    // On timeout no starts are consumed.
    return m_started.tryAcquire(count, static_cast<int>(deadline.count()));
}

QStringList GatedRecognizer::namesRead() const {
    const std::lock_guard lock(m_mutex);
    return m_read;
}

}  // namespace testing_support
