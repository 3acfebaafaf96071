// SPDX-FileCopyrightText: 2026 Tervane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The right answer's sound really starts: the window drives the real player, whose device
// is SDL's disk driver, writing what it plays to a file in real time and silence while
// nothing plays. A right answer after a silent pause is heard as "Esatto.wav" begins; a
// wrong answer leaves the output silent. The other window tests record the paths handed
// to the sound layer; only this one shows that what the window hands over is played.

#include "sdlsound.h"
#include "windowtest.h"

#include <QtCore/QTemporaryDir>

#include <cstdint>
#include <cstdlib>

using namespace windowtest;

namespace {

constexpr int kRate = tervane::SdlSound::kDeviceRate;
constexpr int kChannels = tervane::SdlSound::kDeviceChannels;
constexpr int kLoud = 2000; // a sample above: sound
constexpr int kQuiet = 300; // every sample at most: silence

// The window looks for its sound folder beside the running executable; the build keeps
// the one folder at its root. Hands each call on to the real player, from that folder.
class BuildTreeSound : public tervane::Sound
{
public:
    explicit BuildTreeSound(tervane::Sound &player)
        : m_player(player)
    {}

    void suona(const std::string &path) override
    {
        const QString file = QString::fromStdString(path).section(QLatin1Char('/'), -1);
        files << file;
        const QString moved = QStringLiteral(TERVANE_BINARY_DIR "/Tervana/") + file;
        m_player.suona(QFile::encodeName(moved).toStdString());
    }
    void stop() override { m_player.stop(); }

    QStringList files;

private:
    tervane::Sound &m_player;
};

} // namespace

class TestWindowSound : public WindowTest
{
    Q_OBJECT

public:
    // Each row runs a window of its own, on the real player.
    TestWindowSound()
        : WindowTest(Starts::Nothing)
    {}

private Q_SLOTS:
    void initTestCase();

    void answerSound_data();
    void answerSound();

private:
    QTemporaryDir m_dir;
    int m_runs = 0;
};

void TestWindowSound::initTestCase()
{
    WindowTest::initTestCase();
    QVERIFY(m_dir.isValid());
    QVERIFY(QFileInfo::exists(QStringLiteral(TERVANE_BINARY_DIR "/Tervana/Esatto.wav")));
}

void TestWindowSound::answerSound_data()
{
    QTest::addColumn<QPoint>("twips");
    QTest::addColumn<bool>("heard");

    QTest::newRow("right answer, Label51") << QPoint(3420, 5820) << true;
    QTest::newRow("wrong answer, Label61") << QPoint(4500, 2000) << false;
}

void TestWindowSound::answerSound()
{
    QFETCH(QPoint, twips);
    QFETCH(bool, heard);

    // The device of a new player writes to a new file, at the pace of the clock.
    const QString output = m_dir.filePath(QStringLiteral("out%1.raw").arg(++m_runs));
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(output));
    qunsetenv("SDL_DISKAUDIODELAY");
    auto player = std::make_unique<tervane::SdlSound>();
    {
        BuildTreeSound sound(*player);
        ScriptedRandom random;
        tervane::Form1 form(sound, random);
        BoxCloser closer;
        form.start();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        random.drawNext(13);
        clickCentre(form.command2());
        QCOMPARE(closer.texts(), QStringList{"Click sur l'Italie"});
        player->stop(); // the announcement cut: what follows is heard alone
        QTest::qWait(300);
        clickBoard(form, pixel(twips.x(), twips.y()));
        QCOMPARE(closer.seen.size(), 2);
        QTest::qWait(500);
        QCOMPARE(sound.files.last(),
                 heard ? QStringLiteral("Esatto.wav") : QStringLiteral("Italia.wav"));
    }
    player.reset(); // the output is complete once the device is closed

    QFile file(output);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const auto *samples = reinterpret_cast<const std::int16_t *>(bytes.constData());
    const qsizetype frames = bytes.size() / qsizetype(sizeof(std::int16_t) * kChannels);
    // The last 0.75 s: the pause of 0.3 s, then the answer and 0.5 s after it.
    const qsizetype window = kRate * 3 / 4;
    QVERIFY2(frames > window, "the device played through the test");
    qsizetype onset = -1; // the first sample above silence, from the start of the window
    int peak = 0;
    for (qsizetype i = frames - window; i < frames; ++i) {
        const int sample = std::abs(int(samples[i * kChannels]));
        if (onset < 0 && sample > kQuiet) {
            onset = i - (frames - window);
        }
        peak = qMax(peak, sample);
    }
    if (heard) {
        QVERIFY2(onset >= kRate / 10, "silence, then the sound begins with the answer");
        QVERIFY2(peak > kLoud, qPrintable(QString::number(peak)));
    } else {
        QCOMPARE(onset, -1);
    }
}

QTEST_MAIN(TestWindowSound)
#include "tst_windowsound.moc"
