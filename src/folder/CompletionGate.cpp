/*
 * Decides, scan by scan, whether a new picture has been written to its end. isComplete() takes the
 * verdict on the file's first and last bytes from look() and weighs it against the last write
 * event noted and the time without change. Pictures still held back are carried in the m_next
 * maps, which endScan() makes current, so it has to follow the scan's last isComplete().
 */
#include "folder/CompletionGate.h"

#include <algorithm>
#include <string_view>

#include "host/DirectoryEntries.h"
#include "host/PebbloraLog.h"

namespace {

std::string_view view(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<size_t>(bytes.size())};
}

}  // namespace

CompletionGate::CompletionGate(QByteArray folder) : m_folder(std::move(folder)) {}

void CompletionGate::noteWrite(const QByteArray& name, Write write) {
    m_lastWrites.insert(name, write);
}

void CompletionGate::forgetWrites() {
    m_lastWrites.clear();
}

CompletionGate::Waiting CompletionGate::look(const QByteArray& name, qint64 size, qint64 modified,
                                             qint64 now) const {
    const auto known = m_waiting.constFind(name);
    // Same size and date: the earlier verdict stands and the file is not read again.
    if (known != m_waiting.cend() && known->size == size && known->modified == modified)
        return *known;
    // A new file dated 5 s ago counts as still for 5000 ms at once; one that changed since the
    // last scan starts again from 0.
    Waiting waiting;
    waiting.modified = modified;
    // Seen for the first time: it has been still since its date says (never in the future).
    waiting.changedAt = known != m_waiting.cend() ? now : std::min(now, modified);
    const auto ends =
        host::readEnds(m_folder, view(name), PictureEnds::kHeadBytes, PictureEnds::kTailBytes);
    // Unreadable (no permission, gone meanwhile): left to the rule for silent kinds.
    waiting.size = ends ? ends->size : size;
    waiting.ends = ends ? PictureEnds::verdict(view(ends->head), view(ends->tail), ends->size)
                        : PictureEnds::Verdict::silent;
    return waiting;
}

bool CompletionGate::isComplete(const QByteArray& name, const QUrl& url, qint64 size,
                                qint64 modified, qint64 now) {
    Waiting waiting = look(name, size, modified, now);
    const auto write = m_lastWrites.constFind(name);
    const bool writing = write != m_lastWrites.cend() && *write == Write::written;
    const bool movedIn = write != m_lastWrites.cend() && *write == Write::movedIn;
    const qint64 still = now - waiting.changedAt;

    bool complete = false;
    switch (waiting.ends) {
        case PictureEnds::Verdict::complete:
            // After a write event the file may still be open, so even a whole one waits out the
            // settle time.
            complete = !writing || still >= kSettleMsecs;
            break;
        case PictureEnds::Verdict::silent:
            complete = movedIn || (!writing && still >= kSettleMsecs);
            break;
        case PictureEnds::Verdict::incomplete:
            break;
    }
    if (complete) return true;

    if (still >= kGiveUpMsecs && !waiting.loggedIncomplete) {
        waiting.loggedIncomplete = true;
        host::PebbloraLog::write(QStringLiteral("left incomplete ") +
                                 host::PebbloraLog::printablePath(url.toLocalFile()));
    }
    m_nextWaiting.insert(name, waiting);
    // Carried over because the next scan may come without a new event for this name.
    if (write != m_lastWrites.cend()) m_nextWrites.insert(name, *write);
    return false;
}

void CompletionGate::endScan() {
    m_waiting = std::move(m_nextWaiting);
    m_nextWaiting.clear();
    m_lastWrites = std::move(m_nextWrites);
    m_nextWrites.clear();
}
