// The program started in the environment's language: the texts it shows, Qt's colour chooser
// in the same language, the mirrored window right to left, and what it stores, which is the
// same in every language.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr int kWindowWidth = 356;

// A settings file with a window position and a colour, as a user's would be.
const QByteArray kStoredSettings = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                                   "<CONFIG>\r\n"
                                   "  <root WinPosX=\"123\" WinPosY=\"77\" Color=\"#3A7BD5\"/>\r\n"
                                   "</CONFIG>\r\n";

struct Run {
    QJsonObject shown;
    QByteArray stored; // the settings file after the close
};

// The probe started with only the given locale variables set, in a folder of its own holding
// kStoredSettings.
Run start(const QStringList& locale) {
    QTemporaryDir folder;
    Run run;
    if (!folder.isValid())
        return run;
    QFile settings(folder.filePath(QStringLiteral("lumidrop.cfg")));
    if (!settings.open(QIODevice::WriteOnly) || settings.write(kStoredSettings) < 0)
        return run;
    settings.close();

    QProcessEnvironment env;
    const QProcessEnvironment here = QProcessEnvironment::systemEnvironment();
    for (const char* kept :
         {"PATH", "HOME", "XDG_RUNTIME_DIR", "QT_QPA_PLATFORM", "QT_QPA_OFFSCREEN_NO_GLX"}) {
        const QString name = QString::fromLatin1(kept);
        if (here.contains(name))
            env.insert(name, here.value(name));
    }
    for (const QString& assignment : locale)
        env.insert(assignment.section(u'=', 0, 0), assignment.section(u'=', 1));
    QProcess probe;
    probe.setProcessEnvironment(env);
    probe.setWorkingDirectory(folder.path());
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    probe.start(QStringLiteral(LANGUAGE_PROBE), QStringList());
    if (!probe.waitForFinished(60000) || probe.exitCode() != 0)
        return run;
    run.shown = QJsonDocument::fromJson(probe.readAllStandardOutput()).object();
    if (settings.open(QIODevice::ReadOnly))
        run.stored = settings.readAll();
    return run;
}

QString textOf(const Run& run, const char* control) {
    return run
        .shown[QStringLiteral("controls")][QString::fromLatin1(control)][QStringLiteral("text")]
        .toString();
}

QRect geometryOf(const QJsonValue& control) {
    const QJsonArray g = control[QStringLiteral("geometry")].toArray();
    return QRect(g[0].toInt(), g[1].toInt(), g[2].toInt(), g[3].toInt());
}

QStringList chooserButtons(const Run& run) {
    QStringList buttons;
    for (const QJsonValue& b : run.shown[QStringLiteral("chooserButtons")].toArray())
        buttons << b.toString();
    buttons.sort();
    return buttons;
}

// What an English run shows, every text exactly.
const QList<std::pair<const char*, QString>> kEnglishCaptions = {
    {"Label1", QStringLiteral("Red")},
    {"Label2", QStringLiteral("Green")},
    {"Label3", QStringLiteral("Blue")},
    {"Label5", QStringLiteral("Dec")},
    {"Label6", QStringLiteral("Web")},
    {"BtnPick", QStringLiteral("Sniff")},
    {"BtnChooseColor", QStringLiteral("Pick Color")},
    {"LblSite", QStringLiteral("Odrenvale's Open Source Software")},
};
const QList<std::pair<const char*, QString>> kEnglishAccessibleNames = {
    {"TrackRed", QStringLiteral("Red")},
    {"SpinGreen", QStringLiteral("Green")},
    {"TxtDec", QStringLiteral("Decimal code")},
    {"TxtWeb", QStringLiteral("Web code")},
    {"PanelColor", QStringLiteral("Current colour")},
    {"Image1", QStringLiteral("Lumidrop badge")},
    {"Color10", QStringLiteral("Swatch 10")},
};

} // namespace

class LanguageTest : public QObject {
    Q_OBJECT

    Run c_; // the "C" run every other is compared with

private slots:
    void initTestCase() {
        c_ = start({QStringLiteral("LANG=C")});
        QVERIFY2(!c_.shown.isEmpty(), "the probe did not run");
    }

