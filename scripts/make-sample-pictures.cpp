// Draws the pictures the program ships: the five sample wallpapers seeded into a new
// library (wallpaper/1.jpg ... 5.jpg) and the tile that fills blank screen space
// (images/fill_in_blank_space.jpg), and the tiles the picker's built-in page offers
// (images/fill_blank_bkg/*.jpg). Everything is painted here, so the pictures are ours
// and can be redrawn at will; the random numbers are seeded, so every run gives the same
// pictures.
//
// Build and run (from the source folder):
//   g++ -std=c++20 -O2 -fPIC scripts/make-sample-pictures.cpp -o /tmp/make-sample-pictures $(pkg-config --cflags --libs
//   Qt6Gui) /tmp/make-sample-pictures assets

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// The wallpaper painters place their shapes at absolute pixels chosen for this size, so changing
// it means moving those coordinates too.
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kJpegQuality = 85;
constexpr double kPi = 3.14159265358979323846;

QImage newCanvas(int width = kWidth, int height = kHeight)
{
    QImage image(width, height, QImage::Format_RGB32);
    // A QImage made from a size starts with undefined pixels, so it is filled before anything is
    // blended onto it.
    image.fill(Qt::black);
    return image;
}

// The stops are fractions of `area`, not of the picture: for the lake, 280 pixels high from y 800,
// the stop 0.3 lies at y 884.
void fillVertical(QPainter& painter, const QRectF& area, const QList<std::pair<double, QColor>>& stops)
{
    QLinearGradient gradient(area.topLeft(), area.bottomLeft());
    for (const auto& [at, color] : stops)
        gradient.setColorAt(at, color);
    painter.fillRect(area, gradient);
}

// Leaves the painter changed: the pen is off and the glow is still the brush, so a caller sets its
// own brush before its next shape.
void softGlow(QPainter& painter, QPointF centre, double radius, QColor inner)
{
    QRadialGradient glow(centre, radius);
    glow.setColorAt(0.0, inner);
    // Only the alpha drops, reaching 0 exactly at the rim of the ellipse, so the glow ends without
    // a visible edge.
    QColor outer = inner;
    outer.setAlpha(0);
    glow.setColorAt(1.0, outer);
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawEllipse(centre, radius, radius);
}

// A ridge line made of a few sine waves, closed down to the bottom of the picture.
QPainterPath ridge(double baseY, const QList<std::array<double, 3>>& waves, double phase)
{
    // Starts in the bottom left corner and ends in the bottom right one, so the area under the
    // line is what gets filled. Each wave is amplitude and length in pixels, then a shift in
    // radians; y grows downwards, so a positive sine lowers the ridge.
    QPainterPath path(QPointF(0, kHeight));
    // The step divides kWidth (480 steps of 4), which puts the last point on the right edge. A
    // step that did not would leave a sliver uncovered there.
    for (int x = 0; x <= kWidth; x += 4) {
        double y = baseY;
        for (const auto& [amplitude, length, shift] : waves)
            y += amplitude * std::sin(2 * kPi * x / length + shift + phase);
        path.lineTo(x, y);
    }
    path.lineTo(kWidth, kHeight);
    path.closeSubpath();
    return path;
}

// 1: sunset behind layered mountains, each layer paler with distance.
QImage mountainSunset()
{
    QImage image = newCanvas();
    // Declared after the image, so the painter is destroyed first and does not outlive what it
    // paints on. The other painters keep this order.
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    fillVertical(p, image.rect(),
        { { 0.0, QColor(44, 38, 92) }, { 0.35, QColor(122, 72, 136) }, { 0.62, QColor(238, 132, 112) },
            { 0.78, QColor(252, 196, 128) }, { 1.0, QColor(252, 222, 160) } });
    // Also switches the pen off for the rest of this picture; without that the sun and the ridges
    // would get black outlines.
    softGlow(p, { 1290, 640 }, 420, QColor(255, 236, 180, 170));
    p.setBrush(QColor(255, 244, 214));
    // The sun comes before the mountains, so that the far ridge hides the lower part of its disc.
    p.drawEllipse(QPointF(1290, 640), 78, 78);

    const QList<QColor> layers
        = { QColor(178, 104, 132), QColor(128, 70, 118), QColor(82, 46, 96), QColor(42, 26, 62) };
    // Far to near, each layer covering the one before. The main wave gets lower and shorter on the
    // way: the last layer, i = 3, has its base at y 925, amplitude 42 and length 540. The phase
    // differs per layer to keep the crests from lining up.
    for (int i = 0; i < layers.size(); ++i) {
        p.setBrush(layers[i]);
        p.drawPath(ridge(640 + i * 95,
            { { { 60.0 - i * 6, 900.0 - i * 120, 0.0 } }, { { 28.0, 410.0 + i * 30, 1.3 } }, { { 9.0, 130.0, 0.4 } } },
            i * 1.7));
    }
    return image;
}

