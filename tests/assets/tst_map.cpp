// SPDX-FileCopyrightText: 2026 Tervane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The map picture must show each state where its hit areas lie: a pupil who clicks
// the state drawn on the picture must land on that state's areas, and a click on a
// state's picture must rarely land on another state's areas. This test measures that
// on the committed assets/map.bmp with the colours of assets/map-colours.csv: every
// hit area holds a pixel of its state's colour; a state's region (the pixels of its
// colour 4-connected to such pixels under its areas) overlaps the union of its areas
// by a mean intersection over union of at least 0.53; and no region lies more than
// 8 % under areas of other states. It also checks the format facts the window relies
// on: a 619 x 539 uncompressed 24-bit bitmap, grey edge columns and a sea of about a
// third of the picture.

#include "tables.h"

#include <QFile>
#include <QHash>
#include <QImage>
#include <QList>
#include <QSet>
#include <QtEndian>
#include <QtTest>

#include <vector>

using namespace tervane;

namespace {

constexpr int kWidth = 619;
constexpr int kHeight = 539;
constexpr QRgb kSea = 0x80FFFF;
constexpr QRgb kEdge = 0xC0C0C0;

QString assetPath(const char *name)
{
    return QStringLiteral(TERVANE_SOURCE_DIR "/assets/") + QLatin1String(name);
}

// The pixel box that a hit area covers, ends excluded.
QRect areaPixels(const HitArea &area)
{
    const int c0 = area.rect.left / kTwipsPerPixel;
    const int r0 = area.rect.top / kTwipsPerPixel;
    const int c1 = (area.rect.left + area.rect.width) / kTwipsPerPixel;
    const int r1 = (area.rect.top + area.rect.height) / kTwipsPerPixel;
    return QRect(c0, r0, c1 - c0, r1 - r0);
}

// A boolean image of the picture's size.
struct Mask
{
    std::vector<char> bits = std::vector<char>(kWidth * kHeight, 0);

    char &at(int x, int y) { return bits[y * kWidth + x]; }
    char at(int x, int y) const { return bits[y * kWidth + x]; }
};

// For each state, the pixels its hit areas cover.
QHash<int, Mask> areaMasks()
{
    QHash<int, Mask> masks;
    for (const HitArea &area : hitAreas()) {
        const QRect box = areaPixels(area);
        Mask &mask = masks[area.state];
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x) {
                mask.at(x, y) = 1;
            }
        }
    }
    return masks;
}

// How a state's region fits its areas: their intersection over union, and the share of
// the region that lies under areas of other states (1 for an empty region).
struct Fit
{
    double iou = 0;
    double foreign = 1;
};

Fit score(const Mask &region, int state, const QHash<int, Mask> &masks)
{
    const Mask own = masks.value(state);
    int inter = 0;
    int uni = 0;
    int size = 0;
    int foreign = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const bool r = region.at(x, y);
            const bool a = own.at(x, y);
            inter += r && a;
            uni += r || a;
            size += r;
            if (r) {
                for (auto it = masks.cbegin(); it != masks.cend(); ++it) {
                    if (it.key() != state && it.value().at(x, y)) {
                        ++foreign;
                        break;
                    }
                }
            }
        }
    }
    return {uni ? double(inter) / uni : 0.0, size ? double(foreign) / size : 1.0};
}

} // namespace

class TestMap : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void header();
    void edgeColumnsAreGrey();
    void seaIsAboutAThird();
    void colourTable();
    void seaLiesLeftOfPortugal();
    void everyAreaShowsItsState_data();
    void everyAreaShowsItsState();
    void statesFitTheirAreas();

private:
    QRgb pixel(int x, int y) const { return m_image.pixel(x, y) & 0xFFFFFF; }
    // The pixels of a colour 4-connected to its pixels under a state's areas.
    Mask region(const Mask &areas, QRgb colour) const;

    QByteArray m_file;
    QImage m_image;
    QHash<int, QRgb> m_stateColour;
    QList<QRgb> m_allColours;
};

