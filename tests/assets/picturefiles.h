// SPDX-FileCopyrightText: 2026 Tervane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Readers of the committed picture files that take their bytes as they are, without
// Qt's image plugins, so that a test can check how a file is stored: an icon file's
// directory, headers, palettes, colour bitmaps and AND masks, and a GIF file's blocks,
// its first image decoded from its LZW code into palette indices.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QRgb>
#include <QString>
#include <QtEndian>

#include <utility>

namespace picturefiles {

// Reads a whole picture file into memory and picks it apart by byte offsets. Both parsers return
// an error text, empty on success, and fill the object passed in as they go, so after an error it
// may hold what was read up to then. parseIcon() cuts each image into palette, colour and mask
// bytes, from which IconImage works out single pixels on demand. parseGif() walks the blocks in
// order and hands the first image's joined data to decodeLzw(). A file that cannot be opened gives
// empty bytes, which both parsers refuse.
inline QString assetPath(const QString &name)
{
    return QStringLiteral(TERVANE_SOURCE_DIR "/assets/") + name;
}

inline QByteArray readAsset(const QString &name)
{
    QFile file(assetPath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline quint32 le32(const QByteArray &data, qsizetype at)
{
    // There is no bounds check here: the caller must know that four bytes lie at this offset.
    return qFromLittleEndian<quint32>(data.constData() + at);
}

inline quint16 le16(const QByteArray &data, qsizetype at)
{
    return qFromLittleEndian<quint16>(data.constData() + at);
}

inline quint8 byteAt(const QByteArray &data, qsizetype at)
{
    return quint8(data.at(at));
}

// One image of an icon file, as stored: the directory entry, the bitmap header, the
// palette, the colour bitmap and the AND mask (both bottom-up, rows padded to 4 bytes).
struct IconImage
{
    // The entry fields come from the directory and the header fields from the bitmap itself.
    // parseIcon() does not compare the two, so a test can.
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
    // The stored height counts the colour rows and the mask rows together: 64 means a picture 32
    // high.
    int height() const { return headerHeight / 2; }
    // Rounds the row up to whole 32-bit units: 32 pixels of 24 bits are 768 bits, so 96 bytes; 5
    // pixels of 4 bits are 20 bits, so 4 bytes.
    int colourStride() const { return (width() * bits + 31) / 32 * 4; }
    int maskStride() const { return (width() + 31) / 32 * 4; }

    bool transparent(int x, int y) const
    {
        // Row 0 is the last one stored, and the leftmost pixel is the highest bit: x = 10 looks at
        // byte 1 of its row, bit 0x20.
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
            // The bytes are stored blue, green, red, alpha, hence the reversed offsets.
            return qRgba(byteAt(colours, at + 2), byteAt(colours, at + 1), byteAt(colours, at),
                         byteAt(colours, at + 3));
        }
        case 24: {
            const qsizetype at = row + 3 * x;
            return qRgb(byteAt(colours, at + 2), byteAt(colours, at + 1), byteAt(colours, at));
        }
        case 8:
            // value() gives 0 for an index beyond the palette, where at() would not allow it.
            return palette.value(byteAt(colours, row + x));
        case 4: {
            const quint8 b = byteAt(colours, row + x / 2);
            // The left pixel of a pair sits in the high half: a byte 0x5A gives index 5 for even x
            // and 10 for odd x.
            return palette.value(x % 2 ? b & 0x0F : b >> 4);
        }
        }
        return 0;
    }
};

// Reads an icon file; returns what is wrong with it, or an empty string.
inline QString parseIcon(const QByteArray &data, QList<IconImage> *images)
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
        // The offset is tested first, so the subtraction cannot go below zero, and no sum of the
        // two can overflow. In a file of 100 bytes, offset 90 with length 40 fails as 40 > 10. The
        // minimum of 40 covers the header reads below.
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
        // The sizes were read as signed, so a negative height (rows stored top-down) is refused
        // here. The height limit is twice the width limit because the mask rows count too, and the
        // depths are the ones colour() can read.
        if (image.headerWidth <= 0 || image.headerHeight <= 0 || image.headerWidth > 256
            || image.headerHeight > 512 || !QList<int>{4, 8, 24, 32}.contains(image.bits)) {
            return QStringLiteral("image %1 has an unexpected header").arg(i);
        }
        // A count of 0 stands for the full palette: 16 entries at 4 bits, 256 at 8.
        const int paletteSize = image.bits <= 8 ? (used ? int(used) : 1 << image.bits) : 0;
        // A 32 × 32 image of 24 bits has 3072 colour bytes and 128 mask bytes, which with the
        // header makes exactly 3240.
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
inline QString decodeLzw(const QByteArray &code, int minCodeSize, QList<int> *indices)
{
    // With a minimum size of 8, clear is 256, end is 257, the first new entry is 258 and codes
    // start 9 bits wide.
    const int clear = 1 << minCodeSize;
    const int end = clear + 1;
    QList<QByteArray> table;
    int size = minCodeSize + 1;
    auto reset = [&] {
        table.clear();
        // The two entries past the plain indices only hold the places of clear and end, so that a
        // code equals its position in the table. The loop handles both codes before it looks
        // anything up.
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
            // Codes are packed from the lowest bit up and may cross bytes: a first code of 9 bits
            // takes all of byte 0 and the lowest bit of byte 1.
            value |= ((byteAt(code, bit / 8) >> (bit % 8)) & 1) << i;
        }
        if (value == clear) {
            reset();
            // With no previous string, the first code after a clear adds no table entry.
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
            // The code names the entry that this very step will add, which must be the previous
            // string plus its own first index: after "1 2" it is "1 2 1".
            entry = previous + previous.at(0);
        } else {
            return QStringLiteral("code %1 is not in the table").arg(value);
        }
        for (char c : std::as_const(entry)) {
            indices->append(quint8(c));
        }
        // A full table stays as it is until a clear code, and codes stay 12 bits wide.
        if (!previous.isEmpty() && table.size() < 4096) {
            table.append(previous + entry.at(0));
        }
        previous = entry;
        // The width grows as soon as the next free code no longer fits: at 512 entries, 9 bits
        // become 10.
        if (table.size() == (1 << size) && size < 12) {
            ++size;
        }
    }
}

