// SPDX-FileCopyrightText: 2026 Tervane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The yardstick: an 839 x 544 QWidget and nothing else. With --label it also shows one
// line of text, which is what it takes to bring in the font machinery.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("minimal"));
    window.setFixedSize(839, 544);
    if (QCoreApplication::arguments().contains(QStringLiteral("--label"))) {
        auto *label = new QLabel(QStringLiteral("EXACTS"), &window);
        label->move(10, 10);
    }
    window.show();
    return QApplication::exec();
}
