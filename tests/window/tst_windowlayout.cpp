// SPDX-FileCopyrightText: 2026 Tervane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The game window's layout as a pupil sees it: the frame (fixed size, tool window, title),
// the 839 × 544 client area under the menu bar, every control at its rectangle (twips
// divided by 15), fonts and colours as drawn, and the stacking, read from the widget
// tree and checked on grabs: the map fills the board's client area pixel for pixel, the
// banners show at their own size in their order, the board's sunken border is two pixels
// on every side, the three green labels show exactly while the car button is hidden, and
// the caption "EXIT" is readable on its picture. The rectangles are what the hit areas and
// the pictures are aligned to, so a pixel off is a fault.

#include "windowtest.h"

#include <QtCore/QHash>
#include <QtGui/QScreen>

#include <algorithm>
#include <cmath>

using namespace windowtest;

namespace {

constexpr QRgb kGreen = 0x00ff00;
constexpr QRgb kCyan = 0x00ffff;
constexpr QRgb kWhite = 0xffffff;

QRect twips(int left, int top, int width, int height)
{
    const int k = tervane::kTwipsPerPixel;
    return QRect(left / k, top / k, width / k, height / k);
}

// The horizontal bands of rows that hold a colour, top to bottom.
QList<QRect> colourBands(const QImage &image, QRgb colour)
{
    QList<QRect> bands;
    QRect band;
    for (int y = 0; y < image.height(); ++y) {
        const QRect row = colourBounds(image, QRect(0, y, image.width(), 1), colour);
        if (row.isValid()) {
            band |= row;
        } else if (band.isValid()) {
            bands << band;
            band = QRect();
        }
    }
    if (band.isValid()) {
        bands << band;
    }
    return bands;
}

// The relative luminance of a colour and the contrast ratio of two, as WCAG 2 defines them.
double luminance(QRgb colour)
{
    const auto linear = [](int value) {
        const double s = value / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(colour)) + 0.7152 * linear(qGreen(colour))
        + 0.0722 * linear(qBlue(colour));
}

double contrastRatio(QRgb a, QRgb b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A picture centred across a white face at some height: what the face shows at a pixel
// where nothing else is drawn.
struct PictureOnFace
{
    const QImage *picture = nullptr;
    QPoint topLeft;
    int matching = -1; // pixels of the face other than white that are the picture's

    QRgb at(int x, int y) const
    {
        const QPoint in = QPoint(x, y) - topLeft;
        return picture->rect().contains(in) ? picture->pixel(in) : qRgb(0xff, 0xff, 0xff);
    }
};

// The height at which most pixels of a face, inside a rectangle, are the picture's own
// pixels other than white.
PictureOnFace findPicture(const QImage &face, const QRect &inside, const QImage &picture)
{
    PictureOnFace best;
    for (int top = -picture.height(); top <= face.height(); ++top) {
        PictureOnFace here{&picture, QPoint((face.width() - picture.width()) / 2, top), 0};
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            for (int x = inside.left(); x <= inside.right(); ++x) {
                const QRgb shown = here.at(x, y);
                here.matching += shown != qRgb(0xff, 0xff, 0xff) && face.pixel(x, y) == shown;
            }
        }
        if (here.matching > best.matching) {
            best = here;
        }
    }
    return best;
}

// Whether a pixel of a 1-bit mask within reach of a point, inside a rectangle, is set.
bool nearInk(const QImage &mask, const QRect &inside, QPoint point, int reach)
{
    for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
            const QPoint at = point + QPoint(dx, dy);
            if (inside.contains(at) && mask.pixelIndex(at) == 1) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

class TestWindowLayout : public WindowTest
{
    Q_OBJECT

private Q_SLOTS:
    void startSoundBeforeTheWindowShows();
    void frame();
    void opensCentredOnScreen();
    void geometry_data();
    void geometry();
    void text_data();
    void text();
    void happyBirthdayOnTwoCentredLines();
    void stacking();
    void mapFillsBoardClientArea();
    void boardBorder_data();
    void boardBorder();
    void bannersShowInTheirOrder();
    void greenLabelsShowExactlyWhileCommand2Hidden();
    void buttonFaces();
    void buttonPictures();
    void exitCaptionReadable();

private:
    void beforeStart(Program &run) override;
    QWidget *control(const QString &name) const;

    QList<bool> m_shownAtFirstSound; // whether the window showed at each sound of the start
};

void TestWindowLayout::beforeStart(Program &run)
{
    m_shownAtFirstSound.clear();
    run.sound.onSuona = [this, &run] { m_shownAtFirstSound << run.form.isVisible(); };
}

QWidget *TestWindowLayout::control(const QString &name) const
{
    return m_run->form.findChild<QWidget *>(name);
}

void TestWindowLayout::startSoundBeforeTheWindowShows()
{
    QCOMPARE(m_run->sound.files(), QStringList{"inno.wav"});
    QCOMPARE(m_shownAtFirstSound, QList<bool>{false});
    QVERIFY(m_run->form.isVisible());
}

void TestWindowLayout::frame()
{
    tervane::Form1 &form = m_run->form;

    QVERIFY(form.windowFlags().testFlag(Qt::Tool));
    QVERIFY(form.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!form.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!form.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(form.minimumSize(), form.maximumSize());
    QCOMPARE(form.size(), form.minimumSize());

    // The client area is exactly 839 × 544, right under the menu bar, whatever its height.
    QCOMPARE(form.client()->size(), QSize(839, 544));
    QVERIFY(form.menuBar()->height() > 0);
    QCOMPARE(rectIn(form.menuBar(), &form), QRect(0, 0, 839, form.menuBar()->height()));
    QCOMPARE(rectIn(form.client(), &form), QRect(0, form.menuBar()->height(), 839, 544));
    QCOMPARE(form.size(), QSize(839, form.menuBar()->height() + 544));

    const QString title = QString(48, QLatin1Char(' '))
        + QStringLiteral("Voyage parmi les \u00e9tats de notre splendide patrie tervane");
    QVERIFY2(form.windowTitle().startsWith(title), qPrintable(form.windowTitle()));
    QVERIFY2(form.windowTitle().size() > title.size(), "a credit follows the title");
    QCOMPARE(form.windowHandle()->title(), form.windowTitle());

    // The window icon, in the sizes the platform picks from.
    const QList<QSize> sizes = form.windowIcon().availableSizes();
    for (const QSize size : {QSize(16, 16), QSize(32, 32), QSize(48, 48)}) {
        QVERIFY2(sizes.contains(size), qPrintable(QString::number(size.width())));
    }
}

void TestWindowLayout::opensCentredOnScreen()
{
    // The whole window, its frame included, stands in the middle of the screen.
    const tervane::Form1 &form = m_run->form;
    const QPoint screen = form.screen()->availableGeometry().center();
    const QPoint frame = form.frameGeometry().center();
    QVERIFY2(qAbs(frame.x() - screen.x()) <= 1 && qAbs(frame.y() - screen.y()) <= 1,
             qPrintable(QStringLiteral("frame centre %1,%2, screen centre %3,%4")
                            .arg(frame.x())
                            .arg(frame.y())
                            .arg(screen.x())
                            .arg(screen.y())));
}

void TestWindowLayout::geometry_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("onBoard"); // relative to the map picture, else the client area
    QTest::addColumn<QRect>("expected");

    QTest::newRow("Picture2") << "Picture2" << false << twips(0, 0, 9345, 8145);
    QTest::newRow("Command2") << "Command2" << false << twips(9360, 0, 3375, 2775);
    QTest::newRow("Label74") << "Label74" << false << twips(9480, 0, 2415, 735);
    QTest::newRow("Label85") << "Label85" << false << twips(9840, 600, 2535, 735);
    QTest::newRow("Label86") << "Label86" << false << twips(9600, 1320, 2415, 1215);
    QTest::newRow("Label45") << "Label45" << false << twips(9720, 2880, 2295, 855);
    QTest::newRow("lblpunti") << "lblpunti" << false << twips(9960, 3840, 1575, 1215);
    QTest::newRow("Command3") << "Command3" << false << twips(9360, 5160, 3375, 630);
    QTest::newRow("Label44") << "Label44" << false << twips(9480, 5760, 3015, 735);
    QTest::newRow("lblerrori") << "lblerrori" << false << twips(10560, 6720, 855, 735);
    QTest::newRow("Image1(0)") << "Image1(0)" << false << twips(0, -120, 12960, 2865);
    QTest::newRow("Image1(1)") << "Image1(1)" << false << twips(0, 2520, 12960, 2865);
    QTest::newRow("Image1(2)") << "Image1(2)" << false << twips(0, 5400, 12960, 2865);
    QTest::newRow("Text1 below the client area")
        << "Text1" << false << twips(4800, 10800, 420, 150);
    QTest::newRow("Label42") << "Label42" << true << twips(0, 120, 2775, 495);
    QTest::newRow("lblreg, empty at the start") << "lblreg" << true << twips(2640, 0, 1455, 420);
}

void TestWindowLayout::geometry()
{
    QFETCH(QString, name);
    QFETCH(bool, onBoard);
    QFETCH(QRect, expected);

    const QWidget *widget = control(name);
    QVERIFY2(widget != nullptr, qPrintable(name));
    const QWidget *container =
        onBoard ? static_cast<QWidget *>(m_run->form.picture2()->surface()) : m_run->form.client();
    QVERIFY(container->isAncestorOf(widget));
    QCOMPARE(rectIn(widget, container), expected);
    QVERIFY(widget->isVisible() || name == QLatin1String("Text1"));
}

void TestWindowLayout::text_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("pixelSize"); // points × 4/3
    QTest::addColumn<QRgb>("colour");
    QTest::addColumn<bool>("centred");

    QTest::newRow("Label42") << "Label42" << QStringLiteral("\u00c9tat \u00e0 d\u00e9couvrir") << 24
                             << QRgb(0x0000ff) << false;
    QTest::newRow("Label74") << "Label74"
                             << "Corlindo" << 37 << kGreen << true;
    QTest::newRow("Label85") << "Label85"
                             << "Tervana" << 37 << kGreen << false;
    QTest::newRow("Label86") << "Label86"
                             << "Happy Birthday" << 37 << kGreen << true;
    QTest::newRow("Label45") << "Label45"
                             << "EXACTS" << 37 << kGreen << false;
    QTest::newRow("lblpunti") << "lblpunti"
                              << "0" << 48 << QRgb(0xffff00) << true;
    QTest::newRow("Label44") << "Label44"
                             << "ERREURS" << 37 << QRgb(0xc000c0) << false;
    QTest::newRow("lblerrori") << "lblerrori"
                               << "0" << 48 << QRgb(0xc000c0) << false;
    QTest::newRow("Command2") << "Command2"
                              << QStringLiteral("Cliquez-moi pour voyager parmi les \u00e9tats de "
                                                "notre bien-aim\u00e9e tervane")
                              << 21 << QRgb(0x000000) << true;
    QTest::newRow("Command3") << "Command3"
                              << "EXIT" << 37 << QRgb(0x000000) << true;
}

void TestWindowLayout::text()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(int, pixelSize);
    QFETCH(QRgb, colour);
    QFETCH(bool, centred);

