// SPDX-FileCopyrightText: 2026 Tervane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The rules of play, driven through fakes of the window, the sound and the generator:
// what a press, an answer, a tick, EXIT and the instructions do, and in which order. The
// order is what the pupil sees: the panel shows the score from before the press, a
// counter moves only once its box is closed, the game-over box opens once and ends the
// program, and nothing of a handler runs on after the program has ended inside one of
// its boxes. Two limits differ on purpose from a plain 16-bit counter: the score holds at
// 32767 and the game goes on, and the tick ends the game at 20 errors or more.

#include "fakes.h"
#include "game.h"
#include "reference.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTest>

#include <chrono>
#include <cmath>
#include <iterator>
#include <memory>
#include <thread>
#include <vector>

using namespace tervane;
using fakes::boxLine;
using fakes::Rig;
using fakes::suonaLine;

namespace {

// Box styles: one OK button alone, and with the exclamation icon.
constexpr int kPlain = 0;
constexpr int kExclamation = 48;

// The texts of the boxes, as the pupil reads them.
constexpr std::string_view kRight = "        EXACT";
constexpr std::string_view kGameOver =
    "Mi dispiace hai superato la soglia dei 20 errori... La tua gara è finita";
constexpr std::string_view kInstructions = "Votre épreuve finit si vous dépassez les 20 erreurs...";

QString call(const char *what, std::string_view text)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(what), fakes::quoted(text));
}

const reference::RefState &refRow(int state)
{
    for (const reference::RefState &row : reference::kStates) {
        if (row.state == state) {
            return row;
        }
    }
    qFatal("no state %d in the reference table", state);
}

// Everything a press logs when the panel holds punti and errori, the generator is read
// `draws` times and the draw lands on `row`.
QStringList pressLog(int punti, int errori, int draws, const reference::RefState &row)
{
    QStringList log{call("lblreg", ""), QStringLiteral("clearSurface"),
                    call("lblpunti", std::to_string(punti)),
                    call("lblerrori", std::to_string(errori)), QStringLiteral("seed")};
    for (int i = 0; i < draws; ++i) {
        log << QStringLiteral("next");
    }
    log << suonaLine(row.soundFile) << boxLine(row.prompt, kPlain) << call("lblreg", row.caption)
        << QStringLiteral("command2(hidden)");
    return log;
}

QStringList rightAnswerLog()
{
    return {boxLine(kRight, kPlain), suonaLine("Esatto.wav"), QStringLiteral("command2(shown)"),
            call("lblreg", "")};
}

QStringList tickLog(int punti, int errori)
{
    return {call("lblpunti", std::to_string(punti)), call("lblerrori", std::to_string(errori))};
}

QStringList gameOverLog(int punti, int errori)
{
    return tickLog(punti, errori) << QStringLiteral("stopTimer")
                                  << boxLine(kGameOver, kExclamation, "Fine del gioco")
                                  << QStringLiteral("endProgram");
}

// How the program ends while a box is open.
enum class EndBy
{
    WindowClosed,
    GameOverTick,
};

// The box inside which the program ends.
enum class OpenBox
{
    Prompt,
    Right,
    Wrong,
    Exit,
    GameOver,
};

} // namespace

Q_DECLARE_METATYPE(EndBy)
Q_DECLARE_METATYPE(OpenBox)

class TestGame : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void initializePlaysTheStartSound();
    void firstPress();
    void laterPressShowsTheOldScore();
    void sameStateTwiceIsAnnouncedTwice();
    void drawValue_data();
    void drawValue();
    void pressAnnouncesTheStateDrawn_data();
    void pressAnnouncesTheStateDrawn();
    void drawRejects12And27_data();
    void drawRejects12And27();
    void scoreHoldsAtItsMaximum();
    void rightAnswer();
    void wrongAnswerCountsOnceItsBoxCloses();
    void everyClickBeforeTheFirstPressIsWrong();
    void tick_data();
    void tick();
    void gameOverBoxOpensOnce();
    void twentiethWrongClick();
    void rightAnswerWithoutPressNeverScores();
    void nothingRunsAfterTheProgramEndsInABox_data();
    void nothingRunsAfterTheProgramEndsInABox();
    void exitGame_data();
    void exitGame();
    void istruzioni_data();
    void istruzioni();
    void counterText_data();
    void counterText();
    void clockRandom();

