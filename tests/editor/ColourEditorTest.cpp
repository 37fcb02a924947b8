// The current-colour editor without a window: every action's writes to the controls, in order.
#include "ColourEditor.hpp"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <iomanip>
#include <optional>
#include <sstream>
#include <string>
#include <type_traits>

using namespace lumidrop;

namespace {

using Writes = ColourEditor::Writes;

constexpr Channel R = Channel::Red;
constexpr Channel G = Channel::Green;
constexpr Channel B = Channel::Blue;
constexpr Channel kChannels[] = {R, G, B};

EditorWrite panel(Colour colour) {
    return PanelColourWrite{colour};
}
EditorWrite spin(Channel channel, int value) {
    return SpinValueWrite{channel, value};
}
EditorWrite slider(Channel channel, int position) {
    return SliderPositionWrite{channel, position};
}
EditorWrite dec(const char* text) {
    return DecimalTextWrite{text};
}
EditorWrite web(const char* text) {
    return WebTextWrite{text};
}

// Colours as the window holds them: red in the low byte.
constexpr Colour kBlack = 0x000000;
constexpr Colour kWhite = 0xFFFFFF;
constexpr Colour kRed = 0x0000FF;
constexpr Colour kBlue = 0xFF0000;
constexpr Colour kPurple = 0xFF00C8;  // 200, 0, 255
constexpr Colour kSlate = 0x563412;   // 18, 52, 86
constexpr Colour kNoBlue = 0x003412;  // 18, 52, 0
constexpr Colour kNoGreen = 0x560012; // 18, 0, 86
constexpr Colour kNoRed = 0x563400;   // 0, 52, 86

const char* channelName(Channel channel) {
    switch (channel) {
    case Channel::Red:
        return "Red";
    case Channel::Green:
        return "Green";
    case Channel::Blue:
        return "Blue";
    }
    return "?";
}

// One write a line and every field of it, so that two listings are equal exactly when the
// writes are, and a failure shows a line diff.
std::string listing(const Writes& writes) {
    std::ostringstream out;
    for (const EditorWrite& write : writes) {
        std::visit(
            [&out](const auto& w) {
                using W = std::decay_t<decltype(w)>;
                if constexpr (std::is_same_v<W, PanelColourWrite>)
                    out << "panel 0x" << std::hex << std::uppercase << std::setw(6)
                        << std::setfill('0') << w.colour << std::dec;
                else if constexpr (std::is_same_v<W, SpinValueWrite>)
                    out << "spin " << channelName(w.channel) << ' ' << w.value;
                else if constexpr (std::is_same_v<W, SliderPositionWrite>)
                    out << "slider " << channelName(w.channel) << ' ' << w.position;
                else if constexpr (std::is_same_v<W, DecimalTextWrite>)
                    out << "dec \"" << w.text << '"';
                else
                    out << "web \"" << w.text << '"';
                out << '\n';
            },
            write);
    }
    return out.str();
}

// What the window's controls hold when it applies the writes one by one, as it will.
struct Controls {
    Colour panel = 0;
    std::array<int, 3> spins{};
    std::array<int, 3> sliders{};
    std::optional<std::string> dec; // empty until written
    std::optional<std::string> web;

    static Controls of(const ColourEditor& editor) {
        Controls c;
        c.panel = editor.colour();
        for (Channel ch : kChannels) {
            c.spins[static_cast<std::size_t>(ch)] = editor.spin(ch);
            c.sliders[static_cast<std::size_t>(ch)] = editor.slider(ch);
        }
        return c;
    }

