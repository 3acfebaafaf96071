// SPDX-FileCopyrightText: 2026 Tervane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The committed sound files of sounds/, their copies in the build tree's Tervana/, and
// the generator tools/make_sounds.sh.
#include <SDL.h>

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include <cmath>
#include <cstdint>

namespace {

// The 29 names, exactly as the game asks for them.
QStringList expectedNames()
{
    QStringList names = {QStringLiteral("inno.wav"), QStringLiteral("Esatto.wav")};
// Each row of states.inc appends its second argument, the file name. With the two fixed names
// above, 27 rows make the 29.
#define STATE(number, file, prompt, caption) names << QString::fromUtf8(file);
#include "states.inc"
#undef STATE
    return names;
}

const QString kSounds = QStringLiteral(TERVANE_SOURCE_DIR "/sounds");
const QString kCopies = QStringLiteral(TERVANE_BINARY_DIR "/Tervana");

// A file that cannot be opened gives an empty array, just as an empty file does. Two missing files
// would compare equal, so callers must rule that out separately.
QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The tool versions the committed files were made with.
constexpr const char *kEspeakVersion = "1.51";
constexpr const char *kSoxVersion = "v14.4.2";

QString versionOf(const QString &program)
{
    // A program that fails to start gives an empty string, which contains no version and so counts
    // as a different tool.
    QProcess process;
    process.start(program, {QStringLiteral("--version")});
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

class TestSoundFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void thereAre29DistinctNames()
    {
        const QStringList names = expectedNames();
        QCOMPARE(names.size(), 29);
        // A set drops repeats, so a name listed twice would make it smaller than the list.
        QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), 29);
        QVERIFY(names.contains("Repubblica Ceca.wav"));
        QVERIFY(names.contains("Paesi bassi.wav"));
        QVERIFY(names.contains("Finlandeia.wav"));
        QVERIFY(names.contains("Regno Unito.wav"));
    }

    void theSoundFolderHoldsExactlyThe29Files()
    {
        QStringList present = QDir(kSounds).entryList({"*.wav", "*.WAV"}, QDir::Files);
        QStringList wanted = expectedNames();
        // The lists are built in different orders; once both are sorted, only a missing or extra
        // file makes them differ.
        present.sort();
        wanted.sort();
        QCOMPARE(present, wanted);
    }

    void eachFileIsShort16BitPcmThatSdlLoads_data()
    {
        QTest::addColumn<QString>("name");
        for (const QString &name : expectedNames()) {
            QTest::newRow(qPrintable(name)) << name;
        }
    }

    void eachFileIsShort16BitPcmThatSdlLoads()
    {
        QFETCH(QString, name);
        const QString path = kSounds + '/' + name;
        // 16-bit PCM in the file itself (SDL would also decode other encodings).
        const QByteArray bytes = contentsOf(path);
        // A plain WAV header takes 44 bytes, so a larger file also covers the fixed offsets read
        // below, up to 35.
        QVERIFY(bytes.size() > 44);
        QVERIFY(bytes.size() < 200'000);
        QCOMPARE(bytes.mid(0, 4), QByteArray("RIFF"));
        QCOMPARE(bytes.mid(8, 8), QByteArray("WAVEfmt "));
        // Low byte first: the bytes 16 and 0 read as 16 + 0 * 256 = 16. The unsigned cast keeps a
        // byte above 127 from turning negative. Format 1 is PCM.
        QCOMPARE(int(std::uint8_t(bytes[20])) | int(std::uint8_t(bytes[21])) << 8, 1);
        QCOMPARE(int(std::uint8_t(bytes[34])) | int(std::uint8_t(bytes[35])) << 8, 16);

        SDL_AudioSpec spec{};
        Uint8 *data = nullptr;
        Uint32 length = 0;
        QVERIFY2(SDL_LoadWAV(QFile::encodeName(path).constData(), &spec, &data, &length),
                 SDL_GetError());
        // A failing QCOMPARE or QVERIFY returns at once, so the guard frees SDL's buffer on those
        // paths too.
        const auto freeData = qScopeGuard([data] { SDL_FreeWAV(data); });
        QCOMPARE(int(spec.format), int(AUDIO_S16LSB));
        QCOMPARE(int(spec.channels), 1);
        QCOMPARE(spec.freq, 22050);
        // length counts bytes: with two bytes a sample, one channel and 22050 Hz, 44100 bytes last
        // one second.
        const double seconds = double(length) / (2.0 * spec.channels * spec.freq);
        QVERIFY2(seconds > 0.3 && seconds < 3.0, qPrintable(QString::number(seconds)));

        // Levelled alike: RMS -21 dBFS, peak at most -1 dBFS.
        const auto *samples = reinterpret_cast<const std::int16_t *>(data);
        const std::size_t count = length / 2;
        double energy = 0;
        int peak = 0;
        for (std::size_t i = 0; i < count; ++i) {
            // The squares are summed as double because a few loud samples would overflow an int.
            energy += double(samples[i]) * samples[i];
            peak = std::max(peak, std::abs(int(samples[i])));
        }
        // An RMS of 2920 gives 20 * log10(2920 / 32768), about -21; the check below accepts one
        // decibel either way. The duration check has already ruled out a count of zero.
        const double rmsDb = 20 * std::log10(std::sqrt(energy / count) / 32768.0);
        const double peakDb = 20 * std::log10(peak / 32768.0);
        QVERIFY2(std::abs(rmsDb + 21) < 1.0, qPrintable(QString::number(rmsDb)));
        QVERIFY2(peakDb <= -0.9, qPrintable(QString::number(peakDb)));
    }

    void theBuildPlacesThemBesideTheExecutable()
    {
        for (const QString &name : expectedNames()) {
            const QByteArray copy = contentsOf(kCopies + '/' + name);
            // This must come before the comparison, or a name missing from both folders would pass
            // as two equal empty arrays.
            QVERIFY2(!copy.isEmpty(), qPrintable(name));
            QVERIFY2(copy == contentsOf(kSounds + '/' + name), qPrintable(name));
        }
    }

    void theGeneratorIsReproducible()
    {
        const QString espeak = QStandardPaths::findExecutable("espeak-ng");
        const QString sox = QStandardPaths::findExecutable("sox");
        if (espeak.isEmpty() || sox.isEmpty()) {
            QSKIP("espeak-ng or sox is not installed");
        }
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString script = QStringLiteral(TERVANE_SOURCE_DIR "/tools/make_sounds.sh");
        // Each run writes to its own folder, so the second cannot pass by finding the first one's
        // files.
        for (const char *run : {"one", "two"}) {
            QProcess process;
            process.start(QStringLiteral("/bin/bash"),
                          {script, dir.filePath(QString::fromLatin1(run))});
            QVERIFY(process.waitForFinished(60000));
            // The exit code means something only after a normal exit, so a crash is ruled out
            // first.
            QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
                     process.readAllStandardError().constData());
        }
        QStringList wanted = expectedNames();
        wanted.sort();
        QStringList made = QDir(dir.filePath("one")).entryList({"*.wav"}, QDir::Files);
        made.sort();
        QCOMPARE(made, wanted);

        // Other tool versions may synthesise different bytes. With them the two runs must still
        // agree, but the committed files are not compared.
        const bool sameTools =
            versionOf(espeak).contains(kEspeakVersion) && versionOf(sox).contains(kSoxVersion);
        for (const QString &name : wanted) {
            const QByteArray one = contentsOf(dir.filePath("one/" + name));
            QVERIFY2(one == contentsOf(dir.filePath("two/" + name)), qPrintable(name));
            if (sameTools) {
                // The committed file is what the generator makes.
                QVERIFY2(one == contentsOf(kSounds + '/' + name),
                         qPrintable(name + ": run tools/make_sounds.sh"));
            }
        }
    }
};

// Nothing here needs a window, so the test runs without a display.
QTEST_GUILESS_MAIN(TestSoundFiles)
#include "tst_soundfiles.moc"