void TestMap::initTestCase()
{
    QFile bmp(assetPath("map.bmp"));
    QVERIFY2(bmp.open(QIODevice::ReadOnly), qPrintable(bmp.fileName()));
    m_file = bmp.readAll();
    QVERIFY(m_image.loadFromData(m_file, "BMP"));

    QFile csv(assetPath("map-colours.csv"));
    QVERIFY2(csv.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(csv.fileName()));
    while (!csv.atEnd()) {
        const QString line = QString::fromUtf8(csv.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) {
            continue;
        }
        const QStringList fields = line.split(u',');
        QVERIFY2(fields.size() >= 2, qPrintable(line));
        bool okState = false;
        bool okColour = false;
        const int state = fields.at(0).toInt(&okState);
        const QRgb colour = fields.at(1).toUInt(&okColour, 16);
        QVERIFY2(okState && okColour && fields.at(1).size() == 6, qPrintable(line));
        if (state != 0) {
            QVERIFY2(!m_stateColour.contains(state), qPrintable(line));
            m_stateColour.insert(state, colour);
        }
        m_allColours.append(colour);
    }
}

void TestMap::header()
{
    // BITMAPFILEHEADER (14 bytes) then BITMAPINFOHEADER (40 bytes), little-endian.
    QVERIFY(m_file.size() >= 54);
    const auto *d = reinterpret_cast<const uchar *>(m_file.constData());
    QCOMPARE(m_file.left(2), QByteArray("BM"));
    QCOMPARE(qFromLittleEndian<quint32>(d + 2), quint32(m_file.size()));
    const quint32 offset = qFromLittleEndian<quint32>(d + 10);
    QCOMPARE(qFromLittleEndian<quint32>(d + 14), 40u);
    QCOMPARE(qFromLittleEndian<qint32>(d + 18), kWidth);
    // Positive height: rows stored bottom-up, as every reader expects by default.
    QCOMPARE(qFromLittleEndian<qint32>(d + 22), kHeight);
    QCOMPARE(qFromLittleEndian<quint16>(d + 26), quint16(1));
    QCOMPARE(qFromLittleEndian<quint16>(d + 28), quint16(24));
    QCOMPARE(qFromLittleEndian<quint32>(d + 30), 0u); // BI_RGB
    const int stride = (kWidth * 3 + 3) & ~3;
    QCOMPARE(qint64(offset) + qint64(stride) * kHeight, qint64(m_file.size()));
    QCOMPARE(m_image.size(), QSize(kWidth, kHeight));
}

void TestMap::edgeColumnsAreGrey()
{
    for (int x : {0, 1, kWidth - 2, kWidth - 1}) {
        for (int y = 0; y < kHeight; ++y) {
            if (pixel(x, y) != kEdge) {
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is %3")
                                     .arg(x)
                                     .arg(y)
                                     .arg(pixel(x, y), 6, 16, QLatin1Char('0'))));
            }
        }
    }
    // The third column is the map itself, not part of the frame.
    int grey = 0;
    for (int y = 0; y < kHeight; ++y) {
        grey += pixel(2, y) == kEdge;
    }
    QVERIFY(grey < kHeight / 2);
}

void TestMap::seaIsAboutAThird()
{
    int sea = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            sea += pixel(x, y) == kSea;
        }
    }
    const double share = double(sea) / (kWidth * kHeight);
    qInfo("sea: %.1f %% of the picture", share * 100);
    QVERIFY2(share >= 0.25 && share <= 0.45, qPrintable(QString::number(share)));
}

