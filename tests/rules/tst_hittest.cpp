// SPDX-FileCopyrightText: 2026 Tervane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// A click on the map goes to the front-most label under the pointer, and nowhere else.
// Where areas of two states meet, one pixel decides which state the pupil named; where
// areas of one state overlap, it decides which wrong-answer text shows. These tests pin
// the owner of every such pixel and of the board's notable points, follow each click into
// the answer check to see the box it opens, and check over the whole board that no point
// of an area is lost to a caption, to the bare board or to an area of another state
// behind it. Label67 and Label69 look like areas but take no click: they are passed over,
// and only the hit-area pointer shows that they are there.

#include "board.h"
#include "fakes.h"
#include "reference.h"

#include <QString>
#include <QTest>

#include <iterator>
#include <memory>

using namespace tervane;

namespace {

// lblreg sizes itself to its caption; the widest one, "République tchèque ", in Arial
// 24 pt, makes it about this large. Its bottom stays above y 600 whatever the caption.
constexpr TwipRect kLblregLargest{kLblregLeft, kLblregTop, 4440, 540};
constexpr TwipRect kLblregTallest{kLblregLeft, kLblregTop, 4440, 600};

QString str(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QString targetName(const BoardHit &hit)
{
    return hit.target ? str(hit.target->name) : QString();
}

// True if the click at a point of an area goes to that area's state or to a label
// that lies in front of the area.
bool keepsItsClick(const HitArea &area, const BoardHit &hit)
{
    if (!hit.target || hit.target->kind != LabelKind::HitArea || !hit.target->area) {
        return false;
    }
    return hit.target->area->state == area.state || hit.target->place < area.place;
}

} // namespace

class TestHitTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void clickAt_data();
    void clickAt();
    void stripPixels_data();
    void stripPixels();
    void cornersOfEveryArea_data();
    void cornersOfEveryArea();
    void everyPixelOfEveryArea_data();
    void everyPixelOfEveryArea();

private:
    std::unique_ptr<fakes::Rig> m_rig;
};

void TestHitTest::init()
{
    // Each click is judged by a new game, with reg 0 until the row's press.
    m_rig = std::make_unique<fakes::Rig>();
}

