// SPDX-FileCopyrightText: 2026 Tervane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "form1.h"
#include "sdlsound.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // The menu bar lives in the window; asking the session bus for a global one only
    // slows the start.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    // On a Wayland desktop the game runs through its X server (XWayland) where there is
    // one: only there can the window open in the middle of the screen and stay out of
    // the task bar. Wayland itself stays the second choice, for an X server that does
    // not answer; a platform the user chose stands.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "xcb;wayland");
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tervane"));
    QApplication::setDesktopFileName(QStringLiteral("tervane"));
    // The window is a tool window, which Qt does not count as a last window; closing it
    // ends the program through the window itself.
    QApplication::setQuitOnLastWindowClosed(false);

    tervane::SdlSound sound;
    tervane::ClockRandom random;
    tervane::Form1 form(sound, random);
    form.start();
    return QApplication::exec();
}