// What parseGif() finds in a file. Counters cover all blocks walked; the interlace and local table
// flags are those of the last image, and the transparency fields those of the last control
// extension, while the indices belong to the first image alone.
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
    // Set from a control extension even where its transparency flag is clear, so read it together
    // with the flag.
    int transparentIndex = -1;
    QList<int> indices; // of the first image
};

// Walks the blocks of a GIF file; returns what is wrong with it, or an empty string.
inline QString parseGif(const QByteArray &data, GifFile *gif)
{
    if (data.size() < 13 || !data.startsWith("GIF89a")) {
        return QStringLiteral("no GIF89a signature");
    }
    gif->width = le16(data, 6);
    gif->height = le16(data, 8);
    const quint8 packed = byteAt(data, 10);
    qsizetype at = 13;
    if (packed & 0x80) {
        // The three-bit field gives a power of two: 0 means 2 entries, 7 means 256.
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
            // Here `at` stands on the block's size byte and stays there, so that subBlocks() below
            // can step over the whole extension. A control extension of another size counts among
            // the others.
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
                // A local table is skipped, not kept: a field of 2 means 8 colours, so 24 bytes.
                at += 3 * (2 << (flags & 0x07));
            }
            const int minCodeSize = byteAt(data, at++);
            QByteArray code;
            // Later images are walked too, though not decoded, because `at` must reach the next
            // block.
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
    // Only the trailer ends the walk with success, so a file whose blocks just run out is refused
    // even if its image decoded.
    return QStringLiteral("no trailer");
}

} // namespace picturefiles
