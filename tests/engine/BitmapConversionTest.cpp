/*
 * Checks the JPEG to BMP conversion on real files in a temporary home: a good source, an absent
 * one and an undecodable one.
 */
#include "engine/BitmapConversion.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestPictures.h"

#include <QFileInfo>
#include <QImage>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace testpictures;

namespace {

TEST(BitmapConversionTest, WritesA24BitBitmapAndIgnoresAMissingSource)
{
    TempHome home;
    const QString photo = write(home.root() + "/photo.jpg", solid({ 800, 600 }, Qt::gray), "jpeg");
    const QString target = home.root() + "/out.bmp";
    ASSERT_TRUE(convertJpegToBitmap(photo, target));
    const QByteArray bmp = TempHome::readFile(target);
    // The bit count sits 14 bytes into the info header, which follows the 14-byte file header.
    EXPECT_EQ(qFromLittleEndian<quint16>(bmp.constData() + 28), 24);
    EXPECT_EQ(QImage(target).size(), QSize(800, 600));
    const QString none = home.root() + "/none.bmp";
    // An absent source counts as success but creates no target, unlike the undecodable one below.
    EXPECT_TRUE(convertJpegToBitmap(home.root() + "/missing.jpg", none));
    EXPECT_FALSE(QFileInfo::exists(none));
    EXPECT_FALSE(convertJpegToBitmap(TempHome::writeFile(home.root() + "/bad.jpg", "x"), none));
}

} // namespace
