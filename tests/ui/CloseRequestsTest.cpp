// Requests to end from outside the window: a signal or a request closes the real window as its
// close button does, after ending the modal windows that may end without the user.
#include "CloseRequests.hpp"
#include "CodeField.hpp"
#include "ColourPanel.hpp"
#include "FailureReport.hpp"
#include "MainWindow.hpp"
#include "WindowParts.hpp"

#include <QAbstractButton>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>

using namespace lumidrop;

class CloseRequestsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    QString previousDir_;
    std::unique_ptr<MainWindow> w_;
    WindowParts ui() const { return WindowParts(*w_); }

    static QByteArray readFile() {
        QFile file(QStringLiteral("lumidrop.cfg"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // A change the close must save: a web code applied with Enter.
    void applyWebCode(const char* code) {
        ui().webCodeField->setText(QString::fromLatin1(code));
        ui().webCodeField->setFocus();
        QTest::keyClick(ui().webCodeField, Qt::Key_Return);
    }

private slots:
    void initTestCase() {
        previousDir_ = QDir::currentPath();
        FailureReport::setInitialised(true);
        FailureReport::setExit([](int code) { QFAIL(qPrintable(QString("exit %1").arg(code))); });
        QApplication::setQuitOnLastWindowClosed(false);
    }
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        QDir::setCurrent(dir_->path());
        w_ = std::make_unique<MainWindow>();
        w_->show();
        QVERIFY(QTest::qWaitForWindowExposed(w_.get()));
        applyWebCode("#00AA55");
    }
    void cleanup() {
        w_.reset();
        QDir::setCurrent(previousDir_);
        dir_.reset();
    }

    void signalClosesTheWindowAndSaves_data() {
        QTest::addColumn<int>("signal");
#ifdef Q_OS_UNIX
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGHUP") << SIGHUP;
#else
        QTest::newRow("none") << 0;
#endif
    }
    void signalClosesTheWindowAndSaves() {
        QFETCH(int, signal);
#ifndef Q_OS_UNIX
        QSKIP("no POSIX signals here");
#endif
        const CloseRequests requests(w_.get());
        QVERIFY(::raise(signal) == 0); // the process goes on: the handler only notes it
        QTRY_VERIFY(!w_->isVisible());
        QVERIFY(readFile().contains("Color=\"#00AA55\""));
        QVERIFY(!requests.pending());
    }

    // Several signals before the loop runs make one close.
    void signalsTogetherCloseOnce() {
#ifndef Q_OS_UNIX
        QSKIP("no POSIX signals here");
#else
        const CloseRequests requests(w_.get());
        int closes = 0;
        w_->installEventFilter(this);
        connect(this, &CloseRequestsTest::closeSeen, this, [&] { ++closes; });
        ::raise(SIGTERM);
        ::raise(SIGHUP);
        QTRY_VERIFY(!w_->isVisible());
        QTest::qWait(50);
        QCOMPARE(closes, 1);
#endif
    }

    // The colour chooser is cancelled (its colour is not taken), then the window closes.
    void chooserIsCancelledFirst() {
        CloseRequests requests(w_.get());
        bool chooserWasOpen = false;
        QTimer::singleShot(0, this, [&] {
            chooserWasOpen =
                qobject_cast<QColorDialog*>(QApplication::activeModalWidget()) != nullptr;
            if (auto* chooser = qobject_cast<QColorDialog*>(QApplication::activeModalWidget()))
                chooser->setCurrentColor(Qt::red);
            requests.request();
        });
        ui().chooseButton->click(); // returns once the chooser is gone
        QVERIFY(chooserWasOpen);
        QCOMPARE(ui().colourPanel->color(), Colour(0x55AA00));
        QTRY_VERIFY(!w_->isVisible());
        QVERIFY(readFile().contains("Color=\"#00AA55\""));
    }

    // An open error box is the user's to answer; the close follows the answer.
    void errorBoxIsAnsweredFirst() {
        CloseRequests requests(w_.get());
        bool stayedOpen = false;
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Lumidrop"), QStringLiteral("x"),
                        QMessageBox::Ok | QMessageBox::Cancel);
        QTimer::singleShot(0, this, [&] { requests.request(); });
        QTimer::singleShot(300, this, [&] {
            stayedOpen = box.isVisible() && w_->isVisible() && requests.pending();
            box.button(QMessageBox::Ok)->click();
        });
        box.exec();
        QVERIFY(stayedOpen);
        QTRY_VERIFY(!w_->isVisible());
        QVERIFY(readFile().contains("Color=\"#00AA55\""));
    }

signals:
    void closeSeen();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == w_.get() && event->type() == QEvent::Close)
            emit closeSeen();
        return false;
    }
};

QTEST_MAIN(CloseRequestsTest)
#include "CloseRequestsTest.moc"