    QWidget *widget = control(name);
    QVERIFY2(widget != nullptr, qPrintable(name));
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        QCOMPARE(label->text(), caption);
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(bool(label->alignment() & Qt::AlignHCenter), centred);
        QVERIFY(label->alignment() & Qt::AlignTop);
    } else {
        QCOMPARE(qobject_cast<QAbstractButton *>(widget)->text(), caption);
    }

    // Arial or a face with Arial's metrics, regular, at its size at 96 dots per inch.
    const QFontInfo font(widget->font());
    const QStringList arialFaces{"Arial", "Liberation Sans", "Arimo"};
    QVERIFY2(arialFaces.contains(font.family()), qPrintable(font.family()));
    QCOMPARE(font.pixelSize(), pixelSize);
    QVERIFY(!font.bold() && !font.italic() && !font.underline());

    // As drawn: the caption in its colour, from the top of the rectangle, placed as aligned.
    const QImage image = widget->grab().toImage();
    const QRect ink = colourBounds(image, image.rect(), colour);
    if (qobject_cast<QLabel *>(widget) != nullptr) {
        QVERIFY2(countColour(image, image.rect(), colour) > 20, "the caption in its colour");
    } else {
        // Inside the bevel, whose dark edge is black too; a caption of letters, not a few
        // dark pixels of the picture.
        const QRect face = image.rect().adjusted(2, 2, -2, -2);
        QVERIFY2(countColour(image, face, colour) > 150, "the caption in its colour");
    }
    if (qobject_cast<QLabel *>(widget) != nullptr) {
        QVERIFY2(ink.top() < pixelSize / 2, "the caption starts at the top");
        if (centred) {
            QVERIFY2(qAbs(ink.center().x() - image.width() / 2) <= 2, "centred");
        } else {
            QVERIFY2(ink.left() <= 4, "left-aligned");
        }
    }
}

