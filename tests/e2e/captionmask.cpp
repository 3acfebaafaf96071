// SPDX-FileCopyrightText: 2026 Tervane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
//
// A measuring tool for the end-to-end tests: the ink of each caption that the map
// board may write into its name label, drawn the way a label draws it (red Arial 24 pt
// at 96 dots per inch, that is 32 pixels, from the label's top-left corner on one
// line). The tests compare these masks with a screenshot of the running game to learn
// which state it asked for, without reading the program's own tables.
//
// Usage: e2e_captionmask CAPTION...   (UTF-8 texts)
// Writes one binary PGM (P5) per caption to standard output, in the order given: the
// ink coverage of each pixel of the label, 0 for none, 255 for full ink.
#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtGui/QFont>
#include <QtGui/QFontMetrics>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(32);
    const QFontMetrics metrics(font);

    for (int i = 1; i < argc; ++i) {
        const QString caption = QString::fromUtf8(argv[i]);
        const int width = qMax(1, metrics.horizontalAdvance(caption));
        const int height = metrics.height();
        QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setFont(font);
            painter.setPen(QColor(0xff, 0x00, 0x00));
            painter.drawText(image.rect(), Qt::AlignLeft | Qt::AlignTop, caption);
        }
        QByteArray out = QByteArrayLiteral("P5\n") + QByteArray::number(width) + ' '
            + QByteArray::number(height) + QByteArrayLiteral("\n255\n");
        for (int y = 0; y < height; ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < width; ++x) {
                out.append(char(qAlpha(line[x])));
            }
        }
        std::fwrite(out.constData(), 1, std::size_t(out.size()), stdout);
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
