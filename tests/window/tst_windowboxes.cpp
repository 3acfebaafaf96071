// SPDX-FileCopyrightText: 2026 Tervane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The one message-box routine every box of the game goes through: the text shown exactly
// as passed (a leading run of blanks indents it on the screen, which a label that
// collapses white space would lose), the title "Tervane" when the caller names none,
// the exclamation icon for style 48, a single OK button, modal. While a box is open the
// timer still ticks, the window cannot be closed and takes no click or key: a second
// answer or press slipping in under a box would break the order of every handler.

#include "windowtest.h"

using namespace windowtest;

namespace {

// The first column of a grab that holds a dark pixel of text.
int firstInkColumn(const QImage &image)
{
    // Columns are scanned from the left and each from top to bottom, so the first hit is the
    // leftmost ink. The threshold expects dark text on a light ground; an image without ink gives
    // -1.
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (qGray(image.pixel(x, y)) < 128) {
                return x;
            }
        }
    }
    return -1;
}

// Qt gives the label that holds a message box's text this object name. The result is null if the
// box has no such label.
QLabel *textLabel(QMessageBox *box)
{
    return box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
}

} // namespace

// Each test queues its answer on the closer first, because msgBox blocks until the box is closed.
// The callback runs while the box is open and only copies what it sees into locals; the checks
// follow after msgBox returns, since a failing QVERIFY inside the callback would leave just the
// callback and let the test go on.
class TestWindowBoxes : public WindowTest
{
    Q_OBJECT

private Q_SLOTS:
    void convention_data();
    void convention();
    void leadingBlanksIndent();
    void titleShowsWhole_data();
    void titleShowsWhole();
    void timerTicksUnderBox();
    void windowCannotBeClosedUnderBox_data();
    void windowCannotBeClosedUnderBox();
    void noInputUnderBox_data();
    void noInputUnderBox();

private:
};

void TestWindowBoxes::convention_data()
{
    // title is what the caller passes and shownTitle what the box must display; they differ where
    // the empty title is replaced by the default.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("shownTitle");
    QTest::addColumn<QMessageBox::Icon>("icon");

    QTest::newRow("no title, no icon") << "Click sur la Roumanie" << 0 << ""
                                       << "Tervane" << QMessageBox::NoIcon;
    QTest::newRow("no title, exclamation") << "Attention" << 48 << ""
                                           << "Tervane" << QMessageBox::Warning;
    QTest::newRow("own title, exclamation")
        << QStringLiteral("Votre \u00e9preuve finit si vous d\u00e9passez les 20 erreurs...") << 48
        << "Attention"
        << "Attention" << QMessageBox::Warning;
    QTest::newRow("own title, no icon") << "To the next challenge!" << 0 << "Fine del gioco"
                                        << "Fine del gioco" << QMessageBox::NoIcon;
    QTest::newRow("blanks at both ends") << "        EXACT  " << 0 << ""
                                         << "Tervane" << QMessageBox::NoIcon;
    QTest::newRow("double blank inside") << "Celui-ci  est le Royaume-Uni" << 0 << ""
                                         << "Tervane" << QMessageBox::NoIcon;
    QTest::newRow("markup shown as typed") << "<b>Malte</b> & Chypre" << 0 << ""
                                           << "Tervane" << QMessageBox::NoIcon;
}

void TestWindowBoxes::convention()
{
    QFETCH(QString, text);
    QFETCH(int, style);
    QFETCH(QString, title);
    QFETCH(QString, shownTitle);
    QFETCH(QMessageBox::Icon, icon);

    QString labelText;
    bool shownAsTyped = false;
    m_run->closer.thenOk([&](QMessageBox *box) {
        QLabel *label = textLabel(box);
        labelText = label->text();
        // A label in automatic format interprets text that looks like markup. For the Malte row
        // mightBeRichText is true, so only the plain text format passes there.
        shownAsTyped = label->textFormat() == Qt::PlainText || !Qt::mightBeRichText(labelText);
    });
    m_run->form.msgBox(text.toStdString(), style, title.toStdString());

    // The call returns once the box has been closed.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    // The count is checked before first() is called, which needs a list that is not empty.
    QCOMPARE(m_run->closer.seen.size(), 1);
    const SeenBox &seen = m_run->closer.seen.first();
    QCOMPARE(seen.text, text);
    QCOMPARE(labelText, text);
    QVERIFY2(shownAsTyped, "no markup is interpreted");
    QCOMPARE(seen.title, shownTitle);
    QCOMPARE(seen.icon, icon);
    QVERIFY2(seen.okOnly, "one button, OK");
    // Both window modal and application modal satisfy this.
    QVERIFY(seen.modality != Qt::NonModal);
}