void TestWindowLayout::happyBirthdayOnTwoCentredLines()
{
    m_run->form.setCommand2Visible(false);
    QWidget *label86 = control(QStringLiteral("Label86"));
    const QImage image = label86->grab().toImage();
    const QList<QRect> lines = colourBands(image, kGreen);
    QCOMPARE(lines.size(), 2);
    for (const QRect &line : lines) {
        QVERIFY2(qAbs(line.center().x() - image.width() / 2) <= 2, "each line centred");
    }
    // "Birthday" is the wider word.
    QVERIFY(lines.at(1).width() > lines.at(0).width());
}

void TestWindowLayout::stacking()
{
    const QObjectList &children = m_run->form.client()->children();
    const auto place = [&](const char *name) {
        return children.indexOf(control(QLatin1String(name))); // later lies in front
    };

    const QList<const char *> front{"Command2", "Command3", "Picture2", "Text1"};
    const QList<const char *> labels{"Label86", "Label85", "Label74",  "lblpunti",
                                     "Label45", "Label44", "lblerrori"};
    const QList<const char *> banners{"Image1(0)", "Image1(2)", "Image1(1)"};
    for (const char *name : front + labels + banners) {
        QVERIFY2(place(name) >= 0, name);
    }
    for (const char *frontName : front) {
        for (const char *label : labels + banners) {
            QVERIFY2(place(frontName) > place(label), frontName);
        }
    }
    for (int i = 1; i < labels.size(); ++i) {
        QVERIFY2(place(labels.at(i - 1)) > place(labels.at(i)), labels.at(i));
    }
    for (const char *label : labels) {
        QVERIFY2(place(label) > place(banners.first()), label);
    }
    for (int i = 1; i < banners.size(); ++i) {
        QVERIFY2(place(banners.at(i - 1)) > place(banners.at(i)), banners.at(i));
    }
    // Whatever lies on the board lies inside it and is cut off at its client area.
    QVERIFY(m_run->form.picture2()->surface()->isAncestorOf(control(QStringLiteral("Label42"))));
    QVERIFY(m_run->form.picture2()->surface()->isAncestorOf(control(QStringLiteral("lblreg"))));
}

