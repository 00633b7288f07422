#include "decode/PictureFiles.h"
#include "decode/PictureDecoder.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestPictures.h"

#include <QBuffer>
#include <QDir>
#include <QImageWriter>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace testpictures;
using picturefiles::Format;

namespace {

// Qt's extra readers are installed with the program's dependencies; without them the lists
// below would be shorter.
bool haveExtraReaders()
{
    const QList<Format> taken = picturefiles::formats();
    return taken.contains(Format::WebP) && taken.contains(Format::Tiff);
}

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(QImageWriter(&buffer, format).write(image)) << format;
    return bytes;
}

class PictureFilesTest : public ::testing::Test {
protected:
    TempHome home;
    QString folder = home.root() + "/pictures/";
};

TEST(PictureFiles, ListsFollowTheFormatsTakenHere)
{
    ASSERT_TRUE(haveExtraReaders()) << "Qt's WebP and TIFF readers (qt6-image-formats-plugins) are needed";
    EXPECT_EQ(picturefiles::formats(),
        QList<Format>({ Format::Jpeg, Format::Png, Format::Bmp, Format::Gif, Format::WebP, Format::Tiff }));
    EXPECT_EQ(
        picturefiles::suffixes(), QStringList({ "jpg", "jpeg", "jpe", "png", "bmp", "gif", "webp", "tif", "tiff" }));
    EXPECT_EQ(picturefiles::mimeTypes(),
        QStringList({ "image/jpeg", "image/png", "image/bmp", "image/gif", "image/webp", "image/tiff" }));
    EXPECT_EQ(picturefiles::dialogFilter(),
        "All (*.jpg *.jpeg *.jpe *.png *.bmp *.gif *.webp *.tif *.tiff);;"
        "JPEG Image File (*.jpg *.jpeg *.jpe);;PNG Image File (*.png);;Bitmaps (*.bmp);;GIF Image File (*.gif);;"
        "WebP Image File (*.webp);;TIFF Image File (*.tif *.tiff)");
    EXPECT_TRUE(picturefiles::dialogFilter("Pictures").startsWith("Pictures (*.jpg *.jpeg "));
    EXPECT_EQ(picturefiles::name(Format::WebP), "WebP");
}