// 2: northern lights over a still lake under a starry sky.
QImage auroraNight()
{
    QImage image = newCanvas();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    fillVertical(p, image.rect(),
        { { 0.0, QColor(6, 12, 34) }, { 0.55, QColor(14, 42, 72) }, { 0.72, QColor(22, 70, 88) },
            { 1.0, QColor(6, 16, 30) } });
    // The picture depends on the order of the calls as well as on the seed: one call more or less
    // inside the loop changes all the stars after it.
    QRandomGenerator random(2);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 420; ++i) {
        const double x = random.bounded(kWidth);
        // Stars stay above y 720; the far shore, based at y 770 with waves adding up to 32,
        // reaches no higher than 738.
        const double y = random.bounded(720);
        const double size = 0.6 + random.generateDouble() * 1.6;
        p.setBrush(QColor(255, 255, 255, 90 + random.bounded(150)));
        p.drawEllipse(QPointF(x, y), size, size);
    }
    // Curtains of light: many thin translucent strokes along a wavy band.
    for (int band = 0; band < 3; ++band) {
        const QColor colour = band == 1 ? QColor(120, 255, 190) : QColor(80, 220, 170);
        // Strokes are as wide as the step, 3 pixels, so they lie side by side. Overlapping ones
        // would add up their alpha and show as stripes.
        for (int x = 0; x < kWidth; x += 3) {
            // x is divided straight into radians here, so 260.0 means a wave about 1634 pixels
            // long (2 pi times 260). The bands are centred around y 300, 370 and 440.
            const double centre
                = 300 + band * 70 + 90 * std::sin(x / 260.0 + band * 2.1) + 35 * std::sin(x / 97.0 + band);
            const double height = 170 + 80 * std::sin(x / 150.0 + band * 0.7);
            // The ray runs from `height` above the centre line to 40 below it, brightest at 0.8 of
            // the way: with a height of 170 it is 210 long and peaks 168 down, close to the centre
            // line.
            QLinearGradient ray(x, centre - height, x, centre + 40);
            QColor top = colour;
            top.setAlpha(0);
            QColor mid = colour;
            mid.setAlpha(band == 1 ? 72 : 48);
            ray.setColorAt(0.0, top);
            ray.setColorAt(0.8, mid);
            ray.setColorAt(1.0, top);
            p.fillRect(QRectF(x, centre - height, 3, height + 40), ray);
        }
    }
    // Far shore, then the lake mirroring the sky's glow.
    p.setBrush(QColor(4, 10, 18));
    p.drawPath(ridge(770, { { { 22.0, 700.0, 0.3 } }, { { 10.0, 190.0, 1.1 } } }, 0));
    // Painted over the shore, whose shape reaches down to the bottom of the picture; only what
    // lies above y 800 stays visible.
    fillVertical(p, QRectF(0, 800, kWidth, 280),
        { { 0.0, QColor(20, 64, 78) }, { 0.3, QColor(12, 38, 56) }, { 1.0, QColor(4, 10, 20) } });
    p.setPen(QPen(QColor(140, 255, 210, 40), 2));
    // Streaks of light narrowing towards the viewer: half the width goes from 260 at y 812 to 65
    // at y 1065.5. More than 52 steps would turn it negative.
    for (int i = 0; i < 40; ++i) {
        const double y = 812 + i * 6.5;
        const double half = 260 - i * 5.0;
        const double centre = 960 + 120 * std::sin(i * 0.7);
        p.drawLine(QPointF(centre - half, y), QPointF(centre + half, y));
    }
    return image;
}

