// The desktop portal capture against a small fake portal on a private session bus that the
// test starts: the call it makes, every kind of answer, the wait's bound, input during the
// wait, and the crop to the primary screen.
#include "PortalScreenCapture.hpp"
#include "CaptureError.hpp"
#include "QtScreenCapture.hpp"
#include "ScreenCaptureFactory.hpp"
#ifdef LUMIDROP_XCB_SHM
#include "XcbShmScreenCapture.hpp"
#endif
#ifdef LUMIDROP_HAVE_SCREENCOPY
#include "ScreenCopyCapture.hpp"
#endif

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QGuiApplication>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <chrono>
#include <csignal>
#include <memory>
#include <vector>

#include <sys/prctl.h>
#include <unistd.h>

using lumidrop::CaptureError;
using lumidrop::makeScreenCapture;
using lumidrop::PortalScreenCapture;
using lumidrop::QtScreenCapture;
using namespace std::chrono_literals;

namespace {

// The text every failing case must carry, whether the portal refused, stayed silent or was not on
// the bus at all.
const QString kFailure = QStringLiteral("Failed to get raw image from device");

// A request object of the fake portal; it only notes being closed.
class FakeRequest : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Request")
public:
    // The list is held by reference and belongs to the portal, which declares it before its
    // requests and so destroys the requests first.
    explicit FakeRequest(QStringList& closed, QString path)
        : closed_(closed), path_(std::move(path)) {}
public slots:
    // Exported as a slot, so its name is the D-Bus method name and has to keep this exact spelling
    // and case.
    void Close() { closed_.append(path_); }

private:
    QStringList& closed_;
    QString path_;
};

// Stands in for xdg-desktop-portal: answers each Screenshot call on the request object the
// caller derived, the way the real one does, by default before the call's own reply.
class FakePortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Screenshot")
public:
    // A QDBusConnection is a handle, so this copy shares the connection the portal is registered
    // on, and answers leave from the same sender as the replies.
    explicit FakePortal(QDBusConnection bus) : bus_(std::move(bus)) {}

    // What the next answer carries; no answer at all when `answer` is false.
    bool answer = true;
    // 0 is success; the failure rows use 1 and 2. The type matters: uint goes out as D-Bus "u",
    // and with the map below the signal has the signature "ua{sv}".
    uint response = 0;
    QVariantMap results;
    // Answers later, from the event loop, after the call's reply.
    int delayMs = -1;

    // What the last call carried.
    QString parentWindow;
    QVariantMap options;
    QString sender;
    int calls = 0;
    QStringList closed; // the paths of the requests the caller closed
    QString lastPath;

public slots:
    // Qt fills in the trailing QDBusMessage itself. It is not part of the D-Bus signature, so
    // callers send just a string and a map and get an object path back.
    QDBusObjectPath Screenshot(const QString& parent, const QVariantMap& callOptions,
                               const QDBusMessage& message) {
        ++calls;
        parentWindow = parent;
        options = callOptions;
        sender = message.service();
        // The path element comes from the caller's unique bus name without its colon and with dots
        // replaced: ":1.7" becomes "1_7", so with token "abc" the path ends in "request/1_7/abc".
        // A caller that derives it differently listens on the wrong path and never sees the
        // answer.
        QString name = sender.mid(1);
        name.replace(QLatin1Char('.'), QLatin1Char('_'));
        const QString path =
            QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
                .arg(name, callOptions.value(QStringLiteral("handle_token")).toString());
        lastPath = path;
        // The connection keeps the raw pointer registered below. Holding each request through a
        // unique_ptr keeps its address stable when the vector grows.
        requests_.push_back(std::make_unique<FakeRequest>(closed, path));
        bus_.registerObject(path, requests_.back().get(), QDBusConnection::ExportAllSlots);
        if (answer) {
            if (delayMs >= 0)
                QTimer::singleShot(delayMs, this, [this, path] { Answer(path); });
            else
                Answer(path);
        }
        // An immediate answer has already been sent at this point, so it reaches the caller ahead
        // of this reply. A client that subscribed only after reading the returned path would miss
        // it.
        return QDBusObjectPath(path);
    }

private:
    // Reads response and results at the moment of sending, so with a delay it carries whatever
    // they hold when the timer fires, not when the call came in.
    void Answer(const QString& path) {
        QDBusMessage signal = QDBusMessage::createSignal(
            path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        signal << response << results;
        bus_.send(signal);
    }

    QDBusConnection bus_;
    std::vector<std::unique_ptr<FakeRequest>> requests_;
};

// Gives each pixel its own colour up to 4096 by 4096, so a crop that is off by one pixel cannot
// compare equal. Red and green hold the low bytes of x and y, blue the higher bits: (300, 260)
// gives red 44, green 4 and blue 1 << 4 | 1 = 17.
QImage pattern(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, (x >> 8) << 4 | (y >> 8)));
    return image;
}

} // namespace

class PortalScreenCaptureTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    // Qt Test runs init and cleanup around every test function and, for those with a data table,
    // around every row.
    void init();
    void cleanup();

    void answerGivesThePictureAndRemovesTheFile();
    void failedAnswers_data();
    void failedAnswers();
    void noPortalOnTheBus();
    void inputDuringTheWaitIsDropped();
    void grabCropsThePrimaryScreen();
    void captureForEachPlatform_data();
    void captureForEachPlatform();

private:
    QString writePicture(const QImage& image);
    std::unique_ptr<PortalScreenCapture> makeCapture(std::chrono::milliseconds timeout = 5s);

    // Holds the bus configuration, the bus socket and the pictures. Being declared first, it is
    // destroyed last, after the portal and the daemon process.
    QTemporaryDir dir_;
    QProcess daemon_;
    QString address_;
    std::unique_ptr<FakePortal> portal_;
    // Counts the calls of init. It numbers the connection names and the picture files, because Qt
    // hands back an existing connection when a name is used again.
    int connections_ = 0;
};

// A bus of our own, with no service files: nothing may start the real portal.
void PortalScreenCaptureTest::initTestCase() {
    QVERIFY(dir_.isValid());
    QFile config(dir_.filePath(QStringLiteral("bus.conf")));
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write(
        QStringLiteral(
            "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
            " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
            "<busconfig><type>session</type><listen>unix:dir=%1</listen>"
            "<auth>EXTERNAL</auth><policy context=\"default\">"
            "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
            "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n")
            .arg(dir_.path())
            .toUtf8());
    config.close();
    // The bus ends with the test however the test ends: a failure, a crash or a kill.
    const pid_t test = ::getpid();
    daemon_.setChildProcessModifier([test] {
        if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != test)
            ::_exit(127);
    });
    daemon_.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--config-file=") + config.fileName(), QStringLiteral("--nofork"),
                   QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    QVERIFY2(daemon_.waitForStarted(), "dbus-daemon did not start");
    QVERIFY(daemon_.waitForReadyRead(10000));
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    QVERIFY(!address_.isEmpty());
}

void PortalScreenCaptureTest::cleanupTestCase() {
    daemon_.terminate();
    daemon_.waitForFinished();
}

// Each test gets a fresh portal and client connection, so no answer outlives its test.
void PortalScreenCaptureTest::init() {
    // Portal and client share this process but use separate connections, so their messages pass
    // through the daemon. The portal's slots run in the test's thread, which means it can answer
    // only while the capture under test keeps an event loop running.
    QDBusConnection bus =
        QDBusConnection::connectToBus(address_, QStringLiteral("portal%1").arg(++connections_));
    QVERIFY(bus.isConnected());
    portal_ = std::make_unique<FakePortal>(bus);
    QVERIFY(bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), portal_.get(),
                               QDBusConnection::ExportAllSlots));
    // The name is claimed after the object is registered, so whoever finds the service also finds
    // its object.
    QVERIFY(bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
}

void PortalScreenCaptureTest::cleanup() {
    // Looks up the connection that init opened under this name; it does not open a new one.
    QDBusConnection bus(QStringLiteral("portal%1").arg(connections_));
    bus.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
    bus.unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"));
    portal_.reset();
    QDBusConnection::disconnectFromBus(bus.name());
}

// Returns an empty string if saving fails. The name depends on the init count, so a second call
// within one test overwrites the first file. PNG is lossless, which lets the tests compare pixels
// exactly.
QString PortalScreenCaptureTest::writePicture(const QImage& image) {
    const QString file = dir_.filePath(QStringLiteral("shot%1.png").arg(connections_));
    if (!image.save(file, "PNG"))
        return {};
    return file;
}

std::unique_ptr<PortalScreenCapture>
PortalScreenCaptureTest::makeCapture(std::chrono::milliseconds timeout) {
    // Uses one client name per init, so captures made within the same test share a connection.
    QDBusConnection bus =
        QDBusConnection::connectToBus(address_, QStringLiteral("client%1").arg(connections_));
    return std::make_unique<PortalScreenCapture>(bus, timeout);
}