void TestMap::colourTable()
{
    // One colour per state of the state table, each its own, none taken by the sea or
    // the frame: a region is found by its colour alone.
    QSet<int> states;
    for (const StateRow &row : stateTable()) {
        states.insert(row.state);
        QVERIFY2(m_stateColour.contains(row.state), qPrintable(QString::number(row.state)));
    }
    QCOMPARE(QSet<int>(m_stateColour.keyBegin(), m_stateColour.keyEnd()), states);
    QCOMPARE(QSet<QRgb>(m_allColours.begin(), m_allColours.end()).size(), m_allColours.size());
    QVERIFY(!m_allColours.contains(kSea));
    QVERIFY(!m_allColours.contains(kEdge));
}

void TestMap::seaLiesLeftOfPortugal()
{
    // Portugal's areas start at the left edge of the map; its coast must lie inside
    // the picture, with sea (or the coast line) beside the grey edge, not land cut off.
    constexpr int kPortugal = 10;
    int rows = 0;
    for (const HitArea &area : hitAreas()) {
        if (area.state != kPortugal) {
            continue;
        }
        const QRect box = areaPixels(area);
        QCOMPARE(box.left(), 0);
        for (int y = box.top(); y <= box.bottom(); ++y) {
            ++rows;
            QVERIFY2(!m_allColours.contains(pixel(2, y)),
                     qPrintable(QStringLiteral("land at (2, %1)").arg(y)));
        }
    }
    QVERIFY(rows > 0);
}

void TestMap::everyAreaShowsItsState_data()
{
    QTest::addColumn<int>("index");
    const auto areas = hitAreas();
    for (int i = 0; i < int(areas.size()); ++i) {
        QTest::addRow("%s", QByteArray(areas[i].name.data(), areas[i].name.size()).constData())
            << i;
    }
}

void TestMap::everyAreaShowsItsState()
{
    QFETCH(int, index);
    const HitArea &area = hitAreas()[index];
    const QRect box = areaPixels(area);
    QVERIFY(QRect(0, 0, kWidth, kHeight).contains(box));
    const QRgb colour = m_stateColour.value(area.state);
    int own = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            own += pixel(x, y) == colour;
        }
    }
    QVERIFY2(own > 0, qPrintable(QStringLiteral("no pixel of state %1").arg(area.state)));
}

Mask TestMap::region(const Mask &areas, QRgb colour) const
{
    Mask region;
    std::vector<QPoint> stack;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (areas.at(x, y) && pixel(x, y) == colour) {
                region.at(x, y) = 1;
                stack.emplace_back(x, y);
            }
        }
    }
    while (!stack.empty()) {
        const QPoint p = stack.back();
        stack.pop_back();
        for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
            const QPoint q = p + step;
            if (q.x() >= 0 && q.x() < kWidth && q.y() >= 0 && q.y() < kHeight
                && !region.at(q.x(), q.y()) && pixel(q.x(), q.y()) == colour) {
                region.at(q.x(), q.y()) = 1;
                stack.push_back(q);
            }
        }
    }
    return region;
}

void TestMap::statesFitTheirAreas()
{
    const QHash<int, Mask> masks = areaMasks();
    double sum = 0;
    QStringList failures;
    qInfo("state  IoU    under other states");
    for (const StateRow &row : stateTable()) {
        const Fit fit =
            score(region(masks[row.state], m_stateColour.value(row.state)), row.state, masks);
        sum += fit.iou;
        qInfo("%5d  %.3f  %5.1f %%  %s", int(row.state), fit.iou, fit.foreign * 100,
              QByteArray(row.caption.data(), row.caption.size()).constData());
        if (fit.foreign > 0.08) {
            failures << QStringLiteral("state %1: %2 % under other states")
                            .arg(row.state)
                            .arg(fit.foreign * 100, 0, 'f', 1);
        }
    }
    const double mean = sum / double(stateTable().size());
    qInfo("mean IoU %.4f", mean);
    if (mean < 0.53) {
        failures << QStringLiteral("mean IoU %1 below 0.53").arg(mean, 0, 'f', 4);
    }
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("; "))));
}

QTEST_GUILESS_MAIN(TestMap)
#include "tst_map.moc"