private:
    std::unique_ptr<Rig> m_rig;
};

void TestGame::init()
{
    // Every test starts from a new window: counters 0, no press, nothing logged.
    m_rig = std::make_unique<Rig>();
}

void TestGame::initializePlaysTheStartSound()
{
    Rig &rig = *m_rig;
    rig.game.initialize();
    QCOMPARE(rig.log, QStringList{suonaLine("inno.wav")});
}

void TestGame::firstPress()
{
    Rig &rig = *m_rig;
    // The lowest value of the generator, which draws the first row.
    rig.random.push(0.0);
    QStringList seenInBox;
    std::int64_t giriInBox = -1;
    rig.screen.whileNextBoxOpen([&] {
        seenInBox = rig.log;
        giriInBox = rig.game.giri();
    });
    rig.game.press();

    const QStringList expected{
        QStringLiteral("lblreg(\"\")"),
        QStringLiteral("clearSurface"),
        QStringLiteral("lblpunti(\"0\")"),
        QStringLiteral("lblerrori(\"0\")"),
        QStringLiteral("seed"),
        QStringLiteral("next"),
        QStringLiteral("suona(\"/opt/tervane/Tervana/Romania.wav\")"),
        QStringLiteral("box(\"Click sur la Roumanie\", 0, \"\")"),
        QStringLiteral("lblreg(\"Roumanie\")"),
        QStringLiteral("command2(hidden)"),
    };
    QCOMPARE(rig.log, expected);
    // The press is counted before anything else; the caption waits for the box.
    QCOMPARE(giriInBox, std::int64_t(1));
    QCOMPARE(seenInBox, expected.mid(0, 8));
    QCOMPARE(rig.game.giri(), std::int64_t(1));
    QCOMPARE(int(rig.game.reg()), 1);
    QCOMPARE(int(rig.game.punti()), 0);
    QCOMPARE(int(rig.game.errori()), 0);
    QVERIFY(!rig.screen.ended());
}

void TestGame::laterPressShowsTheOldScore()
{
    Rig &rig = *m_rig;
    // A first question found, and two errors, so the panel has something to show.
    rig.pressFor(13);
    rig.game.answer(13, "Celle-ci est l'Italie");
    rig.game.answer(6, "Celle-ci est l'Autriche");
    rig.game.answer(6, "Celle-ci est l'Autriche");
    rig.log.clear();

    // A tick comes while the second prompt is open.
    int puntiInBox = -1;
    rig.screen.whileNextBoxOpen([&] {
        puntiInBox = rig.game.punti();
        rig.game.tick();
    });
    rig.random.pushState(9);
    rig.game.press();

    // The panel and the tick inside the prompt show the score from before this press.
    QStringList expected = pressLog(0, 2, 1, refRow(9));
    const qsizetype afterBox = expected.indexOf(boxLine(refRow(9).prompt, kPlain)) + 1;
    const QStringList inBox = tickLog(0, 2);
    for (qsizetype i = 0; i < inBox.size(); ++i) {
        expected.insert(afterBox + i, inBox.at(i));
    }
    QCOMPARE(rig.log, expected);
    QCOMPARE(puntiInBox, 0);
    QCOMPARE(int(rig.game.punti()), 1);
    rig.log.clear();
    rig.game.tick();
    QCOMPARE(rig.log, tickLog(1, 2));

    // Three right clicks on the same question still count it once.
    for (int i = 0; i < 3; ++i) {
        rig.game.answer(9, "Celle-ci est l'Allemagne");
    }
    rig.pressFor(22);
    QCOMPARE(int(rig.game.punti()), 2);
    QCOMPARE(rig.game.giri(), std::int64_t(3));
}