void PortalScreenCaptureTest::answerGivesThePictureAndRemovesTheFile() {
    // Both sides are longer than 256, so the blue channel varies as well.
    const QImage picture = pattern(QSize(300, 280));
    const QString file = writePicture(picture);
    QVERIFY(!file.isEmpty());
    portal_->results = {{QStringLiteral("uri"), QUrl::fromLocalFile(file).toString()}};
    const auto capture = makeCapture();

    const QImage image = capture->desktopImage();

    QCOMPARE(image.format(), QImage::Format_RGB32);
    QCOMPARE(image, picture);
    QVERIFY(!QFile::exists(file));
    QCOMPARE(portal_->calls, 1);
    QCOMPARE(portal_->parentWindow, QStringLiteral("wayland:"));
    QCOMPARE(portal_->options.value(QStringLiteral("interactive")), QVariant(false));
    QVERIFY(!portal_->options.value(QStringLiteral("handle_token")).toString().isEmpty());
    // Lets a Close call that has already arrived run before the list is checked for being empty.
    QCoreApplication::processEvents();
    QVERIFY(portal_->closed.isEmpty());

    // A second sniff is a new request with a token of its own.
    const QString firstToken = portal_->options.value(QStringLiteral("handle_token")).toString();
    // The first capture deleted the file, so it is written again under the same path, which the
    // portal's results still name.
    QVERIFY(picture.save(file, "PNG"));
    QCOMPARE(capture->desktopImage(), picture);
    QVERIFY(portal_->options.value(QStringLiteral("handle_token")).toString() != firstToken);
}

void PortalScreenCaptureTest::failedAnswers_data() {
    QTest::addColumn<bool>("answer");
    QTest::addColumn<uint>("response");
    // The words are placeholders because the real path is not known until the row runs.
    QTest::addColumn<QString>("uri"); // "picture": a PNG, "text": a file that is no image
    // This row and the next offer a perfectly readable picture, so they pass only if the response
    // code alone makes the capture fail.
    QTest::newRow("cancelled by the user (1)") << true << 1u << QStringLiteral("picture");
    QTest::newRow("failed otherwise (2)") << true << 2u << QStringLiteral("picture");
    QTest::newRow("success without uri") << true << 0u << QString();
    QTest::newRow("uri that is no local file")
        << true << 0u << QStringLiteral("https://example.org/a.png");
    QTest::newRow("file that is no image") << true << 0u << QStringLiteral("text");
    QTest::newRow("no answer in time") << false << 0u << QString();
}

void PortalScreenCaptureTest::failedAnswers() {
    QFETCH(bool, answer);
    QFETCH(uint, response);
    QFETCH(QString, uri);
    QString file;
    if (uri == QLatin1String("picture")) {
        file = writePicture(pattern(QSize(20, 20)));
        uri = QUrl::fromLocalFile(file).toString();
    } else if (uri == QLatin1String("text")) {
        file = dir_.filePath(QStringLiteral("not-an-image.png"));
        QFile text(file);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("this is no picture\n");
        text.close();
        uri = QUrl::fromLocalFile(file).toString();
    }
    portal_->answer = answer;
    portal_->response = response;
    // With no uri the results stay empty, so the key is missing rather than present with an empty
    // value.
    if (!uri.isEmpty())
        portal_->results = {{QStringLiteral("uri"), uri}};
    // Bounds the row without an answer to about 300 ms; the other rows are answered at once.
    const auto capture = makeCapture(300ms);

    try {
        // QFAIL below records the failure and leaves the function. An exception of another type is
        // not caught here and fails the test too.
        capture->desktopImage();
        QFAIL("no failure");
    } catch (const CaptureError& error) {
        QCOMPARE(QString::fromUtf8(error.what()), kFailure);
    }
    // A request left unanswered is closed, so the portal can take down what it shows; an
    // answered one is over already.
    if (!answer)
        QTRY_COMPARE(portal_->closed, QStringList{portal_->lastPath});
    else
        QVERIFY(portal_->closed.isEmpty());
    // A file handed over with success is the caller's, readable or not.
    if (response == 0 && !file.isEmpty())
        QVERIFY(!QFile::exists(file));
    // After a response of 1 or 2 the picture may still be there. Removing a file that is already
    // gone merely returns false.
    if (!file.isEmpty())
        QFile::remove(file);
}

void PortalScreenCaptureTest::noPortalOnTheBus() {
    // Takes the portal off the bus before the capture is made. As the bus can start no services,
    // nothing steps in for the missing name.
    cleanup();
    const auto capture = makeCapture();
    try {
        capture->desktopImage();
        QFAIL("no failure");
    } catch (const CaptureError& error) {
        QCOMPARE(QString::fromUtf8(error.what()), kFailure);
    }
    // Puts a portal back, so the cleanup that Qt Test runs after this function finds the state it
    // expects.
    init();
}