void TestHitTest::clickAt_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<bool>("largestLblreg");
    QTest::addColumn<QString>("label"); // empty: the bare board
    QTest::addColumn<int>("state");     // 0: no hit area, so no answer check
    QTest::addColumn<bool>("areaPointer");
    QTest::addColumn<int>("reg"); // the state drawn before the click; 0: no press yet
    QTest::addColumn<QString>("box");

    const QString slovenie = QStringLiteral("Celle-ci est la Slovénie");
    const QString lettonie = QStringLiteral("Celle-ci est la Lettonie");
    const QString france = QStringLiteral("Celle-ci est la France");
    const QString espagne = QStringLiteral("Celle-ci est l'Espagne");
    const QString finlande = QStringLiteral("Celle-ci est la Finlande");
    const QString italie = QStringLiteral("Celle-ci est l'Italie");
    const QString exact = QStringLiteral("        EXACT");

    // Strips where areas of different states meet; reg is the state of the area behind,
    // so a click that reached it would be right.
    QTest::newRow("Label90 over Label50(0), column x 3960")
        << 3965 << 5600 << false << "Label90" << 29 << true << 13 << slovenie;
    QTest::newRow("Label90 over Label53, row y 5520")
        << 4000 << 5525 << false << "Label90" << 29 << true << 6 << slovenie;
    QTest::newRow("Label89 over Label53, where Label90 is in front")
        << 4320 << 5530 << false << "Label90" << 29 << true << 6 << slovenie;
    QTest::newRow("Label89 over Label53, Label89's own part")
        << 4335 << 5520 << false << "Label89" << 29 << true << 6 << slovenie;
    QTest::newRow("Label88 over Label29")
        << 5640 << 3370 << false << "Label88" << 28 << true << 14 << lettonie;
    QTest::newRow("Label87 over Label29, Label87's own part")
        << 5279 << 3360 << false << "Label87" << 28 << true << 14 << lettonie;
    QTest::newRow("Label87 over Label29, where Label88 is in front")
        << 5280 << 3374 << false << "Label88" << 28 << true << 14 << lettonie;
    QTest::newRow("Label81 over Label10") << 5000 << 5165 << false << "Label81" << 21 << true << 5
                                          << QStringLiteral("Celle-ci est la Slovaquie");
    QTest::newRow("Label76 over Label18") << 3500 << 3725 << false << "Label76" << 22 << true << 9
                                          << QStringLiteral("Celle-ci est la Danemark");
    QTest::newRow("Label71 over Label66 and Label16")
        << 2645 << 4500 << false << "Label71" << 23 << true << 8
        << QStringLiteral("Celle-ci est la Belgique");
    QTest::newRow("Label71 over Label54") << 2950 << 4565 << false << "Label71" << 23 << true << 24
                                          << QStringLiteral("Celle-ci est la Belgique");
    QTest::newRow("Label64 over Label41") << 1565 << 3900 << false << "Label64" << 17 << true << 20
                                          << QStringLiteral("Celui-ci  est le Royaume-Uni");
    QTest::newRow("Label39 over Label21, one pixel")
        << 485 << 6365 << false << "Label39" << 18 << true << 10 << espagne;
    QTest::newRow("Label38 over Label20, east column of Label20")
        << 365 << 6700 << false << "Label38" << 18 << true << 10 << espagne;
    QTest::newRow("Label17 over Label47, under Label69")
        << 2045 << 6125 << false << "Label17" << 8 << true << 18 << france;
    QTest::newRow("Label14 over Label13 and Label8")
        << 4400 << 4685 << false << "Label14" << 7 << true << 4
        << QStringLiteral("Celle-ci est la République tchèque ");
    QTest::newRow("Label10 over Label1") << 5285 << 5300 << false << "Label10" << 5 << true << 1
                                         << QStringLiteral("Celle-ci est la Hongrie");
    QTest::newRow("Label8 over Label28, one pixel")
        << 5405 << 3845 << false << "Label8" << 4 << true << 14
        << QStringLiteral("Celle-ci est la Pologne");
    QTest::newRow("Label50(0) over Label53, under Label90")
        << 3970 << 5530 << false << "Label90" << 29 << true << 6 << slovenie;

    // Areas of one state whose wrong texts differ.
    QTest::newRow("Label64 in front of Label37")
        << 1900 << 3900 << false << "Label64" << 17 << true << 13
        << QStringLiteral("Celui-ci  est le Royaume-Uni");
    QTest::newRow("Label37 alone") << 2450 << 3300 << false << "Label37" << 17 << true << 13
                                   << QStringLiteral("Celui-ci est  le Royaume-Uni");
    QTest::newRow("Label59 in front of Label31")
        << 5600 << 1700 << false << "Label59" << 15 << true << 0 << finlande;
    QTest::newRow("Label31 alone, trailing blank")
        << 5700 << 1700 << false << "Label31" << 15 << true << 0
        << QStringLiteral("Celle-ci est la Finlande ");

    // Label60 is one pixel high and lies in front of lblreg at its widest.
    QTest::newRow("Label60, first twip, right answer")
        << 5280 << 480 << true << "Label60" << 15 << true << 15 << exact;
    QTest::newRow("Label60, last twip, wrong answer")
        << 5534 << 494 << true << "Label60" << 15 << true << 1 << finlande;
    QTest::newRow("just below Label60, lblreg at its widest")
        << 5300 << 495 << true << "lblreg" << 0 << false << 15 << QString();
    QTest::newRow("Label30 below lblreg at its widest")
        << 5200 << 610 << true << "Label30" << 15 << true << 15 << exact;

    // The Label50 set answers as one area, like Label51 and Label52.
    QTest::newRow("Label50(1), right")
        << 3800 << 6400 << false << "Label50(1)" << 13 << true << 13 << exact;
    QTest::newRow("Label50(2), wrong")
        << 3800 << 7300 << false << "Label50(2)" << 13 << true << 6 << italie;
    QTest::newRow("Label51, wrong")
        << 3200 << 5700 << false << "Label51" << 13 << true << 6 << italie;
    // The wrong text names the state clicked, not the state asked.
    QTest::newRow("Label61 while Italy is asked")
        << 4500 << 1500 << false << "Label61" << 11 << true << 13
        << QStringLiteral("Celle-ci est la Suède");

    // Label67 and Label69: the hit-area pointer shows, and the click passes on.
    QTest::newRow("Label68 in front of Label67")
        << 2500 << 5100 << false << "Label68" << 8 << true << 0 << france;
    QTest::newRow("Label75 in front of Label67")
        << 2800 << 5000 << false << "Label75" << 8 << true << 0 << france;
    QTest::newRow("Label70 in front of Label69")
        << 2100 << 6005 << false << "Label70" << 8 << true << 0 << france;
    QTest::newRow("Label67 over Label66")
        << 2450 << 4900 << false << "Label66" << 8 << true << 0 << france;
    QTest::newRow("Label67 over the top row of Label54")
        << 2950 << 4805 << false << "Label54" << 24 << true << 0
        << QStringLiteral("Celui-ci est le Luxembourg");
    QTest::newRow("Label67 over no area")
        << 2700 << 4850 << false << QString() << 0 << true << 0 << QString();
    QTest::newRow("Label69 over Label17")
        << 2100 << 6050 << false << "Label17" << 8 << true << 0 << france;
    QTest::newRow("Label69 over the top row of Label47")
        << 1950 << 6125 << false << "Label47" << 18 << true << 0 << espagne;
    QTest::newRow("Label69 over no area")
        << 1950 << 6050 << false << QString() << 0 << true << 0 << QString();
    QTest::newRow("just right of Label67")
        << 3015 << 4850 << false << QString() << 0 << false << 0 << QString();
    QTest::newRow("just below Label69")
        << 2100 << 6135 << false << QString() << 0 << false << 0 << QString();

    // Captions and the bare board take the click and do nothing.
    QTest::newRow("bare board at (100, 100)")
        << 100 << 100 << false << QString() << 0 << false << 0 << QString();
    QTest::newRow("Label42") << 1000 << 400 << false << "Label42" << 0 << false << 0 << QString();
    QTest::newRow("lblreg as created")
        << 3000 << 200 << false << "lblreg" << 0 << false << 0 << QString();
    QTest::newRow("lblreg at its widest")
        << 6000 << 300 << true << "lblreg" << 0 << false << 0 << QString();
    QTest::newRow("right of the map")
        << 9285 << 4000 << false << QString() << 0 << false << 0 << QString();
    QTest::newRow("left of the first column")
        << -1 << 6000 << false << QString() << 0 << false << 0 << QString();
    QTest::newRow("Label21 on the first column") << 0 << 5880 << false << "Label21" << 10 << true
                                                 << 0 << QStringLiteral("Ceci est le Portugal");
    QTest::newRow("Label20 on the first column") << 0 << 6600 << false << "Label20" << 10 << true
                                                 << 0 << QStringLiteral("Ceci est le Portugal");
}