void TestGame::sameStateTwiceIsAnnouncedTwice()
{
    Rig &rig = *m_rig;
    // State 7 asked and found, then drawn again at once.
    rig.pressFor(7);
    rig.game.answer(7, "Celle-ci est la République tchèque ");
    rig.log.clear();
    rig.random.pushState(7);
    rig.game.press();
    QCOMPARE(rig.log, pressLog(0, 0, 1, refRow(7)));
}

void TestGame::drawValue_data()
{
    QTest::addColumn<double>("r");
    QTest::addColumn<int>("state");
    QTest::newRow("0 gives 1") << 0.0 << 1;
    QTest::newRow("just below 1 gives 29") << std::nextafter(1.0, 0.0) << 29;
    QTest::newRow("0.5 gives 15") << 0.5 << 15;
    // Around each k/29: the smallest r whose product with 29 reaches k, and the value
    // just below it.
    for (int k = 1; k <= 28; ++k) {
        double b = k / 29.0;
        while (b * 29.0 < k) {
            b = std::nextafter(b, 1.0);
        }
        while (std::nextafter(b, 0.0) * 29.0 >= k) {
            b = std::nextafter(b, 0.0);
        }
        QTest::addRow("at %d/29", k) << b << k + 1;
        QTest::addRow("just below %d/29", k) << std::nextafter(b, 0.0) << k;
    }
}

void TestGame::drawValue()
{
    QFETCH(double, r);
    QFETCH(int, state);
    QCOMPARE(int(tervane::drawValue(r)), state);
}

void TestGame::pressAnnouncesTheStateDrawn_data()
{
    QTest::addColumn<int>("state");
    for (const reference::RefState &row : reference::kStates) {
        QTest::addRow("state %d %s", row.state, row.caption) << row.state;
    }
}

void TestGame::pressAnnouncesTheStateDrawn()
{
    QFETCH(int, state);
    Rig &rig = *m_rig;
    rig.random.pushState(state);
    rig.game.press();
    QCOMPARE(rig.log, pressLog(0, 0, 1, refRow(state)));
    QCOMPARE(int(rig.game.reg()), state);
}

void TestGame::drawRejects12And27_data()
{
    QTest::addColumn<QList<int>>("draws");
    QTest::addColumn<int>("state");
    QTest::newRow("12, then 5") << QList<int>{12, 5} << 5;
    QTest::newRow("27, then 5") << QList<int>{27, 5} << 5;
    QTest::newRow("12, 27, 12, then 29") << QList<int>{12, 27, 12, 29} << 29;
    QTest::newRow("27, 27, then 26") << QList<int>{27, 27, 26} << 26;
    QTest::newRow("11 at once") << QList<int>{11} << 11;
    QTest::newRow("13 at once") << QList<int>{13} << 13;
    QTest::newRow("28 at once") << QList<int>{28} << 28;
}

void TestGame::drawRejects12And27()
{
    QFETCH(QList<int>, draws);
    QFETCH(int, state);
    Rig &rig = *m_rig;
    for (int draw : draws) {
        rig.random.pushState(draw);
    }
    rig.game.press();
    // One seed, one reading per draw, and only the last draw is announced.
    QCOMPARE(rig.log, pressLog(0, 0, int(draws.size()), refRow(state)));
    QCOMPARE(int(rig.game.reg()), state);
}

void TestGame::scoreHoldsAtItsMaximum()
{
    Rig &rig = *m_rig;
    // 32768 presses, drawing states 1 to 11 in turn, bring the score to 32767.
    for (int press = 1; press <= 32768; ++press) {
        rig.pressFor(1 + press % 11);
    }
    QCOMPARE(int(rig.game.punti()), 32767);

    // The next press would overflow the score: it stays, and the question goes on.
    rig.random.pushState(3);
    rig.game.press();
    QCOMPARE(rig.log, pressLog(32767, 0, 1, refRow(3)));
    QCOMPARE(int(rig.game.punti()), 32767);
    QCOMPARE(rig.game.giri(), std::int64_t(32769));
    QVERIFY(!rig.screen.ended());
}