    void englishTexts_data() {
        QTest::addColumn<QStringList>("locale");
        QTest::newRow("C") << QStringList{QStringLiteral("LANG=C")};
        QTest::newRow("POSIX") << QStringList{QStringLiteral("LC_ALL=POSIX")};
        // LANGUAGE does not count under the C locale, as for gettext.
        QTest::newRow("C, LANGUAGE=de")
            << QStringList{QStringLiteral("LC_ALL=C"), QStringLiteral("LANGUAGE=de")};
        QTest::newRow("en_US") << QStringList{QStringLiteral("LANG=en_US.UTF-8")};
        QTest::newRow("en_GB") << QStringList{QStringLiteral("LANG=en_GB.UTF-8")};
        QTest::newRow("en_IN") << QStringList{QStringLiteral("LC_MESSAGES=en_IN.UTF-8")};
        // English before German in the user's list of languages.
        QTest::newRow("LANGUAGE=en:de")
            << QStringList{QStringLiteral("LANG=de_DE.UTF-8"), QStringLiteral("LANGUAGE=en_US:de")};
    }
    void englishTexts() {
        QFETCH(QStringList, locale);
        const Run run = start(locale);
        QCOMPARE(run.shown[QStringLiteral("title")].toString(),
                 QStringLiteral("Lumidrop - The Lumidrop"));
        for (const auto& [control, text] : kEnglishCaptions)
            QCOMPARE(textOf(run, control), text);
        for (const auto& [control, name] : kEnglishAccessibleNames)
            QCOMPARE(run.shown[QStringLiteral("controls")][QString::fromLatin1(control)]
                              [QStringLiteral("accessibleName")]
                                  .toString(),
                     name);
        QCOMPARE(run.shown[QStringLiteral("chooserTitle")].toString(),
                 QStringLiteral("Choose a color"));
        QCOMPARE(chooserButtons(run),
                 (QStringList{QStringLiteral("Cancel"), QStringLiteral("OK")}));
        QCOMPARE(run.shown[QStringLiteral("rightToLeft")].toBool(), false);
        // The layout of the window as it always was.
        const QJsonObject controls = run.shown[QStringLiteral("controls")].toObject();
        QCOMPARE(geometryOf(controls[QStringLiteral("TrackRed")]), QRect(107, 11, 138, 37));
        QCOMPARE(geometryOf(controls[QStringLiteral("SpinRed")]), QRect(49, 15, 56, 23));
        QCOMPARE(geometryOf(controls[QStringLiteral("TxtDec")]), QRect(49, 133, 80, 23));
        QCOMPARE(geometryOf(controls[QStringLiteral("TxtWeb")]), QRect(172, 133, 73, 23));
        QCOMPARE(run.stored, c_.stored);
    }

    // Each shipped language, found from LANG or from LANGUAGE: the window's texts, the chooser's
    // title and Qt's own button in the same language; the codes and what is stored unchanged.
    void translatedTexts_data() {
        QTest::addColumn<QStringList>("locale");
        QTest::addColumn<QString>("sniff");
        QTest::addColumn<QString>("chooserTitle");
        QTest::addColumn<QString>("cancel");
        QTest::addColumn<bool>("rightToLeft");
        const auto row = [](const char* name, QStringList locale, const char* sniff,
                            const char* title, const char* cancel, bool rtl = false) {
            QTest::newRow(name) << locale << QString::fromUtf8(sniff) << QString::fromUtf8(title)
                                << QString::fromUtf8(cancel) << rtl;
        };
        row("de (LANG)", {QStringLiteral("LANG=de_DE.UTF-8")}, "Pipette", "Farbe wählen",
            "Abbrechen");
        row("de (LANGUAGE)", {QStringLiteral("LANG=en_US.UTF-8"), QStringLiteral("LANGUAGE=de")},
            "Pipette", "Farbe wählen", "Abbrechen");
        row("fr", {QStringLiteral("LANG=fr_FR.UTF-8")}, "Pipette", "Choisir une couleur",
            "Annuler");
        row("es", {QStringLiteral("LANG=es_ES.UTF-8")}, "Pipeta", "Elegir un color", "Cancelar");
        row("pt_BR", {QStringLiteral("LANG=pt_BR.UTF-8")}, "Conta-gotas", "Escolher uma cor",
            "Cancelar");
        row("ru", {QStringLiteral("LC_ALL=ru_RU.UTF-8")}, "Пипетка", "Выбор цвета", "Отмена");
        row("ja", {QStringLiteral("LANG=ja_JP.UTF-8")}, "スポイト", "色の選択", "キャンセル");
        row("zh_CN", {QStringLiteral("LANG=zh_CN.UTF-8")}, "吸管", "选择颜色", "取消");
        row("ar", {QStringLiteral("LANG=ar_EG.UTF-8")}, "قطّارة", "اختر لونًا", "ألغِ", true);
    }
    void translatedTexts() {
        QFETCH(QStringList, locale);
        QFETCH(QString, sniff);
        QFETCH(QString, chooserTitle);
        QFETCH(QString, cancel);
        QFETCH(bool, rightToLeft);
        const Run run = start(locale);
        QCOMPARE(textOf(run, "BtnPick"), sniff);
        QCOMPARE(run.shown[QStringLiteral("chooserTitle")].toString(), chooserTitle);
        QVERIFY2(chooserButtons(run).contains(cancel), qPrintable(chooserButtons(run).join(u',')));
        QCOMPARE(run.shown[QStringLiteral("rightToLeft")].toBool(), rightToLeft);
        QVERIFY(run.shown[QStringLiteral("title")].toString().startsWith(
            QStringLiteral("Lumidrop - ")));
        // The codes and channel values in ASCII digits, as stored.
        QCOMPARE(textOf(run, "TxtWeb"), QStringLiteral("#3A7BD5"));
        QCOMPARE(textOf(run, "TxtDec"), QStringLiteral("3832789"));
        QCOMPARE(textOf(run, "SpinRed"), QStringLiteral("58"));
        QCOMPARE(textOf(run, "SpinGreen"), QStringLiteral("123"));
        QCOMPARE(textOf(run, "SpinBlue"), QStringLiteral("213"));
        QCOMPARE(run.stored, c_.stored);
    }

