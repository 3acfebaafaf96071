// SPDX-FileCopyrightText: 2026 Tervane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "form1.h"

#include "look.h"
#include "mapboard.h"
#include "picturebutton.h"
#include "tables.h"
#include "windowmanager.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace tervane {

namespace {

// Builds the game window from widgets and passes messages both ways between them and the rules
// object m_game. Clicks on the buttons, the map and the Instructions entry, and the 20 ms timer,
// call into m_game; it answers through the Screen methods, which change labels, show boxes or end
// the program. The constructor builds the controls, then start() initializes the rules before the
// window is shown. m_ended is the shared stop flag: once endProgram() sets it, start() shows
// nothing and msgBox() opens no box.
QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// A transparent text label of the right panel: caption, rectangle in twips, font size in
// points, colour and alignment.
struct PanelLabel
{
    const char *name;
    const char *text; // UTF-8
    TwipRect twips;
    double points;
    QColor colour;
    Qt::Alignment alignment;
};

// The top of the exit picture on Command3, in the button's pixels.
constexpr int kExitPictureTop = -69;

const QColor kGreen{0x00, 0xff, 0x00};
const QColor kYellow{0xff, 0xff, 0x00};
const QColor kMagenta{0xc0, 0x00, 0xc0};

// From the back to the front: a later label lies in front of an earlier one.
const std::array<PanelLabel, 7> kPanelLabels{{
    {"lblerrori", "0", {10560, 6720, 855, 735}, 36, kMagenta, Qt::AlignLeft},
    {"Label44", "ERREURS", {9480, 5760, 3015, 735}, 27.75, kMagenta, Qt::AlignLeft},
    {"Label45", "EXACTS", {9720, 2880, 2295, 855}, 27.75, kGreen, Qt::AlignLeft},
    {"lblpunti", "0", {9960, 3840, 1575, 1215}, 36, kYellow, Qt::AlignHCenter},
    {"Label74", "Corlindo", {9480, 0, 2415, 735}, 27.75, kGreen, Qt::AlignHCenter},
    {"Label85", "Tervana", {9840, 600, 2535, 735}, 27.75, kGreen, Qt::AlignLeft},
    {"Label86", "Happy Birthday", {9600, 1320, 2415, 1215}, 27.75, kGreen, Qt::AlignHCenter},
}};

QLabel *makePanelLabel(const PanelLabel &row, QWidget *parent)
{
    auto *label = new QLabel(QString::fromUtf8(row.text), parent);
    label->setObjectName(QLatin1String(row.name));
    label->setTextFormat(Qt::PlainText);
    label->setFont(arialFont(row.points));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, row.colour);
    label->setPalette(palette);
    label->setAlignment(row.alignment | Qt::AlignTop);
    label->setWordWrap(true);
    label->setGeometry(fromTwips(row.twips));
    return label;
}