void TestGame::rightAnswer()
{
    Rig &rig = *m_rig;
    // Italy asked.
    rig.pressFor(13);

    rig.game.answer(13, "Celle-ci est l'Italie");
    QCOMPARE(rig.log, rightAnswerLog());

    // reg stays until the next press: the same state is right again.
    rig.log.clear();
    rig.game.answer(13, "Celle-ci est l'Italie");
    QCOMPARE(rig.log, rightAnswerLog());

    // Another state is wrong, although no question is open.
    rig.log.clear();
    rig.game.answer(6, "Celle-ci est l'Autriche");
    QCOMPARE(rig.log, QStringList{boxLine("Celle-ci est l'Autriche", kPlain)});

    QCOMPARE(int(rig.game.reg()), 13);
    QCOMPARE(int(rig.game.punti()), 0);
    QCOMPARE(int(rig.game.errori()), 1);
}

void TestGame::wrongAnswerCountsOnceItsBoxCloses()
{
    Rig &rig = *m_rig;
    // Italy asked; a tick comes while the wrong-answer box is open.
    rig.pressFor(13);

    int erroriInBox = -1;
    rig.screen.whileNextBoxOpen([&] {
        erroriInBox = rig.game.errori();
        rig.game.tick();
    });
    rig.game.answer(11, "Celle-ci est la Suède");

    // The tick inside the box still shows no error; nothing else happens.
    QCOMPARE(rig.log, QStringList{boxLine("Celle-ci est la Suède", kPlain)} + tickLog(0, 0));
    QCOMPARE(erroriInBox, 0);
    QCOMPARE(int(rig.game.errori()), 1);
    QCOMPARE(int(rig.game.reg()), 13);
}

void TestGame::everyClickBeforeTheFirstPressIsWrong()
{
    Rig &rig = *m_rig;
    QStringList expected;
    for (const HitArea &area : hitAreas()) {
        rig.game.answer(area.state, area.wrongText);
        expected << boxLine(area.wrongText, kPlain);
    }
    // reg is 0 and no area has state 0: every click shows its own text and counts.
    QCOMPARE(rig.log, expected);
    QCOMPARE(int(rig.game.errori()), int(hitAreas().size()));
}

void TestGame::tick_data()
{
    QTest::addColumn<int>("errors");
    QTest::addColumn<QStringList>("log");
    QTest::newRow("no error") << 0 << tickLog(0, 0);
    QTest::newRow("19 errors: the game goes on") << 19 << tickLog(0, 19);
    QTest::newRow("20 errors before any press") << 20 << gameOverLog(0, 20);
    QTest::newRow("21 errors, counted between two ticks") << 21 << gameOverLog(0, 21);
}

void TestGame::tick()
{
    QFETCH(int, errors);
    QFETCH(QStringList, log);
    Rig &rig = *m_rig;
    // Errors made before any press, not yet seen by a tick.
    rig.wrongClicks(errors);
    rig.game.tick();
    QCOMPARE(rig.log, log);
    QCOMPARE(rig.screen.ended(), errors >= 20);
}

void TestGame::gameOverBoxOpensOnce()
{
    Rig &rig = *m_rig;
    // Twenty errors, so the next tick ends the game.
    rig.wrongClicks(20);
    // Ticks that come while the game-over box is open, and one after it.
    rig.screen.whileNextBoxOpen([&] {
        rig.game.tick();
        rig.game.tick();
    });
    rig.game.tick();
    rig.game.tick();

    QCOMPARE(rig.log.count(boxLine(kGameOver, kExclamation, "Fine del gioco")), 1);
    QCOMPARE(rig.log.count(QStringLiteral("endProgram")), 1);
    QCOMPARE(rig.log.last(), QStringLiteral("endProgram"));
}