// 3: pastel light with soft out-of-focus circles.
QImage pastelBokeh()
{
    QImage image = newCanvas();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient base(0, 0, kWidth, kHeight);
    base.setColorAt(0.0, QColor(255, 204, 214));
    base.setColorAt(0.5, QColor(214, 196, 244));
    base.setColorAt(1.0, QColor(168, 214, 246));
    p.fillRect(image.rect(), base);
    QRandomGenerator random(3);
    const QList<QColor> tints
        = { QColor(255, 255, 255), QColor(255, 232, 196), QColor(255, 190, 220), QColor(190, 236, 255) };
    for (int i = 0; i < 70; ++i) {
        const QPointF centre(random.bounded(kWidth), random.bounded(kHeight));
        // Radii run from 30 to 199 and, below, alphas from 40 to 109, so overlapping discs still
        // show through each other.
        const double radius = 30 + random.bounded(170);
        QColor tint = tints[random.bounded(tints.size())];
        tint.setAlpha(40 + random.bounded(70));
        QRadialGradient disc(centre, radius);
        disc.setColorAt(0.0, tint);
        // The tint is even up to 85 percent of the radius and fades over the rest; for a radius of
        // 100 the last 15 pixels form the soft rim.
        disc.setColorAt(0.85, tint);
        QColor edge = tint;
        edge.setAlpha(0);
        disc.setColorAt(1.0, edge);
        p.setPen(Qt::NoPen);
        p.setBrush(disc);
        p.drawEllipse(centre, radius, radius);
    }
    return image;
}

// 4: green hills under a bright sky with soft clouds.
QImage greenHills()
{
    QImage image = newCanvas();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    fillVertical(p, image.rect(),
        { { 0.0, QColor(72, 142, 220) }, { 0.55, QColor(170, 212, 240) }, { 1.0, QColor(226, 240, 246) } });
    softGlow(p, { 380, 180 }, 260, QColor(255, 252, 228, 150));
    QRandomGenerator random(4);
    p.setPen(Qt::NoPen);
    for (int cloud = 0; cloud < 6; ++cloud) {
        // One cloud per 310 pixel column, moved by at most 79, so the six spread over the whole
        // width instead of bunching up.
        const QPointF at(150 + cloud * 310 + random.bounded(80), 140 + random.bounded(220));
        for (int puff = 0; puff < 9; ++puff) {
            // Nine puffs within 120 pixels sideways and 25 up or down overlap, and their alpha
            // adds up to a dense middle with ragged edges.
            const QPointF centre = at + QPointF(random.bounded(240) - 120, random.bounded(50) - 25);
            softGlow(p, centre, 60 + random.bounded(50), QColor(255, 255, 255, 120));
        }
    }
    const QList<QColor> layers
        = { QColor(140, 190, 110), QColor(104, 168, 84), QColor(72, 140, 64), QColor(46, 108, 50) };
    for (int i = 0; i < layers.size(); ++i) {
        // A crest may rise above the start of the gradient, as the first hill can reach y 596
        // against 620; the gradient's default padding gives that part the lightest colour.
        QLinearGradient shade(0, 620 + i * 90, 0, kHeight);
        shade.setColorAt(0.0, layers[i].lighter(112));
        shade.setColorAt(1.0, layers[i].darker(125));
        p.setBrush(shade);
        p.drawPath(ridge(660 + i * 100, { { { 46.0, 1500.0 - i * 200, i * 1.9 } }, { { 18.0, 520.0, 0.8 + i } } }, 0));
    }
    return image;
}

