#include "resources/artgen/AppIcon.h"

#include "resources/artgen/ArtKit.h"

#include <QDir>
#include <QImageWriter>

#include <algorithm>
#include <cmath>

namespace artgen {

namespace {

const QColor kRed = rgb(0xD11F2A);
const QColor kRedDark = rgb(0x8E1219);
const QColor kRedLight = rgb(0xF05A5F);
const QColor kInk = rgb(0x1E1E1E);
const QColor kGraphiteTop = rgb(0x505057);
const QColor kGraphiteBottom = rgb(0x26262A);

// A coordinate on the pixel grid for a line of the given width: odd widths sit on pixel
// centres, even ones on pixel edges, so straight strokes cover whole pixels.
qreal snap(qreal x, qreal width)
{
    const int w = int(std::lround(width));
    return w % 2 ? std::floor(x) + 0.5 : std::round(x);
}

// One arc of waves around centre c, radius r, from angle a0 (degrees, counter-clockwise from
// three o'clock) spanning span degrees, with flat ends.
void waveArc(QPainter& p, QPointF c, qreal r, qreal a0, qreal span, qreal width, const QColor& colour)
{
    QPainterPath path;
    const QRectF box(c.x() - r, c.y() - r, 2 * r, 2 * r);
    path.arcMoveTo(box, a0);
    path.arcTo(box, a0, span);
    p.strokePath(path, QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

} // namespace

const std::vector<int>& appIconSizes()
{
    static const std::vector<int> sizes{16, 24, 32, 48, 64, 128, 256};
    return sizes;
}

QImage appIcon(int size)
{
    const qreal S = size;
    // Detail grows with the size: the smallest icons keep the outline, the module with a label
    // line and its LED, the rod, one wave each side and a red line; from 24 pixels on two waves,
    // the rod's mount and a red base band; from 48 the module's can, pins and highlights and the
    // tile's gloss.
    const bool medium = size >= 24;
    const bool large = size >= 48;

    const qreal outline = std::max<qreal>(1, std::round(S / 40));
    const qreal margin = size <= 16 ? 0 : std::round(S / 32);
    const QRectF tileEdge(margin, margin, S - 2 * margin, S - 2 * margin);
    const QRectF tile = tileEdge.adjusted(outline / 2, outline / 2, -outline / 2, -outline / 2);
    const qreal radius = std::max<qreal>(2.5, tileEdge.width() * 0.17);

    QImage layer = newLayer(size, size);
    LayerPainter p(&layer);

    // The tile: white to light grey, the red base band, then the graphite outline on top.
    const QPainterPath tilePath = roundedRect(tile, radius - outline / 2);
    p.fillPath(tilePath, vgrad(tile.top(), tile.bottom(), stops({{0, Qt::white}, {1, rgb(0xE4E4E8)}})));
    const qreal baseTop = std::round(S * (medium ? 0.83 : 0.84));
    {
        p.save();
        p.setClipPath(tilePath);
        if (medium) {
            const qreal line = std::max<qreal>(1, std::round(S / 48));
            p.fillRect(QRectF(0, baseTop, S, S - baseTop), vgrad(baseTop, S, stops({{0, kRed}, {1, kRedDark}})));
            p.fillRect(QRectF(0, baseTop, S, line), kRedLight);
        } else {
            p.fillRect(QRectF(2, baseTop, S - 4, 1), kRed);
        }
        if (large) {
            // A soft gloss over the upper half of the tile.
            QPainterPath gloss;
            gloss.addEllipse(QRectF(tile.left() - S * 0.2, tile.top() - S * 0.55, S * 1.4, S * 0.95));
            p.fillPath(gloss.intersected(tilePath), alpha(Qt::white, 150));
        }
        p.restore();
    }
    p.strokePath(tilePath, QPen(kInk, outline, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));

    // The module: a graphite board across the lower middle.
    const qreal modLeft = std::round(S * 0.19), modRight = std::round(S * 0.81);
    const qreal modTop = std::round(S * (medium ? 0.56 : 0.58));
    const qreal modBottom = std::round(S * (medium ? 0.76 : 0.80));
    const QRectF module(modLeft, modTop, modRight - modLeft, modBottom - modTop);
    const qreal modRadius = large ? S * 0.035 : medium ? 1 : 0.5;
    p.fillPath(roundedRect(module, modRadius), vgrad(module.top(), module.bottom(),
                                                      stops({{0, kGraphiteTop}, {1, kGraphiteBottom}})));
    const qreal unit = std::max<qreal>(1, std::round(S / 32));
    if (large) {
        // A silver shielding can on the left with a white label and its red mark.
        const QRectF can = module.adjusted(unit * 2, unit * 2, -module.width() * 0.42, -unit * 2);
        p.fillPath(roundedRect(can, unit), vgrad(can.top(), can.bottom(),
                                                 stops({{0, rgb(0xF2F4F6)}, {0.5, rgb(0xC9CED4)}, {1, rgb(0xA7AEB6)}})));
        const QRectF label = can.adjusted(unit * 1.5, can.height() * 0.3, -unit * 1.5, -can.height() * 0.3);
        p.fillRect(label, Qt::white);
        p.fillRect(QRectF(label.left(), label.bottom() - unit, label.width() * 0.45, unit), kRed);
        // Pins along the board's lower edge.
        const int pins = 6;
        const qreal pitch = module.width() / (pins + 1);
        for (int i = 1; i <= pins; ++i)
            p.fillRect(QRectF(std::round(module.left() + i * pitch - unit / 2), module.bottom(), unit, unit * 1.5),
                       rgb(0x8A8A90));
    } else if (medium) {
        p.fillRect(QRectF(module.left() + unit * 2, module.center().y() - unit / 2, module.width() * 0.35, unit),
                   Qt::white);
    } else {
        p.fillRect(QRectF(module.left() + 1, module.top() + 1, 3, 1), Qt::white);
    }
    // The status LED on the right of the board.
    const qreal led = large ? S * 0.075 : medium ? unit * 2 : 1;
    const QRectF ledBox(std::round(module.right() - unit * (large ? 3 : 2) - led),
                        std::round(module.center().y() - led / 2), led, led);
    if (large) {
        p.fillPath(ellipse(ledBox), kRed);
        p.fillPath(ellipse(QRectF(ledBox.left() + led * 0.2, ledBox.top() + led * 0.15, led * 0.4, led * 0.4)),
                   alpha(Qt::white, 210));
    } else {
        p.fillRect(ledBox, kRedLight);
    }

    // The rod antenna from the middle of the board up to a red tip.
    const qreal rod = std::max<qreal>(1, std::round(S / 32));
    const qreal rodX = snap(S / 2, rod);
    const qreal tipY = std::round(S * 0.29);
    const QColor rodColour = medium ? rgb(0x3A3A40) : kInk;
    p.fillRect(QRectF(rodX - rod / 2, tipY, rod, modTop - tipY), rodColour);
    if (large)
        p.fillRect(QRectF(rodX - rod / 2, tipY, std::max<qreal>(1, rod / 3), modTop - tipY), alpha(Qt::white, 70));
    if (medium) {
        // The mount where the rod meets the board.
        const qreal mount = rod + unit * 2;
        p.fillRect(QRectF(rodX - mount / 2, modTop - unit * 1.5, mount, unit * 1.5), kInk);
    }
    const QPointF tip(rodX, tipY);
    const qreal ball = std::max<qreal>(1.5, S * 0.04);
    p.fillPath(ellipse(QRectF(tip.x() - ball, tip.y() - ball, 2 * ball, 2 * ball)), kRed);
    if (large)
        p.fillPath(ellipse(QRectF(tip.x() - ball * 0.55, tip.y() - ball * 0.65, ball * 0.7, ball * 0.7)),
                   alpha(Qt::white, 200));

    // Waves on both sides of the tip.
    const qreal wave = std::max<qreal>(1, std::round(S / 28));
    const std::vector<qreal> radii = medium ? std::vector<qreal>{S * 0.16, S * 0.27} : std::vector<qreal>{4};
    for (size_t i = 0; i < radii.size(); ++i) {
        const QColor colour = i == 0 ? kRed : (medium ? kRedLight : kRed);
        waveArc(p, tip, radii[i], -40, 80, wave, colour);
        waveArc(p, tip, radii[i], 140, 80, wave, colour);
    }
    p.end();
    return layer.convertToFormat(QImage::Format_ARGB32);
}

QImage appIconSheet()
{
    const std::vector<int>& sizes = appIconSizes();
    const int gap = 12, zoom = 4, largest = sizes.back();
    // Three rows (white, graphite, checkerboard); each holds every size at 1x, then the sizes up to
    // 64 enlarged.
    int rowWidth = gap;
    for (int s : sizes)
        rowWidth += s + gap;
    for (int s : sizes)
        if (s <= 64)
            rowWidth += s * zoom + gap;
    const int rowHeight = largest + 2 * gap;
    QImage sheet(rowWidth, rowHeight * 3, QImage::Format_RGB32);
    QPainter p(&sheet);
    const QColor backgrounds[2] = {Qt::white, rgb(0x313136)};
    for (int row = 0; row < 3; ++row) {
        const QRect band(0, row * rowHeight, rowWidth, rowHeight);
        if (row < 2) {
            p.fillRect(band, backgrounds[row]);
        } else {
            for (int y = band.top(); y < band.bottom(); y += 8)
                for (int x = 0; x < rowWidth; x += 8)
                    p.fillRect(QRect(x, y, 8, 8), ((x + y) / 8) % 2 ? rgb(0xC8C8C8) : rgb(0xF0F0F0));
        }
        int x = gap;
        for (int s : sizes) {
            p.drawImage(QPoint(x, band.top() + gap + largest - s), appIcon(s));
            x += s + gap;
        }
        for (int s : sizes) {
            if (s > 64)
                continue;
            const QImage big = appIcon(s).scaled(s * zoom, s * zoom, Qt::IgnoreAspectRatio, Qt::FastTransformation);
            p.drawImage(QPoint(x, band.top() + gap + largest - s * zoom), big);
            x += s * zoom + gap;
        }
    }
    p.end();
    return sheet;
}

bool writeAppIcons(const QString& dir, QString* error)
{
    if (!QDir().mkpath(dir)) {
        *error = QStringLiteral("cannot create %1").arg(dir);
        return false;
    }
    for (int size : appIconSizes()) {
        const QString path = QDir(dir).filePath(QStringLiteral("rq27m-%1.png").arg(size));
        QImageWriter writer(path, "png");
        if (!writer.write(appIcon(size))) {
            *error = QStringLiteral("cannot write %1: %2").arg(path, writer.errorString());
            return false;
        }
    }
    return true;
}

} // namespace artgen