    void apply(const Writes& writes) {
        for (const EditorWrite& write : writes) {
            std::visit(
                [this](const auto& w) {
                    using W = std::decay_t<decltype(w)>;
                    if constexpr (std::is_same_v<W, PanelColourWrite>)
                        panel = w.colour;
                    else if constexpr (std::is_same_v<W, SpinValueWrite>)
                        spins[static_cast<std::size_t>(w.channel)] = w.value;
                    else if constexpr (std::is_same_v<W, SliderPositionWrite>)
                        sliders[static_cast<std::size_t>(w.channel)] = w.position;
                    else if constexpr (std::is_same_v<W, DecimalTextWrite>)
                        dec = w.text;
                    else
                        web = w.text;
                },
                write);
        }
    }
};

// The writes must carry the window to the editor's own state, and that state is one colour:
// each slider where its spin box is, the panel made of the three.
void expectControlsFollow(const ColourEditor& editor, const Controls& before,
                          const Writes& writes) {
    Controls after = before;
    after.apply(writes);
    EXPECT_EQ(after.panel, editor.colour());
    for (Channel ch : kChannels) {
        SCOPED_TRACE(channelName(ch));
        EXPECT_EQ(after.spins[static_cast<std::size_t>(ch)], editor.spin(ch));
        EXPECT_EQ(after.sliders[static_cast<std::size_t>(ch)], editor.slider(ch));
        EXPECT_EQ(editor.slider(ch), editor.spin(ch));
    }
    EXPECT_EQ(editor.colour() & 0xFFFFFFu,
              rgbToColour(editor.spin(R), editor.spin(G), editor.spin(B)));
}

// Applies an action and checks the writes against the expected ones and the controls. A spin
// box or slider the user changed holds its new value before the editor hears of it.
void expectWrites(ColourEditor& editor, const std::function<Writes(ColourEditor&)>& action,
                  const Writes& expected, const Writes& byUser = {}) {
    Controls before = Controls::of(editor);
    before.apply(byUser);
    const Writes writes = action(editor);
    EXPECT_EQ(listing(writes), listing(expected));
    expectControlsFollow(editor, before, writes);
}

ColourEditor editorShowing(Colour colour) {
    ColourEditor editor;
    editor.colourTaken(colour);
    return editor;
}

struct ActionCase {
    const char* name;
    std::optional<Colour> start; // the colour shown before; none: a new editor
    std::function<Writes(ColourEditor&)> action;
    Writes expected;
    Writes byUser = {}; // what the user's action put into its own control
};

void PrintTo(const ActionCase& c, std::ostream* os) {
    *os << c.name;
}

class EditorAction : public ::testing::TestWithParam<ActionCase> {};

TEST_P(EditorAction, WritesInOrder) {
    const ActionCase& c = GetParam();
    ColourEditor editor = c.start ? editorShowing(*c.start) : ColourEditor();
    expectWrites(editor, c.action, c.expected, c.byUser);
}

std::string caseName(const ::testing::TestParamInfo<ActionCase>& info) {
    return info.param.name;
}

// In the tables, the writes of a moved slider's change handler are indented under the write
// that moved it.
// clang-format off

// A spin box changed by the user moves its slider, whose handler writes the colour and both
// codes; the spin box's handler then writes them once more.
INSTANTIATE_TEST_SUITE_P(SpinBox, EditorAction, ::testing::Values(
    ActionCase{"TypedValueMovesItsSlider", kBlack,
        [](ColourEditor& e) { return e.channelTyped(G, 7); },
        {slider(G, 7),
            spin(G, 7), panel(0x000700), dec("1792"), web("#000700"),
         panel(0x000700), dec("1792"), web("#000700")},
        {spin(G, 7)}},
    ActionCase{"TypedValueKeepsTheOtherChannels", kSlate,
        [](ColourEditor& e) { return e.channelTyped(B, 0); },
        {slider(B, 0),
            spin(B, 0), panel(kNoBlue), dec("1192960"), web("#123400"),
         panel(kNoBlue), dec("1192960"), web("#123400")},
        {spin(B, 0)}},
    ActionCase{"SameValueWritesNothing", kSlate,
        [](ColourEditor& e) { return e.channelTyped(G, 52); },
        {},
        {spin(G, 52)}},
    ActionCase{"ValueAboveTheRangeIs255", kBlack,
        [](ColourEditor& e) { return e.channelTyped(R, 300); },
        {slider(R, 255),
            spin(R, 255), panel(kRed), dec("16711680"), web("#FF0000"),
         panel(kRed), dec("16711680"), web("#FF0000")},
        {spin(R, 255)}},
    ActionCase{"ValueBelowTheRangeIs0", kRed,
        [](ColourEditor& e) { return e.channelTyped(R, -4); },
        {slider(R, 0),
            spin(R, 0), panel(kBlack), dec("0"), web("#000000"),
         panel(kBlack), dec("0"), web("#000000")},
        {spin(R, 0)}}),
    caseName);

// A slider moved by the user writes its spin box, the colour and both codes, and nothing to
// itself; the repeat at a drag's end writes the same again.
INSTANTIATE_TEST_SUITE_P(Slider, EditorAction, ::testing::Values(
    ActionCase{"MoveWritesSpinColourAndCodes", kBlue,
        [](ColourEditor& e) { return e.channelSlid(R, 200); },
        {spin(R, 200), panel(kPurple), dec("13107455"), web("#C800FF")},
        {slider(R, 200)}},
    ActionCase{"EndOfDragRepeatsTheWrites", kPurple,
        [](ColourEditor& e) { return e.channelSlid(R, 200); },
        {spin(R, 200), panel(kPurple), dec("13107455"), web("#C800FF")},
        {slider(R, 200)}},
    ActionCase{"ColourIsBuiltFromTheSpinBoxes", kSlate,
        [](ColourEditor& e) { return e.channelSlid(G, 0); },
        {spin(G, 0), panel(kNoGreen), dec("1179734"), web("#120056")},
        {slider(G, 0)}}),
    caseName);

// An applied decimal code: the panel, the three spin boxes, then the sliders, each moved one
// followed by its handler's writes, then the web code. The decimal field is written only by
// the handlers of moved sliders.
INSTANTIATE_TEST_SUITE_P(DecimalCode, EditorAction, ::testing::Values(
    ActionCase{"LeadingZerosBlueFromBlack", kBlack,
        [](ColourEditor& e) { return e.decimalEntered("00255"); },
        {panel(kBlue), spin(R, 0), spin(G, 0), spin(B, 255),
         slider(R, 0), slider(G, 0), slider(B, 255),
            spin(B, 255), panel(kBlue), dec("255"), web("#0000FF"),
         web("#0000FF")}},
    ActionCase{"LeadingZerosOnTheSameColourKeepTheTypedText", kBlue,
        [](ColourEditor& e) { return e.decimalEntered("00255"); },
        {panel(kBlue), spin(R, 0), spin(G, 0), spin(B, 255),
         slider(R, 0), slider(G, 0), slider(B, 255),
         web("#0000FF")}},
    ActionCase{"HighestCodeIsWhite", kBlack,
        [](ColourEditor& e) { return e.decimalEntered("16777215"); },
        {panel(kWhite), spin(R, 255), spin(G, 255), spin(B, 255),
         slider(R, 255),
            spin(R, 255), panel(kWhite), dec("16777215"), web("#FFFFFF"),
         slider(G, 255),
            spin(G, 255), panel(kWhite), dec("16777215"), web("#FFFFFF"),
         slider(B, 255),
            spin(B, 255), panel(kWhite), dec("16777215"), web("#FFFFFF"),
         web("#FFFFFF")}},
    ActionCase{"ZeroIsBlack", kRed,
        [](ColourEditor& e) { return e.decimalEntered("0"); },
        {panel(kBlack), spin(R, 0), spin(G, 0), spin(B, 0),
         slider(R, 0),
            spin(R, 0), panel(kBlack), dec("0"), web("#000000"),
         slider(G, 0), slider(B, 0),
         web("#000000")}}),
    caseName);

// An applied web code: as a decimal code, then the decimal field.
INSTANTIATE_TEST_SUITE_P(webCode, EditorAction, ::testing::Values(
    ActionCase{"RedFromBlack", kBlack,
        [](ColourEditor& e) { return e.webCodeEntered("#FF0000"); },
        {panel(kRed), spin(R, 255), spin(G, 0), spin(B, 0),
         slider(R, 255),
            spin(R, 255), panel(kRed), dec("16711680"), web("#FF0000"),
         slider(G, 0), slider(B, 0),
         dec("16711680")}},
    ActionCase{"UnchangedCodeIsAppliedAgain", kRed,
        [](ColourEditor& e) { return e.webCodeEntered("#FF0000"); },
        {panel(kRed), spin(R, 255), spin(G, 0), spin(B, 0),
         slider(R, 255), slider(G, 0), slider(B, 0),
         dec("16711680")}},
    ActionCase{"ChannelsSwapIntoPlace", kBlack,
        [](ColourEditor& e) { return e.webCodeEntered("#123456"); },
        {panel(kSlate), spin(R, 18), spin(G, 52), spin(B, 86),
         slider(R, 18),
            spin(R, 18), panel(kSlate), dec("1193046"), web("#123456"),
         slider(G, 52),
            spin(G, 52), panel(kSlate), dec("1193046"), web("#123456"),
         slider(B, 86),
            spin(B, 86), panel(kSlate), dec("1193046"), web("#123456"),
         dec("1193046")}}),
    caseName);

// A swatch dropped on the panel, its "Use colour", or a sniffed pixel: as a typed code, then
// both codes.
INSTANTIATE_TEST_SUITE_P(ColourTaken, EditorAction, ::testing::Values(
    ActionCase{"EverySliderMoves", kBlack,
        [](ColourEditor& e) { return e.colourTaken(kSlate); },
        {panel(kSlate), spin(R, 18), spin(G, 52), spin(B, 86),
         slider(R, 18),
            spin(R, 18), panel(kSlate), dec("1193046"), web("#123456"),
         slider(G, 52),
            spin(G, 52), panel(kSlate), dec("1193046"), web("#123456"),
         slider(B, 86),
            spin(B, 86), panel(kSlate), dec("1193046"), web("#123456"),
         dec("1193046"), web("#123456")}},
    ActionCase{"OneSliderMoves", kNoBlue,
        [](ColourEditor& e) { return e.colourTaken(kSlate); },
        {panel(kSlate), spin(R, 18), spin(G, 52), spin(B, 86),
         slider(R, 18), slider(G, 52), slider(B, 86),
            spin(B, 86), panel(kSlate), dec("1193046"), web("#123456"),
         dec("1193046"), web("#123456")}},
    ActionCase{"SameColourMovesNoSlider", kSlate,
        [](ColourEditor& e) { return e.colourTaken(kSlate); },
        {panel(kSlate), spin(R, 18), spin(G, 52), spin(B, 86),
         slider(R, 18), slider(G, 52), slider(B, 86),
         dec("1193046"), web("#123456")}}),
    caseName);

// A colour confirmed in the chooser: the panel, then spin box and slider channel by channel.
// A moved slider's handler builds the colour from spin boxes that hold the new values only
// for the channels written so far, so the panel and codes pass through partial colours.
INSTANTIATE_TEST_SUITE_P(Chooser, EditorAction, ::testing::Values(
    ActionCase{"EveryChannelChanges", kBlack,
        [](ColourEditor& e) { return e.chooserConfirmed(kSlate); },
        {panel(kSlate),
         spin(R, 18), slider(R, 18),
            spin(R, 18), panel(0x000012), dec("1179648"), web("#120000"),
         spin(G, 52), slider(G, 52),
            spin(G, 52), panel(kNoBlue), dec("1192960"), web("#123400"),
         spin(B, 86), slider(B, 86),
            spin(B, 86), panel(kSlate), dec("1193046"), web("#123456"),
         dec("1193046"), web("#123456")}},
    ActionCase{"EveryChannelFalls", kWhite,
        [](ColourEditor& e) { return e.chooserConfirmed(kBlack); },
        {panel(kBlack),
         spin(R, 0), slider(R, 0),
            spin(R, 0), panel(0xFFFF00), dec("65535"), web("#00FFFF"),
         spin(G, 0), slider(G, 0),
            spin(G, 0), panel(kBlue), dec("255"), web("#0000FF"),
         spin(B, 0), slider(B, 0),
            spin(B, 0), panel(kBlack), dec("0"), web("#000000"),
         dec("0"), web("#000000")}},
    ActionCase{"RedAndBlueChange", 0x003400,
        [](ColourEditor& e) { return e.chooserConfirmed(kSlate); },
        {panel(kSlate),
         spin(R, 18), slider(R, 18),
            spin(R, 18), panel(kNoBlue), dec("1192960"), web("#123400"),
         spin(G, 52), slider(G, 52),
         spin(B, 86), slider(B, 86),
            spin(B, 86), panel(kSlate), dec("1193046"), web("#123456"),
         dec("1193046"), web("#123456")}},
    ActionCase{"OnlyGreenChanges", kNoGreen,
        [](ColourEditor& e) { return e.chooserConfirmed(kSlate); },
        {panel(kSlate),
         spin(R, 18), slider(R, 18),
         spin(G, 52), slider(G, 52),
            spin(G, 52), panel(kSlate), dec("1193046"), web("#123456"),
         spin(B, 86), slider(B, 86),
         dec("1193046"), web("#123456")}},
    ActionCase{"OnlyRedChanges", kNoRed,
        [](ColourEditor& e) { return e.chooserConfirmed(kSlate); },
        {panel(kSlate),
         spin(R, 18), slider(R, 18),
            spin(R, 18), panel(kSlate), dec("1193046"), web("#123456"),
         spin(G, 52), slider(G, 52),
         spin(B, 86), slider(B, 86),
         dec("1193046"), web("#123456")}},
    ActionCase{"SameColourRewritesTheCodes", kSlate,
        [](ColourEditor& e) { return e.chooserConfirmed(kSlate); },
        {panel(kSlate),
         spin(R, 18), slider(R, 18),
         spin(G, 52), slider(G, 52),
         spin(B, 86), slider(B, 86),
         dec("1193046"), web("#123456")}}),
    caseName);

// Start-up on a new editor: the stored text goes into the web code field as it is; a web
// code is applied as a typed one, then the decimal field follows.
INSTANTIATE_TEST_SUITE_P(StartUp, EditorAction, ::testing::Values(
    ActionCase{"StoredCodeIsApplied", std::nullopt,
        [](ColourEditor& e) { return e.started("#123456"); },
        {web("#123456"),
         panel(kSlate), spin(R, 18), spin(G, 52), spin(B, 86),
         slider(R, 18),
            spin(R, 18), panel(kSlate), dec("1193046"), web("#123456"),
         slider(G, 52),
            spin(G, 52), panel(kSlate), dec("1193046"), web("#123456"),
         slider(B, 86),
            spin(B, 86), panel(kSlate), dec("1193046"), web("#123456"),
         dec("1193046")}},
    ActionCase{"StoredBlackMovesNoSlider", std::nullopt,
        [](ColourEditor& e) { return e.started("#000000"); },
        {web("#000000"),
         panel(kBlack), spin(R, 0), spin(G, 0), spin(B, 0),
         slider(R, 0), slider(G, 0), slider(B, 0),
         dec("0")}},
    ActionCase{"LowerCaseStaysInTheField", std::nullopt,
        [](ColourEditor& e) { return e.started("#ff6600"); },
        {web("#ff6600")}},
    ActionCase{"EmptyTextStaysInTheField", std::nullopt,
        [](ColourEditor& e) { return e.started(""); },
        {web("")}},
    ActionCase{"AnyOtherTextStaysInTheField", std::nullopt,
        [](ColourEditor& e) { return e.started("orange"); },
        {web("orange")}},
    // A web code with more after it is no web code: kept whole and not applied.
    ActionCase{"CodeWithATailStaysWhole", std::nullopt,
        [](ColourEditor& e) { return e.started("#FF0000 "); },
        {web("#FF0000 ")}}),
    caseName);

// clang-format on

TEST(ColourEditorState, NewEditorIsBlackWithNothingApplied) {
    const ColourEditor editor;
    EXPECT_EQ(editor.colour(), kBlack);
    for (Channel ch : kChannels) {
        EXPECT_EQ(editor.spin(ch), 0);
        EXPECT_EQ(editor.slider(ch), 0);
    }
    EXPECT_EQ(editor.lastDecimalText(), "");
}

// Refused texts write nothing and leave the editor, the last applied text included, as it was.
struct RefusedCase {
    const char* name;
    const char* text;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

std::string refusedName(const ::testing::TestParamInfo<RefusedCase>& info) {
    return info.param.name;
}

void expectUntouched(const ColourEditor& editor, const ColourEditor& before) {
    EXPECT_EQ(editor.colour(), before.colour());
    for (Channel ch : kChannels) {
        EXPECT_EQ(editor.spin(ch), before.spin(ch));
        EXPECT_EQ(editor.slider(ch), before.slider(ch));
    }
    EXPECT_EQ(editor.lastDecimalText(), before.lastDecimalText());
}

class RefusedDecimal : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedDecimal, WritesNothing) {
    ColourEditor editor = editorShowing(kSlate);
    ASSERT_FALSE(editor.decimalEntered("65280").empty());
    const ColourEditor before = editor;
    EXPECT_EQ(listing(editor.decimalEntered(GetParam().text)), "");
    expectUntouched(editor, before);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RefusedDecimal,
    ::testing::Values(RefusedCase{"Empty", ""}, RefusedCase{"Negative", "-1"},
                      RefusedCase{"Plus", "+5"}, RefusedCase{"LeadingSpace", " 5"},
                      RefusedCase{"TrailingSpace", "5 "}, RefusedCase{"Letter", "12a"},
                      RefusedCase{"HexPrefix", "$FF"}, RefusedCase{"NineDigits", "000000255"},
                      RefusedCase{"OnePastWhite", "16777216"},
                      RefusedCase{"EightNines", "99999999"},
                      RefusedCase{"SameAsLastApplied", "65280"}),
    refusedName);

class RefusedWebCode : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedWebCode, WritesNothing) {
    ColourEditor editor = editorShowing(kSlate);
    ASSERT_FALSE(editor.decimalEntered("65280").empty());
    const ColourEditor before = editor;
    EXPECT_EQ(listing(editor.webCodeEntered(GetParam().text)), "");
    expectUntouched(editor, before);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RefusedWebCode,
    ::testing::Values(RefusedCase{"Empty", ""}, RefusedCase{"LowerCase", "#ff0000"},
                      RefusedCase{"MixedCase", "#FF00aA"}, RefusedCase{"FiveDigits", "#FF000"},
                      RefusedCase{"ThreeDigits", "#F00"}, RefusedCase{"HashOnly", "#"},
                      RefusedCase{"NoHash", "FF00000"}, RefusedCase{"DollarForHash", "$FF0000"},
                      RefusedCase{"NotHexDigit", "#FF000G"},
                      RefusedCase{"LeadingSpace", " #FF000"}),
    refusedName);

