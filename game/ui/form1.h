// SPDX-FileCopyrightText: 2026 Tervane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "game.h"
#include "pictures.h"

#include <QTimer>
#include <QWidget>

#include <array>
#include <memory>
#include <string>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QPlainTextEdit;

namespace tervane {

class FrameWatch;
class MapBoard;
class PictureButton;

// The game window: the map board on the left, the car button, the score panel and the
// EXIT button on the right, the menu bar above. It carries out the rules' steps on its
// widgets and feeds them its events.
class Form1 : public QWidget, public Screen
{
    Q_OBJECT

public:
    // The window's caption: 48 blanks, the title of the game, then the credit.
    static QString caption();
    // The client area below the menu bar, in pixels.
    static constexpr QSize kClientSize{839, 544};

    Form1(Sound &sound, Random &random, QWidget *parent = nullptr);
    ~Form1() override;

    // Plays the start sound, then shows the window centred on the screen.
    void start();

    // Screen
    void msgBox(std::string_view text, int style, std::string_view title = {}) override;
    void setLblreg(std::string_view caption) override;
    void setLblpunti(std::string_view caption) override;
    void setLblerrori(std::string_view caption) override;
    void setCommand2Visible(bool visible) override;
    void clearSurface() override;
    void stopTimer() override;
    void endProgram() override;
    bool ended() const override { return m_ended; }
    std::string appDir() const override;

    const Game &game() const { return m_game; }
    QWidget *client() const { return m_client; }
    MapBoard *picture2() const { return m_picture2; }
    PictureButton *command2() const { return m_command2; }
    PictureButton *command3() const { return m_command3; }
    QPlainTextEdit *text1() const { return m_text1; }
    QLabel *lblpunti() const { return m_lblpunti; }
    QLabel *lblerrori() const { return m_lblerrori; }
    QMenuBar *menuBar() const { return m_menuBar; }
    QTimer *timer1() { return &m_timer1; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildPanel();
    void buildMenu();
    // Puts the whole window, its frame included, in the middle of its screen's free
    // area, with the frame the window manager has drawn (none until it says so).
    void centre();
    // The frame has changed: centres again, unless the window was moved since.
    void frameChanged();
    // Writes a counter's caption, and nothing when it already shows that text.
    static void setCounter(QLabel *label, std::string &shown, std::string_view caption);

    Sound &m_sound;
    Game m_game;
    Pictures m_pictures; // loaded once, shared by every control that shows them
    QMenuBar *m_menuBar = nullptr;
    QWidget *m_client = nullptr; // the 839 × 544 client area below the menu bar
    MapBoard *m_picture2 = nullptr;
    PictureButton *m_command2 = nullptr;
    PictureButton *m_command3 = nullptr;
    QPlainTextEdit *m_text1 = nullptr;
    QLabel *m_lblpunti = nullptr;
    QLabel *m_lblerrori = nullptr;
    std::string m_puntiText = "0";  // what lblpunti shows, as the rules wrote it
    std::string m_erroriText = "0"; // what lblerrori shows
    std::array<QLabel *, 3> m_image1{};
    QTimer m_timer1;
    std::unique_ptr<FrameWatch> m_frameWatch;
    QPoint m_placedAt;    // where centre() last put the window's client area
    bool m_ended = false; // set once by endProgram, never cleared
};

} // namespace tervane
