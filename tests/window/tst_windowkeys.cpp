// SPDX-FileCopyrightText: 2026 Tervane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The keyboard as a pupil meets it, through real key events on the focused widget: the
// first focus rests on the unseen Text1; Tab walks Text1, Command3, Command2, Picture2
// and skips a hidden button; Enter presses the car button while it is shown, unless EXIT
// holds the focus; space presses the focused button; Escape presses nothing and chooses
// no menu entry; letters change nothing that shows. The window is no dialog, so none of
// this comes from Qt's default button: every path is the window's own and needs a test.

#include "windowtest.h"

using namespace windowtest;

class TestWindowKeys : public WindowTest
{
    Q_OBJECT

private Q_SLOTS:
    void firstFocusOnText1();
    void tabOrder_data();
    void tabOrder();
    void focusLeavesCommand2WhenItHides();
    void keys_data();
    void keys();
    void enterAsksAgainAfterRightAnswer();
    void lettersChangeNothing();

private:
};

namespace {

QString focusName()
{
    QWidget *focus = QApplication::focusWidget();
    return focus != nullptr ? focus->objectName() : QStringLiteral("(none)");
}

} // namespace

void TestWindowKeys::firstFocusOnText1()
{
    QCOMPARE(focusName(), QStringLiteral("Text1"));
    QCOMPARE(QApplication::focusWidget(), m_run->form.text1());
    QVERIFY(m_run->form.text1()->geometry().top() >= m_run->form.client()->height());
}

void TestWindowKeys::tabOrder_data()
{
    QTest::addColumn<bool>("question"); // Command2 hidden by a press
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<QStringList>("cycle"); // the focus at the start, then after each key

    QTest::newRow("Tab") << false << false
                         << QStringList{"Text1", "Command3", "Command2", "Picture2", "Text1"};
    QTest::newRow("Shift+Tab") << false << true
                               << QStringList{"Text1", "Picture2", "Command2", "Command3", "Text1"};
    QTest::newRow("Tab, Command2 hidden")
        << true << false << QStringList{"Picture2", "Text1", "Command3", "Picture2"};
    QTest::newRow("Shift+Tab, Command2 hidden")
        << true << true << QStringList{"Picture2", "Command3", "Text1", "Picture2"};
}

void TestWindowKeys::tabOrder()
{
    QFETCH(bool, question);
    QFETCH(bool, backwards);
    QFETCH(QStringList, cycle);

    if (question) {
        QVERIFY(askState(*m_run, 5));
        QVERIFY(activate(m_run->form));
    }
    QCOMPARE(focusName(), cycle.first());
    for (qsizetype i = 1; i < cycle.size(); ++i) {
        if (backwards) {
            key(Qt::Key_Backtab, Qt::ShiftModifier);
        } else {
            key(Qt::Key_Tab);
        }
        QCOMPARE(focusName(), cycle.at(i));
    }
    QCOMPARE(m_run->closer.seen.size(), question ? 1 : 0);
}

void TestWindowKeys::focusLeavesCommand2WhenItHides()
{
    // A press by mouse gives the car button the focus; once it hides, the focus goes on
    // along the tab order, and a hidden button never holds it.
    QVERIFY(askState(*m_run, 5));
    QVERIFY(activate(m_run->form));
    QCOMPARE(focusName(), QStringLiteral("Picture2"));
}

void TestWindowKeys::keys_data()
{
    QTest::addColumn<bool>("question"); // a press by mouse has hidden Command2
    QTest::addColumn<int>("tabs");
    QTest::addColumn<QString>("focus"); // where the tabs have put the focus
    QTest::addColumn<Qt::Key>("pressed");
    QTest::addColumn<QString>("outcome");

    QTest::newRow("Enter on Text1 at the start")
        << false << 0 << "Text1" << Qt::Key_Return << "press";
    QTest::newRow("keypad Enter on Text1") << false << 0 << "Text1" << Qt::Key_Enter << "press";
    QTest::newRow("space on Text1") << false << 0 << "Text1" << Qt::Key_Space << "nothing";
    QTest::newRow("Escape on Text1") << false << 0 << "Text1" << Qt::Key_Escape << "nothing";
    QTest::newRow("Enter on Command3") << false << 1 << "Command3" << Qt::Key_Return << "exit";
    QTest::newRow("space on Command3") << false << 1 << "Command3" << Qt::Key_Space << "exit";
    QTest::newRow("Escape on Command3") << false << 1 << "Command3" << Qt::Key_Escape << "nothing";
    QTest::newRow("Enter on Command2") << false << 2 << "Command2" << Qt::Key_Return << "press";
    QTest::newRow("space on Command2") << false << 2 << "Command2" << Qt::Key_Space << "press";
    QTest::newRow("Enter on Picture2") << false << 3 << "Picture2" << Qt::Key_Return << "press";
    QTest::newRow("space on Picture2") << false << 3 << "Picture2" << Qt::Key_Space << "nothing";
    QTest::newRow("Enter on Picture2, Command2 hidden")
        << true << 0 << "Picture2" << Qt::Key_Return << "nothing";
    QTest::newRow("Enter on Text1, Command2 hidden")
        << true << 1 << "Text1" << Qt::Key_Return << "nothing";
    QTest::newRow("Enter on Command3, Command2 hidden")
        << true << 2 << "Command3" << Qt::Key_Return << "exit";
    QTest::newRow("Escape on Picture2, Command2 hidden")
        << true << 0 << "Picture2" << Qt::Key_Escape << "nothing";
}

