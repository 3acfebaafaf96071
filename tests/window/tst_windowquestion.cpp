// SPDX-FileCopyrightText: 2026 Tervane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
//
// A question played on the window with real clicks: the press announces the state in
// order (sound, prompt box, then the caption, with the car button hidden only once the
// box is closed); a click on the board reaches the front-most label under the pointer's
// hot spot and is answered right or wrong, the error counted only once its box is
// closed; the pointer over each point is the one the same hit test gives. The board's
// labels overlap on one-pixel strips and the captions grow with their text, so points
// are taken where the stacking decides.

#include "windowtest.h"

#include <QtGui/QImageReader>

using namespace windowtest;

namespace {

constexpr QRgb kRed = 0xff0000;

// The 32 × 32 image of an icon that a pointer is made of, as Qt reads it from the
// resource (its colours; Qt may leave masked pixels opaque).
QImage iconImage(const QString &resource)
{
    QImageReader reader(resource);
    QImage best;
    for (int i = 0; i < qMax(1, reader.imageCount()); ++i) {
        if (i > 0 && !reader.jumpToImage(i)) {
            break;
        }
        const QImage image = reader.read();
        if (image.size() == QSize(32, 32) && (best.isNull() || image.depth() > best.depth())) {
            best = image;
        }
    }
    return best.convertToFormat(QImage::Format_ARGB32);
}

struct PointerLook
{
    QString resource;
    QList<QPoint> opaque;      // pixels that must show
    QList<QPoint> transparent; // pixels that must let the screen through
};

// What tells the pointers apart: the flag in the top-left corner of the hit-area pointer
// with its last column and bottom rows clear, the globe's and the stop sign's clear
// corners, the window pointer's opaque square.
const QHash<QString, PointerLook> &pointerLooks()
{
    static const QHash<QString, PointerLook> looks{
        {"area", {":/assets/area_pointer.ico", {{0, 0}, {30, 19}}, {{31, 0}, {0, 20}, {16, 31}}}},
        {"board", {":/assets/board_pointer.ico", {{16, 16}}, {{0, 0}, {31, 31}}}},
        {"exit", {":/assets/exit_pointer.ico", {{16, 16}}, {{0, 0}, {31, 0}}}},
        {"window", {":/assets/window_pointer.ico", {{0, 0}, {31, 31}, {16, 16}}, {}}},
    };
    return looks;
}

} // namespace

class TestWindowQuestion : public WindowTest
{
    Q_OBJECT

private Q_SLOTS:
    void pressAnnouncesInOrder();
    void boardClicks_data();
    void boardClicks();
    void notAClick_data();
    void notAClick();
    void stateKeptAfterRightAnswer();
    void pointer_data();
    void pointer();

private:
};

