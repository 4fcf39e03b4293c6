#include "naming/TesseractEngine.h"

#include <dlfcn.h>
#include <tesseract/baseapi.h>

#include <memory>

#include <QFile>
#include <QRegularExpression>

#include "host/PebbloraLog.h"
#include "host/TessdataFolder.h"

namespace {

// Debian's Tesseract parallelises inside each engine with OpenMP. That gained nothing
// measurable on screenshots for three times the processor time, and on a busy machine its
// spinning threads made a page many times slower, so no engine runs parallel regions.
// OMP_THREAD_LIMIT would do it, but libgomp reads it only when it is loaded, before main;
// a max-active-levels of 0 (one setting for the process) has the same effect at any time.
// Tesseract names its thread counts in the parallel regions, so omp_set_num_threads cannot.
void runOpenMpSerially() {
    using SetMaxActiveLevels = void (*)(int);
    static const auto setMaxActiveLevels =
        reinterpret_cast<SetMaxActiveLevels>(dlsym(RTLD_DEFAULT, "omp_set_max_active_levels"));
    if (setMaxActiveLevels) setMaxActiveLevels(0);
}

class Engine final {
public:
    explicit Engine(const QString& languages) : m_languages(languages) {
        const QString directory = host::tessdataDirectory();
        if (directory.isEmpty()) return;
        runOpenMpSerially();
        // tprintf chatter ("Empty page!!", resolution guesses) is of no use to anyone here.
        m_api.SetVariable("debug_file", "/dev/null");
        const QByteArray path = QFile::encodeName(directory);
        if (m_api.Init(path.constData(), languages.toLatin1().constData(),
                       tesseract::OEM_LSTM_ONLY) != 0) {
            // A damaged or unsuitable model: read with English rather than not at all.
            host::PebbloraLog::write(QStringLiteral("recognition models failed to load ") +
                                     languages);
            if (languages == QLatin1String("eng") ||
                m_api.Init(path.constData(), "eng", tesseract::OEM_LSTM_ONLY) != 0)
                return;
        }
        // The table finder took most of the layout's time on icon grids and on `ls -l` in a
        // terminal, and a screen's text is read line by line, not as cells: off.
        m_api.SetVariable("textord_tabfind_find_tables", "0");
        m_ready = true;
    }
    ~Engine() { m_api.End(); }
    Q_DISABLE_COPY_MOVE(Engine)

    const QString& languages() const { return m_languages; }
    tesseract::TessBaseAPI* get() { return m_ready ? &m_api : nullptr; }

private:
    QString m_languages;
    tesseract::TessBaseAPI m_api;
    bool m_ready = false;
};

// Model names joined by "+": Tesseract makes each a file name in the model folder, so
// anything else (a slash, "..") is read as English.
QString usableLanguages(const QString& languages) {
    static const QRegularExpression names(QStringLiteral("^[A-Za-z0-9_]+(\\+[A-Za-z0-9_]+)*$"));
    return names.match(languages).hasMatch() ? languages : QStringLiteral("eng");
}

}  // namespace

tesseract::TessBaseAPI* TesseractEngine::forThisThread(const QString& requested) {
    thread_local std::unique_ptr<Engine> engine;
    const QString languages = usableLanguages(requested);
    if (!engine || engine->languages() != languages) {
        engine.reset();
        engine = std::make_unique<Engine>(languages);
    }
    return engine->get();
}
