// SPDX-License-Identifier: GPL-3.0-or-later
// The scanner component against SANE's own test backend: the source list, acquisitions in every
// mode compared pixel for pixel with what scanimage writes, feeders, cancelling, errors the
// backend injects, a vanished device and the event loop's responsiveness during a transfer.
#include "scan/SaneDevice.h"
#include "scan/SaneTransfer.h"
#include "scan/TTwain.h"
#include "tests/scan/SaneTestBackend.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace lmk;
using lmktest::SamePixels;

namespace {

using TOptions = std::vector<std::pair<QByteArray, TOptionValue>>;

// A whole transfer may take a while on a loaded machine; the waits end as soon as it is done.
constexpr int kTransferTimeoutMs = 120000;

struct TAcquisition {
    std::vector<Bitmap> Pictures;
    QStringList Errors;
};

// Fixture shared by the scanner tests: a SANE test backend started with two devices, which the
// vanished-device test relies on, and the component under test.
class Twain : public ::testing::Test {
protected:
    // Declared before Component, so the backend is built before the component and destroyed after
    // it.
    lmktest::TSaneTestBackend Backend{2};
    TTwain Component;

    // Loads the library and the source manager, takes the source at `index`, loads it and then
    // sets each option on its device in list order. Returns nullptr when the component lists no
    // source at that index; the library stays loaded either way.
    TTwainSource *OpenSource(int index, const TOptions &options)
    {
        EXPECT_TRUE(Component.LoadLibrary());
        Component.SetSourceManagerLoaded(true);
        TTwainSource *source = Component.Source(index);
        // A failed EXPECT above still marks the test as failed, but the caller gets on with a null
        // source.
        if (!source)
            return nullptr;
        source->SetLoaded(true);
        EXPECT_TRUE(source->Loaded());
        for (const auto &[name, value] : options)
            source->Device()->Set(name, value);
        return source;
    }

    // Runs one acquisition without the device dialog; `cancelAfter` pictures end it (0: never).
    TAcquisition Acquire(const TOptions &options, int cancelAfter = 1,
                         const std::function<void(TTwainSource &)> &whileRunning = {})
    {
        TAcquisition result;
        TTwainSource *source = OpenSource(0, options);
        if (!source)
            return result;
        // Pictures must be numbered from 0 without gaps, so each index must equal the count
        // received so far. The bitmap is moved out of the component's argument. With cancelAfter 1
        // the first picture sets cancel; with 0 cancel stays false and a feeder runs until it is
        // empty.
        Component.OnTwainAcquire = [&](TTwain &, int index, Bitmap &image, bool &cancel) {
            EXPECT_EQ(index, int(result.Pictures.size()));
            result.Pictures.push_back(std::move(image));
            cancel = cancelAfter > 0 && int(result.Pictures.size()) >= cancelAfter;
        };
        Component.OnTwainError = [&](TTwain &, const QString &message) { result.Errors << message; };
        // No device dialog, so enabling the source starts the transfer at once.
        source->SetShowUI(false);
        source->SetEnabled(true);
        EXPECT_TRUE(source->Enabled());
        // Runs after SetEnabled has returned, so it sees the transfer in progress; the cancel test
        // waits in here for bytes to arrive, which needs the transfer to go on meanwhile.
        if (whileRunning)
            whileRunning(*source);
        // The source turning disabled marks the end of the acquisition, whether it finished, was
        // cancelled or failed. qWaitFor keeps processing events while it waits, so the handlers
        // above can run.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !source->Enabled(); }, kTransferTimeoutMs));
        return result;
    }
};

// A test picture at 75 dpi keeps every picture small; the modes test appends these two entries
// after each case's own options.
const TOptions kPattern = {{"test-picture", QString("Color pattern")}, {"resolution", 75.0}};

// Builds scanimage arguments of the form --name=value. A bool becomes yes or no, a double goes
// through QString::number so that {"resolution", 75.0} gives "--resolution=75", and any other
// value is taken as the string it holds.
QStringList ScanImageOptions(const TOptions &options)
{
    QStringList arguments;
    for (const auto &[name, value] : options) {
        QString text;
        if (const auto *b = std::get_if<bool>(&value))
            text = *b ? "yes" : "no";
        else if (const auto *d = std::get_if<double>(&value))
            text = QString::number(*d);
        else
            text = std::get<QString>(value);
        arguments << "--" + QString::fromUtf8(name) + "=" + text;
    }
    return arguments;
}

}  // namespace

// Two rounds of load and unload check that the listing is built afresh each time and that
// unloading empties it.
TEST_F(Twain, ListsTheSourcesInNameOrderWithVendorAndModelEveryTime)
{
    Backend.SetDeviceCount(3);
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(Component.LoadLibrary());
        EXPECT_TRUE(Component.LibraryLoaded());
        Component.SetSourceManagerLoaded(true);
        ASSERT_EQ(Component.SourceCount(), 3);
        for (int i = 0; i < 3; ++i) {
            // The backend names its devices test:0, test:1, test:2 in order.
            EXPECT_EQ(Component.Source(i)->Info().Name, QByteArray("test:") + QByteArray::number(i));
            EXPECT_EQ(Component.Source(i)->ProductName(), "Noname frontend-tester");
        }
        // An index past the last source gives nullptr, not an error.
        EXPECT_EQ(Component.Source(3), nullptr);
        Component.UnloadLibrary();
        EXPECT_FALSE(Component.LibraryLoaded());
        EXPECT_EQ(Component.SourceCount(), 0);
    }
}