void TestWindowBoxes::titleShowsWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("title");

    // The boxes of the game, each with its narrowest text.
    QTest::newRow("right answer") << "        EXACT" << 0 << "";
    QTest::newRow("prompt") << "Click sur Malte" << 0 << "";
    QTest::newRow("wrong answer") << "Celle-ci est Malte" << 0 << "";
    QTest::newRow("exit") << "To the next challenge!" << 0 << "";
    QTest::newRow("game over") << QStringLiteral(
        "Mi dispiace hai superato la soglia dei 20 errori... La tua gara \u00e8 "
        "finita") << 48 << "Fine del gioco";
    QTest::newRow("instructions") << QStringLiteral(
        "Votre \u00e9preuve finit si vous d\u00e9passez les 20 erreurs...")
                                  << 48 << "Attention";
    // The title, not the text, sets the width here.
    QTest::newRow("short text, long title") << "OK" << 0 << "Fine del gioco";
}

void TestWindowBoxes::titleShowsWhole()
{
    QFETCH(QString, text);
    QFETCH(int, style);
    QFETCH(QString, title);

    // A usual title bar sets its title in bold beside the window's icon and three
    // buttons, which take about 100 pixels; 150 pixels is the least of any box.
    constexpr int kIconAndButtons = 100;
    constexpr int kLeastWidth = 150;
    int width = 0;
    int needed = 0;
    QString labelText;
    bool inside = false;
    m_run->closer.thenOk([&](QMessageBox *box) {
        // The width is worked out from a bold copy of the box's own font. A title 40 pixels wide
        // needs 40 + 100 = 140, so the least width of 150 applies; one of 90 pixels needs 190.
        QFont bold = box->font();
        bold.setBold(true);
        needed =
            std::max(kLeastWidth,
                     QFontMetrics(bold).horizontalAdvance(box->windowTitle()) + kIconAndButtons);
        width = box->width();
        QLabel *label = textLabel(box);
        labelText = label->text();
        // Both rectangles are held against the box's own, so text or a button cut off at an edge
        // fails even when the box is wide enough for its title.
        inside = box->rect().contains(rectIn(label, box))
            && box->rect().contains(rectIn(box->button(QMessageBox::Ok), box));
    });
    m_run->form.msgBox(text.toStdString(), style, title.toStdString());

    QCOMPARE(m_run->closer.seen.size(), 1);
    QVERIFY2(
        width >= needed,
        qPrintable(
            QStringLiteral("the box is %1 px wide, its title needs %2").arg(width).arg(needed)));
    QCOMPARE(labelText, text);
    QVERIFY2(inside, "the text and the OK button lie within the box");
}

void TestWindowBoxes::leadingBlanksIndent()
{
    // The same word behind 0, 7 and 8 blanks: on the screen it stands that many blanks
    // further right.
    const QList<int> blanks{0, 7, 8};
    QList<int> columns;
    int blankWidth = 0;
    for (int n : blanks) {
        m_run->closer.thenOk([&](QMessageBox *box) {
            QLabel *label = textLabel(box);
            blankWidth = label->fontMetrics().horizontalAdvance(QLatin1Char(' '));
            // Only the label is grabbed, so the column counts from the label's left edge and the
            // position of the box on the screen plays no part.
            columns << firstInkColumn(label->grab().toImage());
        });
        m_run->form.msgBox(QString(QString(n, QLatin1Char(' ')) + "EXACT").toStdString(), 0);
    }
    QCOMPARE(columns.size(), blanks.size());
    QVERIFY(blankWidth > 0);
    // A first column of -1 would mean that no text was found, and every shift below would be
    // measured from a false start.
    QVERIFY(columns.first() >= 0);
    for (qsizetype i = 1; i < blanks.size(); ++i) {
        // Measuring from the text without blanks cancels the label's margin and the space before
        // the first letter. With blanks 4 pixels wide, 8 of them must shift the text by 32, give
        // or take one; collapsed blanks would give 0.
        const int shift = columns.at(i) - columns.first();
        QVERIFY2(qAbs(shift - blanks.at(i) * blankWidth) <= 1,
                 qPrintable(QStringLiteral("%1 blanks move the text by %2 pixels")
                                .arg(blanks.at(i))
                                .arg(shift)));
    }
}