    // A language without a translation of Lumidrop keeps the English texts; Qt's own (Hebrew)
    // may still turn the window right to left.
    void untranslatedLanguage_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("rightToLeft");
        QTest::newRow("it") << QStringLiteral("LANG=it_IT.UTF-8") << false;
        QTest::newRow("he") << QStringLiteral("LANG=he_IL.UTF-8") << true;
    }
    void untranslatedLanguage() {
        QFETCH(QString, locale);
        QFETCH(bool, rightToLeft);
        const Run run = start({locale});
        for (const auto& [control, text] : kEnglishCaptions)
            QCOMPARE(textOf(run, control), text);
        QCOMPARE(run.shown[QStringLiteral("title")].toString(),
                 QStringLiteral("Lumidrop - The Lumidrop"));
        QCOMPARE(run.shown[QStringLiteral("rightToLeft")].toBool(), rightToLeft);
    }

    // Right to left every control is at the mirror image of its place left to right (a label,
    // sized by its caption, keeps its edge beside its control); the window itself stays where
    // the settings put it and stores the same position.
    void mirroredWindow_data() {
        QTest::addColumn<QString>("locale");
        QTest::newRow("ar") << QStringLiteral("LANG=ar_EG.UTF-8");
        QTest::newRow("he") << QStringLiteral("LANG=he_IL.UTF-8");
    }
    void mirroredWindow() {
        QFETCH(QString, locale);
        const Run run = start({locale});
        QVERIFY(run.shown[QStringLiteral("rightToLeft")].toBool());
        const QJsonObject ltr = c_.shown[QStringLiteral("controls")].toObject();
        const QJsonObject rtl = run.shown[QStringLiteral("controls")].toObject();
        QCOMPARE(rtl.keys(), ltr.keys());
        for (const QString& name : ltr.keys()) {
            const QRect left = geometryOf(ltr[name]);
            const QRect right = geometryOf(rtl[name]);
            const bool label = name.startsWith(QStringLiteral("Label"));
            QCOMPARE(right.y(), left.y());
            QCOMPARE(right.x() + right.width(), kWindowWidth - left.x());
            if (!label)
                QCOMPARE(right.width(), left.width());
        }
        QCOMPARE(run.shown[QStringLiteral("x")].toInt(), 123);
        QCOMPARE(run.shown[QStringLiteral("y")].toInt(), 77);
        QCOMPARE(run.stored, c_.stored);
        QVERIFY(run.stored.contains("WinPosX=\"123\""));
    }
};

QTEST_MAIN(LanguageTest)
#include "LanguageTest.moc"
