#include "folder/ScreenshotScanner.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/FileUrl.h"
#include "host/Clock.h"
#include "host/DirectoryEvents.h"

namespace {

// Names compared by Unicode code points, with no locale rules.
bool codePointsLess(const QList<uint>& a, const QList<uint>& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end());
}

}  // namespace

ScreenshotScanner::ScreenshotScanner(QUrl folderURL, ScreenshotFileRules::NameFilter countsName,
                                     qint64 startedAtMsecs, std::function<void(const QUrl&)> report)
    : m_folderURL(std::move(folderURL)),
      m_nativeFolder(ScreenshotFileRules::nativePath(m_folderURL)),
      m_report(std::move(report)),
      m_entries(m_folderURL, m_nativeFolder, std::move(countsName),
                startedAtMsecs - ScreenshotFileRules::kStartGraceMsecs),
      m_gate(m_nativeFolder) {}

ScreenshotScanner::~ScreenshotScanner() = default;

void ScreenshotScanner::setKnownFiles(QSet<QUrl> files) {
    m_knownFiles = std::move(files);
}

void ScreenshotScanner::watch() {
    m_events = std::make_unique<host::DirectoryEvents>();
    m_events->watch(m_nativeFolder);
}

int ScreenshotScanner::eventsDescriptor() const {
    return m_events ? m_events->fd() : -1;
}

void ScreenshotScanner::close() {
    if (m_events) m_events->close();
    m_entries.invalidate();
}

void ScreenshotScanner::ignore(const QUrl& file) {
    m_ignoredFiles.insert(file);
    m_knownFiles.insert(file);
}

ScreenshotScanner::Heard ScreenshotScanner::takeEvents() {
    if (!m_events) return {};
    host::DirectoryEvents::Batch batch = m_events->drain();
    const bool anything = batch.everything || !batch.names.empty();
    bool burst = batch.entriesChanged;
    if (batch.everything) m_gate.forgetWrites();
    for (const auto& [name, write] : batch.writes) {
        if (!m_entries.counts(ScreenshotFileRules::view(name))) continue;
        m_gate.noteWrite(name, write);
        burst = burst || write == host::DirectoryEvents::Batch::Write::closed;
    }
    for (QByteArray& name : batch.names) m_entries.noteName(std::move(name));
    if (batch.everything) m_entries.invalidate();
    return {anything, burst};
}

void ScreenshotScanner::scan() {
    const qint64 now = host::now().toMSecsSinceEpoch();
    // Events a re-scan or a tick finds are read for their names only: a scan never starts a
    // burst, or the bursts would feed each other while a file is being written.
    takeEvents();
    refreshEntries(now);

    QSet<QUrl> current;
    std::vector<std::pair<QList<uint>, QUrl>> fresh;
    m_waiting = false;
    const auto& entries = m_entries.entries();
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        const FolderEntries::Entry& entry = *it;
        if (!m_entries.passesDates(entry, now)) continue;
        if (!m_knownFiles.contains(entry.url) && !m_ignoredFiles.contains(entry.url)) {
            // Not known until it is whole, so every scan looks at it again till then.
            if (!m_gate.isComplete(it.key(), entry.url, entry.size, *entry.modified, now)) {
                m_waiting = true;
                continue;
            }
            fresh.emplace_back(FileUrl::lastPathComponent(entry.url).toUcs4(), entry.url);
        }
        current.insert(entry.url);
    }
    m_gate.endScan();
    m_knownFiles = std::move(current);

    std::sort(fresh.begin(), fresh.end(),
              [](const auto& a, const auto& b) { return codePointsLess(a.first, b.first); });
    for (const auto& [name, url] : fresh) m_report(url);
}

void ScreenshotScanner::refreshEntries(qint64 now) {
    // The path may name another folder by now (removed, replaced, created late).
    if (m_events && m_events->fd() >= 0 && !m_events->stillNamesWatchedFolder(m_nativeFolder)) {
        m_events->watch(m_nativeFolder);
        m_entries.invalidate();
    }
    const bool trusted = m_events && m_events->seesEveryChange();
    const bool waitingForFolder = m_events && m_events->isWaitingForFolder();
    m_entries.refresh(now, trusted, waitingForFolder,
                      [this](const QUrl& expired) { m_knownFiles.remove(expired); });
}

bool ScreenshotScanner::eventsTellEverything() const {
    if (!m_entries.isValid() || m_waiting) return false;
    if (!m_events || !m_events->seesEveryChange()) return false;
    // A write or attribute change of a picture that started no burst waits for a tick.
    return !m_entries.awaitsATick();
}