// 5: flowing abstract waves in teal and deep blue.
QImage abstractWaves()
{
    QImage image = newCanvas();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    fillVertical(p, image.rect(), { { 0.0, QColor(10, 30, 64) }, { 1.0, QColor(4, 70, 96) } });
    for (int i = 0; i < 14; ++i) {
        // Runs from exactly 0 for the first wave to 1 for the fourteenth, and steers both shape
        // and colour. With another number of waves the divisor has to follow, or the colour values
        // could pass 1.
        const double t = i / 13.0;
        QPainterPath wave;
        const double baseY = 120 + i * 62;
        wave.moveTo(0, kHeight);
        for (int x = 0; x <= kWidth; x += 6) {
            // The product of two waves of different length keeps the crest from looking regular,
            // and the shifts by t make neighbouring waves drift apart slowly. A crest strays at
            // most 140 pixels from baseY.
            const double y = baseY + 110 * std::sin(x / 420.0 + t * 3.2) * std::cos(x / 910.0 - t * 1.4)
                + 30 * std::sin(x / 170.0 + t * 6.0);
            wave.lineTo(x, y);
        }
        wave.lineTo(kWidth, kHeight);
        wave.closeSubpath();
        QLinearGradient fill(0, 0, kWidth, 0);
        // At 22 percent opacity the layers add up: each wave fills down to the bottom, so lower
        // parts lie under more of them and get richer.
        fill.setColorAt(0.0, QColor::fromHsvF(0.50 + 0.10 * t, 0.75, 0.45 + 0.45 * t, 0.22));
        fill.setColorAt(1.0, QColor::fromHsvF(0.56 + 0.12 * t, 0.70, 0.35 + 0.55 * t, 0.22));
        p.setPen(QPen(QColor(255, 255, 255, 26), 1.5));
        p.setBrush(fill);
        p.drawPath(wave);
    }
    return image;
}

// A 256x256 tile of small diamonds on warm grey, drawn so its edges meet when tiled.
QImage fillTile()
{
    constexpr int kSize = 256;
    QImage image = newCanvas(kSize, kSize);
    image.fill(QColor(232, 228, 220));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const auto diamond = [&](QPointF centre, double half, QColor colour) {
        // Drawn at every wrapped position so a shape that crosses an edge continues on the other side.
        for (int dx : { -kSize, 0, kSize }) {
            for (int dy : { -kSize, 0, kSize }) {
                const QPointF c = centre + QPointF(dx, dy);
                p.setBrush(colour);
                p.drawPolygon(QPolygonF(
                    { c + QPointF(0, -half), c + QPointF(half, 0), c + QPointF(0, half), c + QPointF(-half, 0) }));
            }
        }
    };
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 8; ++column) {
            // Odd rows are moved by half a column. The number of rows is even, so the stagger also
            // carries on from row 7 to row 0 of the next tile.
            const QPointF centre(column * 32 + (row % 2) * 16, row * 32);
            diamond(centre, 5, QColor(214, 208, 198));
        }
    }
    // These light diamonds sit in the gaps of the first grid: the one at (32, 16) is 16 pixels
    // below the one at (32, 0), too far to touch it.
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column)
            diamond(QPointF(column * 64 + 32, row * 64 + 16), 2.5, QColor(244, 241, 236));
    }
    return image;
}

// A 256x256 tile whose every pixel comes from `shade`; each pattern below repeats a whole
// number of times across the tile, so its edges meet when tiled.
QImage periodicTile(const std::function<QColor(int x, int y)>& shade)
{
    // wave() and the patterns below have the same 256 written into them; a new size has to be
    // changed there too, or the edges no longer meet.
    constexpr int kSize = 256;
    QImage image = newCanvas(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x)
            image.setPixelColor(x, y, shade(x, y));
    }
    return image;
}

// Blends each channel in a straight line, a at t = 0 and b at t = 1. The callers keep t within 0
// to 1, so the result lies between the two.
QColor mix(QColor a, QColor b, double t)
{
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
        a.blueF() + (b.blueF() - a.blueF()) * t);
}

// Gives 0 to 1, with `repeats` full waves over 256 pixels. With 8 repeats a wave is 32 long: value
// 0 gives 0.5 and value 8 gives 1. A whole number of repeats makes value 256 equal to value 0.
double wave(int value, int repeats)
{
    return 0.5 + 0.5 * std::sin(2 * kPi * repeats * value / 256.0);
}

QImage seaWaves()
{
    return periodicTile([](int x, int y) {
        const double bend = std::sin(2 * kPi * 2 * x / 256.0);
        // Four bands of 64 pixels down the tile; the bend shifts them by up to 0.35 of a band,
        // about 22 pixels, twice across the width.
        const double t = 0.5 + 0.5 * std::sin(2 * kPi * (4 * y / 256.0 + 0.35 * bend));
        return mix(QColor(28, 92, 140), QColor(120, 190, 220), t);
    });
}

