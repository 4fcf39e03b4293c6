/*
 * Keeps the folder's entries in a map so that a scan need not list the folder each time.
 * noteName() and invalidate() record what the events told, and refresh() acts on it: it re-reads
 * the named entries and those that change unseen, or replaces the whole map through listAll()
 * while m_valid is false. An entry in the map is merely a candidate; passesDates() judges it at
 * the moment of asking.
 */
#include "folder/FolderEntries.h"

#include <utility>

#include "host/DirectoryEntries.h"

using ScreenshotFileRules::isRecent;
using ScreenshotFileRules::view;

FolderEntries::FolderEntries(QUrl folderURL, QByteArray nativeFolder,
                             ScreenshotFileRules::NameFilter countsName, qint64 graceStart)
    : m_folderURL(std::move(folderURL)),
      m_nativeFolder(std::move(nativeFolder)),
      m_countsName(std::move(countsName)),
      m_graceStart(graceStart) {}

void FolderEntries::noteName(QByteArray name) {
    // A set, so a burst of events for one name costs a single read.
    m_pendingNames.insert(std::move(name));
}

void FolderEntries::invalidate() {
    m_valid = false;
}

bool FolderEntries::counts(std::string_view name) const {
    return ScreenshotFileRules::countsAsScreenshot(name, m_countsName);
}

bool FolderEntries::passesDates(const Entry& entry, qint64 now) const {
    // Both limits must hold. With now = 200000 and a grace start of 8000, a date of 15000 is
    // 185000 ms old and fails the window, while 30000 passes both.
    return entry.modified && isRecent(now, *entry.modified) && *entry.modified >= m_graceStart;
}

bool FolderEntries::awaitsATick() const {
    // Names that do not count are passed over, so other files in the folder do not call for a
    // tick.
    for (const QByteArray& name : m_pendingNames)
        if (counts(view(name))) return true;
    for (const Entry& entry : m_entries)
        if (entry.changesUnseen) return true;
    return false;
}

// Entries that can pass the date rules now or, changing unseen, later.
bool FolderEntries::keeps(const host::EntryStatus& status) const {
    return status.changesUnseen || (status.modifiedMsecs && *status.modifiedMsecs >= m_graceStart);
}

// A known file that has left the recent window is forgotten by the next tick. Resting, that
// tick may not have come before its date changes again: forget it here, from its old date.
void FolderEntries::forgetIfExpired(const Entry& before, qint64 now,
                                    const std::function<void(const QUrl&)>& expired) const {
    if (before.modified && !isRecent(now, *before.modified)) expired(before.url);
}

void FolderEntries::refresh(qint64 now, bool trusted, bool waitingForFolder,
                            const std::function<void(const QUrl&)>& expired) {
    if (!m_valid) {
        listAll(now, trusted, waitingForFolder, expired);
        return;
    }
    for (const QByteArray& name : std::as_const(m_pendingNames)) update(name, now, expired);
    m_pendingNames.clear();
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (!it->changesUnseen) {
            ++it;
            continue;
        }
        // Has to run before the new status is stored, as it judges by the old date.
        forgetIfExpired(*it, now, expired);
        const auto status = host::entryStatus(m_nativeFolder, view(it.key()));
        if (status && keeps(*status)) {
            it->modified = status->modifiedMsecs;
            it->size = status->size;
            it->changesUnseen = status->changesUnseen;
            ++it;
        } else {
            it = m_entries.erase(it);
        }
    }
}

void FolderEntries::listAll(qint64 now, bool trusted, bool waitingForFolder,
                            const std::function<void(const QUrl&)>& expired) {
    // The listing below reads the whole folder, pending names included.
    m_pendingNames.clear();
    // The map is about to be replaced, and the old dates go with it.
    for (const Entry& entry : std::as_const(m_entries)) forgetIfExpired(entry, now, expired);
    QHash<QByteArray, Entry> listed;
    const bool ok = host::visitEntries(
        m_nativeFolder, [this](std::string_view name) { return counts(name); },
        [this, &listed](std::string_view name, const host::EntryStatus& status) {
            if (!keeps(status)) return;
            listed.insert(QByteArray(name.data(), static_cast<qsizetype>(name.size())),
                          Entry{ScreenshotFileRules::fileUrl(m_folderURL, name),
                                status.modifiedMsecs, status.size, status.changesUnseen});
        });
    // A failed listing empties the map, so no stale entries are offered.
    m_entries = ok ? std::move(listed) : QHash<QByteArray, Entry>();
    // A folder not made yet has no entries, and its making is an event.
    m_valid = (ok || waitingForFolder) && trusted;
}

void FolderEntries::update(const QByteArray& name, qint64 now,
                           const std::function<void(const QUrl&)>& expired) {
    const std::string_view raw = view(name);
    if (!counts(raw)) return;
    if (const auto known = m_entries.constFind(name); known != m_entries.cend())
        forgetIfExpired(*known, now, expired);
    const auto status = host::entryStatus(m_nativeFolder, raw);
    // Gone, unreadable or dated before the grace start: the entry is dropped. A later event for
    // the name can bring it back.
    if (!status || !keeps(*status)) {
        m_entries.remove(name);
        return;
    }
    auto it = m_entries.find(name);
    // The URL is built once, when the entry is new; the placeholder values beside it are
    // overwritten just below.
    if (it == m_entries.end())
        it = m_entries.insert(name,
                              Entry{ScreenshotFileRules::fileUrl(m_folderURL, raw), {}, 0, false});
    it->modified = status->modifiedMsecs;
    it->size = status->size;
    it->changesUnseen = status->changesUnseen;
}
