// SPDX-FileCopyrightText: 2026 Tervane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The banner, the two button pictures, the four pointers and the window icon are committed
// files (made by tools/make_pictures.py) that the window takes as they are, so their formats
// are part of the program. This test reads their bytes itself: a 24-bit BI_RGB banner of
// 864 x 191 whose right-hand ring of stars lies in the columns the window shows; classic
// icon entries (a bitmap of twice the height, a palette of the full size for 4 and 8 bits,
// a 1-bit AND mask) with black under every transparent pixel, so that a pointer inverts
// nothing, alpha that agrees with the mask, one picture at every depth of a size, and an
// opaque window pointer; a GIF89a of one non-interlaced frame with a 256-colour global
// table and one graphic control extension naming colour 225 transparent, which no pixel
// uses (the readers are in picturefiles.h). Then it loads each file with Qt's own
// readers, as the program does, and checks that they see the same sizes, colours and
// transparency.

#include "picturefiles.h"

#include <QImage>
#include <QImageReader>
#include <QList>
#include <QtTest>

using namespace picturefiles;

namespace {

struct Depth
{
    int size;
    int bits;
};

QList<Depth> sixImages()
{
    return {{48, 8}, {32, 8}, {16, 8}, {48, 32}, {32, 32}, {16, 32}};
}

} // namespace

Q_DECLARE_METATYPE(QList<Depth>)

class TestPictures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void banner();
    void icons_data();
    void icons();
    void exitPicture();
    void qtReaders_data();
    void qtReaders();
    void desktopIcons_data();
    void desktopIcons();

private:
    static void iconTable();
};

void TestPictures::banner()
{
    const QByteArray data = readAsset(QStringLiteral("banner.bmp"));
    QVERIFY(data.size() > 54);
    QVERIFY(data.startsWith("BM"));
    QCOMPARE(le32(data, 2), quint32(data.size()));
    QCOMPARE(le32(data, 10), 54u); // no palette between the headers and the pixels
    QCOMPARE(le32(data, 14), 40u); // BITMAPINFOHEADER
    QCOMPARE(qint32(le32(data, 18)), 864);
    QCOMPARE(qint32(le32(data, 22)), 191); // bottom-up
    QCOMPARE(int(le16(data, 26)), 1);
    QCOMPARE(int(le16(data, 28)), 24);
    QCOMPARE(le32(data, 30), 0u); // BI_RGB
    QCOMPARE(data.size(), 54 + 191 * 864 * 3);

    // The window shows columns 623 to 838 of the banner, the right-hand flag: its ring of
    // stars must lie there whole, on columns 647 to 785 and rows 26 to 163.
    QImage image;
    QVERIFY(image.loadFromData(data, "BMP"));
    QCOMPARE(image.size(), QSize(864, 191));
    const QRgb field = qRgb(0x0F, 0x1D, 0x88);
    QCOMPARE(image.pixel(623, 0), field);
    QRect ring;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 623; x <= 838; ++x) {
            if (image.pixel(x, y) != field) {
                ring |= QRect(x, y, 1, 1);
            }
        }
    }
    QCOMPARE(ring, QRect(QPoint(647, 26), QPoint(785, 163)));
    // The stars are yellow: the centre of the top one.
    const QRgb star = image.pixel(716, 37);
    QVERIFY2(qRed(star) > 0xC0 && qGreen(star) > 0xA0 && qBlue(star) < 0x60,
             qPrintable(QString::number(star, 16)));
}

void TestPictures::iconTable()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QList<Depth>>("images");
    QTest::addColumn<bool>("opaque");

    QTest::newRow("car picture") << QStringLiteral("car.ico") << QList<Depth>{{32, 8}} << false;
    QTest::newRow("exit pointer") << QStringLiteral("exit_pointer.ico") << QList<Depth>{{32, 8}}
                                  << false;
    QTest::newRow("board pointer")
        << QStringLiteral("board_pointer.ico") << QList<Depth>{{32, 4}} << false;
    QTest::newRow("hit-area pointer")
        << QStringLiteral("area_pointer.ico") << QList<Depth>{{32, 24}} << false;
    QTest::newRow("window icon") << QStringLiteral("window.ico") << sixImages() << false;
    QTest::newRow("window pointer") << QStringLiteral("window_pointer.ico") << sixImages() << true;
}