// The drag from 0 to 200 with green 0 and blue 255: the spin box and the colour follow every
// move, and the end of the drag repeats the last one.
TEST(ColourEditorSequence, SliderDragFollowedToItsEnd) {
    ColourEditor editor = editorShowing(kBlue);
    expectWrites(editor, [](ColourEditor& e) { return e.channelSlid(R, 1); },
                 {spin(R, 1), panel(0xFF0001), dec("65791"), web("#0100FF")}, {slider(R, 1)});
    expectWrites(editor, [](ColourEditor& e) { return e.channelSlid(R, 120); },
                 {spin(R, 120), panel(0xFF0078), dec("7864575"), web("#7800FF")}, {slider(R, 120)});
    for (int repeat = 0; repeat < 2; ++repeat) {
        SCOPED_TRACE(repeat == 0 ? "last move" : "end of drag");
        expectWrites(editor, [](ColourEditor& e) { return e.channelSlid(R, 200); },
                     {spin(R, 200), panel(kPurple), dec("13107455"), web("#C800FF")},
                     {slider(R, 200)});
    }
    EXPECT_EQ(editor.spin(R), 200);
    EXPECT_EQ(editor.colour(), kPurple);
}

// The text last applied is refused until another text is applied, however the colour has
// changed meanwhile; only an applied decimal entry changes it.
TEST(ColourEditorSequence, LastAppliedDecimalTextRefusesItsRepeat) {
    ColourEditor editor;
    ASSERT_FALSE(editor.decimalEntered("255").empty());
    EXPECT_EQ(editor.lastDecimalText(), "255");

    editor.channelSlid(R, 10);
    editor.webCodeEntered("#00FF00");
    editor.colourTaken(kRed);
    editor.chooserConfirmed(kWhite);
    EXPECT_EQ(editor.lastDecimalText(), "255");
    EXPECT_TRUE(editor.decimalEntered("255").empty());
    EXPECT_EQ(editor.colour(), kWhite);

    // The same number written otherwise is another text.
    expectWrites(editor, [](ColourEditor& e) { return e.decimalEntered("0255"); },
                 {panel(kBlue), spin(R, 0), spin(G, 0), spin(B, 255), slider(R, 0), spin(R, 0),
                  panel(kBlue), dec("255"), web("#0000FF"), slider(G, 0), spin(G, 0), panel(kBlue),
                  dec("255"), web("#0000FF"), slider(B, 255), web("#0000FF")});
    EXPECT_EQ(editor.lastDecimalText(), "0255");
    EXPECT_FALSE(editor.decimalEntered("255").empty());
}

// A refused text is not remembered: the text applied before it stays the one refused.
TEST(ColourEditorSequence, RefusedDecimalTextIsNotRemembered) {
    ColourEditor editor;
    ASSERT_FALSE(editor.decimalEntered("255").empty());
    EXPECT_TRUE(editor.decimalEntered("16777216").empty());
    EXPECT_EQ(editor.lastDecimalText(), "255");
    EXPECT_TRUE(editor.decimalEntered("255").empty());
}

// The worked spin box entry: typing 7 in green moves its slider once; the slider's handler
// and the spin box's handler each write the colour and both codes.
TEST(ColourEditorSequence, SpinEntryThenSliderAgreeOnTheColour) {
    ColourEditor editor;
    editor.channelTyped(G, 7);
    EXPECT_EQ(editor.slider(G), 7);
    // The slider already stands at 7: moving it there by hand repeats the colour only.
    expectWrites(editor, [](ColourEditor& e) { return e.channelSlid(G, 7); },
                 {spin(G, 7), panel(0x000700), dec("1792"), web("#000700")}, {slider(G, 7)});
    // And typing the value the spin box holds changes nothing.
    EXPECT_TRUE(editor.channelTyped(G, 7).empty());
}

} // namespace