void TestWindowLayout::mapFillsBoardClientArea()
{
    tervane::MapBoard *board = m_run->form.picture2();
    QCOMPARE(rectIn(board->surface(), board), QRect(2, 2, 619, 539));

    const QImage map(QStringLiteral(":/assets/map.bmp"));
    QCOMPARE(map.size(), QSize(619, 539));
    const QImage grab = board->grab().toImage();
    QCOMPARE(grab.size(), QSize(623, 543));
    QCOMPARE(grab.pixel(2, 2), map.pixel(0, 0));
    QCOMPARE(grab.pixel(620, 540), map.pixel(618, 538));

    // Every pixel of the client area is the map's own, but where Label42 writes on it.
    const QRect label42 = rectIn(board->label42(), board->surface());
    int differing = 0;
    for (int y = 0; y < map.height(); ++y) {
        for (int x = 0; x < map.width(); ++x) {
            if (!label42.contains(x, y) && grab.pixel(x + 2, y + 2) != map.pixel(x, y)) {
                ++differing;
            }
        }
    }
    QCOMPARE(differing, 0);
}

void TestWindowLayout::boardBorder_data()
{
    // The board's 623 × 543 pixels at the client area's origin; where two lines meet at a
    // corner, the line below or on the right is drawn over the other.
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QString>("colour"); // a name, or "background" for COLOR_3DLIGHT

    QTest::newRow("top, outer") << QPoint(0, 0) << QPoint(621, 0) << "#808080";
    QTest::newRow("left, outer") << QPoint(0, 0) << QPoint(0, 541) << "#808080";
    QTest::newRow("top, inner") << QPoint(1, 1) << QPoint(620, 1) << "#404040";
    QTest::newRow("left, inner") << QPoint(1, 1) << QPoint(1, 540) << "#404040";
    QTest::newRow("bottom, outer") << QPoint(0, 542) << QPoint(622, 542) << "#ffffff";
    QTest::newRow("right, outer") << QPoint(622, 0) << QPoint(622, 542) << "#ffffff";
    QTest::newRow("bottom, inner") << QPoint(1, 541) << QPoint(621, 541) << "background";
    QTest::newRow("right, inner") << QPoint(621, 1) << QPoint(621, 541) << "background";
}

