// SPDX-FileCopyrightText: 2026 Tervane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the window tests share: a sound that records what it is asked to play, a
// generator that draws the states a test names, a closer that answers message boxes the
// way a pupil does, the base of the test classes (a new run of the program for each test
// function, and no window left open after it), clicks and pointer moves that come through
// the window as a pupil's do (so modality and the widget under the point decide who gets
// them), and the event loop of the program for the scenarios that end it.

#include "form1.h"
#include "mapboard.h"
#include "picturebutton.h"

#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPlainTextEdit>

#include <functional>
#include <memory>

namespace windowtest {

// Records every path handed to suona and every stop; onSuona, when set, runs at each call.
class RecordingSound : public tervane::Sound
{
public:
    void suona(const std::string &path) override
    {
        played << QString::fromStdString(path);
        if (onSuona) {
            onSuona();
        }
    }
    void stop() override { ++stops; }

    // The file names played, without their folder.
    QStringList files() const
    {
        QStringList names;
        for (const QString &path : played) {
            names << path.section(QLatin1Char('/'), -1);
        }
        return names;
    }

    QStringList played;
    int stops = 0;
    std::function<void()> onSuona;
};

// Draws the states a test queues, in order; state 1 once the queue is empty.
class ScriptedRandom : public tervane::Random
{
public:
    // Queues the generator value in the middle of the state's share of [0, 1).
    void drawNext(int state) { values << (state - 0.5) / 29.0; }
    void seed() override { ++seeds; }
    double next() override { return values.isEmpty() ? 0.0 : values.takeFirst(); }

    QList<double> values;
    int seeds = 0;
};

// What a pupil saw of a message box.
struct SeenBox
{
    QString text;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool okOnly = false;
    Qt::WindowModality modality = Qt::NonModal;
};

// How the pupil closes a box; Keep leaves it open.
enum class Close
{
    Ok,
    Return,
    Escape,
    TitleBar,
    Keep,
};

// Watches for message boxes and answers each as it opens by the first step queued for it
// (a step for any box, or one for boxes of its text), and a box with no step left with its
// OK button. A step may act while its box is open (look at the window, click, wait) before
// closing it.
class BoxCloser : public QObject
{
public:
    using WhileOpen = std::function<void(QMessageBox *)>;

    BoxCloser()
    {
        m_poll.setInterval(5);
        connect(&m_poll, &QTimer::timeout, this, &BoxCloser::poll);
        m_poll.start();
    }

    void then(Close how, WhileOpen whileOpen = {})
    {
        m_steps << Step{QString(), how, std::move(whileOpen)};
    }
    void thenOk(WhileOpen whileOpen) { then(Close::Ok, std::move(whileOpen)); }
    // A step for the next box that shows this text, whatever opens before it.
    void thenFor(const QString &text, Close how, WhileOpen whileOpen = {})
    {
        m_steps << Step{text, how, std::move(whileOpen)};
    }

    QStringList texts() const
    {
        QStringList list;
        for (const SeenBox &box : seen) {
            list << box.text;
        }
        return list;
    }

    QList<SeenBox> seen;

private:
    struct Step
    {
        QString text; // null: any box
        Close how = Close::Ok;
        WhileOpen whileOpen;
    };

    Step takeStep(const QString &text)
    {
        for (qsizetype i = 0; i < m_steps.size(); ++i) {
            if (m_steps.at(i).text.isNull() || m_steps.at(i).text == text) {
                return m_steps.takeAt(i);
            }
        }
        return {};
    }

    void poll()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible() || m_handled.contains(box)) {
            return;
        }
        m_handled << box;
        QAbstractButton *ok = box->button(QMessageBox::Ok);
        seen << SeenBox{box->text(), box->windowTitle(), box->icon(),
                        ok != nullptr && box->buttons().size() == 1, box->windowModality()};
        const Step step = takeStep(box->text());
        QPointer<QMessageBox> guard(box);
        if (step.whileOpen) {
            step.whileOpen(box);
        }
        if (guard.isNull() || !box->isVisible()) {
            return;
        }
        // A box without an OK button (a fault the test reports) is closed by its first one.
        QAbstractButton *button = ok != nullptr ? ok : box->buttons().value(0);
        switch (step.how) {
        case Close::Ok:
            if (button == nullptr) {
                QTest::keyClick(box->windowHandle(), Qt::Key_Escape);
                break;
            }
            QTest::mouseClick(box->windowHandle(), Qt::LeftButton, {},
                              button->mapTo(box, button->rect().center()));
            break;
        case Close::Return:
            QTest::keyClick(box->windowHandle(), Qt::Key_Return);
            break;
        case Close::Escape:
            QTest::keyClick(box->windowHandle(), Qt::Key_Escape);
            break;
        case Close::TitleBar:
            // What the box's own close button asks of it.
            box->windowHandle()->close();
            break;
        case Close::Keep:
            break;
        }
    }

    QTimer m_poll;
    QList<Step> m_steps;
    QList<QPointer<QMessageBox>> m_handled;
};