void TestWindowQuestion::pressAnnouncesInOrder()
{
    tervane::Form1 &form = m_run->form;
    QLabel *lblreg = form.picture2()->lblreg();
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/Tervana/");
    QCOMPARE(m_run->sound.played, QStringList{folder + "inno.wav"});

    // Row 7, whose prompt and caption both end with a blank.
    m_run->random.drawNext(7);
    QString lblregUnderBox = QStringLiteral("(not seen)");
    bool command2UnderBox = false;
    QStringList soundsUnderBox;
    m_run->closer.thenOk([&](QMessageBox *) {
        lblregUnderBox = lblreg->text();
        command2UnderBox = form.command2()->isVisible();
        soundsUnderBox = m_run->sound.played;
    });
    clickCentre(form.command2());

    QCOMPARE(m_run->closer.seen.size(), 1);
    const SeenBox &prompt = m_run->closer.seen.first();
    QCOMPARE(prompt.text, QStringLiteral("Click sur la R\u00e9publique Tch\u00e8que "));
    QCOMPARE(prompt.title, QStringLiteral("Tervane"));
    QCOMPARE(prompt.icon, QMessageBox::NoIcon);
    QCOMPARE(lblregUnderBox, QString());
    QVERIFY(command2UnderBox);
    QCOMPARE(soundsUnderBox, (QStringList{folder + "inno.wav", folder + "Repubblica Ceca.wav"}));
    QCOMPARE(m_run->random.seeds, 1);

    QCOMPARE(lblreg->text(), QStringLiteral("R\u00e9publique tch\u00e8que "));
    QVERIFY(!form.command2()->isVisible());
    QCOMPARE(form.game().giri(), 1);
    QCOMPARE(form.game().punti(), 0);

    // One line of its caption in Arial 24 (32 pixels), trailing blank included, grown from
    // its corner at 176, 0.
    const QStringList arialFaces{"Arial", "Liberation Sans", "Arimo"};
    QVERIFY(arialFaces.contains(QFontInfo(lblreg->font()).family()));
    QCOMPARE(QFontInfo(lblreg->font()).pixelSize(), 32);
    const QFontMetrics metrics(lblreg->font());
    QCOMPARE(lblreg->pos(), QPoint(176, 0));
    QVERIFY(lblreg->width() >= metrics.horizontalAdvance(lblreg->text()));
    const QString withoutBlank = QStringLiteral("R\u00e9publique tch\u00e8que");
    QVERIFY(lblreg->width() > metrics.horizontalAdvance(withoutBlank));
    QVERIFY(lblreg->height() < 2 * metrics.lineSpacing());
    QVERIFY2(lblreg->geometry().bottom() < 40, "above the hit areas that begin at y 600 twips");

    // On the screen: red text on one line, all of it inside the label. The map has red
    // patches of its own, so only the red that is not the map's counts.
    const QImage grab = form.picture2()->surface()->grab().toImage();
    const QImage map(QStringLiteral(":/assets/map.bmp"));
    QRect ink;
    for (int y = 0; y < grab.height(); ++y) {
        for (int x = 0; x < grab.width(); ++x) {
            if ((grab.pixel(x, y) & 0xffffff) == kRed && grab.pixel(x, y) != map.pixel(x, y)) {
                ink |= QRect(x, y, 1, 1);
            }
        }
    }
    QVERIFY(ink.isValid());
    QVERIFY(lblreg->geometry().contains(ink));
    QVERIFY(ink.height() < metrics.lineSpacing());
    QVERIFY(ink.width() > metrics.horizontalAdvance(QStringLiteral("R\u00e9publique")));
}

void TestWindowQuestion::boardClicks_data()
{
    QTest::addColumn<QPoint>("twips");
    QTest::addColumn<int>("asked");   // the state of the question open, 0 for none
    QTest::addColumn<QString>("box"); // null: the click does nothing
    QTest::addColumn<bool>("right");

    const QString exact = QStringLiteral("        EXACT");
    const QString france = QStringLiteral("Celle-ci est la France");
    const QString finland = QStringLiteral("Celle-ci est la Finlande");

    QTest::newRow("Label90 in front of Label50(0)")
        << QPoint(3965, 5600) << 13 << QStringLiteral("Celle-ci est la Slov\u00e9nie") << false;
    QTest::newRow("Label64 in front of Label37")
        << QPoint(1900, 3900) << 0 << "Celui-ci  est le Royaume-Uni" << false;
    QTest::newRow("Label59 in front of Label31") << QPoint(5600, 1700) << 0 << finland << false;
    QTest::newRow("Label31 alone") << QPoint(5700, 1700) << 0 << finland + ' ' << false;
    QTest::newRow("Label60, one pixel row, under the longest caption")
        << QPoint(5400, 485) << 7 << finland << false;
    QTest::newRow("lblreg one pixel above Label60") << QPoint(5400, 470) << 7 << QString() << false;
    QTest::newRow("Label30 below the longest caption")
        << QPoint(5200, 610) << 7 << finland << false;
    QTest::newRow("Label67 over Label66 passes the click on")
        << QPoint(2475, 4875) << 0 << france << false;
    QTest::newRow("Label67 over no hit area") << QPoint(2700, 4850) << 0 << QString() << false;
    QTest::newRow("Label68 in front of Label67") << QPoint(2500, 5100) << 0 << france << false;
    QTest::newRow("Label69 over Label17 passes the click on")
        << QPoint(2100, 6075) << 0 << france << false;
    QTest::newRow("Label69 over no hit area") << QPoint(1950, 6045) << 0 << QString() << false;
    QTest::newRow("Label70 in front of Label69") << QPoint(2100, 6005) << 0 << france << false;
    QTest::newRow("the bare board") << QPoint(100, 100) << 0 << QString() << false;
    QTest::newRow("Label42's text") << QPoint(300, 300) << 13 << QString() << false;
    QTest::newRow("the last pixel of Label82")
        << QPoint(4200, 8040) << 0 << "Celle-ci est Malte" << false;
    QTest::newRow("Label61 while Italy is asked")
        << QPoint(4500, 2000) << 13 << QStringLiteral("Celle-ci est la Su\u00e8de") << false;
    QTest::newRow("Label53 while Italy is asked")
        << QPoint(4200, 5340) << 13 << QStringLiteral("Celle-ci est l'Autriche") << false;
    QTest::newRow("Label51, Italy asked") << QPoint(3420, 5820) << 13 << exact << true;
    QTest::newRow("Label50(1), Italy asked") << QPoint(4020, 6660) << 13 << exact << true;
    QTest::newRow("Label90, Slovenia asked") << QPoint(3965, 5600) << 29 << exact << true;
}