void TestWindowLayout::boardBorder()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QString, colour);

    // On a grab of the client area, so that whatever the board leaves unpainted shows the
    // banner behind it.
    QWidget *client = m_run->form.client();
    QCOMPARE(rectIn(m_run->form.picture2(), client), QRect(0, 0, 623, 543));
    const QImage grab = client->grab().toImage();
    const QRgb want = colour == QLatin1String("background")
        ? client->palette().color(QPalette::Window).rgb()
        : QColor(colour).rgb();
    int wrong = 0;
    QString first;
    for (int y = from.y(); y <= to.y(); ++y) {
        for (int x = from.x(); x <= to.x(); ++x) {
            if ((grab.pixel(x, y) & 0xffffff) != (want & 0xffffff) && wrong++ == 0) {
                first = QStringLiteral("%1,%2 is %3")
                            .arg(x)
                            .arg(y)
                            .arg(QColor(grab.pixel(x, y)).name());
            }
        }
    }
    QVERIFY2(wrong == 0,
             qPrintable(QStringLiteral("%1 pixels off, first %2").arg(wrong).arg(first)));
}

void TestWindowLayout::bannersShowInTheirOrder()
{
    // The column between the board and the buttons and the row below the board show
    // the banners as stacked: Image1(0) over Image1(2) over Image1(1), and a row of the
    // window's background between Image1(1) and Image1(2).
    const QImage banner(QStringLiteral(":/assets/banner.bmp"));
    QCOMPARE(banner.size(), QSize(864, 191));
    const QImage grab = m_run->form.client()->grab().toImage();
    const QRgb background = m_run->form.client()->palette().color(QPalette::Window).rgb();

    const auto expected = [&](int x, int y) {
        if (y < -8 + 191) {
            return banner.pixel(x, y + 8);
        }
        if (y >= 360) {
            return banner.pixel(x, y - 360);
        }
        if (y < 168 + 191) {
            return banner.pixel(x, y - 168);
        }
        return background;
    };
    for (int y = 0; y < 544; ++y) {
        QVERIFY2(grab.pixel(623, y) == expected(623, y), qPrintable(QString::number(y)));
    }
    for (int x = 0; x < 623; ++x) {
        QVERIFY2(grab.pixel(x, 543) == expected(x, 543), qPrintable(QString::number(x)));
    }
    QCOMPARE(grab.pixel(623, 359), background);
}

void TestWindowLayout::greenLabelsShowExactlyWhileCommand2Hidden()
{
    tervane::Form1 &form = m_run->form;
    const QRect command2 = rectIn(form.command2(), form.client());
    const QStringList underneath{"Label74", "Label85", "Label86"};

    QImage grab = form.client()->grab().toImage();
    QCOMPARE(countColour(grab, command2, kGreen), 0);

    form.setCommand2Visible(false);
    grab = form.client()->grab().toImage();
    for (const QString &name : underneath) {
        QVERIFY2(countColour(grab, rectIn(control(name), form.client()), kGreen) > 20,
                 qPrintable(name));
    }
    QCOMPARE(countColour(grab, command2, kCyan), 0); // the banner, not the car button

    form.setCommand2Visible(true);
    grab = form.client()->grab().toImage();
    QCOMPARE(countColour(grab, command2, kGreen), 0);
}

void TestWindowLayout::buttonFaces()
{
    tervane::Form1 &form = m_run->form;
    const QImage grab = form.client()->grab().toImage();

    const QRect command2 = rectIn(form.command2(), form.client());
    QCOMPARE(grab.pixel(command2.left() + 3, command2.center().y()) & 0xffffff, kCyan);
    QVERIFY(countColour(grab, command2, kCyan) > command2.width() * command2.height() / 2);

    const QRect command3 = rectIn(form.command3(), form.client());
    QCOMPARE(grab.pixel(command3.left() + 3, command3.center().y()) & 0xffffff, kWhite);
    QVERIFY(countColour(grab, command3, kWhite) > command3.width() * command3.height() / 3);
    QCOMPARE(form.command3()->toolTip(), QStringLiteral("Per uscire dal gioco cliccami"));
}

