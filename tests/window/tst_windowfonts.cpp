// SPDX-FileCopyrightText: 2026 Tervane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The layout is measured in Arial's metrics, so the game draws its texts in its own copy
// of Liberation Sans, whatever fonts the system has. Run with a fontconfig that knows no
// font at all: every text of the window is still in that face at its size, a 37-pixel
// line is 43 pixels high, and "Happy Birthday" shows in Label86 on two whole lines. With
// the face left to the system, there is no face here to draw with; on a system without
// Liberation Sans a fallback with taller lines cuts "Birthday" through its middle.

#include "windowtest.h"

#include <QtCore/QTemporaryDir>
#include <QtGui/QFontDatabase>

using namespace windowtest;

namespace {

// The family of the face built into the program.
const QString kBuiltIn = QStringLiteral("Liberation Sans");
constexpr QRgb kGreen = 0x00ff00;

} // namespace

class TestWindowFonts : public WindowTest
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void textsInTheBuiltInFace_data();
    void textsInTheBuiltInFace();
    void happyBirthdayOnTwoWholeLines();
};

void TestWindowFonts::initTestCase()
{
    WindowTest::initTestCase();
    // Before the first window: the system offers no face of its own to draw with, so the
    // game's is alone (main() has pointed fontconfig at a set-up without fonts).
    QVERIFY2(!QFontDatabase::families().contains(kBuiltIn), "fontconfig still finds fonts");
    QVERIFY(QFontInfo(QFont(QStringLiteral("Arial"))).family() != kBuiltIn);
}

void TestWindowFonts::textsInTheBuiltInFace_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("pixelSize");   // points × 4/3
    QTest::addColumn<int>("lineSpacing"); // Arial's at that size

    QTest::newRow("Label42, 18 pt") << "Label42" << 24 << 28;
    QTest::newRow("lblreg, 24 pt") << "lblreg" << 32 << 37;
    QTest::newRow("Command2, 15.75 pt") << "Command2" << 21 << 24;
    QTest::newRow("Command3, 27.75 pt") << "Command3" << 37 << 43;
    for (const char *name : {"Label74", "Label85", "Label86", "Label45", "Label44"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1, 27.75 pt").arg(QLatin1String(name))))
            << name << 37 << 43;
    }
    QTest::newRow("lblpunti, 36 pt") << "lblpunti" << 48 << 55;
    QTest::newRow("lblerrori, 36 pt") << "lblerrori" << 48 << 55;
    QTest::newRow("the menu bar, 9 pt") << "menu bar" << 12 << 14;
}

void TestWindowFonts::textsInTheBuiltInFace()
{
    QFETCH(QString, name);
    QFETCH(int, pixelSize);
    QFETCH(int, lineSpacing);

    const QWidget *widget = name == QLatin1String("menu bar")
        ? m_run->form.menuBar()
        : m_run->form.findChild<QWidget *>(name);
    QVERIFY2(widget != nullptr, qPrintable(name));
    const QFontInfo face(widget->font());
    QCOMPARE(face.family(), kBuiltIn);
    QCOMPARE(face.pixelSize(), pixelSize);
    QCOMPARE(QFontMetrics(widget->font()).lineSpacing(), lineSpacing);
}

void TestWindowFonts::happyBirthdayOnTwoWholeLines()
{
    // Label86 is 81 pixels high: "Happy" and "Birthday" on lines 43 pixels apart, the
    // second whole down to its baseline inside the label (only the tail of its "y" is cut).
    // A line's baseline is its lowest row of ink that spans the whole word: below it only
    // descenders show.
    m_run->form.setCommand2Visible(false);
    QWidget *label86 = m_run->form.findChild<QWidget *>(QStringLiteral("Label86"));
    QVERIFY(label86 != nullptr);
    QCOMPARE(label86->height(), 81);
    const QImage image = label86->grab().toImage();

    QList<QRect> lines;
    QRect line;
    for (int y = 0; y <= image.height(); ++y) {
        const QRect row = y < image.height()
            ? colourBounds(image, QRect(0, y, image.width(), 1), kGreen)
            : QRect();
        if (row.isValid()) {
            line |= row;
        } else if (line.isValid()) {
            lines << line;
            line = QRect();
        }
    }
    QCOMPARE(lines.size(), 2);
    QList<int> baselines;
    for (const QRect &word : lines) {
        int baseline = -1;
        for (int y = word.top(); y <= word.bottom(); ++y) {
            const QRect row = colourBounds(image, QRect(0, y, image.width(), 1), kGreen);
            if (row.width() * 10 >= word.width() * 9) {
                baseline = y;
            }
        }
        baselines << baseline;
    }
    QCOMPARE(baselines.at(1) - baselines.at(0), 43);
    QVERIFY2(baselines.at(1) < image.height() - 1, "Birthday whole down to its baseline");
    QVERIFY(lines.at(1).width() > lines.at(0).width()); // "Birthday" is the wider word
}

int main(int argc, char **argv)
{
    // Before the application reads any font: a fontconfig set-up with no font folder.
    QTemporaryDir config;
    if (!config.isValid()) {
        return 1;
    }
    QFile file(config.filePath(QStringLiteral("fonts.conf")));
    if (!file.open(QIODevice::WriteOnly)) {
        return 1;
    }
    file.write(QStringLiteral("<?xml version=\"1.0\"?>\n<fontconfig><cachedir>%1</cachedir>"
                              "</fontconfig>\n")
                   .arg(config.filePath(QStringLiteral("cache")))
                   .toUtf8());
    file.close();
    qputenv("FONTCONFIG_FILE", QFile::encodeName(file.fileName()));

    QApplication app(argc, argv);
    TestWindowFonts test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowfonts.moc"