QImage polkaDots()
{
    return periodicTile([](int x, int y) {
        const double dx = (x % 32) - 16, dy = (y % 32) - 16;
        // 0 up to 6 pixels from the middle of the 32 pixel cell, 1 from 7 on; the pixel between is
        // blended, which smooths the dot's rim.
        const double edge = std::clamp(std::sqrt(dx * dx + dy * dy) - 6.0, 0.0, 1.0);
        return mix(QColor(236, 112, 99), QColor(250, 236, 222), edge);
    });
}

QImage softChecks()
{
    return periodicTile([](int x, int y) {
        // Squares of 32 pixels, eight to a side; an even number, so dark meets light across the
        // tile's edge as well.
        const bool dark = ((x / 32) + (y / 32)) % 2 == 1;
        return mix(QColor(214, 226, 206), QColor(160, 186, 150), dark ? 0.6 + 0.2 * wave(x + y, 8) : 0.1);
    });
}

QImage diagonalStripes()
{
    // The sum x + y goes up to 510, but the wave repeats after 256, so the diagonal runs on into
    // the next tile.
    return periodicTile([](int x, int y) { return mix(QColor(54, 54, 72), QColor(96, 92, 128), wave(x + y, 8)); });
}

QImage plaid()
{
    return periodicTile([](int x, int y) {
        const double across = (x % 64) < 12 ? 0.55 : 0.0;
        const double down = (y % 64) < 12 ? 0.55 : 0.0;
        const double thread = ((x % 64) == 30 || (y % 64) == 30) ? 0.35 : 0.0;
        // Stays below 1: crossing bands are capped at 1 and give 0.8, a thread over one band gives
        // 0.79, and a thread cannot fall where two bands cross.
        return mix(QColor(140, 36, 40), QColor(30, 48, 40), std::min(1.0, across + down) * 0.8 + thread);
    });
}

QImage sandRipples()
{
    return periodicTile([](int x, int y) {
        // The weights 0.6 and 0.4 add up to 1, keeping t in range. In the slanted part a whole
        // tile down adds 512 to the value, again a whole number of waves.
        const double t = wave(x, 3) * wave(y, 2) * 0.6 + wave(x + 2 * y, 6) * 0.4;
        return mix(QColor(214, 190, 148), QColor(246, 232, 204), t);
    });
}

bool save(const QImage& image, const QString& path)
{
    // The writer does not create folders. A failure here is not tested on its own, as it shows up
    // as a failed write just below.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImageWriter writer(path, "jpeg");
    writer.setQuality(kJpegQuality);
    writer.setOptimizedWrite(true);
    writer.setProgressiveScanWrite(true);
    if (!writer.write(image)) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), qPrintable(writer.errorString()));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Painting shapes on a QImage needs no window system, so the core application is enough; it
    // sets up the paths where Qt looks for image format plugins.
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <assets folder>\n", argv[0]);
        return 2;
    }
    const QString assets = QString::fromLocal8Bit(argv[1]);
    const QList<std::function<QImage()>> wallpapers
        = { mountainSunset, auroraNight, pastelBokeh, greenHills, abstractWaves };
    bool ok = true;
    // The place in the list gives the file number, index 0 becoming 1.jpg. save() stands left of
    // "&& ok" on purpose: the other way round, one failure would skip drawing all later pictures.
    for (int i = 0; i < wallpapers.size(); ++i)
        ok = save(wallpapers[i](), QStringLiteral("%1/wallpaper/%2.jpg").arg(assets).arg(i + 1)) && ok;
    ok = save(fillTile(), assets + QStringLiteral("/images/fill_in_blank_space.jpg")) && ok;
    // The built-in page offers the shipped tile under its own name, so a pick never copies
    // a fill picture that an earlier pick replaced.
    const QList<std::pair<const char*, std::function<QImage()>>> tiles = { { "diamonds", fillTile },
        { "sea-waves", seaWaves }, { "polka-dots", polkaDots }, { "soft-checks", softChecks },
        { "diagonal-stripes", diagonalStripes }, { "plaid", plaid }, { "sand-ripples", sandRipples } };
    for (const auto& [name, draw] : tiles)
        ok = save(draw(), QStringLiteral("%1/images/fill_blank_bkg/%2.jpg").arg(assets, QLatin1String(name))) && ok;
    return ok ? 0 : 1;
}
