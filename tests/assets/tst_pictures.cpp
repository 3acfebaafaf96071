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
// uses. Then it loads each file with Qt's own readers, as the program does, and checks
// that they see the same sizes, colours and transparency.

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QList>
#include <QtEndian>
#include <QtTest>

#include <utility>

namespace {

QString assetPath(const QString &name)
{
    return QStringLiteral(TERVANE_SOURCE_DIR "/assets/") + name;
}

QByteArray readAsset(const QString &name)
{
    QFile file(assetPath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

quint32 le32(const QByteArray &data, qsizetype at)
{
    return qFromLittleEndian<quint32>(data.constData() + at);
}

quint16 le16(const QByteArray &data, qsizetype at)
{
    return qFromLittleEndian<quint16>(data.constData() + at);
}

quint8 byteAt(const QByteArray &data, qsizetype at)
{
    return quint8(data.at(at));
}

// One image of an icon file, as stored: the directory entry, the bitmap header, the
// palette, the colour bitmap and the AND mask (both bottom-up, rows padded to 4 bytes).
struct IconImage
{
    int entryWidth = 0;
    int entryHeight = 0;
    int entryColours = 0;
    int entryPlanes = 0;
    int entryBits = 0;
    int headerWidth = 0;
    int headerHeight = 0;
    int headerPlanes = 0;
    int bits = 0;
    quint32 compression = 0;
    QList<QRgb> palette;
    QByteArray colours;
    QByteArray mask;

    int width() const { return headerWidth; }
    int height() const { return headerHeight / 2; }
    int colourStride() const { return (width() * bits + 31) / 32 * 4; }
    int maskStride() const { return (width() + 31) / 32 * 4; }

    bool transparent(int x, int y) const
    {
        const quint8 b = byteAt(mask, (height() - 1 - y) * maskStride() + x / 8);
        return b & (0x80 >> (x % 8));
    }

    // The colour data of a pixel, with its alpha for a 32-bit image and 255 otherwise.
    QRgb colour(int x, int y) const
    {
        const qsizetype row = qsizetype(height() - 1 - y) * colourStride();
        switch (bits) {
        case 32: {
            const qsizetype at = row + 4 * x;
            return qRgba(byteAt(colours, at + 2), byteAt(colours, at + 1), byteAt(colours, at),
                         byteAt(colours, at + 3));
        }
        case 24: {
            const qsizetype at = row + 3 * x;
            return qRgb(byteAt(colours, at + 2), byteAt(colours, at + 1), byteAt(colours, at));
        }
        case 8:
            return palette.value(byteAt(colours, row + x));
        case 4: {
            const quint8 b = byteAt(colours, row + x / 2);
            return palette.value(x % 2 ? b & 0x0F : b >> 4);
        }
        }
        return 0;
    }
};

// Reads an icon file; returns what is wrong with it, or an empty string.
QString parseIcon(const QByteArray &data, QList<IconImage> *images)
{
    if (data.size() < 6 || le16(data, 0) != 0 || le16(data, 2) != 1) {
        return QStringLiteral("no icon directory (reserved 0, type 1)");
    }
    const int count = le16(data, 4);
    if (data.size() < 6 + 16 * count) {
        return QStringLiteral("directory cut short");
    }
    for (int i = 0; i < count; ++i) {
        const qsizetype entry = 6 + 16 * i;
        IconImage image;
        image.entryWidth = byteAt(data, entry);
        image.entryHeight = byteAt(data, entry + 1);
        image.entryColours = byteAt(data, entry + 2);
        image.entryPlanes = le16(data, entry + 4);
        image.entryBits = le16(data, entry + 6);
        const quint32 length = le32(data, entry + 8);
        const quint32 offset = le32(data, entry + 12);
        if (length < 40 || offset > quint32(data.size()) || length > data.size() - offset) {
            return QStringLiteral("image %1 lies outside the file").arg(i);
        }
        const QByteArray blob = data.mid(offset, length);
        if (le32(blob, 0) != 40) {
            return QStringLiteral("image %1 has no BITMAPINFOHEADER (a PNG image?)").arg(i);
        }
        image.headerWidth = qint32(le32(blob, 4));
        image.headerHeight = qint32(le32(blob, 8));
        image.headerPlanes = le16(blob, 12);
        image.bits = le16(blob, 14);
        image.compression = le32(blob, 16);
        const quint32 used = le32(blob, 32);
        if (image.headerWidth <= 0 || image.headerHeight <= 0 || image.headerWidth > 256
            || image.headerHeight > 512 || !QList<int>{4, 8, 24, 32}.contains(image.bits)) {
            return QStringLiteral("image %1 has an unexpected header").arg(i);
        }
        const int paletteSize = image.bits <= 8 ? (used ? int(used) : 1 << image.bits) : 0;
        const qsizetype colourBytes = qsizetype(image.colourStride()) * image.height();
        const qsizetype maskBytes = qsizetype(image.maskStride()) * image.height();
        // The AND mask must follow the colour data, and nothing else.
        if (blob.size() != 40 + 4 * paletteSize + colourBytes + maskBytes) {
            return QStringLiteral("image %1 holds %2 bytes, not header, palette, colours and "
                                  "mask (%3)")
                .arg(i)
                .arg(blob.size())
                .arg(40 + 4 * paletteSize + colourBytes + maskBytes);
        }
        for (int c = 0; c < paletteSize; ++c) {
            const qsizetype at = 40 + 4 * c;
            image.palette.append(
                qRgb(byteAt(blob, at + 2), byteAt(blob, at + 1), byteAt(blob, at)));
        }
        image.colours = blob.mid(40 + 4 * paletteSize, colourBytes);
        image.mask = blob.mid(40 + 4 * paletteSize + colourBytes, maskBytes);
        images->append(image);
    }
    return QString();
}

// GIF's LZW code, its sub-blocks joined, decoded into palette indices.
QString decodeLzw(const QByteArray &code, int minCodeSize, QList<int> *indices)
{
    const int clear = 1 << minCodeSize;
    const int end = clear + 1;
    QList<QByteArray> table;
    int size = minCodeSize + 1;
    auto reset = [&] {
        table.clear();
        for (int i = 0; i < clear + 2; ++i) {
            table.append(QByteArray(1, char(i)));
        }
        size = minCodeSize + 1;
    };
    reset();
    QByteArray previous;
    qsizetype bit = 0;
    for (;;) {
        if (bit + size > code.size() * 8) {
            return QStringLiteral("the code stops without an end code");
        }
        int value = 0;
        for (int i = 0; i < size; ++i, ++bit) {
            value |= ((byteAt(code, bit / 8) >> (bit % 8)) & 1) << i;
        }
        if (value == clear) {
            reset();
            previous.clear();
            continue;
        }
        if (value == end) {
            return QString();
        }
        QByteArray entry;
        if (value < table.size()) {
            entry = table.at(value);
        } else if (value == table.size() && !previous.isEmpty()) {
            entry = previous + previous.at(0);
        } else {
            return QStringLiteral("code %1 is not in the table").arg(value);
        }
        for (char c : std::as_const(entry)) {
            indices->append(quint8(c));
        }
        if (!previous.isEmpty() && table.size() < 4096) {
            table.append(previous + entry.at(0));
        }
        previous = entry;
        if (table.size() == (1 << size) && size < 12) {
            ++size;
        }
    }
}

struct GifFile
{
    int width = 0;
    int height = 0;
    int globalTableSize = 0; // entries, 0 without a global table
    QList<QRgb> palette;
    int controlExtensions = 0;
    int otherExtensions = 0;
    int images = 0;
    bool interlaced = false;
    bool localTable = false;
    bool transparencyFlag = false;
    int transparentIndex = -1;
    QList<int> indices; // of the first image
};

// Walks the blocks of a GIF file; returns what is wrong with it, or an empty string.
QString parseGif(const QByteArray &data, GifFile *gif)
{
    if (data.size() < 13 || !data.startsWith("GIF89a")) {
        return QStringLiteral("no GIF89a signature");
    }
    gif->width = le16(data, 6);
    gif->height = le16(data, 8);
    const quint8 packed = byteAt(data, 10);
    qsizetype at = 13;
    if (packed & 0x80) {
        gif->globalTableSize = 2 << (packed & 0x07);
        for (int c = 0; c < gif->globalTableSize; ++c, at += 3) {
            gif->palette.append(qRgb(byteAt(data, at), byteAt(data, at + 1), byteAt(data, at + 2)));
        }
    }
    // Sub-blocks from `at` up to the empty one; returns their bytes and moves `at` past.
    auto subBlocks = [&](QByteArray *bytes) {
        while (at < data.size()) {
            const int length = byteAt(data, at++);
            if (length == 0) {
                return true;
            }
            if (at + length > data.size()) {
                return false;
            }
            if (bytes) {
                bytes->append(data.mid(at, length));
            }
            at += length;
        }
        return false;
    };
    while (at < data.size()) {
        const quint8 introducer = byteAt(data, at++);
        if (introducer == 0x3B) {
            return at == data.size() ? QString() : QStringLiteral("bytes after the trailer");
        }
        if (introducer == 0x21 && at < data.size()) {
            const quint8 label = byteAt(data, at++);
            if (label == 0xF9 && at + 6 <= data.size() && byteAt(data, at) == 4) {
                ++gif->controlExtensions;
                gif->transparencyFlag = byteAt(data, at + 1) & 0x01;
                gif->transparentIndex = byteAt(data, at + 4);
            } else {
                ++gif->otherExtensions;
            }
            if (!subBlocks(nullptr)) {
                return QStringLiteral("an extension is cut short");
            }
        } else if (introducer == 0x2C && at + 10 <= data.size()) {
            ++gif->images;
            const quint8 flags = byteAt(data, at + 8);
            gif->interlaced = flags & 0x40;
            gif->localTable = flags & 0x80;
            at += 9;
            if (gif->localTable) {
                at += 3 * (2 << (flags & 0x07));
            }
            const int minCodeSize = byteAt(data, at++);
            QByteArray code;
            if (!subBlocks(&code)) {
                return QStringLiteral("the image data is cut short");
            }
            if (gif->images == 1) {
                const QString error = decodeLzw(code, minCodeSize, &gif->indices);
                if (!error.isEmpty()) {
                    return error;
                }
            }
        } else {
            return QStringLiteral("unknown block 0x%1").arg(introducer, 2, 16, QLatin1Char('0'));
        }
    }
    return QStringLiteral("no trailer");
}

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
