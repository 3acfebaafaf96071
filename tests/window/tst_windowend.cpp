// SPDX-FileCopyrightText: 2026 Tervane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The score panel and the three ends of the program, on the window's own event loop as
// main() runs it. Ticks write the counters (the score only from the tick after a
// question's prompt, the errors only after the wrong answer's box), and an unchanged
// text costs no repaint. Twenty errors open one game-over box, with "20" already on the
// panel, and closing it ends the program with status 0, also when the box opened above
// a wrong answer whose handler must then never resume. EXIT ends it after its box, and
// closing the window ends it with no box at all. Each end must leave the loop with 0,
// as the program's exit status.

#include "windowtest.h"

using namespace windowtest;

namespace {

// Label61, Sweden: a wrong answer for every state asked here.
const QPoint kSweden = pixel(4500, 2000);
const QString kSwedenText = QStringLiteral("Celle-ci est la Su\u00e8de");
const QString kGameOverText =
    QStringLiteral("Mi dispiace hai superato la soglia dei 20 errori... La tua gara \u00e8 finita");

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            ++count;
        }
        return false;
    }
};

} // namespace

class TestWindowEnd : public WindowTest
{
    Q_OBJECT

private Q_SLOTS:
    void scoreShownFromTheTickAfterThePrompt();
    void unchangedTextCostsNoRepaint();
    void gameOver_data();
    void gameOver();
    void gameOverAboveOpenWrongAnswer();
    void exitButton_data();
    void exitButton();
    void closingTheWindow_data();
    void closingTheWindow();

private:
    // Clicks Sweden once the panel shows the errors counted so far.
    void wrongClickAfterTick();
    void checkEnded(int exitCode);
};

void TestWindowEnd::wrongClickAfterTick()
{
    QTRY_COMPARE(m_run->form.lblerrori()->text(), QString::number(m_run->form.game().errori()));
    clickBoard(m_run->form, kSweden);
}

