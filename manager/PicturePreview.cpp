/*
 * Shows a picture's sizes at once and decodes its pixels on a pool thread. showPicture stores the
 * requested path, requestDecode copies the generation number, path and box into the job, and the
 * result is queued back to the application object's thread, where takeDecoded drops it unless its
 * number is still the latest. The worker uses only its copies, so the counter, the paths and the
 * image need no lock. A resize decodes again only while the requested picture is also the one on
 * show.
 */
#include "manager/PicturePreview.h"

#include "decode/PictureDecoder.h"
#include "engine/uImageFileObject.h"
#include "platform/uFunctions.h"
#include "settings/uLanguageObject.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QThreadPool>
#include <QVBoxLayout>

namespace {

// The picture at `box` size at most (proportions kept, scaled up or down), decoded at that
// size and upright.
QImage decodeToFit(const QString& path, const QSize& box)
{
    PictureDecoder picture(path);
    if (!picture.decodable() || box.isEmpty())
        return QImage();
    // A 4000 x 3000 picture in a 400 x 400 box becomes 400 x 300. The lower bound of one pixel
    // matters for very long, thin pictures, whose short side would round to 0 and give a null
    // image.
    const QSize fitted = picture.uprightSize().scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    QImage image(fitted, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull() || !picture.drawOnto(image, QPoint(0, 0), fitted, false))
        return QImage();
    return image;
}

} // namespace

PicturePreview::PicturePreview(QWidget* parent)
    : QWidget(parent)
    , m_imageSizeCaption(new QLabel(QStringLiteral("Image Size: "), this))
    , m_imageSize(new QLabel(this))
    , m_fileSizeCaption(new QLabel(QStringLiteral("File Size: "), this))
    , m_fileSize(new QLabel(this))
    , m_panel(new QFrame(this))
    , m_panelCaption(new QLabel(QStringLiteral("Preview"), m_panel))
    , m_picture(new QLabel(m_panel))
{
    m_imageSizeCaption->setObjectName(QStringLiteral("LabelimgSize"));
    m_imageSize->setObjectName(QStringLiteral("lblImgSize"));
    m_fileSizeCaption->setObjectName(QStringLiteral("LabelFileSize"));
    m_fileSize->setObjectName(QStringLiteral("lblFileSize"));
    m_panel->setObjectName(QStringLiteral("pnlPreview"));
    m_picture->setObjectName(QStringLiteral("imgPreview"));

    auto* sizes = new QGridLayout;
    sizes->addWidget(m_imageSizeCaption, 0, 0);
    sizes->addWidget(m_imageSize, 0, 1);
    sizes->addWidget(m_fileSizeCaption, 1, 0);
    sizes->addWidget(m_fileSize, 1, 1);
    sizes->setColumnStretch(1, 1);

    m_panel->setFrameShape(QFrame::Panel);
    m_panel->setFrameShadow(QFrame::Raised);
    m_panel->setLineWidth(5);
    m_panel->setMinimumSize(160, 120);
    m_panel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* panelLayout = new QGridLayout(m_panel);
    panelLayout->addWidget(m_panelCaption, 0, 0, Qt::AlignCenter);
    panelLayout->addWidget(m_picture, 0, 0, Qt::AlignCenter);
    m_picture->setAlignment(Qt::AlignCenter);
    // Ignored keeps the pixmap's size out of the layout; otherwise the picture on show would set a
    // minimum size and the preview could not be made smaller again.
    m_picture->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(sizes);
    layout->addWidget(m_panel, 1);
}

void PicturePreview::applyLanguage(const TLanguageObject& language)
{
    m_imageSizeCaption->setText(language.FmImgMgrLabelimgSize_Caption());
    m_fileSizeCaption->setText(language.FmImgMgrLabelFileSize_Caption());
    m_panelCaption->setText(language.FmImgMgrpnlPreview_Caption());
}

void PicturePreview::clear()
{
    ++m_generation; // a decode under way is no longer wanted
    m_requestedPath.clear();
    m_shownPath.clear();
    m_image = QImage();
    m_picture->clear();
    m_imageSize->clear();
    m_fileSize->clear();
}

void PicturePreview::showPicture(const QString& path)
{
    m_imageSize->clear();
    m_fileSize->clear();
    if (!QFileInfo(path).isFile()) {
        clear();
        return;
    }
    // The word "Preview" goes for good once a picture was asked for.
    m_panelCaption->hide();
    const TImageInfo info = TImageFileObject::GetImageInfo(path);
    m_imageSize->setText(QStringLiteral("%1 x %2").arg(info.ImgWidth).arg(info.ImgHeight));
    // The size is passed on as a 32-bit number, so anything above 2,147,483,647 bytes is capped
    // there; a bare cast could come out negative.
    m_fileSize->setText(FormatFileSize(qint32(qMin<qint64>(info.FileSize, std::numeric_limits<qint32>::max()))));
    m_requestedPath = path;
    requestDecode();
}

void PicturePreview::requestDecode()
{
    if (m_requestedPath.isEmpty())
        return;
    const quint64 generation = ++m_generation;
    const QString path = m_requestedPath;
    // The box is in device pixels: at a ratio of 1.5, a 300 x 200 area asks for at most 450 x 300.
    // takeDecoded sets the ratio on the image, so it still takes up 300 x 200 on screen.
    const QSize box = m_panel->contentsRect().size() * devicePixelRatioF();
    QPointer<PicturePreview> self(this);
    QThreadPool::globalInstance()->start([self, generation, path, box] {
        const QImage image = decodeToFit(path, box);
        // The application object outlives the preview: the result goes nowhere when the
        // preview has gone meanwhile.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, generation, path, image] {
                if (self)
                    self->takeDecoded(generation, path, image);
            },
            Qt::QueuedConnection);
    });
}

void PicturePreview::takeDecoded(quint64 generation, const QString& path, const QImage& image)
{
    if (generation != m_generation)
        return; // a newer request is under way
    // A failed decode leaves the earlier image and m_shownPath as they were. The two paths then
    // differ, so resizing does not try the failed file again; the signal goes out all the same.
    if (!image.isNull()) {
        m_image = image;
        m_image.setDevicePixelRatio(devicePixelRatioF());
        m_shownPath = path;
        showImage();
    }
    emit pictureShown(path);
}

void PicturePreview::showImage()
{
    // QPixmap belongs to the GUI thread, which is why the worker hands over a QImage and the
    // conversion waits until here.
    m_picture->setPixmap(QPixmap::fromImage(m_image));
}

void PicturePreview::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A bigger preview deserves a sharper picture.
    if (!m_shownPath.isEmpty() && m_shownPath == m_requestedPath)
        requestDecode();
}
