// SPDX-FileCopyrightText: 2026 Tervane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "windowtest.h"

namespace windowtest {

namespace {

// How a failure names a window: its class, its name and title, and a box's text.
QString describe(const QWidget *window)
{
    QString text = QString::fromLatin1(window->metaObject()->className());
    if (!window->objectName().isEmpty()) {
        text += QLatin1Char(' ') + window->objectName();
    }
    text += QStringLiteral(" \"%1\"").arg(window->windowTitle());
    if (const auto *box = qobject_cast<const QMessageBox *>(window)) {
        text += QStringLiteral(": \"%1\"").arg(box->text());
    }
    return text;
}

// The visible top-level widgets other than the given one.
QList<QWidget *> openWindows(const QWidget *except)
{
    QList<QWidget *> open;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window != except && window->isVisible()) {
            open << window;
        }
    }
    return open;
}

} // namespace

void WindowTest::initTestCase()
{
    QApplication::setQuitOnLastWindowClosed(false);
}

void WindowTest::init()
{
    if (m_starts == Starts::Nothing) {
        return;
    }
    m_run = std::make_unique<Program>();
    beforeStart(*m_run);
    QVERIFY(start(*m_run));
}

void WindowTest::cleanup()
{
    // A box the window's run left open dies with the window: look before deleting it.
    QStringList leftOpen;
    for (const QWidget *window : openWindows(m_run ? &m_run->form : nullptr)) {
        leftOpen << describe(window);
    }
    m_run.reset();
    for (QWidget *window : openWindows(nullptr)) {
        const QString name = describe(window);
        if (!leftOpen.contains(name)) {
            leftOpen << name;
        }
        window->hide();
    }
    QVERIFY2(leftOpen.isEmpty(),
             qPrintable(QStringLiteral("left open: ") + leftOpen.join(QStringLiteral("; "))));
}

} // namespace windowtest