void TestWindowEnd::checkEnded(int exitCode)
{
    QCOMPARE(exitCode, 0);
    QVERIFY(m_run->form.ended());
    QVERIFY(!m_run->form.isVisible());
    QVERIFY(!m_run->form.timer1()->isActive());
    QVERIFY2(m_run->sound.stops >= 1, "a sound still playing is cut off");
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void TestWindowEnd::scoreShownFromTheTickAfterThePrompt()
{
    tervane::Form1 &form = m_run->form;
    QCOMPARE(form.lblpunti()->text(), QStringLiteral("0"));
    QCOMPARE(form.lblerrori()->text(), QStringLiteral("0"));

    QVERIFY(askState(*m_run, 13));
    clickBoard(form, pixel(3420, 5820)); // Label51: right
    QString scoreUnderPrompt;
    m_run->closer.thenOk([&](QMessageBox *) {
        QTest::qWait(60); // ticks run under the box and show the score before this press
        scoreUnderPrompt = form.lblpunti()->text();
    });
    QVERIFY(askState(*m_run, 5));
    QCOMPARE(scoreUnderPrompt, QStringLiteral("0"));
    QCOMPARE(form.game().punti(), 1);
    QTRY_COMPARE(form.lblpunti()->text(), QStringLiteral("1"));
    QCOMPARE(form.lblerrori()->text(), QStringLiteral("0"));
}

void TestWindowEnd::unchangedTextCostsNoRepaint()
{
    tervane::Form1 &form = m_run->form;
    PaintCounter score(form.lblpunti());
    PaintCounter errors(form.lblerrori());
    QSignalSpy ticks(form.timer1(), &QTimer::timeout);
    const auto idle = [&] {
        // First let whatever showing or activating the window asked to repaint be done.
        for (int tries = 0; tries < 10; ++tries) {
            score.count = 0;
            errors.count = 0;
            QTest::qWait(100);
            if (score.count == 0 && errors.count == 0) {
                break;
            }
        }
        score.count = 0;
        errors.count = 0;
        ticks.clear();
        QTest::qWait(150);
    };

    idle();
    QVERIFY(ticks.count() >= 4);
    QCOMPARE(score.count, 0);
    QCOMPARE(errors.count, 0);

    // A count that changes is repainted: the counter above does see paints.
    clickBoard(form, kSweden);
    QVERIFY(activate(form));
    QTRY_COMPARE(form.lblerrori()->text(), QStringLiteral("1"));
    QTRY_VERIFY(errors.count >= 1);

    idle();
    QVERIFY(ticks.count() >= 4);
    QCOMPARE(score.count, 0);
    QCOMPARE(errors.count, 0);
}

void TestWindowEnd::gameOver_data()
{
    QTest::addColumn<bool>("rightAnswerFirst");

    QTest::newRow("twenty wrong clicks before the first press") << false;
    QTest::newRow("a right answer that no press follows") << true;
}

void TestWindowEnd::gameOver()
{
    QFETCH(bool, rightAnswerFirst);

    tervane::Form1 &form = m_run->form;
    if (rightAnswerFirst) {
        QVERIFY(askState(*m_run, 13));
        clickBoard(form, pixel(3420, 5820)); // Label51: right
        QCOMPARE(m_run->closer.texts().last(), QStringLiteral("        EXACT"));
    }
    const auto before = m_run->closer.seen.size();

    QStringList errorsUnderWrongBoxes;
    for (int i = 0; i < 20; ++i) {
        m_run->closer.thenOk(
            [&](QMessageBox *) { errorsUnderWrongBoxes << form.lblerrori()->text(); });
    }
    QString errorsUnderGameOver;
    QString scoreUnderGameOver;
    bool timerStoppedUnderGameOver = false;
    bool aloneAfterManyTicks = false;
    m_run->closer.thenOk([&](QMessageBox *box) {
        errorsUnderGameOver = form.lblerrori()->text();
        scoreUnderGameOver = form.lblpunti()->text();
        QTest::qWait(300); // fifteen ticks' time
        timerStoppedUnderGameOver = !form.timer1()->isActive();
        aloneAfterManyTicks = QApplication::activeModalWidget() == box;
    });

    const int exitCode = runProgram(form, [&] {
        for (int i = 0; i < 20; ++i) {
            wrongClickAfterTick();
        }
    });

    checkEnded(exitCode);
    QStringList expectedErrors;
    for (int i = 0; i < 20; ++i) {
        expectedErrors << QString::number(i);
    }
    QCOMPARE(errorsUnderWrongBoxes, expectedErrors);
    const QList<SeenBox> boxes = m_run->closer.seen.mid(before);
    QCOMPARE(boxes.size(), 21);
    QCOMPARE(m_run->closer.texts().mid(before, 20), QStringList(20, kSwedenText));
    QCOMPARE(boxes.last().text, kGameOverText);
    QCOMPARE(boxes.last().title, QStringLiteral("Fine del gioco"));
    QCOMPARE(boxes.last().icon, QMessageBox::Warning);
    QVERIFY(boxes.last().okOnly);
    QCOMPARE(errorsUnderGameOver, QStringLiteral("20"));
    QCOMPARE(scoreUnderGameOver, QStringLiteral("0"));
    QVERIFY(timerStoppedUnderGameOver);
    QVERIFY(aloneAfterManyTicks);
    QCOMPARE(form.game().errori(), 20);
    QCOMPARE(form.game().punti(), 0);
}

void TestWindowEnd::gameOverAboveOpenWrongAnswer()
{
    // The twenty-first wrong click comes before the tick that finds twenty: the game-over
    // box opens above its box, and closing it ends the program; the answer beneath never
    // resumes, so its error is never counted.
    tervane::Form1 &form = m_run->form;
    for (int i = 0; i < 20; ++i) {
        m_run->closer.thenFor(kSwedenText, Close::Ok);
    }
    m_run->closer.thenFor(kSwedenText, Close::Keep);
    QStringList beneath;
    bool onTop = false;
    QString errorsUnderGameOver;
    m_run->closer.thenFor(kGameOverText, Close::Ok, [&](QMessageBox *box) {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            auto *other = qobject_cast<QMessageBox *>(window);
            if (other != nullptr && other != box && other->isVisible()) {
                beneath << other->text();
            }
        }
        onTop = QApplication::activeModalWidget() == box;
        errorsUnderGameOver = form.lblerrori()->text();
    });

    const int exitCode = runProgram(form, [&] {
        for (int i = 0; i < 19; ++i) {
            wrongClickAfterTick();
        }
        clickBoard(form, kSweden); // the twentieth error, counted as its box closes
        clickBoard(form, kSweden); // at once, before any tick
    });

    checkEnded(exitCode);
    QCOMPARE(beneath, QStringList{kSwedenText});
    QVERIFY(onTop);
    QCOMPARE(m_run->closer.texts().count(kGameOverText), 1);
    QVERIFY(m_run->closer.texts().count(kSwedenText) >= 20);
    QCOMPARE(errorsUnderGameOver, QStringLiteral("20"));
    QCOMPARE(form.game().errori(), 20);
}