void TestWindowQuestion::boardClicks()
{
    QFETCH(QPoint, twips);
    QFETCH(int, asked);
    QFETCH(QString, box);
    QFETCH(bool, right);

    tervane::Form1 &form = m_run->form;
    QLabel *lblreg = form.picture2()->lblreg();
    if (asked != 0) {
        QVERIFY(askState(*m_run, asked));
    }
    const auto boxesBefore = m_run->closer.seen.size();
    const auto soundsBefore = m_run->sound.played.size();
    const auto errors = form.game().errori();
    const bool command2 = form.command2()->isVisible();
    const QString caption = lblreg->text();

    int errorsUnderBox = -1;
    QString lblerroriUnderBox;
    m_run->closer.thenOk([&](QMessageBox *) {
        errorsUnderBox = form.game().errori();
        lblerroriUnderBox = form.lblerrori()->text();
    });
    clickBoard(form, pixel(twips.x(), twips.y()));

    const QStringList shown = m_run->closer.texts().mid(boxesBefore);
    const QStringList newSounds = m_run->sound.files().mid(soundsBefore);
    QCOMPARE(form.game().reg(), asked);
    if (box.isNull()) {
        QCOMPARE(shown, QStringList{});
        QCOMPARE(form.game().errori(), errors);
        QCOMPARE(form.command2()->isVisible(), command2);
        QCOMPARE(lblreg->text(), caption);
        QCOMPARE(newSounds, QStringList{});
        return;
    }
    QCOMPARE(shown, QStringList{box});
    QCOMPARE(m_run->closer.seen.last().title, QStringLiteral("Tervane"));
    QCOMPARE(m_run->closer.seen.last().icon, QMessageBox::NoIcon);
    if (right) {
        QCOMPARE(form.game().errori(), errors);
        QVERIFY(form.command2()->isVisible());
        QCOMPARE(lblreg->text(), QString());
        QCOMPARE(newSounds, QStringList{"Esatto.wav"});
        QCOMPARE(m_run->sound.played.last(),
                 QCoreApplication::applicationDirPath() + QStringLiteral("/Tervana/Esatto.wav"));
    } else {
        // Counted once the box is closed, shown by the next tick.
        QCOMPARE(errorsUnderBox, errors);
        QCOMPARE(lblerroriUnderBox, QString::number(errors));
        QCOMPARE(form.game().errori(), errors + 1);
        QCOMPARE(form.command2()->isVisible(), command2);
        QCOMPARE(lblreg->text(), caption);
        QCOMPARE(newSounds, QStringList{});
        QTRY_COMPARE(form.lblerrori()->text(), QString::number(errors + 1));
    }
}

void TestWindowQuestion::notAClick_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QPoint>("releasedAt"); // twips; pressed on Label61, Sweden

    QTest::newRow("released on another area") << Qt::LeftButton << QPoint(1900, 3900);
    QTest::newRow("released on the bare board") << Qt::LeftButton << QPoint(100, 100);
    QTest::newRow("right button") << Qt::RightButton << QPoint(4500, 2000);
    QTest::newRow("middle button") << Qt::MiddleButton << QPoint(4500, 2000);
}

void TestWindowQuestion::notAClick()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(QPoint, releasedAt);

    tervane::Form1 &form = m_run->form;
    QWidget *surface = form.picture2()->surface();
    const QPoint release = pixel(releasedAt.x(), releasedAt.y());
    QTest::mousePress(form.windowHandle(), button, {}, surface->mapTo(&form, pixel(4500, 2000)));
    moveMouse(surface, release);
    QTest::mouseRelease(form.windowHandle(), button, {}, surface->mapTo(&form, release));
    QTest::qWait(30);
    QCOMPARE(m_run->closer.seen.size(), 0);
    QCOMPARE(form.game().errori(), 0);
}