void TestWindowKeys::keys()
{
    QFETCH(bool, question);
    QFETCH(int, tabs);
    QFETCH(QString, focus);
    QFETCH(Qt::Key, pressed);
    QFETCH(QString, outcome);

    tervane::Form1 &form = m_run->form;
    if (question) {
        QVERIFY(askState(*m_run, 5));
        QVERIFY(activate(form));
    }
    for (int i = 0; i < tabs; ++i) {
        key(Qt::Key_Tab);
    }
    QCOMPARE(focusName(), focus);

    const auto boxesBefore = m_run->closer.seen.size();
    const auto presses = form.game().giri();
    QSignalSpy menuChoices(form.menuBar(), &QMenuBar::triggered);
    m_run->random.drawNext(1);
    const int exitCode = runProgram(form, [&] { key(pressed); });
    const QStringList boxes = m_run->closer.texts().mid(boxesBefore);

    if (outcome == QLatin1String("press")) {
        QCOMPARE(exitCode, kStillRunning);
        QCOMPARE(boxes, QStringList{"Click sur la Roumanie"});
        QCOMPARE(form.game().giri(), presses + 1);
        QVERIFY(!form.command2()->isVisible());
    } else if (outcome == QLatin1String("exit")) {
        QCOMPARE(exitCode, 0);
        QCOMPARE(boxes, QStringList{"To the next challenge!"});
        QVERIFY(form.ended());
        QCOMPARE(form.game().giri(), presses);
    } else {
        QCOMPARE(exitCode, kStillRunning);
        QCOMPARE(boxes, QStringList{});
        QCOMPARE(form.game().giri(), presses);
        QCOMPARE(form.command2()->isVisible(), !question);
        QVERIFY(!form.ended());
    }
    QCOMPARE(menuChoices.count(), 0);
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
    // Enter never starts a new line in Text1.
    QVERIFY(!form.text1()->toPlainText().contains(QLatin1Char('\n')));
}

void TestWindowKeys::enterAsksAgainAfterRightAnswer()
{
    // A right answer brings the car button back, and Enter asks for the next state from
    // wherever the focus went when the button hid.
    tervane::Form1 &form = m_run->form;
    QVERIFY(askState(*m_run, 13));
    clickBoard(form, pixel(3420, 5820)); // Label51: right
    QVERIFY(form.command2()->isVisible());
    QVERIFY(activate(form));
    QCOMPARE(focusName(), QStringLiteral("Picture2"));
    m_run->random.drawNext(2);
    key(Qt::Key_Return);
    QCOMPARE(m_run->closer.texts(),
             (QStringList{"Click sur l'Italie", "        EXACT", "Click sur la Bulgarie"}));
    QVERIFY(!form.command2()->isVisible());
    QCOMPARE(form.game().giri(), 2);
}

void TestWindowKeys::lettersChangeNothing()
{
    tervane::Form1 &form = m_run->form;
    const QImage before = form.grab().toImage();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("azerty Bonjour 123 Italie"));
    QTest::qWait(60); // a few ticks
    QCOMPARE(form.grab().toImage(), before);
    QCOMPARE(focusName(), QStringLiteral("Text1"));
    QCOMPARE(m_run->closer.seen.size(), 0);
    QCOMPARE(form.game().giri(), 0);
    QVERIFY(form.command2()->isVisible());
}

QTEST_MAIN(TestWindowKeys)
#include "tst_windowkeys.moc"