void TestGame::twentiethWrongClick()
{
    Rig &rig = *m_rig;
    // Bulgaria asked, and nineteen errors made.
    rig.pressFor(2);
    rig.wrongClicks(19);

    // Its box opens with 19 on the panel.
    rig.screen.whileNextBoxOpen([&] { rig.game.tick(); });
    rig.game.answer(1, "Celle-ci est la Roumanie");
    QCOMPARE(rig.log, QStringList{boxLine("Celle-ci est la Roumanie", kPlain)} + tickLog(0, 19));
    QVERIFY(!rig.screen.ended());

    rig.log.clear();
    rig.game.tick();
    QCOMPARE(rig.log, gameOverLog(0, 20));
}

void TestGame::rightAnswerWithoutPressNeverScores()
{
    Rig &rig = *m_rig;
    // The United Kingdom asked and found, then twenty errors and no further press.
    rig.pressFor(17);
    rig.game.answer(17, "Celui-ci  est le Royaume-Uni");
    rig.wrongClicks(20);
    rig.game.tick();
    QCOMPARE(rig.log, gameOverLog(0, 20));
    QCOMPARE(int(rig.game.punti()), 0);
}

void TestGame::nothingRunsAfterTheProgramEndsInABox_data()
{
    QTest::addColumn<OpenBox>("box");
    QTest::addColumn<EndBy>("endBy");
    QTest::newRow("prompt, window closed") << OpenBox::Prompt << EndBy::WindowClosed;
    QTest::newRow("prompt, game over") << OpenBox::Prompt << EndBy::GameOverTick;
    QTest::newRow("right answer, window closed") << OpenBox::Right << EndBy::WindowClosed;
    QTest::newRow("right answer, game over") << OpenBox::Right << EndBy::GameOverTick;
    QTest::newRow("wrong answer, window closed") << OpenBox::Wrong << EndBy::WindowClosed;
    QTest::newRow("wrong answer, game over") << OpenBox::Wrong << EndBy::GameOverTick;
    QTest::newRow("exit, window closed") << OpenBox::Exit << EndBy::WindowClosed;
    QTest::newRow("exit, game over") << OpenBox::Exit << EndBy::GameOverTick;
    QTest::newRow("game over, window closed") << OpenBox::GameOver << EndBy::WindowClosed;
}

void TestGame::nothingRunsAfterTheProgramEndsInABox()
{
    QFETCH(OpenBox, box);
    QFETCH(EndBy, endBy);
    Rig &rig = *m_rig;
    // A question answered right, so that a further press would raise the score.
    rig.pressFor(13);
    rig.game.answer(13, "Celle-ci est l'Italie");
    // Twenty errors not yet seen by a tick, so that the next tick ends the game.
    if (endBy == EndBy::GameOverTick || box == OpenBox::GameOver) {
        rig.wrongClicks(20);
    }
    rig.log.clear();

    // While the box is open the program ends; the log then must grow no further.
    qsizetype logAtEnd = -1;
    int puntiInBox = -1;
    int erroriInBox = -1;
    rig.screen.whileNextBoxOpen([&] {
        puntiInBox = rig.game.punti();
        erroriInBox = rig.game.errori();
        if (endBy == EndBy::WindowClosed) {
            rig.screen.endProgram();
        } else {
            rig.game.tick();
        }
        logAtEnd = rig.log.size();
    });

    switch (box) {
    case OpenBox::Prompt:
        rig.random.pushState(5);
        rig.game.press();
        break;
    case OpenBox::Right:
        rig.game.answer(13, "Celle-ci est l'Italie");
        break;
    case OpenBox::Wrong:
        rig.game.answer(6, "Celle-ci est l'Autriche");
        break;
    case OpenBox::Exit:
        rig.game.exitGame();
        break;
    case OpenBox::GameOver:
        rig.game.tick();
        break;
    }

    QCOMPARE(rig.screen.boxesLeftToOpen(), 0);
    QVERIFY(rig.screen.ended());
    // The handler stopped where its box was: no caption, no Command2, no sound after it.
    QCOMPARE(rig.log.size(), logAtEnd);
    QCOMPARE(rig.log.last(), QStringLiteral("endProgram"));
    QCOMPARE(rig.log.count(QStringLiteral("endProgram")), 1);
    // And it left the counters as the box found them.
    QCOMPARE(int(rig.game.punti()), puntiInBox);
    QCOMPARE(int(rig.game.errori()), erroriInBox);
}