TEST_F(Twain, EveryModeArrivesAs24BitPictureWithTheSamePixelsAsScanimageWrites)
{
    struct Case {
        const char *name;
        TOptions options;
        int tolerance;  // 16-bit samples may round one step apart
        bool threePass = false;
    };
    const Case cases[] = {
        {"colour", {{"mode", QString("Color")}, {"depth", 8.0}}, 0},
        {"grey", {{"mode", QString("Gray")}, {"depth", 8.0}}, 0},
        {"line art", {{"mode", QString("Gray")}, {"depth", 1.0}}, 0},
        {"three-pass colour", {{"mode", QString("Color")}, {"depth", 8.0}, {"three-pass", true}}, 0, true},
        {"three-pass in another order",
         {{"mode", QString("Color")}, {"three-pass", true}, {"three-pass-order", QString("GBR")}}, 0, true},
        {"colour with 16-bit samples", {{"mode", QString("Color")}, {"depth", 16.0}}, 1},
        {"grey with 16-bit samples", {{"mode", QString("Gray")}, {"depth", 16.0}}, 1},
    };
    for (const Case &c : cases) {
        // The case's own options come first, the pattern and resolution after them.
        TOptions options = c.options;
        options.insert(options.end(), kPattern.begin(), kPattern.end());
        const TAcquisition got = Acquire(options);
        // Unloading between cases makes each Acquire start again from LoadLibrary.
        Component.UnloadLibrary();
        EXPECT_TRUE(got.Errors.isEmpty()) << c.name << ": " << got.Errors.join(" ");
        ASSERT_EQ(got.Pictures.size(), 1u) << c.name;
        const Bitmap &picture = got.Pictures.front();
        EXPECT_EQ(picture.Format(), PixelFormat::pf24bit) << c.name;
        // The default area of 80 x 100 mm at 75 dpi.
        EXPECT_NEAR(picture.Width(), 80 / 25.4 * 75, 1) << c.name;
        EXPECT_NEAR(picture.Height(), 100 / 25.4 * 75, 1) << c.name;
        // scanimage cannot write three-pass scans (it aborts); the same pattern scanned in one pass
        // is the reference.
        const TOptions reference =
            c.threePass ? TOptions{{"mode", QString("Color")}, kPattern[0], kPattern[1]} : options;
        // The 24-bit picture is compared with scanimage's output for the same options, with up to
        // c.tolerance difference per sample.
        EXPECT_TRUE(SamePixels(picture, Backend.ScanImage(ScanImageOptions(reference)), c.tolerance)) << c.name;
    }
}

// The width is fixed at 110 / 25.4 * 75, about 324.8 pixels; the height is not known beforehand,
// so the test only checks that some lines arrived.
TEST_F(Twain, AHandScannerOfUnknownHeightDeliversTheLinesItSent)
{
    TOptions options = kPattern;
    options.push_back({"hand-scanner", true});
    const TAcquisition got = Acquire(options);
    ASSERT_EQ(got.Pictures.size(), 1u) << got.Errors.join(" ");
    EXPECT_NEAR(got.Pictures.front().Width(), 110 / 25.4 * 75, 1);  // the hand scanner's fixed 11 cm
    EXPECT_GT(got.Pictures.front().Height(), 0);
}

TEST_F(Twain, AFeederDeliversPageAfterPageUntilTheReceiverStops)
{
    TOptions options = kPattern;
    options.push_back({"source", QString("Automatic Document Feeder")});
    // With cancelAfter 1 the first page stops the feeder.
    EXPECT_EQ(Acquire(options, 1).Pictures.size(), 1u);
    Component.UnloadLibrary();
    // Without a stop the feeder runs empty after its ten pages, and the acquisition ends well.
    const TAcquisition all = Acquire(options, 0);
    EXPECT_EQ(all.Pictures.size(), 10u);
    EXPECT_TRUE(all.Errors.isEmpty()) << all.Errors.join(" ");
}

