// The application icon as the program loads it (:/icons/rq27m-<N>.png) and as the desktop gets it:
// one picture per icon-theme size, with alpha, the tile's outline on the pixel grid, and the same
// bytes on every run of the drawing tool.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

const int kSizes[] = {16, 24, 32, 48, 64, 128, 256};

QString iconPath(int size)
{
    return QStringLiteral(":/icons/rq27m-%1.png").arg(size);
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool isRed(QRgb c)
{
    return qAlpha(c) == 255 && qRed(c) >= 0xB0 && qGreen(c) < 0x70 && qBlue(c) < 0x70;
}

bool isInk(QRgb c)
{
    return qAlpha(c) == 255 && qRed(c) < 0x48 && qGreen(c) < 0x48 && qBlue(c) < 0x48;
}

} // namespace

TEST(AppIcon, EverySizeIsThereAndNoOther)
{
    QStringList want;
    for (int size : kSizes)
        want << QStringLiteral("rq27m-%1.png").arg(size);
    QStringList have = QDir(QStringLiteral(":/icons")).entryList(QDir::Files);
    want.sort();
    have.sort();
    EXPECT_EQ(have, want);
}

// The tile is transparent outside its rounded corners, its outline is opaque ink on whole pixels
// at the tile's edge (one pixel in from the picture's edge for sizes above 16), its body white,
// and the Protein red marks are there.
TEST(AppIcon, EachSizeIsATileWithAnInkOutlineOnThePixelGrid)
{
    for (int size : kSizes) {
        SCOPED_TRACE(size);
        QImageReader reader(iconPath(size));
        EXPECT_EQ(reader.format(), QByteArray("png"));
        const QImage icon = reader.read();
        ASSERT_FALSE(icon.isNull()) << qPrintable(reader.errorString());
        ASSERT_EQ(icon.size(), QSize(size, size));
        EXPECT_TRUE(icon.hasAlphaChannel());

        const int margin = size <= 16 ? 0 : int(std::lround(size / 32.0));
        const int outline = std::max(1, int(std::lround(size / 40.0)));
        const int mid = size / 2;
        for (QPoint corner : {QPoint(0, 0), QPoint(size - 1, 0), QPoint(0, size - 1), QPoint(size - 1, size - 1)})
            EXPECT_EQ(qAlpha(icon.pixel(corner)), 0) << "corner " << corner.x() << "," << corner.y();
        if (margin > 0) {
            EXPECT_EQ(qAlpha(icon.pixel(margin - 1, mid)), 0) << "left of the tile";
            EXPECT_EQ(qAlpha(icon.pixel(mid, margin - 1)), 0) << "above the tile";
        }
        for (int i = 0; i < outline; ++i) {
            EXPECT_TRUE(isInk(icon.pixel(margin + i, mid))) << "left outline, column " << margin + i;
            EXPECT_TRUE(isInk(icon.pixel(size - 1 - margin - i, mid))) << "right outline";
            EXPECT_TRUE(isInk(icon.pixel(mid, margin + i))) << "top outline";
        }
        const QRgb body = icon.pixel(margin + outline + 1, mid);
        EXPECT_EQ(qAlpha(body), 255);
        EXPECT_GE(qGray(body), 0xD0) << "the tile's body is white";

        int red = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                red += isRed(icon.pixel(x, y));
        EXPECT_GE(red, size * size / 64) << "red accents";
    }
}

TEST(AppIcon, TheDrawingToolWritesTheCompiledInIconsByteForByte)
{
    if (qEnvironmentVariableIsEmpty("RQ27M_TEST_BIN"))
        GTEST_SKIP() << "RQ27M_TEST_BIN not set";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(QDir(qEnvironmentVariable("RQ27M_TEST_BIN")).filePath(QStringLiteral("rq-artgen")),
               {QStringLiteral("--icons"), dir.path()});
    ASSERT_TRUE(tool.waitForFinished(60000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAll().constData();
    for (int size : kSizes) {
        const QByteArray drawn = readAll(dir.filePath(QStringLiteral("rq27m-%1.png").arg(size)));
        ASSERT_FALSE(drawn.isEmpty()) << size;
        EXPECT_EQ(drawn, readAll(iconPath(size))) << size;
    }
}