void TestWindowLayout::buttonPictures()
{
    // The car picture stands whole on Command2's face, centred across it, above the
    // caption, its transparent pixels showing the cyan face.
    tervane::PictureButton *command2 = m_run->form.command2();
    const QImage car =
        QImage(QStringLiteral(":/assets/car.ico")).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(car.size(), QSize(32, 32));
    const QImage face = command2->grab().toImage();
    const auto carAt = [&](int left, int top) {
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                const QRgb want = qAlpha(car.pixel(x, y)) == 0 ? kCyan : car.pixel(x, y);
                if ((face.pixel(left + x, top + y) & 0xffffff) != (want & 0xffffff)) {
                    return false;
                }
            }
        }
        return true;
    };
    QRect place;
    for (int top = 0; top + 32 <= face.height() && !place.isValid(); ++top) {
        for (int left = 0; left + 32 <= face.width(); ++left) {
            if (carAt(left, top)) {
                place = QRect(left, top, 32, 32);
                break;
            }
        }
    }
    QVERIFY2(place.isValid(), "the car picture shows on the face");
    QVERIFY(qAbs(place.center().x() - face.width() / 2) <= 1);
    // Inside the two-pixel bevel, whose dark edge runs down the whole right side.
    const QRect inside = face.rect().adjusted(2, 2, -2, -2);
    const QRect below = inside.adjusted(0, place.bottom() + 1 - inside.top(), 0, 0);
    const int captionInk = countColour(face, inside, 0x000000) - countColour(face, place, 0x000000);
    QVERIFY(captionInk > 100);
    QCOMPARE(countColour(face, below, 0x000000), captionInk);

    // The exit picture's dark blue flag shows on Command3, centred with its caption.
    tervane::PictureButton *command3 = m_run->form.command3();
    const QImage exitFace = command3->grab().toImage();
    const QRect flag = colourBounds(exitFace, exitFace.rect(), 0x0000ad);
    QVERIFY2(flag.isValid(), "the exit picture shows on the face");
    const int pictureLeft = (command3->width() - 113) / 2;
    QVERIFY(flag.left() >= pictureLeft && flag.right() < pictureLeft + 113);
}

void TestWindowLayout::exitCaptionReadable()
{
    // Measured on a grab of Command3: the caption's pixels are those that are neither the
    // exit picture, where it shows, nor the white face; every other pixel under or within
    // two pixels of them reaches WCAG's 4.5:1 against the caption's colour.
    const QImage face =
        m_run->form.command3()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage picture =
        QImage(QStringLiteral(":/assets/exit.gif")).convertToFormat(QImage::Format_RGB32);
    const QRect inside = face.rect().adjusted(2, 2, -2, -2); // within the bevel
    const PictureOnFace ground = findPicture(face, inside, picture);
    QVERIFY2(ground.matching > 100, "a band of the exit picture shows");

    QImage caption(face.size(), QImage::Format_Mono);
    caption.fill(0);
    QHash<QRgb, int> inks;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (face.pixel(x, y) != ground.at(x, y)) {
                caption.setPixel(x, y, 1);
                ++inks[face.pixel(x, y)];
            }
        }
    }
    QVERIFY2(!inks.isEmpty(), "the caption shows");
    const QRgb ink = std::max_element(inks.keyValueBegin(), inks.keyValueEnd(), [](auto a, auto b) {
                         return a.second < b.second;
                     })->first;
    QVERIFY2(inks.value(ink) > 150, "the caption is letters in one colour");

    int around = 0;
    double least = 21;
    QPoint worst;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (caption.pixelIndex(x, y) == 1 || !nearInk(caption, inside, QPoint(x, y), 2)) {
                continue;
            }
            ++around;
            const double ratio = contrastRatio(ink, face.pixel(x, y));
            if (ratio < least) {
                least = ratio;
                worst = QPoint(x, y);
            }
        }
    }
    QVERIFY(around > 300);
    QVERIFY2(least >= 4.5,
             qPrintable(QStringLiteral("contrast %1:1 at %2,%3 (%4)")
                            .arg(least, 0, 'f', 2)
                            .arg(worst.x())
                            .arg(worst.y())
                            .arg(QColor(face.pixel(worst)).name())));
}

QTEST_MAIN(TestWindowLayout)
#include "tst_windowlayout.moc"