TEST_F(Twain, CancelDuringTheTransferEndsItWithoutAPictureOrAMessage)
{
    // A slow device: a large page in small pieces, with a long pause after each buffer.
    TOptions options = {{"resolution", 300.0}, {"read-limit", true}, {"read-limit-size", 1000.0},
                        {"read-delay", true}, {"read-delay-duration", 200000.0}};
    // Waits until the source has a transfer that has read some bytes, checks that bytes are still
    // outstanding and then disables the source, so the cancel happens mid-transfer. A failing
    // ASSERT here leaves only the lambda; Acquire still waits for the end.
    const TAcquisition got = Acquire(options, 1, [](TTwainSource &source) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return source.Transfer() && source.Transfer()->BytesRead() > 0; },
                                    kTransferTimeoutMs));
        EXPECT_GT(source.Transfer()->BytesExpected(), source.Transfer()->BytesRead());
        source.SetEnabled(false);
    });
    EXPECT_TRUE(got.Pictures.empty());
    EXPECT_TRUE(got.Errors.isEmpty()) << got.Errors.join(" ");
}

TEST_F(Twain, ErrorsOfTheDeviceMidTransferGiveAGermanMessageAndNoPicture)
{
    struct Case {
        const char *status;
        const char *message;
    };
    const Case cases[] = {
        {"SANE_STATUS_IO_ERROR", "Bei der Verbindung zum Scanner ist ein Fehler aufgetreten."},
        {"SANE_STATUS_JAMMED", "Im Dokumenteneinzug ist das Papier gestaut."},
        {"SANE_STATUS_COVER_OPEN", "Der Deckel des Scanners ist geöffnet."},
        {"SANE_STATUS_NO_MEM", "Für den Scanvorgang ist nicht genügend Speicher vorhanden."},
        // The data ends before the announced size: the picture would be cut off.
        {"SANE_STATUS_EOF", "Der Scanner hat die Übertragung vorzeitig beendet; das Bild ist unvollständig."},
    };
    for (const Case &c : cases) {
        TOptions options = kPattern;
        // The backend returns this status from its read calls. Each status must give exactly one
        // message and no picture.
        options.push_back({"read-return-value", QString(c.status)});
        const TAcquisition got = Acquire(options);
        // Each case needs a fresh library load.
        Component.UnloadLibrary();
        EXPECT_TRUE(got.Pictures.empty()) << c.status;
        EXPECT_EQ(got.Errors, QStringList{c.message}) << c.status;
    }
}

TEST_F(Twain, ADeviceThatVanishedSinceItWasListedCannotBeLoadedAndSaysWhy)
{
    ASSERT_TRUE(Component.LoadLibrary());
    Component.SetSourceManagerLoaded(true);
    ASSERT_EQ(Component.SourceCount(), 2);
    // The second device's information is kept so that it can be opened after the backend no longer
    // lists it.
    const TSaneDeviceInfo second = Component.Source(1)->Info();
    Component.UnloadLibrary();
    // After the reload the component lists one device, so Source(1) would be nullptr.
    Backend.SetDeviceCount(1);  // switched off meanwhile
    ASSERT_TRUE(Component.LoadLibrary());
    Component.SetSourceManagerLoaded(true);
    EXPECT_EQ(Component.SourceCount(), 1);

    QStringList errors;
    Component.OnTwainError = [&](TTwain &, const QString &message) { errors << message; };
    // The source is built by hand from the old information. Loading it fails, enabling it then
    // fails as well, and exactly one message names the device.
    TTwainSource vanished(Component, second);
    vanished.SetLoaded(true);
    EXPECT_FALSE(vanished.Loaded());
    vanished.SetEnabled(true);
    EXPECT_FALSE(vanished.Enabled());
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.front().startsWith("Der Scanner „test:1“ konnte nicht geöffnet werden.")) << errors.front();
}

TEST_F(Twain, TheEventLoopKeepsRunningWhileAnA4PageIsTransferred)
{
    // An A4 area at 300 dpi: 210 / 25.4 * 300 is 2480.3 and 297 / 25.4 * 300 is 3507.9, and the
    // expected sizes 2480 x 3507 drop the fractions.
    TOptions options = {{"mode", QString("Color")}, {"resolution", 300.0}, {"test-picture", QString("Color pattern")},
                        {"tl-x", 0.0}, {"tl-y", 0.0}, {"br-x", 210.0}, {"br-y", 297.0}};
    QElapsedTimer clock;
    qint64 last = 0, longest = 0;
    QTimer ticker;
    // A 1 ms timer records the gap since its previous timeout; the longest gap shows how long the
    // event loop was blocked.
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    // The clock and ticker start only once the transfer is running. last starts at 0, which is
    // also the clock's start, so the first gap counts from there.
    const TAcquisition got = Acquire(options, 1, [&](TTwainSource &) {
        clock.start();
        ticker.start();
    });
    ticker.stop();
    ASSERT_EQ(got.Pictures.size(), 1u);
    EXPECT_EQ(got.Pictures.front().Width(), 2480);
    EXPECT_EQ(got.Pictures.front().Height(), 3507);
    // Stored as a property in gtest's XML output as well as printed.
    RecordProperty("longest_event_wait_ms", int(longest));
    std::printf("longest wait between events during an A4 300-dpi transfer: %lld ms (transfer %lld ms)\n",
                static_cast<long long>(longest), static_cast<long long>(clock.elapsed()));
    // No gap between timer events may exceed 100 ms during the whole transfer.
    EXPECT_LE(longest, 100);
}