TEST(PictureFiles, NameTestOpensNothingAndIgnoresCase)
{
    const struct {
        const char* path;
        bool picture;
    } cases[] = {
        { "/p/a.jpg", true },
        { "/p/a.jpeg", true },
        { "/p/A.JPG", true },
        { "/p/a.JpE", true },
        { "/p/a.png", true },
        { "/p/a.bmp", true },
        { "/p/a.gif", true },
        { "/p/a.webp", true },
        { "/p/a.WebP", true },
        { "/p/a.tif", true },
        { "/p/a.TIFF", true },
        { "relative.jpg", true },
        { "/p/.jpg", true },
        { "/p/a.jpg.txt", false },
        { "/p/a.txt", false },
        { "/p/jpg", false },
        { "/p/a.jpg/b", false },
        { "/p/a.jpgx", false },
        { "/p/a.svg", false },
        { "/p/a.ico", false },
        { "/p/a.xpm", false },
        { "/p/a.ppm", false },
        { "/p/a.tga", false },
        { "", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(picturefiles::isPictureName(QString::fromUtf8(c.path)), c.picture) << c.path;
}

// Every format taken, written by a real encoder (GIF and the animated WebP made by hand), is
// known by its content and decoded; an animation shows its first frame. (The decode tests
// draw them too.)
TEST_F(PictureFilesTest, EveryFormatTakenIsKnownByItsContentAndDrawn)
{
    ASSERT_TRUE(haveExtraReaders());
    const QImage red = solid({ 12, 8 }, Qt::red);
    const struct {
        const char* name;
        QByteArray bytes;
        Format format;
    } cases[] = {
        { "photo.jpg", encoded(red, "jpeg"), Format::Jpeg },
        { "photo.JPEG", encoded(red, "jpeg"), Format::Jpeg },
        { "shot.png", encoded(red, "png"), Format::Png },
        { "old.bmp", encoded(red, "bmp"), Format::Bmp },
        { "modern.webp", encoded(red, "webp"), Format::WebP },
        { "scan.tif", encoded(red, "tiff"), Format::Tiff },
        { "scan.tiff", encoded(red, "tiff"), Format::Tiff },
        { "moving.gif", animatedGif({ 12, 8 }, { Qt::red, Qt::blue }), Format::Gif },
        { "moving.webp", animatedWebP({ 12, 8 }, { Qt::red, Qt::blue }), Format::WebP },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = TempHome::writeFile(folder + c.name, c.bytes);
        EXPECT_EQ(picturefiles::fileFormat(path), c.format);
        EXPECT_EQ(picturefiles::contentFormat(QByteArrayView(c.bytes).first(picturefiles::kContentBytes)), c.format);
        EXPECT_TRUE(picturefiles::isPictureFile(path));
        EXPECT_EQ(picturefiles::uprightSize(path), QSize(12, 8));
        const QImage image = PictureDecoder(path).readWhole(1 << 20);
        ASSERT_EQ(image.size(), QSize(12, 8));
        EXPECT_TRUE(near(image.pixelColor(0, 0), Qt::red)) << image.pixelColor(0, 0).name().toStdString();
        EXPECT_TRUE(near(image.pixelColor(11, 7), Qt::red)) << image.pixelColor(11, 7).name().toStdString();
    }
}

// The name says whether a file is offered at all; the content whether it is a picture and how
// it is drawn. A picture under another picture's name is taken and drawn as what it is.
TEST_F(PictureFilesTest, NameAndContentMustBothSayPicture)
{
    const QImage green = solid({ 6, 4 }, Qt::green);
    const QString pngAsJpeg = TempHome::writeFile(folder + "misnamed.jpg", encoded(green, "png"));
    EXPECT_TRUE(picturefiles::isPictureFile(pngAsJpeg));
    EXPECT_EQ(picturefiles::fileFormat(pngAsJpeg), Format::Png);
    EXPECT_EQ(PictureDecoder(pngAsJpeg).readWhole(1 << 20).pixelColor(0, 0), QColor(Qt::green));

    const QString text = TempHome::writeFile(folder + "letter.jpg", "Dear Sir, this is no picture.\n");
    const QString empty = TempHome::writeFile(folder + "empty.png", QByteArray());
    const QString pictureAsText = TempHome::writeFile(folder + "photo.txt", encoded(green, "jpeg"));
    // Formats Qt reads but the program leaves out, under their own names and under ours.
    const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"6\" height=\"4\">"
                           "<rect width=\"6\" height=\"4\" fill=\"red\"/></svg>";
    const QString svgFile = TempHome::writeFile(folder + "drawing.svg", svg);
    const QString svgAsJpeg = TempHome::writeFile(folder + "drawing.jpg", svg);
    const QString ppmAsJpeg = TempHome::writeFile(folder + "tool.jpg", encoded(green, "ppm"));
    const QString icoAsPng = TempHome::writeFile(folder + "icon.png", encoded(green, "ico"));
    const QString album = folder + "album.jpg";
    ASSERT_TRUE(QDir().mkpath(album));
    const QString missing = folder + "gone.jpg";
    for (const QString& path : { text, empty, svgFile, svgAsJpeg, ppmAsJpeg, icoAsPng, album, missing }) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_FALSE(picturefiles::isPictureFile(path));
        EXPECT_FALSE(picturefiles::uprightSize(path).isValid());
        EXPECT_FALSE(PictureDecoder(path).decodable()) << "drawn although it is no picture the program takes";
    }
    EXPECT_TRUE(picturefiles::isPictureName(album)) << "the name alone cannot tell a folder";
    // A picture without a picture's name is not offered, though it would be drawn.
    EXPECT_FALSE(picturefiles::isPictureFile(pictureAsText));
    EXPECT_EQ(picturefiles::fileFormat(pictureAsText), Format::Jpeg);
}

// The size a scan reads from a GIF's first bytes is the one the decoder draws: its logical
// screen, larger than its frames here.
TEST_F(PictureFilesTest, AGifIsAsLargeAsItsScreen)
{
    QByteArray bytes = animatedGif({ 4, 4 }, { Qt::red, Qt::blue });
    bytes[6] = 12;
    bytes[8] = 8;
    const QString gif = TempHome::writeFile(folder + "screen.gif", bytes);
    EXPECT_EQ(picturefiles::uprightSize(gif), QSize(12, 8));
    EXPECT_EQ(PictureDecoder(gif).uprightSize(), QSize(12, 8));
    EXPECT_FALSE(picturefiles::uprightSize(TempHome::writeFile(folder + "cut.gif", "GIF89a\x0C")).isValid());
    EXPECT_FALSE(
        picturefiles::uprightSize(TempHome::writeFile(folder + "zero.gif", bytes.left(6) + QByteArray(4, '\0')))
            .isValid());
}

TEST_F(PictureFilesTest, APipeWithAPictureNameIsNotOpened)
{
    // Opening a pipe for reading waits for a writer that never comes.
    const QString pipe = home.root() + "/pipe.jpg";
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    EXPECT_FALSE(picturefiles::isPictureFile(pipe));
    EXPECT_EQ(picturefiles::fileFormat(pipe), std::nullopt);
}

} // namespace
