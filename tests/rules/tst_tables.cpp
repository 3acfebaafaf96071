// SPDX-FileCopyrightText: 2026 Tervane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The state table and the hit-area table hold what the pupil reads, hears and clicks, and
// a slip in them (a blank, a letter's case, a shifted rectangle, a state bound to the
// wrong area) shows nowhere else. These tests hold both tables to a copy written out on
// its own, and check the layout rules the map relies on: every area sits on the 8-pixel
// grid inside the map, the stacking order is strict, and areas of different states touch
// only on one-pixel strips, so no state can take a click that belongs inside another.

#include "reference.h"
#include "tables.h"

#include <QString>
#include <QStringList>
#include <QTest>

#include <algorithm>
#include <iterator>

using namespace tervane;

namespace {

QString str(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QString rectText(const TwipRect &r)
{
    return QStringLiteral("x %1-%2, y %3-%4")
        .arg(r.left)
        .arg(r.left + r.width)
        .arg(r.top)
        .arg(r.top + r.height);
}

} // namespace

class TestTables : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stateRows_data();
    void stateRows();
    void statesWithoutRow_data();
    void statesWithoutRow();
    void rightText();
    void hitAreaRows_data();
    void hitAreaRows();
    void areasSitOnTheGridInsideTheMap();
    void placesAreStrictlyAscending();
    void areasOfEachState_data();
    void areasOfEachState();
    void wrongTextNamesTheAreasState();
    void differentStatesMeetOnlyOnPixelStrips();
};

void TestTables::stateRows_data()
{
    QTest::addColumn<int>("row");
    for (int i = 0; i < int(std::size(reference::kStates)); ++i) {
        const reference::RefState &ref = reference::kStates[i];
        QTest::addRow("state %d %s", ref.state, ref.caption) << i;
    }
}

void TestTables::stateRows()
{
    QFETCH(int, row);
    const reference::RefState &ref = reference::kStates[row];

    QCOMPARE(stateTable().size(), std::size(reference::kStates));
    const StateRow &actual = stateTable()[row];
    QCOMPARE(int(actual.state), ref.state);
    QCOMPARE(str(actual.soundFile), QString::fromUtf8(ref.soundFile));
    QCOMPARE(str(actual.prompt), QString::fromUtf8(ref.prompt));
    QCOMPARE(str(actual.caption), QString::fromUtf8(ref.caption));
    // The lookup by number finds this very row.
    QCOMPARE(stateRow(ref.state), &actual);
}

void TestTables::statesWithoutRow_data()
{
    QTest::addColumn<int>("state");
    QTest::newRow("12, rejected by the draw") << 12;
    QTest::newRow("27, rejected by the draw") << 27;
    QTest::newRow("0, reg before the first press") << 0;
    QTest::newRow("30, past the table") << 30;
    QTest::newRow("-1") << -1;
}

void TestTables::statesWithoutRow()
{
    QFETCH(int, state);
    QCOMPARE(stateRow(state), nullptr);
}

void TestTables::rightText()
{
    // Eight blanks indent the word in the box.
    QCOMPARE(str(kRightText), QStringLiteral("        EXACT"));
    QCOMPARE(kRightText.size(), std::size_t(13));
}

void TestTables::hitAreaRows_data()
{
    QTest::addColumn<int>("row");
    for (int i = 0; i < int(std::size(reference::kAreas)); ++i) {
        const reference::RefArea &ref = reference::kAreas[i];
        QTest::addRow("%s (place %d)", ref.name, ref.place) << i;
    }
}

void TestTables::hitAreaRows()
{
    QFETCH(int, row);
    const reference::RefArea &ref = reference::kAreas[row];

    QCOMPARE(hitAreas().size(), std::size(reference::kAreas));
    const HitArea &actual = hitAreas()[row];
    QCOMPARE(actual.place, ref.place);
    QCOMPARE(str(actual.name), QString::fromUtf8(ref.name));
    QCOMPARE(int(actual.state), ref.state);
    QCOMPARE(rectText(actual.rect), rectText(ref.rect));
    QCOMPARE(str(actual.wrongText), QString::fromUtf8(ref.wrongText));
}