void TestPictures::icons_data()
{
    iconTable();
}

void TestPictures::icons()
{
    QFETCH(QString, file);
    QFETCH(QList<Depth>, images);
    QFETCH(bool, opaque);

    QList<IconImage> stored;
    const QString error = parseIcon(readAsset(file), &stored);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(stored.size(), images.size());

    for (int i = 0; i < stored.size(); ++i) {
        const IconImage &image = stored.at(i);
        const Depth expected = images.at(i);
        QCOMPARE(image.entryWidth, expected.size);
        QCOMPARE(image.entryHeight, expected.size);
        QCOMPARE(image.entryColours, expected.bits == 4 ? 16 : 0);
        QCOMPARE(image.entryPlanes, 1);
        QCOMPARE(image.entryBits, expected.bits);
        QCOMPARE(image.headerWidth, expected.size);
        QCOMPARE(image.headerHeight, 2 * expected.size); // colours and mask
        QCOMPARE(image.headerPlanes, 1);
        QCOMPARE(image.bits, expected.bits);
        QCOMPARE(image.compression, 0u);
        QCOMPARE(image.palette.size(), expected.bits <= 8 ? 1 << expected.bits : 0);

        int opaquePixels = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb colour = image.colour(x, y);
                const auto where = QStringLiteral("image %1, pixel %2,%3").arg(i).arg(x).arg(y);
                if (image.transparent(x, y)) {
                    // Black under the mask (and no alpha): the screen shows unchanged.
                    QVERIFY2(qRgb(qRed(colour), qGreen(colour), qBlue(colour)) == qRgb(0, 0, 0)
                                 && (image.bits != 32 || qAlpha(colour) == 0),
                             qPrintable(where));
                } else {
                    // The alpha of a 32-bit image agrees with the mask.
                    ++opaquePixels;
                    const int alpha = qAlpha(colour);
                    QVERIFY2(alpha != 0 && (!opaque || alpha == 255), qPrintable(where));
                }
            }
        }
        QVERIFY2(opaquePixels > 0, "an empty picture");
        if (opaque) {
            QCOMPARE(opaquePixels, image.width() * image.height());
        }
    }

    // Every image of one size shows the same pixels, whatever its depth.
    for (int i = 0; i < stored.size(); ++i) {
        for (int j = i + 1; j < stored.size(); ++j) {
            const IconImage &a = stored.at(i);
            const IconImage &b = stored.at(j);
            if (a.width() != b.width()) {
                continue;
            }
            int differing = 0;
            for (int y = 0; y < a.height(); ++y) {
                for (int x = 0; x < a.width(); ++x) {
                    const QRgb ca = a.transparent(x, y) ? 0 : a.colour(x, y) | 0xFF000000;
                    const QRgb cb = b.transparent(x, y) ? 0 : b.colour(x, y) | 0xFF000000;
                    differing += ca != cb;
                }
            }
            QVERIFY2(differing == 0,
                     qPrintable(QStringLiteral("images %1 and %2 differ in %3 "
                                               "pixels")
                                    .arg(i)
                                    .arg(j)
                                    .arg(differing)));
        }
    }
}