// A click on a window while the portal has not answered yet goes nowhere, not even later;
// once the capture has returned, clicks work again.
void PortalScreenCaptureTest::inputDuringTheWaitIsDropped() {
    QPushButton button(QStringLiteral("Other"));
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    int clicks = 0;
    connect(&button, &QPushButton::clicked, this, [&] { ++clicks; });
    const QString file = writePicture(pattern(QSize(10, 10)));
    portal_->results = {{QStringLiteral("uri"), QUrl::fromLocalFile(file).toString()}};
    portal_->delayMs = 300;
    // Armed before the capture but fired by the event loop that runs inside desktopImage, at 50
    // ms, well within the portal's 300 ms delay. A click and a space key each press a button, so
    // input that got through would raise the count.
    QTimer::singleShot(50, &button, [&] {
        QTest::mouseClick(&button, Qt::LeftButton);
        QTest::keyClick(&button, Qt::Key_Space);
    });
    const auto capture = makeCapture();

    capture->desktopImage();
    // Delivers anything merely held back during the wait, so postponed input would show up in the
    // count as well.
    QCoreApplication::processEvents();

    QCOMPARE(clicks, 0);
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(clicks, 1);
}

// The picture spans every screen; the capture keeps the primary screen's part, at the ratio of
// the picture to the desktop, pixel for pixel.
void PortalScreenCaptureTest::grabCropsThePrimaryScreen() {
    QScreen* primary = QGuiApplication::primaryScreen();
    QRect desktop;
    // Uniting with a null rectangle yields the other one, so the first screen sets the start
    // value. With a single screen the crop is the whole picture.
    for (const QScreen* screen : QGuiApplication::screens())
        desktop |= screen->geometry();
    const qreal scale = primary->devicePixelRatio();
    // For example, screens of 1920x1080 at (0, 0) and 1280x1024 at (1920, 0) span 3200x1080, which
    // at a ratio of 2 makes a picture of 6400x2160.
    const QSize size(qRound(desktop.width() * scale), qRound(desktop.height() * scale));
    const QImage picture = pattern(size);
    const QString file = writePicture(picture);
    portal_->results = {{QStringLiteral("uri"), QUrl::fromLocalFile(file).toString()}};

    const QImage image = makeCapture()->grab(*primary);

    const QRect geometry = primary->geometry();
    // Screen coordinates can be negative, while the picture starts at (0, 0), so the desktop's
    // origin is subtracted first. If the right-hand screen of the example above is primary, the
    // crop starts at (3840, 0) and measures 2560x2048.
    const QPoint start(qRound((geometry.x() - desktop.x()) * scale),
                       qRound((geometry.y() - desktop.y()) * scale));
    QCOMPARE(image.devicePixelRatio(), scale);
    QCOMPARE(image.size(),
             QSize(qRound(geometry.width() * scale), qRound(geometry.height() * scale)));
    QImage expected = picture.copy(QRect(start, image.size()));
    expected.setDevicePixelRatio(scale);
    QCOMPARE(image, expected);
}

// The expected kind depends on the backends compiled in, so the table follows the same build
// switches as the includes.
void PortalScreenCaptureTest::captureForEachPlatform_data() {
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("kind");
#ifdef LUMIDROP_HAVE_SCREENCOPY
    // The compositor's screen copy goes first, with the portal behind it.
    const QString wayland = QStringLiteral("screen copy");
#else
    const QString wayland = QStringLiteral("portal");
#endif
    QTest::newRow("wayland") << QStringLiteral("wayland") << wayland;
    QTest::newRow("wayland-egl") << QStringLiteral("wayland-egl") << wayland;
#ifdef LUMIDROP_XCB_SHM
    QTest::newRow("xcb") << QStringLiteral("xcb") << QStringLiteral("shared memory");
#else
    QTest::newRow("xcb") << QStringLiteral("xcb") << QStringLiteral("qt");
#endif
    QTest::newRow("windows") << QStringLiteral("windows") << QStringLiteral("qt");
    QTest::newRow("offscreen") << QStringLiteral("offscreen") << QStringLiteral("qt");
}

void PortalScreenCaptureTest::captureForEachPlatform() {
    QFETCH(QString, platform);
    QFETCH(QString, kind);
    // The platform is passed in by name, so every row can run on whatever platform the test itself
    // uses. The capture is created but never asked for a picture.
    const auto capture = makeScreenCapture(platform);
    // Each check works both ways: the cast must succeed for the expected kind and give null for
    // the others.
    QCOMPARE(dynamic_cast<PortalScreenCapture*>(capture.get()) != nullptr, kind == "portal");
#ifdef LUMIDROP_HAVE_SCREENCOPY
    QCOMPARE(dynamic_cast<lumidrop::ScreenCopyCapture*>(capture.get()) != nullptr,
             kind == "screen copy");
#endif
#ifdef LUMIDROP_XCB_SHM
    QCOMPARE(dynamic_cast<lumidrop::XcbShmScreenCapture*>(capture.get()) != nullptr,
             kind == "shared memory");
#endif
    QCOMPARE(dynamic_cast<QtScreenCapture*>(capture.get()) != nullptr, kind == "qt");
}

// Supplies the application object that the button and the screen list need.
QTEST_MAIN(PortalScreenCaptureTest)
#include "PortalScreenCaptureTest.moc"