void TestWindowQuestion::stateKeptAfterRightAnswer()
{
    // After a right answer the state stays drawn until the next press: any of its areas
    // is right again, any other area wrong, and the score counts the press, once.
    tervane::Form1 &form = m_run->form;
    QVERIFY(askState(*m_run, 13));
    clickBoard(form, pixel(3420, 5820)); // Label51
    clickBoard(form, pixel(4020, 6660)); // Label50(1)
    clickBoard(form, pixel(4200, 5340)); // Austria
    QCOMPARE(m_run->closer.texts().mid(1),
             (QStringList{"        EXACT", "        EXACT", "Celle-ci est l'Autriche"}));
    QCOMPARE(m_run->sound.files().mid(2), (QStringList{"Esatto.wav", "Esatto.wav"}));
    QCOMPARE(form.game().errori(), 1);
    QVERIFY(form.command2()->isVisible());

    QVERIFY(askState(*m_run, 5));
    QCOMPARE(form.game().punti(), 1);
    QTRY_COMPARE(form.lblpunti()->text(), QStringLiteral("1"));
}

void TestWindowQuestion::pointer_data()
{
    QTest::addColumn<QString>("on"); // board: a pixel of the map; else the client area
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QString>("pointer");

    QTest::newRow("Label82's last column") << "board" << QPoint(280, 530) << "area";
    QTest::newRow("one pixel right of Label82") << "board" << QPoint(281, 530) << "board";
    QTest::newRow("Label60's one row") << "board" << QPoint(360, 32) << "area";
    QTest::newRow("Label67 over no hit area") << "board" << QPoint(180, 323) << "area";
    QTest::newRow("Label69 over no hit area") << "board" << QPoint(130, 403) << "area";
    QTest::newRow("the bare board") << "board" << QPoint(6, 6) << "board";
    QTest::newRow("Label42") << "board" << QPoint(20, 20) << "board";
    QTest::newRow("lblreg") << "board" << QPoint(200, 10) << "board";
    QTest::newRow("the board's border") << "client" << QPoint(1, 300) << "board";
    QTest::newRow("Command2") << "client" << QPoint(736, 92) << "arrow";
    QTest::newRow("Command3") << "client" << QPoint(736, 365) << "exit";
    QTest::newRow("Label45") << "client" << QPoint(700, 220) << "window";
    QTest::newRow("lblerrori") << "client" << QPoint(730, 470) << "window";
    QTest::newRow("the banner beside the board") << "client" << QPoint(623, 200) << "window";
}

void TestWindowQuestion::pointer()
{
    QFETCH(QString, on);
    QFETCH(QPoint, at);
    QFETCH(QString, pointer);

    tervane::Form1 &form = m_run->form;
    QWidget *surface = form.picture2()->surface();
    QWidget *container = on == QLatin1String("board") ? surface : form.client();

    // Come from a point of the other pointer, so that the pointer has to change.
    moveMouse(surface, pointer == QLatin1String("area") ? QPoint(6, 6) : QPoint(268, 528));
    moveMouse(container, at);
    QWidget *under = form.childAt(container->mapTo(&form, at));
    QVERIFY(under != nullptr);
    const QCursor shown = under->cursor();

    if (pointer == QLatin1String("arrow")) {
        QCOMPARE(shown.shape(), Qt::ArrowCursor);
        return;
    }
    QCOMPARE(shown.shape(), Qt::BitmapCursor);
    QCOMPARE(shown.hotSpot(), QPoint(16, 16));
    const PointerLook &look = pointerLooks().value(pointer);
    const QImage image = shown.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), QSize(32, 32));
    for (const QPoint &p : look.opaque) {
        QVERIFY2(qAlpha(image.pixel(p)) == 255,
                 qPrintable(QStringLiteral("%1,%2 shows").arg(p.x()).arg(p.y())));
    }
    for (const QPoint &p : look.transparent) {
        QVERIFY2(qAlpha(image.pixel(p)) == 0,
                 qPrintable(QStringLiteral("%1,%2 is clear").arg(p.x()).arg(p.y())));
    }
    // The icon's own colours where the pointer shows; black in the icon where it is clear.
    const QImage icon = iconImage(look.resource);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const QRgb want = qAlpha(image.pixel(x, y)) == 0 ? qRgb(0, 0, 0) : image.pixel(x, y);
            QVERIFY2((icon.pixel(x, y) & 0xffffff) == (want & 0xffffff),
                     qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
        }
    }
}

QTEST_MAIN(TestWindowQuestion)
#include "tst_windowquestion.moc"