// One run of the program: its sound, its generator and its window, which goes first.
struct Program
{
    RecordingSound sound;
    ScriptedRandom random;
    tervane::Form1 form{sound, random};
    BoxCloser closer;
};

// The base of the window test classes. As in main(), the window is a tool window and ends
// the program itself. Unless the class runs the program its own way, each test function
// gets a new run, started; beforeStart() prepares it. After each test function the run is
// deleted, and no top-level window may be left open (one left open fails the test and is
// closed, so that it cannot reach the next one).
class WindowTest : public QObject
{
    Q_OBJECT

protected:
    enum class Starts
    {
        Program,
        Nothing,
    };

    explicit WindowTest(Starts starts = Starts::Program)
        : m_starts(starts)
    {}

    // Called on each new run before its window starts.
    virtual void beforeStart(Program &) {}

    std::unique_ptr<Program> m_run;

protected Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

private:
    const Starts m_starts;
};

// Gives the window the input focus, as the window manager does when it opens and when a
// box above it closes.
inline bool activate(QWidget &window)
{
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

// Starts the program's window as main() does and waits until it takes input.
inline bool start(Program &run)
{
    run.form.start();
    return QTest::qWaitForWindowExposed(&run.form) && activate(run.form);
}

// A point in twips on the grid of 15 twips to a pixel.
inline QPoint pixel(int twipsX, int twipsY)
{
    return {twipsX / tervane::kTwipsPerPixel, twipsY / tervane::kTwipsPerPixel};
}

// A left click at a point of a widget, delivered to its window as a pupil's click is.
inline void click(QWidget *widget, QPoint at)
{
    QWidget *window = widget->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, widget->mapTo(window, at));
}

inline void clickCentre(QWidget *widget)
{
    click(widget, widget->rect().center());
}

// A click on a pixel of the map picture (the board's client area).
inline void clickBoard(tervane::Form1 &form, QPoint mapPixel)
{
    click(form.picture2()->surface(), mapPixel);
}

inline void moveMouse(QWidget *widget, QPoint at)
{
    QWidget *window = widget->window();
    QTest::mouseMove(window->windowHandle(), widget->mapTo(window, at));
}

// A key pressed and released on the widget that holds the keyboard focus.
inline void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

// Presses Command2 with the mouse, the generator drawing the given state, and lets the
// closer close the prompt box; true once the question stands.
inline bool askState(Program &run, int state)
{
    run.random.drawNext(state);
    const auto boxes = run.closer.seen.size();
    clickCentre(run.form.command2());
    return run.closer.seen.size() == boxes + 1 && !run.form.command2()->isVisible()
        && run.form.game().reg() == state;
}

// The codes with which the program's loop returns when the program did not end.
inline constexpr int kStillRunning = 42;
inline constexpr int kHung = 99;

// Runs the program's event loop, as main() does, with the script started inside it, and
// gives what the loop returned: 0 once the program has ended; kStillRunning once the script
// has run and no box has been open for settleMs; kHung when the program has ended but the
// loop goes on after settleMs, or after deadlineMs.
inline int runProgram(const tervane::Form1 &form, const std::function<void()> &script,
                      int settleMs = 100, int deadlineMs = 10000)
{
    QObject context;
    bool scriptDone = false;
    QElapsedTimer quiet;
    QTimer watch;
    watch.setInterval(10);
    QElapsedTimer sinceEnded;
    QObject::connect(&watch, &QTimer::timeout, &context, [&] {
        if (form.ended()) {
            // The end leaves the loop at once; a loop still running later was not left.
            if (!sinceEnded.isValid()) {
                sinceEnded.start();
            } else if (sinceEnded.elapsed() >= settleMs) {
                QCoreApplication::exit(kHung);
            }
            return;
        }
        if (!scriptDone) {
            return;
        }
        if (QApplication::activeModalWidget() != nullptr) {
            quiet.restart();
        } else if (quiet.elapsed() >= settleMs) {
            QCoreApplication::exit(kStillRunning);
        }
    });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &context, [] { QCoreApplication::exit(kHung); });
    QTimer::singleShot(0, &context, [&] {
        script();
        scriptDone = true;
        quiet.start();
    });
    watch.start();
    deadline.start(deadlineMs);
    return QCoreApplication::exec();
}

// The number of pixels of exactly one colour inside a rectangle of an image.
inline int countColour(const QImage &image, const QRect &rect, QRgb colour)
{
    int count = 0;
    const QRect area = rect.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if ((image.pixel(x, y) & 0xffffff) == (colour & 0xffffff)) {
                ++count;
            }
        }
    }
    return count;
}

// The bounding box of the pixels of one colour inside a rectangle of an image.
inline QRect colourBounds(const QImage &image, const QRect &rect, QRgb colour)
{
    QRect bounds;
    const QRect area = rect.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if ((image.pixel(x, y) & 0xffffff) == (colour & 0xffffff)) {
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return bounds;
}

// A widget's rectangle in the coordinates of one of its ancestors.
inline QRect rectIn(const QWidget *widget, const QWidget *ancestor)
{
    return QRect(widget->mapTo(ancestor, QPoint(0, 0)), widget->size());
}

} // namespace windowtest
