#include "engine/WallpaperChanger.h"

#include "engine/BitmapConversion.h"
#include "engine/EngineLog.h"
#include "platform/desktop/DesktopBackend.h"

#include <QFileInfo>
#include <QMutexLocker>

WallpaperChanger::WallpaperChanger(std::unique_ptr<DesktopBackend> desktop, Delivery deliver)
    : m_desktop(std::move(desktop))
    , m_deliver(std::move(deliver))
{
    // The desktop speaks only while the worker makes a change; its words join that change's.
    m_desktop->setHintSink([this](const QString& text) {
        if (m_making)
            m_making->hints.append(text);
    });
    m_thread.reset(QThread::create([this] { workLoop(); }));
    m_thread->setObjectName(QStringLiteral("wallpaper changes"));
    m_thread->start();
}

WallpaperChanger::~WallpaperChanger()
{
    finish();
}

void WallpaperChanger::request(ChangeRequest request)
{
    if (m_finished)
        return;
    if (!m_running) {
        start(std::move(request));
        return;
    }
    // Only the newest picture is drawn, but every edit asked for is made.
    if (m_pending)
        request.edits = m_pending->edits + request.edits;
    m_pending = std::move(request);
}

void WallpaperChanger::start(ChangeRequest request)
{
    {
        QMutexLocker lock(&m_mutex);
        m_job = std::move(request);
    }
    m_running = true;
    m_wake.wakeAll();
}

void WallpaperChanger::workLoop()
{
    for (;;) {
        ChangeRequest job;
        {
            QMutexLocker lock(&m_mutex);
            while (!m_job && !m_stopping)
                m_wake.wait(&m_mutex);
            // A change handed over before the stop is still made: closing waits for it.
            if (!m_job)
                return;
            job = std::move(*m_job);
            m_job.reset();
        }
        ChangeOutcome outcome = make(job);
        {
            QMutexLocker lock(&m_mutex);
            m_done = std::move(outcome);
        }
        m_wake.wakeAll();
        QMetaObject::invokeMethod(
            &m_receiver, [this] { collect(); }, Qt::QueuedConnection);
    }
}

ChangeOutcome WallpaperChanger::make(const ChangeRequest& request)
{
    ChangeOutcome outcome;
    outcome.announce = request.announce;
    outcome.position = request.composition.position;
    for (const PictureEditJob& job : request.edits) {
        QString reason;
        if (!editPictureFile(job.path, job.edit, &reason)) {
            // The file is left exactly as it was; the wallpaper is applied again all the same.
            qCWarning(lcEngine).noquote() << "The picture" << job.path << "could not be edited:" << reason;
            outcome.hints.append(QStringLiteral("The picture ") + job.path
                + QStringLiteral(" could not be turned or mirrored (") + reason
                + QStringLiteral("); it was left as it was."));
        }
    }
    const QString& picture = request.composition.picture;
    if (!QFileInfo(picture).isFile()) {
        outcome.hints.append(QStringLiteral("File ") + picture + QStringLiteral(" is not exist."));
        return outcome;
    }

    const CompositionResult composed = m_composer.compose(request.composition);
    QString applied = composed.appliedPath;
    bool convertFailed = !composed.pictureReadable;
    QString writeError = composed.writeError;
    if (request.jpegAsBitmap && looksLikeJpegName(applied)) {
        convertFailed = !convertJpegToBitmap(applied, request.composition.output, &writeError) || convertFailed;
        applied = request.composition.output;
    }
    if (!writeError.isEmpty())
        qCWarning(lcEngine).noquote() << writeError;
    // One hint per change at most from the picture itself.
    if (convertFailed)
        outcome.hints.append(picture + QStringLiteral(" Convert Image failed."));
    else if (!writeError.isEmpty())
        outcome.hints.append(writeError + QStringLiteral(". The picture itself was applied."));

    m_making = &outcome;
    outcome.accepted = m_desktop->apply(applied, request.composition.position);
    m_making = nullptr;
    outcome.made = true;
    outcome.applied = applied;
    return outcome;
}

std::optional<ChangeOutcome> WallpaperChanger::takeDone(bool wait)
{
    QMutexLocker lock(&m_mutex);
    while (wait && !m_done)
        m_wake.wait(&m_mutex);
    std::optional<ChangeOutcome> done;
    done.swap(m_done);
    return done;
}

void WallpaperChanger::collect()
{
    // Empty when waitForIdle took the outcome already.
    if (std::optional<ChangeOutcome> done = takeDone(false))
        advance(*done);
}

void WallpaperChanger::advance(const ChangeOutcome& done)
{
    // The next change starts before this one is told, so that the worker never idles on
    // the handlers.
    if (m_pending) {
        ChangeRequest next = std::move(*m_pending);
        m_pending.reset();
        start(std::move(next));
    } else {
        m_running = false;
    }
    m_deliver(done);
}

void WallpaperChanger::waitForIdle()
{
    while (m_running)
        advance(*takeDone(true));
}

std::optional<ChangeOutcome> WallpaperChanger::finish()
{
    if (m_finished)
        return std::nullopt;
    m_finished = true;
    std::optional<ChangeOutcome> last;
    if (m_running) {
        last = takeDone(true);
        // Edits are the user's work on their own files: a waiting change that carries some is
        // made too. One that only shows another picture is dropped.
        if (m_pending && !m_pending->edits.isEmpty()) {
            start(std::move(*m_pending));
            last = takeDone(true);
        }
        m_running = false;
    }
    m_pending.reset();
    {
        QMutexLocker lock(&m_mutex);
        m_stopping = true;
    }
    m_wake.wakeAll();
    m_thread->wait();
    return last;
}