void TestWindowEnd::exitButton_data()
{
    QTest::addColumn<bool>("question");
    QTest::addColumn<Close>("how");

    QTest::newRow("at the start, OK") << false << Close::Ok;
    QTest::newRow("at the start, Return") << false << Close::Return;
    QTest::newRow("at the start, Escape") << false << Close::Escape;
    QTest::newRow("at the start, the box's close button") << false << Close::TitleBar;
    QTest::newRow("during a question, OK") << true << Close::Ok;
}

void TestWindowEnd::exitButton()
{
    QFETCH(bool, question);
    QFETCH(Close, how);

    tervane::Form1 &form = m_run->form;
    if (question) {
        QVERIFY(askState(*m_run, 13));
        clickBoard(form, kSweden);
    }
    const auto before = m_run->closer.seen.size();
    const auto errors = form.game().errori();
    const auto score = form.game().punti();
    const auto sounds = m_run->sound.played.size();
    m_run->closer.then(how);

    const int exitCode = runProgram(form, [&] { clickCentre(form.command3()); });

    checkEnded(exitCode);
    const QList<SeenBox> boxes = m_run->closer.seen.mid(before);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().text, QStringLiteral("To the next challenge!"));
    QCOMPARE(boxes.first().title, QStringLiteral("Tervane"));
    QCOMPARE(boxes.first().icon, QMessageBox::NoIcon);
    QVERIFY(boxes.first().okOnly);
    QCOMPARE(form.game().errori(), errors);
    QCOMPARE(form.game().punti(), score);
    QCOMPARE(m_run->sound.played.size(), sounds);
}

void TestWindowEnd::closingTheWindow_data()
{
    QTest::addColumn<bool>("question");
    QTest::addColumn<QString>("how");

    QTest::newRow("QWidget::close at the start") << false << "widget";
    QTest::newRow("the caption bar's close button at the start") << false << "window";
    QTest::newRow("a close event at the start") << false << "event";
    QTest::newRow("the caption bar's close button during a question") << true << "window";
    QTest::newRow("a close event during a question") << true << "event";
}

void TestWindowEnd::closingTheWindow()
{
    QFETCH(bool, question);
    QFETCH(QString, how);

    tervane::Form1 &form = m_run->form;
    if (question) {
        QVERIFY(askState(*m_run, 13));
    }
    const auto before = m_run->closer.seen.size();
    bool accepted = false;
    const int exitCode = runProgram(form, [&] {
        if (how == QLatin1String("widget")) {
            accepted = form.close();
        } else if (how == QLatin1String("window")) {
            accepted = form.windowHandle()->close();
        } else {
            QCloseEvent event;
            QCoreApplication::sendEvent(&form, &event);
            accepted = event.isAccepted();
        }
    });

    checkEnded(exitCode);
    QVERIFY(accepted);
    QCOMPARE(m_run->closer.seen.size(), before);
}

QTEST_MAIN(TestWindowEnd)
#include "tst_windowend.moc"