void TestGame::exitGame_data()
{
    QTest::addColumn<int>("question"); // the state asked; 0: no press yet
    QTest::newRow("before the first question") << 0;
    QTest::newRow("during a question") << 25;
}

void TestGame::exitGame()
{
    QFETCH(int, question);
    Rig &rig = *m_rig;
    if (question != 0) {
        rig.pressFor(question);
    }
    rig.game.exitGame();
    const QStringList expected{boxLine("To the next challenge!", kPlain),
                               QStringLiteral("endProgram")};
    QCOMPARE(rig.log, expected);
    QVERIFY(rig.screen.ended());
    // The open question is neither scored nor counted as an error.
    QCOMPARE(int(rig.game.punti()), 0);
    QCOMPARE(int(rig.game.errori()), 0);
}

void TestGame::istruzioni_data()
{
    QTest::addColumn<int>("question"); // the state asked; 0: no press yet
    QTest::newRow("before the first question") << 0;
    QTest::newRow("during a question") << 26;
}

void TestGame::istruzioni()
{
    QFETCH(int, question);
    Rig &rig = *m_rig;
    if (question != 0) {
        rig.pressFor(question);
    }
    // A few errors, which the instructions must leave alone.
    rig.wrongClicks(3);
    rig.game.istruzioni();
    rig.game.istruzioni();

    const QString line = boxLine(kInstructions, kExclamation, "Attention");
    QCOMPARE(rig.log, (QStringList{line, line}));
    QVERIFY(!rig.screen.ended());
    QCOMPARE(int(rig.game.reg()), question);
    QCOMPARE(int(rig.game.punti()), 0);
    QCOMPARE(int(rig.game.errori()), 3);
}

void TestGame::counterText_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0 << "0";
    QTest::newRow("7, no leading blank") << 7 << "7";
    QTest::newRow("20") << 20 << "20";
    QTest::newRow("132") << 132 << "132";
    QTest::newRow("32767, no separator") << 32767 << "32767";
}

void TestGame::counterText()
{
    QFETCH(int, value);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(tervane::counterText(value)), text);
}

void TestGame::clockRandom()
{
    ClockRandom random;
    random.seed();
    QSet<int> states;
    for (int i = 0; i < 100000; ++i) {
        const double r = random.next();
        QVERIFY2(r >= 0.0 && r < 1.0, qPrintable(QString::number(r, 'g', 17)));
        states.insert(tervane::drawValue(r));
    }
    // Spread over the whole range: every one of the 29 numbers comes up.
    QCOMPARE(states.size(), 29);

    // Seeding takes the clock: seeds taken at two moments, and no seed at all, start
    // three different sequences.
    auto firstValues = [](ClockRandom &g) {
        std::vector<double> values;
        for (int i = 0; i < 4; ++i) {
            values.push_back(g.next());
        }
        return values;
    };
    ClockRandom unseeded;
    ClockRandom early;
    ClockRandom late;
    early.seed();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    late.seed();
    const std::vector<double> a = firstValues(early);
    const std::vector<double> b = firstValues(late);
    const std::vector<double> c = firstValues(unseeded);
    QVERIFY(a != b);
    QVERIFY(a != c);
    QVERIFY(b != c);
}

QTEST_GUILESS_MAIN(TestGame)
#include "tst_game.moc"