void TestTables::areasSitOnTheGridInsideTheMap()
{
    int minLeft = 1 << 30;
    int minTop = 1 << 30;
    int maxRight = 0;
    int maxBottom = 0;
    for (const HitArea &area : hitAreas()) {
        const TwipRect &r = area.rect;
        const QByteArray what =
            QByteArray(area.name.data(), qsizetype(area.name.size())) + ' ' + rectText(r).toUtf8();
        QVERIFY2(r.left % 120 == 0 && r.top % 120 == 0, what.constData());
        QVERIFY2(r.width >= 15 && (r.width - 15) % 120 == 0 && (r.width - 15) / 120 <= 13,
                 what.constData());
        QVERIFY2(r.height >= 15 && (r.height - 15) % 120 == 0 && (r.height - 15) / 120 <= 13,
                 what.constData());
        QVERIFY2(r.left >= 0 && r.top >= 0 && r.left + r.width <= 9285 && r.top + r.height <= 8085,
                 what.constData());
        minLeft = std::min(minLeft, r.left);
        minTop = std::min(minTop, r.top);
        maxRight = std::max(maxRight, r.left + r.width);
        maxBottom = std::max(maxBottom, r.top + r.height);
    }
    QCOMPARE(minLeft, 0);
    QCOMPARE(minTop, 480);
    QCOMPARE(maxRight, 7575);
    QCOMPARE(maxBottom, 8055);
}

void TestTables::placesAreStrictlyAscending()
{
    const auto areas = hitAreas();
    QVERIFY(!areas.empty());
    QVERIFY(areas.front().place >= 1);
    for (std::size_t i = 1; i < areas.size(); ++i) {
        QVERIFY2(areas[i - 1].place < areas[i].place, str(areas[i].name).toUtf8().constData());
    }
}

void TestTables::areasOfEachState_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QStringList>("names");
    for (int state = 1; state <= 29; ++state) {
        QStringList names;
        for (const reference::RefStateAreas &ref : reference::kStateAreas) {
            if (ref.state == state) {
                names = QString::fromUtf8(ref.names).split(QLatin1Char(' '));
            }
        }
        QTest::addRow("state %d", state) << state << names;
    }
}

void TestTables::areasOfEachState()
{
    QFETCH(int, state);
    QFETCH(QStringList, names);

    QStringList actual;
    for (const HitArea &area : hitAreas()) {
        if (area.state == state) {
            actual << str(area.name);
        }
    }
    // Front to back, as the table lists them; 12 and 27 have none.
    QCOMPARE(actual, names);
    QCOMPARE(actual.isEmpty(), state == 12 || state == 27);
}

void TestTables::wrongTextNamesTheAreasState()
{
    // Binds the two tables together: an area bound to the wrong state number would name
    // one state in its box and count as another.
    for (const HitArea &area : hitAreas()) {
        const StateRow *row = stateRow(area.state);
        QVERIFY2(row, str(area.name).toUtf8().constData());
        const QString wrong = str(area.wrongText).trimmed();
        const QString caption = str(row->caption).trimmed();
        // The name follows a blank or the apostrophe of "l'".
        const QChar before =
            wrong.size() > caption.size() ? wrong.at(wrong.size() - caption.size() - 1) : QChar();
        QVERIFY2(wrong.endsWith(caption) && (before == u' ' || before == u'\''),
                 qPrintable(str(area.name) + QStringLiteral(": ") + wrong));
    }
}

void TestTables::differentStatesMeetOnlyOnPixelStrips()
{
    QStringList actual;
    const auto areas = hitAreas();
    for (std::size_t i = 0; i < areas.size(); ++i) {
        for (std::size_t j = i + 1; j < areas.size(); ++j) {
            const HitArea &front = areas[i];
            const HitArea &behind = areas[j];
            if (front.state == behind.state) {
                continue;
            }
            const int left = std::max(front.rect.left, behind.rect.left);
            const int top = std::max(front.rect.top, behind.rect.top);
            const int right =
                std::min(front.rect.left + front.rect.width, behind.rect.left + behind.rect.width);
            const int bottom =
                std::min(front.rect.top + front.rect.height, behind.rect.top + behind.rect.height);
            if (left >= right || top >= bottom) {
                continue;
            }
            const TwipRect strip{left, top, right - left, bottom - top};
            const QString line = str(front.name) + QStringLiteral(" over ") + str(behind.name)
                + QStringLiteral(": ") + rectText(strip);
            QVERIFY2(strip.width == 15 || strip.height == 15, qPrintable(line));
            actual << line;
        }
    }

    QStringList expected;
    for (const reference::RefStrip &ref : reference::kStrips) {
        expected << QString::fromUtf8(ref.front) + QStringLiteral(" over ")
                + QString::fromUtf8(ref.behind) + QStringLiteral(": ") + rectText(ref.strip);
    }
    QCOMPARE(expected.size(), 19);
    actual.sort();
    expected.sort();
    QCOMPARE(actual, expected);
}

QTEST_GUILESS_MAIN(TestTables)
#include "tst_tables.moc"
