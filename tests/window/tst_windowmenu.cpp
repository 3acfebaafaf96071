// SPDX-FileCopyrightText: 2026 Tervane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The menu bar as the pupil finds it, read from the real QMenuBar: nine entries on two
// levels in their order, no check mark, no shortcut and no access-key letter (an "&" in
// a caption would turn the next letter into one), all five bar entries shown across the
// window. Chosen with the mouse, "Instructions" shows its box and leaves the game exactly
// as it was; the hint and the credit entries are chosen but do nothing, and the greyed
// entry cannot be chosen.

#include "windowtest.h"

#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>

using namespace windowtest;

namespace {

// What a pupil can see of the game, to compare before and after a menu choice.
struct Snapshot
{
    QImage client;
    int reg = 0;
    int punti = 0;
    int errori = 0;
    qint64 giri = 0;
    bool command2 = false;
    QString lblreg;

    static Snapshot of(const tervane::Form1 &form)
    {
        return {form.client()->grab().toImage(),
                form.game().reg(),
                form.game().punti(),
                form.game().errori(),
                form.game().giri(),
                form.command2()->isVisible(),
                form.picture2()->lblreg()->text()};
    }

    bool operator==(const Snapshot &) const = default;
};

QAction *entry(const tervane::Form1 &form, const QString &name)
{
    return form.menuBar()->findChild<QAction *>(name);
}

} // namespace

class TestWindowMenu : public WindowTest
{
    Q_OBJECT

private Q_SLOTS:
    void menuTree();
    void barShowsAllFiveEntries();
    void instructions_data();
    void instructions();
    void choosingDoesNothing_data();
    void choosingDoesNothing();

private:
    // Chooses an entry with the mouse: its bar entry, then, in the list, the entry itself.
    void choose(QAction *action);
};

void TestWindowMenu::choose(QAction *action)
{
    QMenuBar *bar = m_run->form.menuBar();
    if (bar->actions().contains(action)) {
        click(bar, bar->actionGeometry(action).center());
        return;
    }
    for (QAction *barEntry : bar->actions()) {
        QMenu *list = barEntry->menu();
        if (list == nullptr || !list->actions().contains(action)) {
            continue;
        }
        click(bar, bar->actionGeometry(barEntry).center());
        QTRY_VERIFY(list->isVisible());
        QTest::mouseClick(list->windowHandle(), Qt::LeftButton, {},
                          list->actionGeometry(action).center());
        return;
    }
    QFAIL("the entry is not on the menu bar");
}

void TestWindowMenu::menuTree()
{
    struct Expected
    {
        const char *name;
        const char *list; // the bar entry whose list holds it; nullptr on the bar
        QString caption;  // null: a credit or contact text of our own
        bool enabled;
    };
    const QList<Expected> expected{
        {"istruzioni", nullptr, "Instructions", true},
        {"scuol", nullptr, {}, true},
        {"soFtware", "scuol", {}, true},
        {"Esc", nullptr,
         QStringLiteral("Pour avoir un nouvel \u00e9tat cliquez sur le bouton avec la voiture"),
         true},
        {"contat", nullptr, {}, true},
        {"ex", "contat", "Pour signaler des eventuelles erreurs", true},
        {"voc", nullptr, {}, true},
        {"or", "voc", {}, true},
        {"fds", "voc", {}, false},
    };

    QList<QPair<QAction *, QString>> found; // each entry with the bar entry that lists it
    for (QAction *barEntry : m_run->form.menuBar()->actions()) {
        found << qMakePair(barEntry, QString());
        if (QMenu *list = barEntry->menu()) {
            for (QAction *inList : list->actions()) {
                found << qMakePair(inList, barEntry->objectName());
            }
        }
    }
    QCOMPARE(found.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const Expected &want = expected.at(i);
        QAction *action = found.at(i).first;
        QCOMPARE(action->objectName(), QLatin1String(want.name));
        QCOMPARE(found.at(i).second, QLatin1String(want.list));
        if (!want.caption.isNull()) {
            QCOMPARE(action->text(), want.caption);
        }
        QVERIFY2(!action->text().trimmed().isEmpty(), want.name);
        QVERIFY2(!action->text().contains(QLatin1Char('&')), want.name);
        QCOMPARE(action->isEnabled(), want.enabled);
        QVERIFY2(action->isVisible(), want.name);
        QVERIFY2(!action->isCheckable(), want.name);
        QVERIFY2(!action->isSeparator(), want.name);
        QVERIFY2(action->shortcut().isEmpty(), want.name);
        QVERIFY2(action->shortcuts().isEmpty(), want.name);
    }
}