void TestHitTest::clickAt()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(bool, largestLblreg);
    QFETCH(QString, label);
    QFETCH(int, state);
    QFETCH(bool, areaPointer);
    QFETCH(int, reg);
    QFETCH(QString, box);

    const auto labels = boardLabels(largestLblreg ? kLblregLargest : kLblregInitial);
    const BoardHit hit = hitTest(labels, x, y);
    QCOMPARE(targetName(hit), label);
    QCOMPARE(hit.areaPointer, areaPointer);

    if (state == 0) {
        // A caption or the bare board: nothing to run.
        QVERIFY(!hit.target || (hit.target->kind == LabelKind::Caption && !hit.target->area));
        QVERIFY(box.isEmpty());
        return;
    }
    QVERIFY(hit.target->kind == LabelKind::HitArea);
    QVERIFY(hit.target->area);
    QCOMPARE(int(hit.target->area->state), state);

    fakes::Rig &rig = *m_rig;
    if (reg != 0) {
        rig.pressFor(reg);
    }
    QCOMPARE(int(rig.game.reg()), reg);
    rig.game.answer(hit.target->area->state, hit.target->area->wrongText);
    QVERIFY(!rig.log.isEmpty());
    QCOMPARE(rig.log.first(), fakes::boxLine(box.toStdString(), 0));
}

void TestHitTest::stripPixels_data()
{
    QTest::addColumn<int>("strip");
    for (int i = 0; i < int(std::size(reference::kStrips)); ++i) {
        const reference::RefStrip &ref = reference::kStrips[i];
        QTest::addRow("%s over %s", ref.front, ref.behind) << i;
    }
}