void TestPictures::exitPicture()
{
    GifFile gif;
    const QString error = parseGif(readAsset(QStringLiteral("exit.gif")), &gif);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(gif.width, 113);
    QCOMPARE(gif.height, 98);
    QCOMPARE(gif.globalTableSize, 256);
    QCOMPARE(gif.images, 1);
    QVERIFY(!gif.interlaced);
    QVERIFY(!gif.localTable);
    QCOMPARE(gif.controlExtensions, 1);
    QCOMPARE(gif.otherExtensions, 0);
    QVERIFY(gif.transparencyFlag);
    QCOMPARE(gif.transparentIndex, 225);

    // Colour 225 is named transparent, but no pixel has it: the picture is opaque.
    QCOMPARE(gif.indices.size(), 113 * 98);
    QCOMPARE(gif.indices.count(225), 0);

    // Qt's reader sees the same pixels, every one opaque.
    QImage image;
    QVERIFY(image.load(assetPath(QStringLiteral("exit.gif")), "GIF"));
    QCOMPARE(image.size(), QSize(113, 98));
    int differing = 0;
    int transparent = 0;
    int white = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            transparent += qAlpha(pixel) != 255;
            differing += (pixel | 0xFF000000) != gif.palette.at(gif.indices.at(y * 113 + x));
            white += pixel == qRgb(0xFF, 0xFF, 0xFF);
        }
    }
    QCOMPARE(transparent, 0);
    QCOMPARE(differing, 0);
    // The white ground, the button's face colour, takes about two fifths of the picture.
    QVERIFY2(white > 113 * 98 / 4 && white < 113 * 98 / 2, qPrintable(QString::number(white)));
}

void TestPictures::qtReaders_data()
{
    iconTable();
}

void TestPictures::qtReaders()
{
    QFETCH(QString, file);
    QFETCH(QList<Depth>, images);

    QList<IconImage> stored;
    QVERIFY(parseIcon(readAsset(file), &stored).isEmpty());
    QCOMPARE(stored.size(), images.size());

    // Through Qt's ico plugin, as the window loads them.
    QImageReader reader(assetPath(file), "ico");
    QVERIFY2(reader.canRead(), qPrintable(reader.errorString()));
    QCOMPARE(reader.imageCount(), images.size());
    for (int i = 0; i < images.size(); ++i) {
        QVERIFY(i == 0 || reader.jumpToImage(i));
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(image.size(), QSize(images.at(i).size, images.at(i).size));

        const IconImage &own = stored.at(i);
        int colours = 0;
        int alphas = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                const QRgb colour = own.colour(x, y);
                colours += !own.transparent(x, y) && (pixel & 0xFFFFFF) != (colour & 0xFFFFFF);
                alphas += (qAlpha(pixel) == 0) != own.transparent(x, y);
            }
        }
        QCOMPARE(colours, 0);
        if (own.bits == 24) {
            QEXPECT_FAIL("",
                         "Qt's ico reader ignores the AND mask of a 24-bit image: whoever "
                         "makes a pointer of it must apply the mask from the file",
                         Continue);
        }
        QCOMPARE(alphas, 0);
    }
}

void TestPictures::desktopIcons_data()
{
    // The 32-bit images of the window icon are its last three (icons() checks the order).
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("image");
    QTest::newRow("48") << 48 << 3;
    QTest::newRow("32") << 32 << 4;
    QTest::newRow("16") << 16 << 5;
}

void TestPictures::desktopIcons()
{
    // The desktop entry's icons are the window icon's 32-bit images.
    QFETCH(int, size);
    QFETCH(int, image);
    QImage png;
    QVERIFY(png.load(assetPath(QStringLiteral("icons/tervane-%1.png").arg(size)), "PNG"));
    QCOMPARE(png.size(), QSize(size, size));

    QImageReader reader(assetPath(QStringLiteral("window.ico")), "ico");
    QVERIFY(reader.jumpToImage(image));
    const QImage icon = reader.read();
    QCOMPARE(icon.size(), QSize(size, size));
    QCOMPARE(png.convertToFormat(QImage::Format_ARGB32),
             icon.convertToFormat(QImage::Format_ARGB32));
}

QTEST_GUILESS_MAIN(TestPictures)
#include "tst_pictures.moc"
