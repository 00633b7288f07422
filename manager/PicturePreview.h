#pragma once

#include <QImage>
#include <QWidget>

class QFrame;
class QLabel;
class TLanguageObject;

// The preview of one picture with its pixel size and file size, as the image manager and the
// add-from-file-manager dialog show it. The picture is decoded on a worker at the size the
// preview shows (a 50 MP photo costs no more than the preview), turned as its EXIF says, and
// scaled up or down to the largest size that fits with its proportions kept. A newer request
// wins over an older decode still under way.
class PicturePreview : public QWidget {
    Q_OBJECT
public:
    explicit PicturePreview(QWidget* parent = nullptr);

    // Shows `path`: its sizes at once, the picture when decoded. A missing file clears the
    // preview and both sizes; a picture that cannot be decoded keeps the previous picture.
    void showPicture(const QString& path);
    void clear();
    void applyLanguage(const TLanguageObject& language);

    // The picture on show (empty when none) and its file.
    const QImage& shownImage() const { return m_image; }
    const QString& shownPath() const { return m_shownPath; }

signals:
    // A decode has ended and its picture is on show.
    void pictureShown(const QString& path);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void requestDecode();
    void takeDecoded(quint64 generation, const QString& path, const QImage& image);
    void showImage();

    QLabel* m_imageSizeCaption;
    QLabel* m_imageSize;
    QLabel* m_fileSizeCaption;
    QLabel* m_fileSize;
    QFrame* m_panel;
    QLabel* m_panelCaption;
    QLabel* m_picture;

    QString m_requestedPath;
    QString m_shownPath;
    QImage m_image;
    quint64 m_generation = 0;
};