void TestHitTest::stripPixels()
{
    QFETCH(int, strip);
    const reference::RefStrip &ref = reference::kStrips[strip];
    const auto labels = boardLabels();

    const TwipRect &r = ref.strip;
    for (int y = r.top; y < r.top + r.height; y += kTwipsPerPixel) {
        for (int x = r.left; x < r.left + r.width; x += kTwipsPerPixel) {
            const QString owner = QString::fromUtf8(
                ref.splitX != 0 && x >= ref.splitX ? ref.ownerFromSplit : ref.owner);
            // The first and the last twip of the pixel.
            for (int d : {0, kTwipsPerPixel - 1}) {
                const BoardHit hit = hitTest(labels, x + d, y + d);
                QVERIFY2(targetName(hit) == owner,
                         qPrintable(QStringLiteral("(%1, %2) went to %3")
                                        .arg(x + d)
                                        .arg(y + d)
                                        .arg(targetName(hit))));
                QVERIFY(hit.areaPointer);
            }
        }
    }
}

void TestHitTest::cornersOfEveryArea_data()
{
    QTest::addColumn<int>("area");
    for (int i = 0; i < int(hitAreas().size()); ++i) {
        QTest::newRow(str(hitAreas()[i].name).toUtf8().constData()) << i;
    }
}

void TestHitTest::cornersOfEveryArea()
{
    QFETCH(int, area);
    const HitArea &a = hitAreas()[area];
    const auto labels = boardLabels(kLblregLargest);
    const int right = a.rect.left + a.rect.width;
    const int bottom = a.rect.top + a.rect.height;

    // The outermost twip of each corner pixel still belongs to the area.
    const int inside[4][2] = {{a.rect.left, a.rect.top},
                              {right - 1, a.rect.top},
                              {a.rect.left, bottom - 1},
                              {right - 1, bottom - 1}};
    for (const auto &p : inside) {
        const BoardHit hit = hitTest(labels, p[0], p[1]);
        QVERIFY2(
            keepsItsClick(a, hit),
            qPrintable(
                QStringLiteral("(%1, %2) went to %3").arg(p[0]).arg(p[1]).arg(targetName(hit))));
    }
    // The twip just past each edge does not.
    const int outside[4][2] = {{a.rect.left - 1, a.rect.top},
                               {right, a.rect.top},
                               {a.rect.left, a.rect.top - 1},
                               {a.rect.left, bottom}};
    for (const auto &p : outside) {
        const BoardHit hit = hitTest(labels, p[0], p[1]);
        QVERIFY2(!hit.target || hit.target->area != &a,
                 qPrintable(QStringLiteral("(%1, %2) still in the area").arg(p[0]).arg(p[1])));
    }
}

void TestHitTest::everyPixelOfEveryArea_data()
{
    QTest::addColumn<int>("lblregWidth");
    QTest::addColumn<int>("lblregHeight");
    // lblreg changes size with its caption; at no size may it hide an area.
    QTest::newRow("lblreg as created") << kLblregInitial.width << kLblregInitial.height;
    QTest::newRow("lblreg at its widest") << kLblregLargest.width << kLblregLargest.height;
    QTest::newRow("lblreg reaching y 600") << kLblregTallest.width << kLblregTallest.height;
}

void TestHitTest::everyPixelOfEveryArea()
{
    QFETCH(int, lblregWidth);
    QFETCH(int, lblregHeight);
    const auto labels = boardLabels({kLblregLeft, kLblregTop, lblregWidth, lblregHeight});

    int pixels = 0;
    for (const HitArea &a : hitAreas()) {
        for (int y = a.rect.top; y < a.rect.top + a.rect.height; y += kTwipsPerPixel) {
            for (int x = a.rect.left; x < a.rect.left + a.rect.width; x += kTwipsPerPixel) {
                const BoardHit hit = hitTest(labels, x, y);
                ++pixels;
                if (!keepsItsClick(a, hit) || !hit.areaPointer) {
                    QFAIL(qPrintable(QStringLiteral("(%1, %2) of %3 went to '%4'")
                                         .arg(x)
                                         .arg(y)
                                         .arg(str(a.name), targetName(hit))));
                }
            }
        }
    }
    // The walk did visit the areas.
    QVERIFY(pixels > 0);
}

QTEST_GUILESS_MAIN(TestHitTest)
#include "tst_hittest.moc"