void TestWindowMenu::barShowsAllFiveEntries()
{
    QMenuBar *bar = m_run->form.menuBar();
    QCOMPARE(bar->actions().size(), 5);
    int left = 0;
    for (QAction *barEntry : bar->actions()) {
        const QRect place = bar->actionGeometry(barEntry);
        QVERIFY2(place.isValid(), qPrintable(barEntry->text()));
        QVERIFY2(place.left() >= left, "left to right in their order");
        QVERIFY2(place.right() < bar->width(), qPrintable(barEntry->text()));
        QCOMPARE(place.top(), bar->actionGeometry(bar->actions().first()).top());
        left = place.right();
    }
    const auto *overflow = bar->findChild<QToolButton *>(QStringLiteral("qt_menubar_ext_button"));
    QVERIFY(overflow == nullptr || !overflow->isVisible());
}

void TestWindowMenu::instructions_data()
{
    QTest::addColumn<bool>("question");

    QTest::newRow("at the start") << false;
    QTest::newRow("during a question") << true;
}

void TestWindowMenu::instructions()
{
    QFETCH(bool, question);

    tervane::Form1 &form = m_run->form;
    if (question) {
        QVERIFY(askState(*m_run, 7));
        clickBoard(form, pixel(4500, 2000)); // one error on the panel
        QVERIFY(activate(form));
        QTRY_COMPARE(form.lblerrori()->text(), QStringLiteral("1"));
    }
    const Snapshot before = Snapshot::of(form);
    const auto boxes = m_run->closer.seen.size();
    const auto sounds = m_run->sound.played.size();

    for (int time = 0; time < 2; ++time) {
        choose(entry(form, QStringLiteral("istruzioni")));
        QVERIFY(activate(form));
    }

    const QList<SeenBox> seen = m_run->closer.seen.mid(boxes);
    QCOMPARE(seen.size(), 2);
    for (const SeenBox &box : seen) {
        QCOMPARE(box.text,
                 QStringLiteral("Votre \u00e9preuve finit si vous d\u00e9passez les 20 "
                                "erreurs..."));
        QCOMPARE(box.title, QStringLiteral("Attention"));
        QCOMPARE(box.icon, QMessageBox::Warning);
        QVERIFY(box.okOnly);
    }
    QTest::qWait(40); // a tick or two after the box
    QVERIFY(Snapshot::of(form) == before);
    QCOMPARE(m_run->sound.played.size(), sounds);
    QVERIFY(!form.ended());
}

void TestWindowMenu::choosingDoesNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("chosen"); // false: greyed, it cannot be chosen

    QTest::newRow("Esc, the hint on the bar") << "Esc" << true;
    QTest::newRow("soFtware") << "soFtware" << true;
    QTest::newRow("ex") << "ex" << true;
    QTest::newRow("or") << "or" << true;
    QTest::newRow("fds, greyed") << "fds" << false;
}

void TestWindowMenu::choosingDoesNothing()
{
    QFETCH(QString, name);
    QFETCH(bool, chosen);

    tervane::Form1 &form = m_run->form;
    QAction *action = entry(form, name);
    QVERIFY(action != nullptr);
    const Snapshot before = Snapshot::of(form);
    QSignalSpy triggered(action, &QAction::triggered);

    choose(action);
    QCOMPARE(triggered.count(), chosen ? 1 : 0);
    if (!chosen) {
        // The list stays open over a greyed entry; the pupil closes it.
        QVERIFY(QApplication::activePopupWidget() != nullptr);
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        QTest::keyClick(form.menuBar(), Qt::Key_Escape);
    }
    QTRY_COMPARE(QApplication::activePopupWidget(), nullptr);
    QTest::qWait(60);
    QCOMPARE(m_run->closer.seen.size(), 0);
    QVERIFY(Snapshot::of(form) == before);
    QVERIFY(!form.ended());
}

QTEST_MAIN(TestWindowMenu)
#include "tst_windowmenu.moc"