void TestWindowBoxes::timerTicksUnderBox()
{
    QSignalSpy ticks(m_run->form.timer1(), &QTimer::timeout);
    int ticksWhileOpen = 0;
    m_run->closer.thenOk([&](QMessageBox *) {
        // The difference leaves out ticks that came before the box opened.
        const auto before = ticks.count();
        QTest::qWait(150);
        ticksWhileOpen = int(ticks.count() - before);
    });
    m_run->form.msgBox("Click sur l'Italie", 0);
    // At a tick every 20 ms about seven fit into the wait, so asking for three leaves room for a
    // slow machine.
    QVERIFY2(ticksWhileOpen >= 3, qPrintable(QString::number(ticksWhileOpen)));
    QVERIFY(m_run->form.timer1()->isActive());
}

void TestWindowBoxes::windowCannotBeClosedUnderBox_data()
{
    // The rows take three routes to the same refusal: through the widget, through its native
    // window, and by an event sent straight to the form.
    QTest::addColumn<QString>("how");

    QTest::newRow("QWidget::close") << "widget";
    QTest::newRow("the close button of the caption bar") << "window";
    QTest::newRow("a close event") << "event";
}

void TestWindowBoxes::windowCannotBeClosedUnderBox()
{
    QFETCH(QString, how);

    tervane::Form1 &form = m_run->form;
    // Both flags start at the failing value, so the test cannot pass if the callback never runs.
    bool closed = true;
    bool visibleUnderBox = false;
    m_run->closer.thenOk([&](QMessageBox *) {
        if (how == QLatin1String("widget")) {
            closed = form.close();
        } else if (how == QLatin1String("window")) {
            closed = form.windowHandle()->close();
        } else {
            // A new event starts out accepted, so it reads as refused only if the form ignores it.
            QCloseEvent event;
            QCoreApplication::sendEvent(&form, &event);
            closed = event.isAccepted();
        }
        // The short wait lets a close that was merely postponed take effect before the window is
        // looked at.
        QTest::qWait(20);
        visibleUnderBox = form.isVisible() && !form.ended();
    });
    form.msgBox("Click sur la Pologne", 0);

    QVERIFY(!closed);
    QVERIFY(visibleUnderBox);
    // Checked again after the box is gone: the refused close must not be carried out later.
    QVERIFY(form.isVisible());
    QVERIFY(!form.ended());
    QVERIFY(form.timer1()->isActive());
    QCOMPARE(m_run->closer.seen.size(), 1);
}

void TestWindowBoxes::noInputUnderBox_data()
{
    QTest::addColumn<QString>("target");

    QTest::newRow("a hit area") << "area";
    QTest::newRow("Command2") << "Command2";
    QTest::newRow("Command3") << "Command3";
    QTest::newRow("Instructions on the menu bar") << "menu";
    QTest::newRow("the Enter key") << "enter";
}

void TestWindowBoxes::noInputUnderBox()
{
    QFETCH(QString, target);

    tervane::Form1 &form = m_run->form;
    bool boxStayedOnTop = false;
    m_run->closer.thenOk([&](QMessageBox *box) {
        if (target == QLatin1String("area")) {
            // This area is a wrong answer, so a click that got through would open a second box and
            // add an error.
            clickBoard(form, pixel(4500, 2000)); // Label61, Sweden
        } else if (target == QLatin1String("Command2")) {
            clickCentre(form.command2());
        } else if (target == QLatin1String("Command3")) {
            clickCentre(form.command3());
        } else if (target == QLatin1String("menu")) {
            // A real click on the first entry is used because triggering the action directly would
            // bypass the modal block under test.
            QAction *instructions = form.menuBar()->actions().first();
            click(form.menuBar(), form.menuBar()->actionGeometry(instructions).center());
        } else {
            // The key goes to the main window, not to the box, where Return would press OK and
            // close it.
            QTest::keyClick(form.windowHandle(), Qt::Key_Return);
        }
        // Gives a handler that did start the time to open its own box, which would then be the
        // active modal widget instead of this one.
        QTest::qWait(30);
        boxStayedOnTop = QApplication::activeModalWidget() == box;
    });
    form.msgBox("Click sur la Suède", 0);

    QVERIFY(boxStayedOnTop);
    // One text in the list shows that no other box opened, either under this one or after it
    // closed.
    QCOMPARE(m_run->closer.texts(), QStringList{"Click sur la Suède"});
    // Both counters still hold their starting zero, so no blocked click was counted later.
    QCOMPARE(form.game().giri(), 0);
    QCOMPARE(form.game().errori(), 0);
    QVERIFY(form.command2()->isVisible());
    QVERIFY(!form.ended());
}

// Message boxes are widgets, so this test needs a full QApplication, which this macro creates.
QTEST_MAIN(TestWindowBoxes)
#include "tst_windowboxes.moc"
