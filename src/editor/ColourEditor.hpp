#pragma once

#include "Colour.hpp"
#include "EditorWrite.hpp"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lumidrop {

// The current colour and the controls that show it: the panel, a spin box and a slider per
// channel, the decimal and the web code field. Each user action returns, in order, every write
// the window must make to its controls; the window applies them with the controls' own
// notifications blocked, so the knock-on effects of a control's notification are in the list:
// a write that moves a slider is followed by the writes of that slider's change handler, one
// that leaves it where it is by none. A spin box written from code notifies nothing.
class ColourEditor {
public:
    using Writes = std::vector<EditorWrite>;

    // A value typed into a spin box or stepped there, clamped to 0..255 by the spin box. A value
    // equal to the spin box's own changes nothing, as the spin box does not notify then.
    Writes channelTyped(Channel channel, int value);
    // A slider moved by the user; also the repeat of the unchanged position at a drag's end.
    Writes channelSlid(Channel channel, int position);
    // Return or Enter in the decimal field, with its text. Applied only for 1 to 8 digits
    // below 16777216 that differ from the text last applied; otherwise nothing is written.
    Writes decimalEntered(std::string_view text);
    // Return or Enter in the web code field, with its text; applied only as "#RRGGBB" in
    // upper-case digits.
    Writes webCodeEntered(std::string_view text);
    // A swatch dropped on the panel or its "Use colour", or a sniffed pixel.
    Writes colourTaken(Colour colour);
    // Start-up: the stored web code text goes into its field and is applied when it is a web
    // code.
    Writes started(std::string_view webText);
    // A colour confirmed in the colour chooser. The channels are written one after the other,
    // spin box then slider, so each moved slider shows a colour made of the new values for the
    // channels written so far and the old ones for the rest.
    Writes chooserConfirmed(Colour colour);

    Colour colour() const { return colour_; }
    int spin(Channel channel) const { return spins_[index(channel)]; }
    int slider(Channel channel) const { return sliders_[index(channel)]; }
    const std::string& lastDecimalText() const { return lastDecimalText_; }

private:
    static std::size_t index(Channel channel) { return static_cast<std::size_t>(channel); }

    void setPanel(Colour colour, Writes& writes);
    void setSpin(Channel channel, int value, Writes& writes);
    void setSlider(Channel channel, int position, Writes& writes);
    void writeDecimal(Writes& writes) const;
    void writeWeb(Writes& writes) const;

    void spinChanged(Channel channel, Writes& writes);
    void sliderChanged(Channel channel, Writes& writes);
    void colourFromSpins(Writes& writes);
    void refreshFromPanel(Writes& writes);

    Colour colour_ = 0;
    std::array<int, 3> spins_{};
    std::array<int, 3> sliders_{};
    std::string lastDecimalText_;
};

} // namespace lumidrop
