#include "engine/WallpaperChanger.h"

#include "decode/BmpRows.h"
#include "engine/BitmapConversion.h"
#include "engine/EngineLog.h"
#include "engine/ScreenLayout.h"
#include "platform/desktop/DesktopBackend.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutexLocker>

namespace {

// The bitmap of a screen other than the primary: beside "Wallpaper.bmp", named after the
// screen's connector.
QString screenOutput(const QString& output, const QString& screenName)
{
    const QFileInfo composed(output);
    return composed.dir().filePath(composed.completeBaseName() + QLatin1Char('-')
        + screenlayout::fileNamePart(screenName) + QLatin1Char('.') + composed.suffix());
}

// Removes the screens' bitmaps this change did not write: those of screens gone since.
void removeStaleScreenBitmaps(const QString& output, const QStringList& written)
{
    const QFileInfo composed(output);
    const QDir folder = composed.dir();
    const QStringList names = folder.entryList(
        { composed.completeBaseName() + QStringLiteral("-*.") + composed.suffix() }, QDir::Files | QDir::Hidden);
    for (const QString& name : names) {
        const QString path = folder.filePath(name);
        if (!written.contains(path))
            QFile::remove(path);
    }
}

bool sameSizes(const QList<ScreenJob>& screens)
{
    for (const ScreenJob& job : screens) {
        if (job.screen.geometry.size() != screens.constFirst().screen.geometry.size())
            return false;
    }
    return true;
}

} // namespace

WallpaperChanger::WallpaperChanger(std::unique_ptr<DesktopBackend> desktop, Delivery deliver)
    : m_desktop(std::move(desktop))
    , m_desktopName(m_desktop->name())
    , m_desktopReadsBack(m_desktop->readsBack())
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
        if (editPictureFile(job.path, job.edit, &reason)) {
            outcome.edited << job.path;
        } else {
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

    DesktopWallpaper wallpaper;
    QStringList written;
    const bool onePicture = request.screensMode == ScreensMode::SamePicture && sameSizes(request.screens);
    if (request.screens.size() > 1 && !onePicture) {
        wallpaper = composeScreens(request, outcome, written);
    } else {
        // One picture for every screen, composed once: the change of a single screen.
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
        const bool composedHere = applied == request.composition.output;
        if (composedHere)
            written << applied;
        wallpaper = DesktopWallpaper::single(applied, request.composition.position);
        if (!request.screens.isEmpty()) {
            wallpaper.screens.clear();
            for (const ScreenJob& job : request.screens)
                wallpaper.screens << ScreenWallpaper { job.screen, applied, request.composition.position,
                    composedHere };
        }
    }
    // The large bitmaps go before the desktop reads the files: it may need room of its own.
    m_composer.releaseLarge();
    removeStaleScreenBitmaps(request.composition.output, written);

    m_making = &outcome;
    outcome.accepted = m_desktop->applyWallpaper(wallpaper);
    m_making = nullptr;
    outcome.made = true;
    outcome.applied = wallpaper.spannedCanvas.isEmpty() ? wallpaper.primary().path : wallpaper.spannedCanvas;
    return outcome;
}

DesktopWallpaper WallpaperChanger::composeScreens(
    const ChangeRequest& request, ChangeOutcome& outcome, QStringList& written)
{
    const CompositionRequest& options = request.composition;
    DesktopWallpaper wallpaper;
    QStringList unreadable;
    QString writeError;
    const auto note = [&](const CompositionResult& result, const QString& picture) {
        if (!result.pictureReadable && !unreadable.contains(picture))
            unreadable << picture;
        if (writeError.isEmpty())
            writeError = result.writeError;
    };

    if (request.screensMode == ScreensMode::OnePictureAcross) {
        // One picture over the box around all screens, gaps and offsets kept: each screen's
        // part is drawn on its own and goes into the canvas of the whole box at its place.
        for (const ScreenJob& job : request.screens)
            wallpaper.screens << ScreenWallpaper { job.screen, QString(), options.position, true };
        const QRect box = wallpaper.boundingBox();
        bmprows::Writer canvas(options.output, box.size(), bmprows::Writer::Depth::WithAlpha32);
        CompositionRequest whole = options;
        whole.screen = box.size();
        for (ScreenWallpaper& screen : wallpaper.screens) {
            whole.output = screenOutput(options.output, screen.screen.name);
            const QRect part = screen.screen.geometry.translated(-box.topLeft());
            const CompositionResult result = m_composer.composePart(whole, part);
            note(result, options.picture);
            screen.path = result.appliedPath;
            screen.fitsScreen = result.appliedPath == whole.output;
            if (screen.fitsScreen) {
                written << screen.path;
                canvas.write(part.topLeft(), m_composer.lastPart());
            }
        }
        if (canvas.commit()) {
            wallpaper.spannedCanvas = options.output;
            written << options.output;
        } else if (writeError.isEmpty()) {
            writeError = canvas.errorString();
        }
    } else {
        // Each screen composed at its own size; screens of one size showing one picture share it.
        QHash<QString, ScreenWallpaper> made;
        for (qsizetype i = 0; i < request.screens.size(); ++i) {
            const ScreenJob& job = request.screens.at(i);
            CompositionRequest own = options;
            own.picture = job.picture.isEmpty() ? options.picture : job.picture;
            if (!QFileInfo(own.picture).isFile()) {
                // A screen whose picture went missing shows the primary screen's.
                outcome.hints.append(QStringLiteral("File ") + own.picture + QStringLiteral(" is not exist."));
                own.picture = options.picture;
            }
            own.screen = job.screen.geometry.size();
            const QString key = own.picture + QLatin1Char('\n') + QString::number(own.screen.width()) + QLatin1Char('x')
                + QString::number(own.screen.height());
            if (const auto shared = made.constFind(key); shared != made.cend()) {
                wallpaper.screens << *shared;
                wallpaper.screens.last().screen = job.screen;
                continue;
            }
            own.output = i == 0 ? options.output : screenOutput(options.output, job.screen.name);
            const CompositionResult result = m_composer.composePart(own, QRect(QPoint(0, 0), own.screen));
            note(result, own.picture);
            const bool fits = result.appliedPath == own.output;
            if (fits)
                written << own.output;
            wallpaper.screens << ScreenWallpaper { job.screen, result.appliedPath, options.position, fits };
            made.insert(key, wallpaper.screens.last());
        }
    }
    for (const QString& picture : std::as_const(unreadable))
        outcome.hints.append(picture + QStringLiteral(" Convert Image failed."));
    if (!writeError.isEmpty()) {
        qCWarning(lcEngine).noquote() << writeError;
        if (unreadable.isEmpty())
            outcome.hints.append(writeError + QStringLiteral(". The picture itself was applied."));
    }
    return wallpaper;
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
