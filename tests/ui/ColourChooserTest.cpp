// The chooser's custom-colour slots as read from the component's "Name=Value" list.
#include "ColourChooser.hpp"

#include <QMap>
#include <QTest>

using lumidrop::Colour;
using lumidrop::ColourChooser;

// Slot -> colour for the slots that are not black.
using SlotColours = QMap<int, Colour>;

// Runs the static customColorSlots on lists of entries and compares the whole slot array. An entry
// counts when its name is Color plus one letter from A to P and its value is plain hexadecimal.
class ColourChooserTest : public QObject {
    Q_OBJECT
private slots:
    void customColorSlots_data();
    void customColorSlots();
};

// Expected maps name only the slots that are not black, so an empty map means that every slot
// stays black.
void ColourChooserTest::customColorSlots_data() {
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<SlotColours>("expected");

    // The letter's distance from A is the slot: J gives 9, P gives 15. Q to T would be 16 to 19
    // and are dropped. ColorA is black and so absent from the map.
    QTest::newRow("the layout's twenty entries")
        << QStringList{"ColorA=000000", "ColorB=000080", "ColorC=008000", "ColorD=008080",
                       "ColorE=800000", "ColorF=800080", "ColorG=808000", "ColorH=808080",
                       "ColorI=C0C0C0", "ColorJ=0000FF", "ColorK=00FF00", "ColorL=00FFFF",
                       "ColorM=FF0000", "ColorN=FF00FF", "ColorO=FFFF00", "ColorP=FFFFFF",
                       "ColorQ=C0DCC0", "ColorR=F0CAA6", "ColorS=F0FBFF", "ColorT=A4A0A0"}
        << SlotColours{{1, 0x000080},  {2, 0x008000},  {3, 0x008080},  {4, 0x800000},
                       {5, 0x800080},  {6, 0x808000},  {7, 0x808080},  {8, 0xC0C0C0},
                       {9, 0x0000FF},  {10, 0x00FF00}, {11, 0x00FFFF}, {12, 0xFF0000},
                       {13, 0xFF00FF}, {14, 0xFFFF00}, {15, 0xFFFFFF}};
    QTest::newRow("order of the list does not matter, the letter does")
        << QStringList{"ColorP=0000FF", "ColorA=00FF00"}
        << SlotColours{{0, 0x00FF00}, {15, 0x0000FF}};
    QTest::newRow("names other than Color")
        << QStringList{"colorA=0000FF",  "COLORA=0000FF", "ColourA=0000FF",
                       "XColorA=0000FF", "ColoA=0000FF",  " ColorA=0000FF"}
        << SlotColours{};
    // The letter a comes 32 places after A in ASCII, so it is not folded to slot 0.
    QTest::newRow("lower-case letter lies beyond slot 15")
        << QStringList{"Colora=0000FF", "Colorx=0000FF"} << SlotColours{};
    // Q would be slot 16, and @ stands just before A, at -1: both ends of the range are tested.
    QTest::newRow("letters after P and characters before A")
        << QStringList{"ColorQ=0000FF", "ColorZ=0000FF", "Color@=0000FF", "Color0=0000FF"}
        << SlotColours{};
    QTest::newRow("no character or two after Color")
        << QStringList{"Color=0000FF", "ColorAB=0000FF", "ColorA0=0000FF", "ColorA =0000FF"}
        << SlotColours{};
    // Prefixes, signs and spaces that a lenient number parser might let through must be refused as
    // well.
    QTest::newRow("values that are not hexadecimal")
        << QStringList{"ColorA=GG0000",  "ColorB=",   "ColorC= 0000FF",  "ColorD=0000FF ",
                       "ColorE=$0000FF", "ColorF=-1", "ColorG=0x0000FF", "ColorH=00=FF"}
        << SlotColours{};
    QTest::newRow("lower-case digits, short values and leading zeros")
        << QStringList{"ColorA=00ff00", "ColorB=F", "ColorC=0000000000FF"}
        << SlotColours{{0, 0x00FF00}, {1, 0x00000F}, {2, 0x0000FF}};
    // One more than 32 bits can hold. The twelve digits in the row above pass, so it is the value
    // that counts, not the length.
    QTest::newRow("more than eight significant digits")
        << QStringList{"ColorA=100000000"} << SlotColours{};
    QTest::newRow("a later entry overwrites")
        << QStringList{"ColorC=0000FF", "ColorC=00FF00"} << SlotColours{{2, 0x00FF00}};
    // Tells a skipped entry from one read as zero: XYZ must leave slot 2 as it was, not turn it
    // black.
    QTest::newRow("a later entry that does not read keeps the earlier")
        << QStringList{"ColorC=0000FF", "ColorC=XYZ", "ColorCC=00FF00"}
        << SlotColours{{2, 0x0000FF}};
    QTest::newRow("missing separator")
        << QStringList{"ColorA", "ColorB0000FF", "0000FF"} << SlotColours{};
    QTest::newRow("empty list") << QStringList{} << SlotColours{};
}

void ColourChooserTest::customColorSlots() {
    QFETCH(QStringList, entries);
    QFETCH(SlotColours, expected);

    const auto filled = ColourChooser::customColorSlots(entries);
    // Visits every slot, with black as the default for those not in the map, so a colour in a
    // wrong slot fails too.
    for (int i = 0; i < ColourChooser::CustomColorCount; ++i)
        QCOMPARE(filled[static_cast<std::size_t>(i)], expected.value(i, 0));
}

// No widget is created, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(ColourChooserTest)
#include "ColourChooserTest.moc"