// Widens a message box so that a title bar shows its whole title beside the manager's
// icon and buttons: at least kBoxMinWidth, and the title in bold with kTitleBarRoom to
// spare. The box's own layout then lays its text and button out as before.
void widenForTitle(QMessageBox &box)
{
    constexpr int kBoxMinWidth = 150;
    constexpr int kTitleBarRoom = 120; // an icon, three buttons and their padding
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (grid == nullptr) {
        return;
    }
    QFont bold = box.font();
    bold.setBold(true);
    const int width = std::max(
        kBoxMinWidth, QFontMetrics(bold).horizontalAdvance(box.windowTitle()) + kTitleBarRoom);
    const QMargins margins = grid->contentsMargins();
    grid->addItem(new QSpacerItem(width - margins.left() - margins.right(), 0, QSizePolicy::Fixed,
                                  QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

} // namespace

QString Form1::caption()
{
    return QString(48, QLatin1Char(' '))
        + QStringLiteral("Voyage parmi les \u00e9tats de notre splendide patrie tervane")
        + QStringLiteral("  \u2014  jeu de g\u00e9ographie pour l'\u00e9cole");
}

Form1::Form1(Sound &sound, Random &random, QWidget *parent)
    : QWidget(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_sound(sound)
    , m_game(*this, sound, random)
    , m_pictures(Pictures::load())
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(caption());
    setWindowIcon(m_pictures.windowIcon);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_menuBar = new QMenuBar(this);
    m_menuBar->setNativeMenuBar(false);
    // The menu font of the classic desktop (12 px), so that the five entries fit across.
    m_menuBar->setFont(arialFont(9));
    m_menuBar->setStyleSheet(
        QStringLiteral("QMenuBar { spacing: 0px; } QMenuBar::item { padding: 3px 6px; }"));
    layout->setMenuBar(m_menuBar);

    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("client"));
    m_client->setFixedSize(kClientSize);
    m_client->setAutoFillBackground(true);
    QPalette palette = m_client->palette();
    palette.setColor(QPalette::Window, kColor3DLight);
    m_client->setPalette(palette);
    m_client->setCursor(m_pictures.windowPointer);
    layout->addWidget(m_client);

    buildPanel();
    buildMenu();

    m_timer1.setInterval(20);
    connect(&m_timer1, &QTimer::timeout, this, [this] { m_game.tick(); });
    m_timer1.start();
}

// The members are destroyed first, the timer before the game; the child widgets are deleted
// afterwards by the QWidget base.
Form1::~Form1() = default;

void Form1::buildPanel()
{
    // Created from the back to the front: later siblings lie in front of earlier ones.
    const std::array<int, 3> bannerTops{-120, 2520, 5400};
    for (int index : {1, 2, 0}) {
        auto *image = new QLabel(m_client);
        image->setObjectName(QStringLiteral("Image1(%1)").arg(index));
        image->setPixmap(m_pictures.banner);
        image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        image->setGeometry(fromTwips(0, bannerTops[index], 12960, 2865));
        m_image1[index] = image;
    }

    for (const PanelLabel &row : kPanelLabels) {
        QLabel *label = makePanelLabel(row, m_client);
        if (label->objectName() == QLatin1String("lblpunti")) {
            m_lblpunti = label;
        } else if (label->objectName() == QLatin1String("lblerrori")) {
            m_lblerrori = label;
        }
    }

    // Text1 lies below the client area, never seen; it holds the first focus and swallows
    // what is typed there.
    m_text1 = new QPlainTextEdit(QStringLiteral("Text1"), m_client);
    m_text1->setObjectName(QStringLiteral("Text1"));
    m_text1->setFrameShape(QFrame::NoFrame);
    m_text1->setTabChangesFocus(true);
    m_text1->setGeometry(fromTwips(4800, 10800, 420, 150));
    m_text1->installEventFilter(this);

    m_picture2 =
        new MapBoard(m_pictures.map, m_pictures.boardPointer, m_pictures.areaPointer, m_client);
    m_picture2->move(0, 0);
    m_picture2->setAreaHandler(
        [this](const HitArea &area) { m_game.answer(area.state, area.wrongText); });
    m_picture2->installEventFilter(this);

    m_command3 = new PictureButton(QStringLiteral("EXIT"), QColor(0xff, 0xff, 0xff), m_client);
    m_command3->setObjectName(QStringLiteral("Command3"));
    m_command3->setFont(arialFont(27.75));
    m_command3->setPicture(m_pictures.exit);
    // The face is too low for the whole flag: EXIT stands on the white ground below it,
    // with the flag's lowest rows above the caption, so the black letters read clearly.
    m_command3->setLowPictureTop(kExitPictureTop);
    m_command3->setToolTip(QStringLiteral("Per uscire dal gioco cliccami"));
    m_command3->setCursor(m_pictures.exitPointer);
    m_command3->setGeometry(fromTwips(9360, 5160, 3375, 630));
    m_command3->installEventFilter(this);
    connect(m_command3, &QPushButton::clicked, this, [this] { m_game.exitGame(); });

    m_command2 = new PictureButton(
        QStringLiteral(
            "Cliquez-moi pour voyager parmi les \u00e9tats de notre bien-aim\u00e9e tervane"),
        QColor(0x00, 0xff, 0xff), m_client);
    m_command2->setObjectName(QStringLiteral("Command2"));
    m_command2->setFont(arialFont(15.75));
    m_command2->setPicture(m_pictures.car);
    m_command2->setCursor(Qt::ArrowCursor);
    m_command2->setGeometry(fromTwips(9360, 0, 3375, 2775));
    m_command2->installEventFilter(this);
    connect(m_command2, &QPushButton::clicked, this, [this] { m_game.press(); });

    setTabOrder(m_text1, m_command3);
    setTabOrder(m_command3, m_command2);
    setTabOrder(m_command2, m_picture2);
    m_text1->setFocus();
}

void Form1::buildMenu()
{
    QAction *istruzioni = m_menuBar->addAction(QStringLiteral("Instructions"));
    istruzioni->setObjectName(QStringLiteral("istruzioni"));
    connect(istruzioni, &QAction::triggered, this, [this] { m_game.istruzioni(); });

    QMenu *scuol = m_menuBar->addMenu(QStringLiteral("www.example.org"));
    scuol->menuAction()->setObjectName(QStringLiteral("scuol"));
    scuol->addAction(QStringLiteral("\u00c9cole \u00e9l\u00e9mentaire de d\u00e9monstration"))
        ->setObjectName(QStringLiteral("soFtware"));

    m_menuBar
        ->addAction(
            QStringLiteral("Pour avoir un nouvel \u00e9tat cliquez sur le bouton avec la voiture"))
        ->setObjectName(QStringLiteral("Esc"));

    QMenu *contat = m_menuBar->addMenu(QStringLiteral("contact@example.org"));
    contat->menuAction()->setObjectName(QStringLiteral("contat"));
    contat->addAction(QStringLiteral("Pour signaler des eventuelles erreurs"))
        ->setObjectName(QStringLiteral("ex"));

    QMenu *voc = m_menuBar->addMenu(QStringLiteral("eSpeak NG, voix@example.org"));
    voc->menuAction()->setObjectName(QStringLiteral("voc"));
    voc->addAction(QStringLiteral("eSpeak NG"))->setObjectName(QStringLiteral("or"));
    QAction *fds = voc->addAction(QStringLiteral("voix@example.org"));
    fds->setObjectName(QStringLiteral("fds"));
    fds->setEnabled(false);
}

void Form1::start()
{
    m_game.initialize();
    if (m_ended) {
        return;
    }
    ensurePolished();
    adjustSize();
    winId();
    setSkipTaskbar(this);
    // The frame's extents come from the window manager, before the window is mapped
    // where it answers the request, or only once it has framed it.
    m_frameWatch = watchFrameExtents(this, [this] { frameChanged(); });
    centre();
    show();
    // A tool window kept off the task bar gets no keyboard on its own under several
    // window managers: ask for it (Qt sends the request once the window is mapped).
    askForKeyboard(this);
}

void Form1::centre()
{
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    // In the X server's pixels, which are Qt's times the scale Qt draws at.
    const qreal ratio = devicePixelRatioF();
    const QRect area = screen->availableGeometry();
    const QRect free(area.topLeft() * ratio, area.size() * ratio);
    const QMargins frame = frameExtents(this).value_or(QMargins());
    QRect outer(QPoint(), (size() * ratio).grownBy(frame));
    outer.moveCenter(free.center());
    m_placedAt = outer.topLeft() + QPoint(frame.left(), frame.top());
    const auto now = isVisible() ? clientGeometry(this) : std::nullopt;
    if (!now) {
        setGeometry(QRect(m_placedAt / ratio, size()));
    } else if (now->topLeft() != m_placedAt) {
        // Past Qt, whose idea of the place can lag behind the manager's framing.
        moveClientTo(this, m_placedAt);
    }
}

void Form1::frameChanged()
{
    // Once the pupil has moved the window, it stays where it is.
    if (m_ended) {
        return;
    }
    const auto now = clientGeometry(this);
    if (!isVisible() || (now && now->topLeft() == m_placedAt)) {
        centre();
    }
}

void Form1::msgBox(std::string_view text, int style, std::string_view title)
{
    if (m_ended) {
        return;
    }
    QMessageBox box(style == kBoxExclamation ? QMessageBox::Warning : QMessageBox::NoIcon,
                    fromUtf8(title.empty() ? kAppTitle : title), fromUtf8(text), QMessageBox::Ok,
                    this);
    box.setObjectName(QStringLiteral("msgBox"));
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    widenForTitle(box);
    // The box asks for the keyboard too, for when the window manager has gone.
    QTimer::singleShot(0, &box, [&box] { askForKeyboard(&box); });
    box.exec();
    // Not every window manager gives the keyboard back to the window once its box
    // has gone.
    if (!m_ended) {
        askForKeyboard(this);
    }
}

void Form1::setLblreg(std::string_view caption)
{
    m_picture2->setLblreg(fromUtf8(caption));
}

void Form1::setLblpunti(std::string_view caption)
{
    setCounter(m_lblpunti, m_puntiText, caption);
}

void Form1::setLblerrori(std::string_view caption)
{
    setCounter(m_lblerrori, m_erroriText, caption);
}

void Form1::setCounter(QLabel *label, std::string &shown, std::string_view caption)
{
    // The tick rewrites both counters every 20 ms: the same text must cost nothing.
    if (shown == caption) {
        return;
    }
    // The remembered text and the label must change together, since the comparison above trusts
    // the copy and never reads the label.
    shown = caption;
    label->setText(fromUtf8(caption));
}

void Form1::setCommand2Visible(bool visible)
{
    m_command2->setVisible(visible);
}

void Form1::clearSurface()
{
    // Nothing is ever drawn on the window itself; clearing repaints it from its controls.
    m_client->update();
}

void Form1::stopTimer()
{
    m_timer1.stop();
}

void Form1::endProgram()
{
    if (m_ended) {
        return;
    }
    // Set before the other steps, so a second call, for instance from closeEvent(), returns at
    // once.
    m_ended = true;
    m_timer1.stop();
    m_sound.stop();
    hide();
    // Leaves every event loop, those of open boxes included; their callers see ended().
    QCoreApplication::exit(0);
}

std::string Form1::appDir() const
{
    // The bytes are in the file system's encoding, which need not be UTF-8: they suit opening
    // files, not display through fromUtf8().
    return QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
}

// Sees events before the four controls on which buildPanel() installs it: Text1, the map board and
// both buttons. Returning true consumes the key press, so the control itself never receives it.
bool Form1::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Return is the main key, Enter the one on the keypad; both act alike.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The focused button takes Enter; elsewhere Enter presses the car button while
            // it is shown. Enter never starts a new line in Text1.
            if (watched == m_command3 || watched == m_command2) {
                static_cast<QPushButton *>(watched)->click();
            } else if (m_command2->isVisible()) {
                m_command2->click();
            }
            return true;
        }
    }
    // Other keys go on to the focused control as usual.
    return QWidget::eventFilter(watched, event);
}

void Form1::closeEvent(QCloseEvent *event)
{
    // While a box is open the window cannot be closed.
    if (QApplication::activeModalWidget() != nullptr && !m_ended) {
        event->ignore();
        return;
    }
    event->accept();
    endProgram();
}

} // namespace tervane
