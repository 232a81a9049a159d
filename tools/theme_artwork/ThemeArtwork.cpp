// Draws the interface theme images (dark and light pairs) and writes them into the product's resource archive
// "resources/Brevant.rsc" (a zip of PNG/JPEG entries), under --out-dir. Deterministic: fixed sizes, shapes,
// embedded fonts and entry times, so a re-run reproduces the committed archive byte for byte.
//
// Given: the entry names, the frame counts of the film strips (footer knob 111, transpose knob 25, three-way
// toggle 3, view and tuner buttons 2 with the "on" frame first; pedal and EQ knobs 111, amp knobs 129, footswitch
// and LED 2 with the "on" frame first, EQ switch 2 with the "on" frame last; the loading animation 24), the
// device views' base size (1089 x 637) with the control centres their tables place on the artwork, and the theme
// colours; the exchange widgets' icon strips have 2 frames with the "on" frame last. Everything else (sizes,
// shapes) is this tool's own design. Images are kept small; the views scale them.
// The tracer's icons (modes, trace types, info, check and warning marks) and its five hardware routing diagrams
// are given by name only: their drawings are this tool's, as is the creator-earnings icon.

#include "editor/BrevantFonts.h"
#include "editor/BrevantLookAndFeel.h"
#include "editor/ThemeImageSource.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <vector>

namespace
{
struct Palette
{
    juce::Colour background, panel, text, accent, secondary, highlight;
};

Palette paletteFor(bool light)
{
    if (light)
        return { juce::Colour(182, 182, 182), juce::Colour(221, 220, 220), juce::Colours::black,
                 juce::Colour(130, 22, 177),  juce::Colour(107, 107, 107), juce::Colour(175, 157, 196) };
    return { juce::Colour(22, 22, 22),   juce::Colour(47, 47, 47),    juce::Colours::white,
             juce::Colour(67, 254, 101), juce::Colour(149, 149, 149), juce::Colour(111, 101, 123) };
}

using Painter = std::function<void(juce::Graphics&, const Palette&)>;

juce::Image paint(int w, int h, const Palette& p, const Painter& painter,
                  juce::Image::PixelFormat format = juce::Image::ARGB)
{
    juce::Image image(format, w, h, true, juce::SoftwareImageType());
    juce::Graphics g(image);
    g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
    painter(g, p);
    return image;
}

/** Frames stacked vertically, frame i painted by painter(g, palette, i). */
juce::Image filmStrip(int w, int h, int frames, const Palette& p,
                      const std::function<void(juce::Graphics&, const Palette&, int)>& painter)
{
    juce::Image image(juce::Image::ARGB, w, h * frames, true, juce::SoftwareImageType());
    juce::Graphics g(image);
    for (int i = 0; i < frames; ++i)
    {
        const juce::Graphics::ScopedSaveState state(g);
        g.reduceClipRegion(0, i * h, w, h);
        g.setOrigin(0, i * h);
        painter(g, p, i);
    }
    return image;
}

void drawKnob(juce::Graphics& g, const Palette& p, float size, float proportion, bool bipolar)
{
    const auto centre = juce::Point<float>(size * 0.5f, size * 0.5f);
    const float radius = size * 0.38f;
    constexpr float start = -2.356194f, end = 2.356194f; // -135 .. +135 degrees
    const float angle = start + proportion * (end - start);

    juce::Path track;
    track.addCentredArc(centre.x, centre.y, radius + size * 0.07f, radius + size * 0.07f, 0.0f, start, end, true);
    g.setColour(p.secondary.withAlpha(0.5f));
    g.strokePath(track,
                 juce::PathStrokeType(size * 0.05f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    juce::Path value;
    const float from = bipolar ? 0.0f : start;
    value.addCentredArc(centre.x, centre.y, radius + size * 0.07f, radius + size * 0.07f, 0.0f, juce::jmin(from, angle),
                        juce::jmax(from, angle), true);
    g.setColour(p.accent);
    g.strokePath(value,
                 juce::PathStrokeType(size * 0.05f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    g.setGradientFill(juce::ColourGradient(p.panel.brighter(0.3f), centre.x, centre.y - radius, p.panel.darker(0.4f),
                                           centre.x, centre.y + radius, false));
    g.fillEllipse(juce::Rectangle<float>(radius * 2.0f, radius * 2.0f).withCentre(centre));
    g.setColour(p.secondary);
    g.drawEllipse(juce::Rectangle<float>(radius * 2.0f, radius * 2.0f).withCentre(centre), size * 0.02f);
    juce::Path pointer;
    pointer.addRoundedRectangle(-size * 0.025f, -radius * 0.9f, size * 0.05f, radius * 0.5f, size * 0.02f);
    g.setColour(p.text);
    g.fillPath(pointer, juce::AffineTransform::rotation(angle).translated(centre));
}

void drawSelectorButton(juce::Graphics& g, const Palette& p, int w, int h, bool on, const juce::String& label,
                        float letterHeight)
{
    const float outline = (float)h * 0.045f;
    const auto r = juce::Rectangle<float>((float)w, (float)h).reduced(outline);
    g.setColour(on ? p.accent.withAlpha(0.25f) : p.panel);
    g.fillRoundedRectangle(r, r.getHeight() * 0.5f);
    g.setColour(on ? p.accent : p.secondary);
    g.drawRoundedRectangle(r, r.getHeight() * 0.5f, outline);
    // Off, the lettering is muted toward the fill but still reads at better than 4.5:1 on it in both themes.
    g.setColour(on ? p.text : p.panel.interpolatedWith(p.text, 0.6f));
    g.setFont(makeFont(getInterBoldTypeface(), letterHeight));
    g.drawText(label, r, juce::Justification::centred, false);
}

/** A footer view button: its lettering, at the scale the footer draws the button, is as tall as the footer's
    section captions (26-pixel labels at 0.52), and the button is as large as its lettering needs. */
struct Selector
{
    const char* stem;
    const char* label;
    float footerScale;
};
constexpr float footerCaptionHeight = 26.0f * 0.52f;

juce::Path sidebarGlyph(SidebarIcon icon, float s)
{
    juce::Path path;
    const auto c = juce::Point<float>(s * 0.5f, s * 0.5f);
    switch (icon)
    {
        case SidebarIcon::discover:
            path.addEllipse(s * 0.15f, s * 0.15f, s * 0.7f, s * 0.7f);
            path.addTriangle(c.x, s * 0.28f, c.x + s * 0.1f, c.y, c.x - s * 0.1f, c.y);
            break;
        case SidebarIcon::favorites:
            path.addStar(c, 5, s * 0.17f, s * 0.38f, 0.0f);
            break;
        case SidebarIcon::account:
            path.addEllipse(c.x - s * 0.13f, s * 0.16f, s * 0.26f, s * 0.26f);
            path.addRoundedRectangle(s * 0.22f, s * 0.5f, s * 0.56f, s * 0.32f, s * 0.14f);
            break;
        case SidebarIcon::tracer:
            path.startNewSubPath(s * 0.12f, c.y);
            for (int i = 1; i <= 16; ++i)
            {
                const float x = s * (0.12f + 0.76f * (float)i / 16.0f);
                path.lineTo(x, c.y - s * 0.3f * std::sin((float)i * 0.9f) * (1.0f - std::abs((float)i - 8.0f) / 9.0f));
            }
            path = [&]
            {
                juce::Path stroked;
                juce::PathStrokeType(s * 0.06f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
                    .createStrokedPath(stroked, path);
                return stroked;
            }();
            break;
        case SidebarIcon::presets:
            for (int i = 0; i < 4; ++i)
                path.addRoundedRectangle(s * 0.18f, s * (0.2f + 0.17f * (float)i), s * 0.64f, s * 0.08f, s * 0.04f);
            break;
        case SidebarIcon::mixAssistant:
            for (int i = 0; i < 3; ++i)
            {
                const float x = s * (0.25f + 0.25f * (float)i);
                path.addRoundedRectangle(x - s * 0.03f, s * 0.18f, s * 0.06f, s * 0.64f, s * 0.03f);
                path.addEllipse(x - s * 0.09f, s * (0.3f + 0.18f * (float)((i * 2) % 3)), s * 0.18f, s * 0.18f);
            }
            break;
        case SidebarIcon::update:
        {
            juce::Path arc;
            arc.addCentredArc(c.x, c.y, s * 0.3f, s * 0.3f, 0.0f, 0.5f, 5.6f, true);
            juce::PathStrokeType(s * 0.08f).createStrokedPath(path, arc);
            path.addTriangle(c.x + s * 0.05f, s * 0.08f, c.x + s * 0.25f, s * 0.2f, c.x + s * 0.02f, s * 0.32f);
            break;
        }
    }
    return path;
}

// The device views are laid out on a 1089 x 637 base; their artwork is drawn at half that size.
constexpr float deviceArtScale = 0.5f;
constexpr int deviceArtWidth = 545, deviceArtHeight = 319;
constexpr int footerKnobFrame = 150, transposeKnobFrame = 113;

/** A metal knob with a pointer, as the amp and EQ panels use (not themed). */
void drawPanelKnob(juce::Graphics& g, float size, float proportion, juce::Colour cap, juce::Colour pointer)
{
    const auto centre = juce::Point<float>(size * 0.5f, size * 0.5f);
    const float radius = size * 0.42f;
    constexpr float start = -2.356194f, end = 2.356194f;
    const float angle = start + proportion * (end - start);
    g.setColour(juce::Colours::black.withAlpha(0.45f));
    g.fillEllipse(
        juce::Rectangle<float>(radius * 2.1f, radius * 2.1f).withCentre(centre.translated(0.0f, size * 0.03f)));
    g.setGradientFill(juce::ColourGradient(cap.brighter(0.6f), centre.x - radius, centre.y - radius, cap.darker(0.6f),
                                           centre.x + radius, centre.y + radius, false));
    g.fillEllipse(juce::Rectangle<float>(radius * 2.0f, radius * 2.0f).withCentre(centre));
    g.setColour(cap.darker(0.8f));
    g.drawEllipse(juce::Rectangle<float>(radius * 2.0f, radius * 2.0f).withCentre(centre), size * 0.02f);
    juce::Path line;
    line.addRoundedRectangle(-size * 0.03f, -radius * 0.95f, size * 0.06f, radius * 0.55f, size * 0.03f);
    g.setColour(pointer);
    g.fillPath(line, juce::AffineTransform::rotation(angle).translated(centre));
}

/** A round metal footswitch; pressed draws it pushed in. */
void drawFootswitch(juce::Graphics& g, float size, bool pressed)
{
    const auto c = juce::Point<float>(size * 0.5f, size * 0.5f);
    const auto metal = juce::Colour(0xffb8b8bc);
    g.setGradientFill(juce::ColourGradient(metal.brighter(0.4f), 0.0f, 0.0f, metal.darker(0.7f), size, size, false));
    g.fillEllipse(juce::Rectangle<float>(size * 0.92f, size * 0.92f).withCentre(c));
    const float inner = size * (pressed ? 0.58f : 0.66f);
    g.setGradientFill(juce::ColourGradient(metal.darker(pressed ? 0.5f : 0.1f), c.x, c.y - inner * 0.5f,
                                           metal.brighter(pressed ? 0.0f : 0.5f), c.x, c.y + inner * 0.5f, false));
    g.fillEllipse(juce::Rectangle<float>(inner, inner).withCentre(c));
    g.setColour(juce::Colours::black.withAlpha(0.6f));
    g.drawEllipse(juce::Rectangle<float>(inner, inner).withCentre(c), size * 0.02f);
}

void drawLed(juce::Graphics& g, float size, bool lit)
{
    const auto c = juce::Point<float>(size * 0.5f, size * 0.5f);
    if (lit)
    {
        g.setGradientFill(juce::ColourGradient(juce::Colour(0xa040ff60), c.x, c.y, juce::Colour(0x0040ff60),
                                               c.x + size * 0.5f, c.y, true));
        g.fillEllipse(0.0f, 0.0f, size, size);
    }
    const float d = size * 0.5f;
    g.setColour(lit ? juce::Colour(0xff7dff8f) : juce::Colour(0xff1d3a22));
    g.fillEllipse(juce::Rectangle<float>(d, d).withCentre(c));
    g.setColour(juce::Colours::black.withAlpha(0.7f));
    g.drawEllipse(juce::Rectangle<float>(d, d).withCentre(c), size * 0.05f);
}

/** The EQ's on/off lever: frame 0 off (lever down), frame 1 on (lever up, lit). */
void drawEqSwitch(juce::Graphics& g, float size, bool on)
{
    const auto plate = juce::Rectangle<float>(size * 0.2f, size * 0.1f, size * 0.6f, size * 0.8f);
    g.setColour(juce::Colour(0xff2a2a2e));
    g.fillRoundedRectangle(plate, size * 0.08f);
    g.setColour(juce::Colour(0xff8a8a90));
    g.drawRoundedRectangle(plate, size * 0.08f, size * 0.02f);
    const float y = on ? size * 0.16f : size * 0.5f;
    g.setColour(on ? juce::Colour(0xff43fe65) : juce::Colour(0xff6b6b6b));
    g.fillRoundedRectangle(size * 0.3f, y, size * 0.4f, size * 0.34f, size * 0.06f);
}

/** Draws a text centred on a point, in the base coordinates the caller's transform maps onto the image. */
void drawBaseText(juce::Graphics& g, const juce::String& text, float x, float y, float height, juce::Colour colour)
{
    g.setColour(colour);
    g.setFont(makeFont(getInterBoldTypeface(), height));
    g.drawText(text, juce::Rectangle<float>(200.0f, height * 1.6f).withCentre({ x, y }), juce::Justification::centred,
               false);
}

/** The amp and cabinet behind the amp view: the head holds the knob row (centres at y 194, bias and sag at x 895),
    the cabinet fills the lower part where the cabinet views draw. */
void drawAmpCab(juce::Graphics& g, const Palette& p, int tracerVariant)
{
    g.fillAll(p.background);
    g.addTransform(juce::AffineTransform::scale(deviceArtScale));
    const auto head = juce::Rectangle<float>(200.0f, 45.0f, 790.0f, 230.0f);
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff3b3026), head.getX(), head.getY(), juce::Colour(0xff1d1711),
                                           head.getX(), head.getBottom(), false));
    g.fillRoundedRectangle(head, 14.0f);
    const auto panel = juce::Rectangle<float>(220.0f, 120.0f, 750.0f, 130.0f);
    g.setGradientFill(juce::ColourGradient(tracerVariant > 0 ? juce::Colour(0xff2c2f3a) : juce::Colour(0xffc9b98f),
                                           panel.getX(), panel.getY(),
                                           tracerVariant > 0 ? juce::Colour(0xff1a1c24) : juce::Colour(0xff9d8c62),
                                           panel.getX(), panel.getBottom(), false));
    g.fillRoundedRectangle(panel, 6.0f);
    const auto ink = tracerVariant > 0 ? p.accent : juce::Colour(0xff2a2016);
    const char* labels[] = { "GAIN", "BASS", "MIDDLE", "TREBLE", "PRESENCE", "RESONANCE", "MASTER", "LEVEL" };
    const float xs[] = { 261.0f, 341.0f, 422.0f, 503.0f, 584.0f, 666.0f, 747.0f, 828.0f };
    for (int i = 0; i < 8; ++i)
        drawBaseText(g, labels[i], xs[i], 237.0f, 13.0f, ink);
    if (tracerVariant == 0)
    {
        // As tall as the knob row's captions beside them.
        drawBaseText(g, "BIAS", 935.0f, 176.0f, 13.0f, ink);
        drawBaseText(g, "SAG", 935.0f, 223.0f, 13.0f, ink);
    }
    g.setColour(juce::Colour(0xff8a7a5a));
    g.fillRoundedRectangle(head.getX() + 30.0f, head.getY() + 14.0f, head.getWidth() - 60.0f, 40.0f, 6.0f);
    drawBaseText(g, tracerVariant > 0 ? "NEURAL TRACER" : "BREVANT", 580.0f, 79.0f, 24.0f, juce::Colour(0xff1d1711));
    // Under the head the cabinet views draw. The single-cabinet view (variants 0 and 1) shows its speaker close-up
    // centred at (275, 590) with the microphone moving over it, five knobs at x 693 to 759 from y 451 to 580 and
    // the microphone's side view from (814, 537); the two-cabinet view (variant 2) draws its own bays and captions.
    // The bays are dark in both themes, so their print is fixed too.
    const auto bayColour = juce::Colour(0xff1b1b1d), heading = juce::Colour(0xff9a9aa0),
               print = juce::Colour(0xffd4d4d8);
    if (tracerVariant < 2)
    {
        const auto bay = juce::Rectangle<float>(92.0f, 300.0f, 366.0f, 360.0f);
        g.setColour(bayColour);
        g.fillRoundedRectangle(bay, 12.0f);
        g.setColour(juce::Colour(0xff242428));
        for (float y = bay.getY() + 40.0f; y < 637.0f; y += 9.0f)
            g.drawLine(bay.getX() + 14.0f, y, bay.getRight() - 14.0f, y, 1.5f);
        drawBaseText(g, "SPEAKER", 275.0f, 322.0f, 13.0f, heading);

        const auto controls = juce::Rectangle<float>(640.0f, 300.0f, 360.0f, 337.0f + 20.0f);
        g.setColour(bayColour);
        g.fillRoundedRectangle(controls, 12.0f);
        drawBaseText(g, "MICROPHONE", 820.0f, 322.0f, 13.0f, heading);
        // Captions under the knobs (radius 24 at their 0.36), clear of the next row.
        struct Caption
        {
            const char* text;
            float x, y;
        };
        for (const auto& c : { Caption { "ANGLE", 693.0f, 485.0f }, Caption { "DISTANCE", 759.0f, 485.0f },
                               Caption { "HIGH PASS", 693.0f, 550.0f }, Caption { "LOW PASS", 759.0f, 550.0f },
                               Caption { "RESONANCE", 726.0f, 614.0f } })
            drawBaseText(g, c.text, c.x, c.y, 10.0f, print);
        // The side view's track: the microphone moves right with the position and down with the distance.
        const auto track = juce::Rectangle<float>(800.0f, 500.0f, 168.0f, 128.0f);
        g.setColour(juce::Colour(0xff242428));
        g.fillRoundedRectangle(track, 8.0f);
        g.setColour(heading.withAlpha(0.5f));
        g.drawLine(track.getX() + 10.0f, 505.0f, track.getRight() - 10.0f, 505.0f, 3.0f);
        // As tall as the bays' headings, in their colour.
        drawBaseText(g, "SIDE VIEW", track.getCentreX(), 487.0f, 13.0f, heading);
    }
    else
    {
        // The two-slot view prints its captions and readouts in the theme's text colour, and its side readouts
        // straddle this bay's edges: here the bay is the theme's panel in the light theme.
        g.setColour(p.text == juce::Colours::black ? p.panel : bayColour);
        g.fillRoundedRectangle(juce::Rectangle<float>(40.0f, 330.0f, 1009.0f, 330.0f), 12.0f);
    }
    for (int v = 0; v < tracerVariant; ++v)
    {
        juce::Path wave;
        const float y0 = 282.0f + (float)v * 10.0f;
        wave.startNewSubPath(head.getX() + 20.0f, y0);
        for (int i = 1; i <= 60; ++i)
            wave.lineTo(head.getX() + 20.0f + (head.getWidth() - 40.0f) * (float)i / 60.0f,
                        y0 - 5.0f * std::sin((float)i * (0.6f + 0.3f * (float)v)));
        g.setColour(p.accent);
        g.strokePath(wave, juce::PathStrokeType(2.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}

/** The post equaliser's panel. The compact layout shows the band from a quarter to three quarters of the height
    (base y 159 to 478) at the same scale, with the rows at the same places on the artwork (260 and 368), so the
    title, the captions under the knobs and the panel's edges all lie inside that band. */
void drawPostEq(juce::Graphics& g, bool on)
{
    g.fillAll(juce::Colour(0xff121214));
    g.addTransform(juce::AffineTransform::scale(deviceArtScale));
    const auto panel = juce::Rectangle<float>(200.0f, 166.0f, 780.0f, 304.0f);
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff3a3a40), panel.getX(), panel.getY(),
                                           juce::Colour(0xff202024), panel.getX(), panel.getBottom(), false));
    g.fillRoundedRectangle(panel, 16.0f);
    g.setColour(on ? juce::Colour(0xff43fe65) : juce::Colour(0xff505055));
    g.drawRoundedRectangle(panel, 16.0f, 3.0f);
    const auto ink = on ? juce::Colours::white : juce::Colour(0xff8a8a90);
    drawBaseText(g, "POST EQ", 590.0f, 190.0f, 22.0f, ink);
    g.setColour(ink.withAlpha(0.12f));
    for (const float x : { 321.0f, 424.0f, 530.0f, 638.0f, 746.0f, 851.0f })
        g.fillRect(x - 1.0f, 222.0f, 2.0f, 228.0f);
    // Captions 34 under the knob centres of the two rows (the value labels show 50 above them).
    struct Caption
    {
        float x;
        const char* top;
        const char* bottom;
    };
    const Caption captions[] = { { 271.0f, "HIGH PASS", "LOW PASS" },      { 372.0f, "LOW FREQ", "LOW GAIN" },
                                 { 477.0f, "PEAK 1 FREQ", "PEAK 2 FREQ" }, { 582.0f, "PEAK 1 GAIN", "PEAK 2 GAIN" },
                                 { 694.0f, "PEAK 1 Q", "PEAK 2 Q" },       { 798.0f, "HIGH FREQ", "HIGH GAIN" },
                                 { 904.0f, "LEVEL", "ON / OFF" } };
    const auto captionInk = ink.withAlpha(0.85f);
    for (const auto& c : captions)
    {
        drawBaseText(g, c.top, c.x, 295.0f, 12.0f, captionInk);
        drawBaseText(g, c.bottom, c.x, 403.0f, 12.0f, captionInk);
    }
}

/** The graphic EQ's fader cap. */
void drawFaderThumb(juce::Graphics& g, float w, float h)
{
    g.setGradientFill(
        juce::ColourGradient(juce::Colour(0xffe0e0e4), 0.0f, 0.0f, juce::Colour(0xff6a6a70), 0.0f, h, false));
    g.fillRoundedRectangle(1.0f, 1.0f, w - 2.0f, h - 2.0f, 3.0f);
    g.setColour(juce::Colours::black);
    g.fillRect(2.0f, h * 0.5f - 1.0f, w - 4.0f, 2.0f);
}

/** The power symbol, in opaque black (the amp view recolours it). */
juce::MemoryBlock powerIconSvg()
{
    const juce::String svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
        "<path d=\"M12 2v10\" stroke=\"#000000\" stroke-width=\"2.4\" stroke-linecap=\"round\" fill=\"none\"/>"
        "<path d=\"M6.3 6.3a8 8 0 1 0 11.4 0\" stroke=\"#000000\" stroke-width=\"2.4\" stroke-linecap=\"round\" "
        "fill=\"none\"/></svg>\n";
    return juce::MemoryBlock(svg.toRawUTF8(), svg.getNumBytesAsUTF8());
}

struct Entry
{
    juce::String name;
    juce::MemoryBlock data;
};

/** The browser icons, in opaque black (the views recolour them). */
juce::MemoryBlock svgIcon(const juce::String& body)
{
    const juce::String svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" "
                             "viewBox=\"0 0 24 24\">" +
                             body + "</svg>\n";
    return juce::MemoryBlock(svg.toRawUTF8(), svg.getNumBytesAsUTF8());
}

void addBrowserIcons(std::vector<Entry>& entries)
{
    const char* heart =
        "M12 21l-1.5-1.4C5.4 15 2 12 2 8.3 2 5.3 4.4 3 7.4 3c1.7 0 3.4.8 4.6 2.1C13.2 3.8 14.9 3 16.6 3 "
        "19.6 3 22 5.3 22 8.3c0 3.7-3.4 6.7-8.5 11.3z";
    entries.push_back(
        { "IconStar.svg", svgIcon("<path d=\"M12 2l3.1 6.3 6.9 1-5 4.9 1.2 6.8L12 17.8 5.8 21l1.2-6.8-5-4.9 "
                                  "6.9-1z\" fill=\"#000000\"/>") });
    entries.push_back({ "IconHeart.svg", svgIcon(juce::String("<path d=\"") + heart +
                                                 "\" fill=\"none\" stroke=\"#000000\" stroke-width=\"2\"/>") });
    entries.push_back({ "IconHeartFilled.svg", svgIcon(juce::String("<path d=\"") + heart + "\" fill=\"#000000\"/>") });
    entries.push_back(
        { "IconDice.svg", svgIcon("<rect x=\"3\" y=\"3\" width=\"18\" height=\"18\" rx=\"3\" fill=\"none\" "
                                  "stroke=\"#000000\" stroke-width=\"2\"/><circle cx=\"8\" cy=\"8\" r=\"1.6\" "
                                  "fill=\"#000000\"/><circle cx=\"12\" cy=\"12\" r=\"1.6\" fill=\"#000000\"/>"
                                  "<circle cx=\"16\" cy=\"16\" r=\"1.6\" fill=\"#000000\"/>") });
    entries.push_back(
        { "IconBrowserFilter.svg", svgIcon("<path d=\"M3 4h18l-7 8v6l-4 2v-8z\" fill=\"none\" stroke=\"#000000\" "
                                           "stroke-width=\"2\" stroke-linejoin=\"round\"/>") });
    entries.push_back({ "IconReset.svg", svgIcon("<path d=\"M6 6l12 12M18 6L6 18\" stroke=\"#000000\" "
                                                 "stroke-width=\"2.4\" stroke-linecap=\"round\"/>") });
    entries.push_back(
        { "IconSearch.svg", svgIcon("<circle cx=\"10\" cy=\"10\" r=\"6.5\" fill=\"none\" stroke=\"#000000\" "
                                    "stroke-width=\"2.2\"/><path d=\"M15 15l6 6\" stroke=\"#000000\" "
                                    "stroke-width=\"2.4\" stroke-linecap=\"round\"/>") });
}

/** The program manager's folder, file, save and add icons, in opaque black (the views recolour them). */
void addProgramManagerIcons(std::vector<Entry>& entries)
{
    const char* folder = "M2 6.5A1.5 1.5 0 0 1 3.5 5H9l2 2h9.5A1.5 1.5 0 0 1 22 8.5v10a1.5 1.5 0 0 1-1.5 1.5h-17"
                         "A1.5 1.5 0 0 1 2 18.5z";
    const char* file = "M6 2h8l5 5v13.5A1.5 1.5 0 0 1 17.5 22h-11A1.5 1.5 0 0 1 5 20.5v-17A1.5 1.5 0 0 1 6.5 2z";
    // The add icons are outlines with a plus inside, so one recolour of black draws the whole glyph.
    const juce::String plus = "<path d=\"M12 11v6M9 14h6\" stroke=\"#000000\" stroke-width=\"2\" "
                              "stroke-linecap=\"round\"/>";
    const juce::String outline = "\" fill=\"none\" stroke=\"#000000\" stroke-width=\"1.8\" "
                                 "stroke-linejoin=\"round\"/>";
    entries.push_back({ "IconFolder.svg", svgIcon(juce::String("<path d=\"") + folder + "\" fill=\"#000000\"/>") });
    entries.push_back(
        { "IconFolderOpen.svg", svgIcon("<path d=\"M2 6.5A1.5 1.5 0 0 1 3.5 5H9l2 2h7.5A1.5 1.5 0 0 1 20 8.5V10H7.2"
                                        "a1.5 1.5 0 0 0-1.4 1L3 19z\" fill=\"#000000\"/><path d=\"M6.8 11.5h15.7"
                                        "l-3.2 8.5H3.6z\" fill=\"#000000\"/>") });
    entries.push_back({ "IconAddFolder.svg", svgIcon(juce::String("<path d=\"") + folder + outline + plus) });
    entries.push_back({ "IconFile.svg", svgIcon(juce::String("<path d=\"") + file + "\" fill=\"#000000\"/>") });
    entries.push_back({ "IconAddFile.svg", svgIcon(juce::String("<path d=\"") + file + outline + plus) });
    entries.push_back(
        { "IconSave.svg", svgIcon("<path d=\"M4 3h13l4 4v13a1 1 0 0 1-1 1H4a1 1 0 0 1-1-1V4a1 1 0 0 1 1-1z\" "
                                  "fill=\"none\" stroke=\"#000000\" stroke-width=\"1.8\"/><rect x=\"7\" y=\"3\" "
                                  "width=\"9\" height=\"5\" fill=\"#000000\"/><circle cx=\"12\" cy=\"15\" "
                                  "r=\"2.5\" fill=\"#000000\"/>") });
}

/** The sidebar's foot-button icons (settings, save, undo, redo), in opaque black (the sidebar recolours them). */
void addSidebarFootIcons(std::vector<Entry>& entries)
{
    const juce::String stroke = "\" fill=\"none\" stroke=\"#000000\" stroke-width=\"2\" stroke-linecap=\"round\" "
                                "stroke-linejoin=\"round\"/>";
    // Three sliders: the global settings.
    entries.push_back(
        { "IconInputLevelListener.svg", svgIcon("<path d=\"M4 6h16M4 12h16M4 18h16" + stroke +
                                                "<circle cx=\"9\" cy=\"6\" r=\"2.4\" fill=\"#000000\"/>"
                                                "<circle cx=\"15\" cy=\"12\" r=\"2.4\" fill=\"#000000\"/>"
                                                "<circle cx=\"7\" cy=\"18\" r=\"2.4\" fill=\"#000000\"/>") });
    // A tray with an arrow into it: saving the preset.
    entries.push_back({ "IconSave2.svg", svgIcon("<path d=\"M12 3v11M7.5 9.5L12 14l4.5-4.5M4 15v4a2 2 0 0 0 2 2h12"
                                                 "a2 2 0 0 0 2-2v-4" +
                                                 stroke) });
    entries.push_back({ "IconUndo.svg", svgIcon("<path d=\"M9 5L4 10l5 5M4 10h10a5 5 0 0 1 0 10h-4" + stroke) });
    entries.push_back({ "IconRedo.svg", svgIcon("<path d=\"M15 5l5 5-5 5M20 10H10a5 5 0 0 0 0 10h4" + stroke) });
}

/** The footer's lock and mini-tuner toggles and the browsers' filter reset, in opaque black (recoloured by the
    views). */
void addToggleIcons(std::vector<Entry>& entries)
{
    const juce::String stroke = "\" fill=\"none\" stroke=\"#000000\" stroke-width=\"2.4\" stroke-linecap=\"round\" "
                                "stroke-linejoin=\"round\"/>";
    const juce::String body = "<rect x=\"4.5\" y=\"10.5\" width=\"15\" height=\"11\" rx=\"2\" fill=\"#000000\"/>";
    entries.push_back({ "IconLock2Closed.svg", svgIcon(body + "<path d=\"M8 10.5V7a4 4 0 0 1 8 0v3.5" + stroke) });
    // The shackle swung up and out to the left.
    entries.push_back({ "IconLock2Open.svg", svgIcon(body + "<path d=\"M8 10.5V6.5a4 4 0 0 1 7.6-1.7" + stroke) });
    entries.push_back({ "IconPowerButton.svg", svgIcon("<path d=\"M12 3v8M7 6a7.5 7.5 0 1 0 10 0" + stroke) });
    entries.push_back(
        { "IconResetArrow.svg", svgIcon("<path d=\"M4.5 12a7.5 7.5 0 1 0 2.2-5.3M4 3.5V8h4.5" + stroke) });
}

// Exchange (Discover) artwork: two-frame icon strips for the item widgets, off frame on top and on frame below,
// white on transparent (the widgets draw their own dark or green square behind); the browser's back arrow; the
// placeholder of missing pictures.
constexpr int exchangeIconSize = 64;

void drawExchangeIcon(juce::Graphics& g, const juce::String& kind, bool on)
{
    const float s = (float)exchangeIconSize;
    const auto ink = on ? juce::Colours::white : juce::Colours::white.withAlpha(0.85f);
    const juce::PathStrokeType stroke(s * 0.06f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    juce::Path path;
    bool fill = on;
    if (kind == "Folder")
    {
        path.startNewSubPath(s * 0.2f, s * 0.3f);
        path.lineTo(s * 0.42f, s * 0.3f);
        path.lineTo(s * 0.48f, s * 0.37f);
        path.lineTo(s * 0.8f, s * 0.37f);
        path.lineTo(s * 0.8f, s * 0.72f);
        path.lineTo(s * 0.2f, s * 0.72f);
        path.closeSubPath();
    }
    else if (kind == "Follow")
    {
        path.addEllipse(s * 0.3f, s * 0.22f, s * 0.2f, s * 0.2f);
        path.addRoundedRectangle(s * 0.22f, s * 0.48f, s * 0.36f, s * 0.24f, s * 0.1f);
        juce::Path mark;
        if (on)
        {
            mark.startNewSubPath(s * 0.62f, s * 0.5f);
            mark.lineTo(s * 0.69f, s * 0.57f);
            mark.lineTo(s * 0.82f, s * 0.42f);
        }
        else
        {
            mark.startNewSubPath(s * 0.72f, s * 0.38f);
            mark.lineTo(s * 0.72f, s * 0.6f);
            mark.startNewSubPath(s * 0.61f, s * 0.49f);
            mark.lineTo(s * 0.83f, s * 0.49f);
        }
        g.setColour(ink);
        g.strokePath(mark, stroke);
        fill = true;
    }
    else if (kind == "Download")
    {
        path.startNewSubPath(s * 0.5f, s * 0.22f);
        path.lineTo(s * 0.5f, s * 0.6f);
        path.startNewSubPath(s * 0.35f, s * 0.46f);
        path.lineTo(s * 0.5f, s * 0.61f);
        path.lineTo(s * 0.65f, s * 0.46f);
        path.startNewSubPath(s * 0.24f, s * 0.64f);
        path.lineTo(s * 0.24f, s * 0.76f);
        path.lineTo(s * 0.76f, s * 0.76f);
        path.lineTo(s * 0.76f, s * 0.64f);
        fill = false;
    }
    else if (kind == "Audition")
    {
        path.addCentredArc(s * 0.5f, s * 0.52f, s * 0.26f, s * 0.26f, 0.0f, -juce::MathConstants<float>::halfPi,
                           juce::MathConstants<float>::halfPi, true);
        g.setColour(ink);
        g.strokePath(path, stroke);
        path.clear();
        path.addRoundedRectangle(s * 0.2f, s * 0.5f, s * 0.13f, s * 0.22f, s * 0.04f);
        path.addRoundedRectangle(s * 0.67f, s * 0.5f, s * 0.13f, s * 0.22f, s * 0.04f);
        if (on)
            g.setColour(juce::Colour(0xff00e000));
        fill = true;
    }
    else if (kind == "Bookmark")
    {
        path.startNewSubPath(s * 0.32f, s * 0.2f);
        path.lineTo(s * 0.68f, s * 0.2f);
        path.lineTo(s * 0.68f, s * 0.8f);
        path.lineTo(s * 0.5f, s * 0.64f);
        path.lineTo(s * 0.32f, s * 0.8f);
        path.closeSubPath();
    }
    else // Trash
    {
        path.addRoundedRectangle(s * 0.3f, s * 0.34f, s * 0.4f, s * 0.44f, s * 0.05f);
        path.startNewSubPath(s * 0.24f, s * 0.28f);
        path.lineTo(s * 0.76f, s * 0.28f);
        path.startNewSubPath(s * 0.42f, s * 0.22f);
        path.lineTo(s * 0.58f, s * 0.22f);
        fill = false;
    }
    if (kind != "Audition" || !on)
        g.setColour(ink);
    if (fill)
        g.fillPath(path);
    else
        g.strokePath(path, stroke);
}

void addExchangeArtwork(const std::function<void(const juce::String&, const juce::Image&)>& add,
                        std::vector<Entry>& entries)
{
    const auto dark = paletteFor(false);
    for (const char* kind : { "Folder", "Follow", "Download", "Audition", "Bookmark" })
        add(juce::String("MV_") + kind + "_Icon_Filmstrip.png",
            filmStrip(exchangeIconSize, exchangeIconSize, 2, dark,
                      [kind](juce::Graphics& g, const Palette&, int f) { drawExchangeIcon(g, kind, f == 1); }));
    add("Trash_Icon.png",
        filmStrip(exchangeIconSize, exchangeIconSize, 2, dark,
                  [](juce::Graphics& g, const Palette&, int f) { drawExchangeIcon(g, "Trash", f == 1); }));
    add("MV_Browser_Back_Icon.png",
        paint(48, 48, dark,
              [](juce::Graphics& g, const Palette&)
              {
                  juce::Path arrow;
                  arrow.startNewSubPath(29.0f, 12.0f);
                  arrow.lineTo(17.0f, 24.0f);
                  arrow.lineTo(29.0f, 36.0f);
                  g.setColour(juce::Colours::white);
                  g.strokePath(arrow,
                               juce::PathStrokeType(4.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
              }));
    const juce::String placeholder =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"101\" height=\"101\" viewBox=\"0 0 101 101\">"
        "<circle cx=\"50.5\" cy=\"38\" r=\"16\" fill=\"#5a5a5a\"/>"
        "<path d=\"M18 86c2-18 16-28 32.5-28S81 68 83 86z\" fill=\"#5a5a5a\"/></svg>\n";
    entries.push_back(
        { "Artist Pack Icon.svg", juce::MemoryBlock(placeholder.toRawUTF8(), placeholder.getNumBytesAsUTF8()) });
}

/** The creator-earnings pill's icon: a dark coin with a light currency sign, for the green pill. */
void addProfileArtwork(const std::function<void(const juce::String&, const juce::Image&)>& add)
{
    add("MV_Monetization_Icon.png",
        paint(64, 64, paletteFor(false),
              [](juce::Graphics& g, const Palette&)
              {
                  g.setColour(juce::Colour(0xff101010));
                  g.fillEllipse(4.0f, 4.0f, 56.0f, 56.0f);
                  juce::Path sign;
                  sign.startNewSubPath(41.0f, 22.0f);
                  sign.cubicTo(38.0f, 17.0f, 23.0f, 17.0f, 23.0f, 25.5f);
                  sign.cubicTo(23.0f, 33.0f, 41.0f, 30.0f, 41.0f, 38.5f);
                  sign.cubicTo(41.0f, 47.0f, 26.0f, 47.0f, 23.0f, 42.0f);
                  sign.startNewSubPath(32.0f, 13.0f);
                  sign.lineTo(32.0f, 51.0f);
                  g.setColour(juce::Colour(0xff00e000));
                  g.strokePath(sign,
                               juce::PathStrokeType(4.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
              }));
}

/** The mix assistant's send button (a paper plane; frame 1 the highlighted state) and its "responding" strip
    of three frames, in which one of three dots is lit in turn. */
void addAssistantArtwork(const std::function<void(const juce::String&, const juce::Image&)>& add)
{
    const auto dark = paletteFor(false);
    add("Assistant_Send_Filmstrip.png",
        filmStrip(64, 64, 2, dark,
                  [](juce::Graphics& g, const Palette&, int f)
                  {
                      juce::Path plane;
                      plane.startNewSubPath(10.0f, 30.0f);
                      plane.lineTo(54.0f, 10.0f);
                      plane.lineTo(36.0f, 54.0f);
                      plane.lineTo(29.0f, 35.0f);
                      plane.closeSubPath();
                      g.setColour(f == 1 ? juce::Colour(0xff3399ff) : juce::Colours::white);
                      g.fillPath(plane);
                      juce::Path fold;
                      fold.startNewSubPath(29.0f, 35.0f);
                      fold.lineTo(54.0f, 10.0f);
                      g.setColour(juce::Colour(0xff202022));
                      g.strokePath(fold, juce::PathStrokeType(2.5f));
                  }));
    add("Assistant_Responding_Filmstrip.png",
        filmStrip(120, 80, 3, dark,
                  [](juce::Graphics& g, const Palette&, int f)
                  {
                      for (int dot = 0; dot < 3; ++dot)
                      {
                          g.setColour(juce::Colours::white.withAlpha(dot == f ? 1.0f : 0.35f));
                          g.fillEllipse(18.0f + 32.0f * (float)dot, 28.0f, 20.0f, 20.0f);
                      }
                  }));
}

/** The loading spinner: 24 frames of a ring of twelve dots whose bright dot steps round. */
juce::Image loadingAnimationStrip(const Palette& p)
{
    return filmStrip(64, 64, 24, p,
                     [](juce::Graphics& g, const Palette& pal, int frame)
                     {
                         for (int dot = 0; dot < 12; ++dot)
                         {
                             const float angle = juce::MathConstants<float>::twoPi * (float)dot / 12.0f;
                             const int age = (frame / 2 - dot + 12) % 12;
                             g.setColour(pal.accent.withAlpha(1.0f - (float)age / 13.0f));
                             g.fillEllipse(32.0f + 22.0f * std::sin(angle) - 4.0f,
                                           32.0f - 22.0f * std::cos(angle) - 4.0f, 8.0f, 8.0f);
                         }
                     });
}

juce::MemoryBlock encode(const juce::Image& image, bool jpeg)
{
    juce::MemoryOutputStream out;
    if (jpeg)
    {
        juce::JPEGImageFormat format;
        format.setQuality(0.85f);
        format.writeImageToStream(image, out);
    }
    else
    {
        juce::PNGImageFormat().writeImageToStream(image, out);
    }
    return out.getMemoryBlock();
}

// Effect-pedal artwork. Each pedal is drawn in its base coordinates (W0 x H0, the image x 0.35) and scaled
// up, so the printed names sit 35 units under the knob centres of the pedal's table.
struct PedalPrint
{
    const char* text;
    float dx; ///< from the pedal's centre line
    float y;
};

struct EffectPedalArt
{
    const char* file;
    int width, height; ///< pixels; x 0.35 in single precision gives the base size
    juce::uint32 body;
    const char* title; ///< printed at (cx, 195); empty on the pedals whose views caption themselves
    std::vector<PedalPrint> prints;
};

void drawEffectPedal(juce::Graphics& g, const EffectPedalArt& art)
{
    constexpr float baseScale = 0.35f;
    const float w = (float)art.width * baseScale, h = (float)art.height * baseScale, cx = (float)(int)w * 0.5f;
    g.addTransform(juce::AffineTransform::scale(1.0f / baseScale));
    const auto body = juce::Colour(art.body);
    const auto shell = juce::Rectangle<float>(2.0f, 2.0f, w - 4.0f, h - 4.0f);
    g.setGradientFill(juce::ColourGradient(body.brighter(0.25f), 0.0f, 0.0f, body.darker(0.35f), 0.0f, h, false));
    g.fillRoundedRectangle(shell, 12.0f);
    g.setColour(body.darker(0.8f));
    g.drawRoundedRectangle(shell, 12.0f, 2.0f);
    g.setColour(juce::Colours::black.withAlpha(0.18f));
    g.fillRoundedRectangle(juce::Rectangle<float>(12.0f, 210.0f, w - 24.0f, h - 222.0f), 8.0f);
    if (*art.title != 0)
        drawBaseText(g, art.title, cx, 195.0f, 20.0f, juce::Colours::black);
    for (const auto& print : art.prints)
        drawBaseText(g, print.text, cx + print.dx, print.y, 8.5f, juce::Colours::black);
}

void addEffectPedalArtwork(const std::function<void(const juce::String&, const juce::Image&)>& add)
{
    const Palette dark = paletteFor(false);
    const std::vector<EffectPedalArt> pedals {
        { "PedalDelayBlank.png", 801, 801, 0xff89a7aa, "", {} },
        { "PedalChorusBlank.png", 572, 801, 0xffc6aa57, "", {} },
        { "PedalTremoloBlank.png", 572, 801, 0xff97bd58, "", {} },
        { "PedalReverb.png",
          915,
          801,
          0xff6f8fb8,
          "REVERB",
          { { "WET", -128, 81 },
            { "DRY", -65, 81 },
            { "PRE DELAY", 65, 81 },
            { "TIME", 128, 81 },
            { "MOD DEPTH", -128, 198 },
            { "MOD RATE", -65, 198 },
            { "HP FILTER", 65, 198 },
            { "LP FILTER", 128, 198 },
            { "PLATE       HALL", 0, 145 },
            { "PRE             POST", 0, 52 } } },
        { "PedalFlanger.png",
          572,
          801,
          0xffb07ac4,
          "FLANGER",
          { { "RATE", -38, 94 }, { "DEPTH", 38, 94 }, { "FEEDBACK", -38, 170 }, { "LEVEL", 38, 170 } } },
        { "PedalPhaser.png",
          572,
          801,
          0xffe08a4a,
          "PHASER",
          { { "RATE", -38, 94 }, { "DEPTH", 38, 94 }, { "LEVEL", 0, 170 } } },
        { "PedalRirodiviz.png",
          915,
          801,
          0xff5d6fa8,
          "SPACE",
          { { "WET", -128, 81 },
            { "DRY", -65, 81 },
            { "PRE DELAY", 65, 81 },
            { "TIME", 128, 81 },
            { "SHIMMER", -65, 124 },
            { "MODE", 0, 124 },
            { "S. DELAY", 65, 124 },
            { "MOD DEPTH", -128, 198 },
            { "MOD RATE", -65, 198 },
            { "HP FILTER", 65, 198 },
            { "LP FILTER", 128, 198 } } },
        { "PedalDoubler.png",
          572,
          801,
          0xffd0d0c8,
          "DOUBLER",
          { { "BALANCE", -38, 94 },
            { "TIGHTNESS", 38, 94 },
            { "FOCUS", -38, 170 },
            { "STABILITY", 38, 170 },
            { "SPREAD", 0, 119 } } },
    };
    for (const auto& art : pedals)
        add(art.file,
            paint(art.width, art.height, dark, [&art](juce::Graphics& g, const Palette&) { drawEffectPedal(g, art); }));

    // A pointer knob with two positions (left, right), and a small horizontal lever switch (frame 0 on: right).
    add("KnobPedal2StepsV3.png", filmStrip(96, 96, 2, dark,
                                           [](juce::Graphics& g, const Palette&, int f) {
                                               drawPanelKnob(g, 96.0f, f == 0 ? 0.25f : 0.75f, juce::Colour(0xff55555c),
                                                             juce::Colours::white);
                                           }));
    // The lever stays inside the middle 32 of its 90 columns: at the pedals' 0.35 it fits between the two words
    // of the captions centred on it ("PRE ... POST", "BPM ... SYNC").
    add("ButtonMetalToggleHorizontal.png", filmStrip(90, 50, 2, dark,
                                                     [](juce::Graphics& g, const Palette&, int f)
                                                     {
                                                         const auto plate =
                                                             juce::Rectangle<float>(31.0f, 16.0f, 28.0f, 18.0f);
                                                         g.setColour(juce::Colour(0xff2a2a2e));
                                                         g.fillRoundedRectangle(plate, 9.0f);
                                                         g.setColour(juce::Colour(0xffc8c8cc));
                                                         const float x = f == 0 ? 43.0f : 29.0f;
                                                         g.fillEllipse(x, 14.0f, 18.0f, 22.0f);
                                                     }));
}

/** A small icon in opaque black (views recolour it): an SVG document around the given elements. */
juce::MemoryBlock iconSvg(const char* body)
{
    const juce::String svg = juce::String("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" "
                                          "viewBox=\"0 0 24 24\">") +
                             body + "</svg>\n";
    return juce::MemoryBlock(svg.toRawUTF8(), svg.getNumBytesAsUTF8());
}

/** The speaker front: basket, surround, cone rings and dust cap, in greys. */
void drawSpeaker(juce::Graphics& g, float size)
{
    const auto c = size * 0.5f;
    g.setColour(juce::Colour(0xff1c1c1e));
    g.fillEllipse(0.0f, 0.0f, size, size);
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff4a4a4e), c, c, juce::Colour(0xff18181a), c, 0.0f, true));
    g.fillEllipse(size * 0.04f, size * 0.04f, size * 0.92f, size * 0.92f);
    g.setColour(juce::Colour(0xff2e2e32));
    for (int ring = 1; ring <= 5; ++ring)
    {
        const float r = size * (0.08f * (float)ring + 0.04f);
        g.drawEllipse(c - r, c - r, 2.0f * r, 2.0f * r, size * 0.006f);
    }
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff707076), c - size * 0.04f, c - size * 0.04f,
                                           juce::Colour(0xff26262a), c + size * 0.1f, c + size * 0.1f, true));
    g.fillEllipse(c - size * 0.12f, c - size * 0.12f, size * 0.24f, size * 0.24f);
}

/** A microphone seen from the front: a round grille with a rim in `rim`, its pointer turned by the angle. */
void drawMicPointer(juce::Graphics& g, float size, float angleProportion, juce::Colour rim)
{
    const auto c = size * 0.5f;
    g.setColour(rim);
    g.fillEllipse(size * 0.1f, size * 0.1f, size * 0.8f, size * 0.8f);
    g.setColour(juce::Colour(0xff2a2a2e));
    g.fillEllipse(size * 0.2f, size * 0.2f, size * 0.6f, size * 0.6f);
    g.setColour(juce::Colour(0xff8a8a90));
    for (int i = 0; i < 5; ++i)
    {
        const float y = size * (0.3f + 0.1f * (float)i);
        g.drawLine(size * 0.28f, y, size * 0.72f, y, size * 0.015f);
    }
    const float a = juce::MathConstants<float>::pi * (0.75f + 0.5f * angleProportion);
    g.setColour(juce::Colours::white);
    g.drawLine(c, c, c + std::cos(a) * size * 0.38f, c + std::sin(a) * size * 0.38f, size * 0.04f);
}

/** The tuner page, the cabinet views and their widgets. */
void addTunerAndCabinetArtwork(const std::function<void(const juce::String&, const juce::Image&)>& add,
                               const std::function<void(const juce::String&, juce::MemoryBlock)>& addData)
{
    const Palette dark = paletteFor(false);
    add("KnobTuner.png", filmStrip(200, 200, 129, dark,
                                   [](juce::Graphics& g, const Palette&, int f) {
                                       drawPanelKnob(g, 200.0f, (float)f / 128.0f, juce::Colour(0xff4a4a50),
                                                     juce::Colour(0xffc78bd5));
                                   }));
    add("TunerView.png",
        paint(deviceArtWidth, deviceArtHeight, dark,
              [](juce::Graphics& g, const Palette&)
              {
                  const auto w = (float)deviceArtWidth, h = (float)deviceArtHeight;
                  g.setGradientFill(juce::ColourGradient(juce::Colour(0xff262628), 0.0f, 0.0f, juce::Colour(0xff101012),
                                                         0.0f, h, false));
                  g.fillAll();
                  const float meterY = h * 0.426f, left = w * 0.5f - w * 0.26f, right = w * 0.5f + w * 0.26f;
                  g.setColour(juce::Colour(0xff3a3a3e));
                  g.fillRoundedRectangle(left - 6.0f, meterY - 12.0f, right - left + 12.0f, 24.0f, 5.0f);
                  g.setColour(juce::Colour(0xff8a8a90));
                  for (int i = 0; i <= 20; ++i)
                  {
                      const float x = left + (right - left) * (float)i / 20.0f;
                      const float tick = i % 5 == 0 ? 8.0f : 4.0f;
                      g.fillRect(x - 0.5f, meterY - 11.0f, 1.0f, tick);
                  }
                  drawBaseText(g, "-50", left, meterY + 20.0f, 9.0f, juce::Colour(0xff8a8a90));
                  drawBaseText(g, "0", w * 0.5f, meterY + 20.0f, 9.0f, juce::Colour(0xff8a8a90));
                  drawBaseText(g, "+50", right, meterY + 20.0f, 9.0f, juce::Colour(0xff8a8a90));
                  drawBaseText(g, "SENSITIVITY", w * 0.838f, h * 0.5f + 30.0f, 9.0f, juce::Colour(0xffb0b0b6));
                  drawBaseText(g, "CALIBRATION (Hz)", w * 0.725f, h * 0.56f + 24.0f, 9.0f, juce::Colour(0xffb0b0b6));
                  drawBaseText(g, "MUTE", w * 0.26f, h * 0.56f + 16.0f, 9.0f, juce::Colour(0xffb0b0b6));
              }));
    add("CabSpeakerFull.png", paint(900, 900, dark, [](juce::Graphics& g, const Palette&) { drawSpeaker(g, 900.0f); }));
    add("KnobCabV2.png",
        filmStrip(160, 160, 111, dark,
                  [](juce::Graphics& g, const Palette&, int f)
                  { drawPanelKnob(g, 160.0f, (float)f / 110.0f, juce::Colour(0xff4a4a50), juce::Colours::white); }));
    // The side view of the microphone: a body tilting with the angle (frame 0 straight).
    add("KnobMicrophone.png", filmStrip(160, 160, 16, dark,
                                        [](juce::Graphics& g, const Palette&, int f)
                                        {
                                            const float tilt = -0.6f * (float)f / 15.0f;
                                            g.addTransform(juce::AffineTransform::rotation(tilt, 80.0f, 80.0f));
                                            g.setColour(juce::Colour(0xff9a9aa0));
                                            g.fillRoundedRectangle(20.0f, 66.0f, 110.0f, 28.0f, 8.0f);
                                            g.setColour(juce::Colour(0xff505056));
                                            g.fillRoundedRectangle(118.0f, 62.0f, 24.0f, 36.0f, 6.0f);
                                        }));
    const std::pair<const char*, juce::uint32> pointers[] = {
        { "KnobMicrophonePointer.png", 0xff9a9aa0 },
        { "KnobMicrophonePointerSM57Tilted.png", 0xff5a5a60 },
        { "KnobMicrophonePointerU87.png", 0xffb8b0a0 },
        { "KnobMicrophonePointerR121.png", 0xff8a6a4a },
        { "KnobMicrophonePointerMD421Tilted.png", 0xff3a3a40 },
        { "KnobMicrophonePointerKM184Tilted.png", 0xffc0c0c6 },
        { "KnobMicrophonePointerD112.png", 0xff2a4a8a },
        { "KnobMicrophonePointerB52.png", 0xff7a2a2a },
    };
    for (const auto& [name, rim] : pointers)
        add(name, filmStrip(120, 120, 45, dark,
                            [rim = rim](juce::Graphics& g, const Palette&, int f)
                            { drawMicPointer(g, 120.0f, (float)f / 44.0f, juce::Colour(rim)); }));
    addData("IconDropDown.svg", iconSvg("<path d=\"M5 9l7 7 7-7\" stroke=\"#000000\" stroke-width=\"2.4\" "
                                        "fill=\"none\" stroke-linecap=\"round\"/>"));
    addData("IconArrowLeft.svg", iconSvg("<path d=\"M15 5l-7 7 7 7\" stroke=\"#000000\" stroke-width=\"2.4\" "
                                         "fill=\"none\" stroke-linecap=\"round\"/>"));
    addData("IconArrowRight.svg", iconSvg("<path d=\"M9 5l7 7-7 7\" stroke=\"#000000\" stroke-width=\"2.4\" "
                                          "fill=\"none\" stroke-linecap=\"round\"/>"));
    addData("IconNull.svg", iconSvg("<circle cx=\"12\" cy=\"12\" r=\"7\" stroke=\"#000000\" stroke-width=\"2.2\" "
                                    "fill=\"none\"/><path d=\"M5 19L19 5\" stroke=\"#000000\" stroke-width=\"2.2\"/>"));
    const char* speakerBody = "<path d=\"M3 9h4l5-4v14l-5-4H3z\" fill=\"#000000\"/>";
    addData("IconTunerMuteOff.svg",
            iconSvg((juce::String(speakerBody) + "<path d=\"M15 9a4 4 0 0 1 0 6M17.5 6.5a8 8 0 0 1 0 11\" "
                                                 "stroke=\"#000000\" stroke-width=\"2\" fill=\"none\"/>")
                        .toRawUTF8()));
    addData("IconTunerMuteOn.svg",
            iconSvg((juce::String(speakerBody) + "<path d=\"M15 9l6 6M21 9l-6 6\" stroke=\"#000000\" "
                                                 "stroke-width=\"2\" stroke-linecap=\"round\"/>")
                        .toRawUTF8()));
}

// Stomp-rack artwork: the pedals on the effect pedals' body (base 200 x 280 each, fitting a 272 x 309 rack
// cell), the rocker pedals at their own base scale 0.285, and the stomps' own knobs and switches.
void drawRockerTreadle(juce::Graphics& g, float w, float h, int frame)
{
    const float tilt = (float)frame / 9.0f; // 0 heel down .. 1 toe down
    const auto plate = juce::Rectangle<float>(w * 0.06f, h * 0.03f, w * 0.88f, h * 0.94f);
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff3a3a40).brighter(0.5f * (1.0f - tilt)), 0.0f, 0.0f,
                                           juce::Colour(0xff1c1c20).brighter(0.5f * tilt), 0.0f, h, false));
    g.fillRoundedRectangle(plate, w * 0.08f);
    g.setColour(juce::Colour(0xff0c0c0e));
    for (int i = 1; i < 12; ++i)
    {
        const float y = plate.getY() + plate.getHeight() * (float)i / 12.0f;
        g.fillRect(plate.getX() + w * 0.08f, y, plate.getWidth() - w * 0.16f, h * 0.012f);
    }
    g.setColour(juce::Colour(0xff9a9aa0));
    g.drawRoundedRectangle(plate, w * 0.08f, w * 0.015f);
}

/** The tracer's settings page: its footer knob strip and the cabinet behind the microphone controls. The front
    view's speaker circle sits under the page's microphone pad (centre 401, 364 and radius 132 in page units at a
    scale of 0.37), the side view under the microphone sprite's travel. */
void addTracerSettingsArtwork(const std::function<void(const juce::String&, const juce::Image&)>& add)
{
    const Palette dark = paletteFor(false);
    add("TracerCabSettingsBackground.png",
        paint(1420, 900, dark,
              [](juce::Graphics& g, const Palette& p)
              {
                  // Front view: cabinet, grille cloth, speaker.
                  const juce::Rectangle<float> front(20.0f, 40.0f, 620.0f, 840.0f);
                  g.setColour(juce::Colour(0xff1c1c1e));
                  g.fillRoundedRectangle(front, 24.0f);
                  g.setColour(juce::Colour(0xff2a2a2e));
                  for (float y = front.getY() + 30.0f; y < front.getBottom() - 20.0f; y += 12.0f)
                      g.drawHorizontalLine((int)y, front.getX() + 24.0f, front.getRight() - 24.0f);
                  const juce::Point<float> centre(323.0f, 560.0f);
                  for (const auto& [radius, colour] :
                       { std::pair { 300.0f, 0xff303034u }, { 210.0f, 0xff26262au }, { 70.0f, 0xff3a3a40u } })
                  {
                      g.setColour(juce::Colour(colour));
                      g.fillEllipse(centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius);
                  }
                  g.setColour(p.secondary.withAlpha(0.6f));
                  g.drawEllipse(centre.x - 300.0f, centre.y - 300.0f, 600.0f, 600.0f, 3.0f);
                  // Side view: baffle edge and speaker profile, the microphone travels to its right.
                  const juce::Rectangle<float> side(880.0f, 120.0f, 200.0f, 700.0f);
                  g.setColour(juce::Colour(0xff1c1c1e));
                  g.fillRoundedRectangle(side, 16.0f);
                  g.setColour(juce::Colour(0xff303034));
                  juce::Path cone;
                  cone.startNewSubPath(1070.0f, 330.0f);
                  cone.lineTo(990.0f, 440.0f);
                  cone.lineTo(990.0f, 520.0f);
                  cone.lineTo(1070.0f, 630.0f);
                  cone.closeSubPath();
                  g.fillPath(cone);
                  g.setColour(p.secondary.withAlpha(0.6f));
                  g.drawLine(1080.0f, 130.0f, 1080.0f, 810.0f, 4.0f);
                  g.setColour(p.secondary.withAlpha(0.3f));
                  for (float x = 1120.0f; x < 1400.0f; x += 40.0f)
                      g.drawLine(x, 540.0f, x, 560.0f, 2.0f);
              }));
}

/** The graphic EQ's fader slots and dB scale, in the pedal's base coordinates (drawEffectPedal leaves them set).
    The faders stand at the offsets of the pedal's table from the centre line, centred at y 114; a 250-long
    fader at 0.4 with its 24-high thumb moves the thumb's centre 45.2 either way between -18 and +18 dB. */
void drawGraphicEqFace(juce::Graphics& g, float cx)
{
    constexpr float offsets[] = { -53.0f, -33.0f, -13.0f, 12.0f, 32.0f, 53.0f };
    constexpr float centreY = 114.0f, reach = 45.2f, maxDb = 18.0f;
    const auto ink = juce::Colours::black;
    const char* marks[] = { "+18", "+9", "0", "-9", "-18" };
    for (int i = 0; i < 5; ++i)
    {
        const float db = maxDb - 9.0f * (float)i;
        const float y = centreY - db / maxDb * reach;
        g.setColour(ink.withAlpha(i == 2 ? 0.55f : 0.3f));
        g.fillRect(cx - 64.0f, y - 0.4f, 128.0f, 0.8f);
        drawBaseText(g, marks[i], cx - 76.0f, y, 7.0f, ink);
        drawBaseText(g, marks[i], cx + 76.0f, y, 7.0f, ink);
    }
    drawBaseText(g, "dB", cx - 76.0f, centreY - reach - 12.0f, 7.0f, ink);
    drawBaseText(g, "dB", cx + 76.0f, centreY - reach - 12.0f, 7.0f, ink);
    for (const float dx : offsets)
    {
        const auto slot = juce::Rectangle<float>(cx + dx - 2.0f, centreY - reach - 4.0f, 4.0f, 2.0f * reach + 8.0f);
        g.setColour(juce::Colour(0xff101418));
        g.fillRoundedRectangle(slot, 2.0f);
        g.setColour(juce::Colours::white.withAlpha(0.25f));
        g.drawRoundedRectangle(slot.expanded(0.5f), 2.5f, 0.5f);
    }
}

void addStompArtwork(const std::function<void(const juce::String&, const juce::Image&)>& add)
{
    const Palette dark = paletteFor(false);
    const std::vector<EffectPedalArt> pedals {
        { "PedalCompressor.png",
          572,
          801,
          0xff4f7fb0,
          "COMP",
          { { "THRESHOLD", -38, 94 },
            { "MAKEUP", 38, 94 },
            { "RATIO", 0, 119 },
            { "ATTACK", -38, 170 },
            { "RELEASE", 38, 170 } } },
        { "PedalTracer3Knobs.png", 572, 801, 0xff2c2c30, "", {} },
        { "PedalTracer5Knobs.png",
          572,
          801,
          0xff2c2c30,
          "TRACER",
          { { "VOLUME", -38, 94 },
            { "GAIN", 38, 94 },
            { "BASS", -48, 170 },
            { "MIDDLE", 0, 170 },
            { "TREBLE", 48, 170 } } },
        { "PedalOD1.png",
          572,
          801,
          0xff64b26a,
          "OD 1",
          { { "DRIVE", -38, 170 }, { "TONE", 0, 94 }, { "LEVEL", 38, 170 } } },
        { "PedalOD2.png",
          572,
          801,
          0xffe0c04a,
          "OD 2",
          { { "GAIN", -38, 94 }, { "TREBLE", 38, 94 }, { "VOLUME", -38, 170 }, { "BASS", 38, 170 } } },
        { "PedalOD3.png",
          572,
          801,
          0xffd9d2c0,
          "OD 3",
          { { "TONE", -38, 94 }, { "DIST", 38, 94 }, { "LEVEL", 0, 170 } } },
        { "PedalOD4.png", 572, 801, 0xffc04a4a, "BOOST", { { "LEVEL", 0, 143 } } },
        { "PedalOD5.png",
          572,
          801,
          0xff7a5ab0,
          "OD 5",
          { { "VOL", -38, 94 }, { "BRIGHT", 38, 94 }, { "ATTACK", -38, 170 }, { "DRIVE", 38, 170 } } },
        { "PedalOD6.png",
          572,
          801,
          0xfff08a30,
          "DIST",
          { { "LOW", -38, 94 }, { "HIGH", 38, 94 }, { "LEVEL", -38, 170 }, { "DIST", 38, 170 } } },
        { "PedalFuzz.png",
          572,
          801,
          0xff7a2a2a,
          "",
          { { "LOUDNESS", -38, 94 },
            { "SUSTAIN", 38, 94 },
            { "FILTER", 0, 119 },
            { "SCOOP", -38, 170 },
            { "CRUNCH", 38, 170 } } },
        { "PedalOctaver.png",
          572,
          801,
          0xff5a8a7a,
          "OCTAVER",
          { { "DRY", -38, 94 }, { "WET", 38, 94 }, { "SHIFT", 0, 170 } } },
    };
    for (const auto& art : pedals)
        add(art.file,
            paint(art.width, art.height, dark, [&art](juce::Graphics& g, const Palette&) { drawEffectPedal(g, art); }));
    const EffectPedalArt graphicEq { "PedalGraphicEQ.png", 572, 801, 0xff3a6a8a, "GRAPHIC EQ", {} };
    add(graphicEq.file, paint(graphicEq.width, graphicEq.height, dark,
                              [&graphicEq](juce::Graphics& g, const Palette&)
                              {
                                  drawEffectPedal(g, graphicEq);
                                  drawGraphicEqFace(g, (float)(int)((float)graphicEq.width * 0.35f) * 0.5f);
                              }));

    for (const char* file : { "PedalVolume.png", "PedalWah.png" })
        add(file, paint(667, 1082, dark,
                        [file](juce::Graphics& g, const Palette&)
                        {
                            const bool wah = juce::String(file).contains("Wah");
                            const auto body = juce::Colour(wah ? 0xff2a2a2a : 0xff30343a);
                            g.setColour(body);
                            g.fillRoundedRectangle(4.0f, 4.0f, 659.0f, 1074.0f, 40.0f);
                            g.setColour(body.brighter(0.5f));
                            g.drawRoundedRectangle(4.0f, 4.0f, 659.0f, 1074.0f, 40.0f, 6.0f);
                            // Base 190 x 308: the treadle (700 x 0.285 high) is centred at (95, 149), so its
                            // plate ends near y 243; the name sits on the centre line midway to the bottom edge,
                            // left of the footswitch column (x 168).
                            g.addTransform(juce::AffineTransform::scale(1.0f / 0.285f));
                            drawBaseText(g, wah ? "WAH" : "VOLUME", 95.0f, 275.0f, 16.0f, juce::Colours::white);
                        }));
    for (const char* file : { "KnobPedalVolume.png", "KnobPedalWah.png" })
        add(file, filmStrip(360, 700, 10, dark,
                            [](juce::Graphics& g, const Palette&, int f) { drawRockerTreadle(g, 360.0f, 700.0f, f); }));
    add("ButtonFootswitchVolWahV2.png",
        filmStrip(180, 180, 2, dark,
                  [](juce::Graphics& g, const Palette&, int f) { drawFootswitch(g, 180.0f, f == 0); }));
    add("IndicatorRedLedVolWah.png",
        filmStrip(60, 60, 2, dark,
                  [](juce::Graphics& g, const Palette&, int f)
                  {
                      // The lit frame is the second one.
                      const auto c = juce::Rectangle<float>(36.0f, 36.0f).withCentre({ 30.0f, 30.0f });
                      g.setColour(f == 1 ? juce::Colour(0xffff4040) : juce::Colour(0xff401010));
                      g.fillEllipse(c);
                      g.setColour(juce::Colours::black);
                      g.drawEllipse(c, 3.0f);
                  }));
    auto lever = [](juce::Graphics& g, float w, float h, bool up)
    {
        g.setColour(juce::Colour(0xff2a2a2e));
        g.fillRoundedRectangle(w * 0.3f, h * 0.1f, w * 0.4f, h * 0.8f, w * 0.2f);
        g.setColour(juce::Colour(0xffc8c8cc));
        g.fillEllipse(w * 0.25f, up ? h * 0.08f : h * 0.52f, w * 0.5f, h * 0.4f);
    };
    add("ButtonMetalToggleVertical.png",
        filmStrip(50, 90, 2, dark,
                  [lever](juce::Graphics& g, const Palette&, int f) { lever(g, 50.0f, 90.0f, f == 1); }));
    add("ButtonMetalToggleVolWahV2.png",
        filmStrip(200, 200, 2, dark,
                  [lever](juce::Graphics& g, const Palette&, int f) { lever(g, 200.0f, 200.0f, f == 1); }));
    add("KnobOctaverShiftContinuousV3.png",
        filmStrip(96, 96, 111, dark,
                  [](juce::Graphics& g, const Palette&, int f)
                  { drawPanelKnob(g, 96.0f, (float)f / 110.0f, juce::Colour(0xff3c5a50), juce::Colours::white); }));
    add("KnobOctaverShiftSteppedV3.png",
        filmStrip(96, 96, 13, dark,
                  [](juce::Graphics& g, const Palette&, int f)
                  { drawPanelKnob(g, 96.0f, (float)f / 12.0f, juce::Colour(0xff3c5a50), juce::Colour(0xffffd060)); }));
}

/** The tracer's icons, line art in opaque black on transparent (the tracer pages recolour them): the two tracing
    modes, the five trace types, and the info, check and warning marks. */
void addTracerIcons(std::vector<Entry>& entries)
{
    const juce::String line = " fill=\"none\" stroke=\"#000000\" stroke-width=\"1.6\" stroke-linecap=\"round\" "
                              "stroke-linejoin=\"round\"";
    // Small building blocks in the 24 x 24 view box.
    const auto head = [&](float x, float y, float w, float h)
    {
        return "<rect x=\"" + juce::String(x) + "\" y=\"" + juce::String(y) + "\" width=\"" + juce::String(w) +
               "\" height=\"" + juce::String(h) + "\" rx=\"1\"" + line + "/><circle cx=\"" +
               juce::String(x + w * 0.3f) + "\" cy=\"" + juce::String(y + h * 0.5f) + "\" r=\"0.9\"" + line +
               "/><circle cx=\"" + juce::String(x + w * 0.7f) + "\" cy=\"" + juce::String(y + h * 0.5f) +
               "\" r=\"0.9\"" + line + "/>";
    };
    const auto cab = [&](float x, float y, float w, float h)
    {
        return "<rect x=\"" + juce::String(x) + "\" y=\"" + juce::String(y) + "\" width=\"" + juce::String(w) +
               "\" height=\"" + juce::String(h) + "\" rx=\"1\"" + line + "/><circle cx=\"" +
               juce::String(x + w * 0.5f) + "\" cy=\"" + juce::String(y + h * 0.5f) + "\" r=\"" +
               juce::String(juce::jmin(w, h) * 0.32f) + "\"" + line + "/>";
    };
    const auto stomp = [&](float x, float y, float w, float h)
    {
        return "<rect x=\"" + juce::String(x) + "\" y=\"" + juce::String(y) + "\" width=\"" + juce::String(w) +
               "\" height=\"" + juce::String(h) + "\" rx=\"1.2\"" + line + "/><circle cx=\"" +
               juce::String(x + w * 0.5f) + "\" cy=\"" + juce::String(y + h * 0.3f) + "\" r=\"1\"" + line +
               "/><circle cx=\"" + juce::String(x + w * 0.5f) + "\" cy=\"" + juce::String(y + h * 0.75f) +
               "\" r=\"1.4\"" + line + "/>";
    };
    const auto svg = [](const juce::String& body) { return svgIcon(body); };

    entries.push_back(
        { "IconTraceModeDefault.svg", svg("<path d=\"M3 12c2-6 4-6 6 0s4 6 6 0 4-6 6 0\"" + line + "/>") });
    entries.push_back(
        { "IconTraceModeAdvanced.svg", svg("<path d=\"M3 7c2-4 4-4 6 0s4 4 6 0 4-4 6 0\"" + line +
                                           "/><path d=\"M3 12c2-4 4-4 6 0s4 4 6 0 4-4 6 0\"" + line +
                                           "/><path d=\"M3 17c2-4 4-4 6 0s4 4 6 0 4-4 6 0\"" + line + "/>") });
    entries.push_back({ "IconTraceTypeAmp.svg", svg(head(3.0f, 8.0f, 18.0f, 8.0f)) });
    entries.push_back(
        { "IconTraceTypeAmpCab.svg", svg(head(4.0f, 2.5f, 16.0f, 6.0f) + cab(4.0f, 10.0f, 16.0f, 11.5f)) });
    entries.push_back({ "IconTraceTypeStomp.svg", svg(stomp(7.0f, 4.0f, 10.0f, 16.0f)) });
    entries.push_back(
        { "IconTraceTypeStompAmp.svg", svg(stomp(2.0f, 9.0f, 7.0f, 11.0f) + head(11.0f, 10.0f, 11.0f, 7.0f)) });
    entries.push_back(
        { "IconTraceTypeStompAmpCab.svg",
          svg(stomp(1.5f, 10.0f, 7.0f, 11.0f) + head(11.0f, 2.5f, 11.0f, 5.0f) + cab(11.0f, 9.0f, 11.0f, 12.0f)) });
    entries.push_back({ "IconInfo.svg", svg("<circle cx=\"12\" cy=\"12\" r=\"9\"" + line + "/><path d=\"M12 11v6\"" +
                                            line + "/><circle cx=\"12\" cy=\"7.5\" r=\"0.6\" fill=\"#000000\"/>") });
    entries.push_back({ "checked.svg", svg("<path d=\"M4 12.5l5 5L20 6.5\" fill=\"none\" stroke=\"#000000\" "
                                           "stroke-width=\"2.6\" stroke-linecap=\"round\" "
                                           "stroke-linejoin=\"round\"/>") });
    entries.push_back({ "IconWarning.svg", svg("<path d=\"M12 3L22 20H2z\"" + line + "/><path d=\"M12 9v6\"" + line +
                                               "/><circle cx=\"12\" cy=\"17.5\" r=\"0.6\" fill=\"#000000\"/>") });
}

/** One routing diagram of the tracer: the signal's way from the audio interface's output through the traced gear
    back into its input, as white boxes and arrows on transparent (the popup draws it on its dark panel). */
juce::Image tracerRoutingDiagram(const juce::StringArray& chain)
{
    const int w = 800, h = 360;
    return paint(
        w, h, paletteFor(false),
        [&](juce::Graphics& g, const Palette&)
        {
            const auto white = juce::Colours::white;
            const float boxW = 108.0f, boxH = 64.0f, gap = 22.0f;
            const float total = (float)chain.size() * boxW + (float)(chain.size() - 1) * gap;
            const float y = 150.0f;
            float x = ((float)w - total) * 0.5f;
            g.setFont(makeFont(getInterBoldTypeface(), 13.0f));
            for (int i = 0; i < chain.size(); ++i)
            {
                const juce::Rectangle<float> box(x, y, boxW, boxH);
                g.setColour(white);
                g.drawRoundedRectangle(box, 8.0f, 2.0f);
                g.drawFittedText(chain[i], box.reduced(6.0f).toNearestInt(), juce::Justification::centred, 2, 1.0f);
                if (i + 1 < chain.size())
                {
                    const float ax = x + boxW + 3.0f;
                    juce::Path arrow;
                    arrow.addArrow({ ax, y + boxH * 0.5f, ax + gap - 6.0f, y + boxH * 0.5f }, 2.0f, 9.0f, 7.0f);
                    g.fillPath(arrow);
                }
                x += boxW + gap;
            }
            // The return to the interface's input runs under the chain.
            const float left = ((float)w - total) * 0.5f + boxW * 0.5f;
            const float right = left + total - boxW;
            juce::Path back;
            back.startNewSubPath(right, y + boxH);
            back.lineTo(right, y + boxH + 60.0f);
            back.lineTo(left, y + boxH + 60.0f);
            back.lineTo(left, y + boxH + 12.0f);
            g.strokePath(back, juce::PathStrokeType(2.0f));
            juce::Path head;
            head.addTriangle(left - 6.0f, y + boxH + 14.0f, left + 6.0f, y + boxH + 14.0f, left, y + boxH + 3.0f);
            g.fillPath(head);
            drawBaseText(g, "Record the processed signal", (float)w * 0.5f, y + boxH + 78.0f, 13.0f, white);
            drawBaseText(g, "Play the Tracer Tone", left + 40.0f, y - 24.0f, 13.0f, white);
        });
}

void addTracerDiagrams(const std::function<void(const juce::String&, const juce::Image&)>& add)
{
    const juce::String out = "Interface Output", in = "Interface Input", reamp = "Reamp Box", load = "Load Box";
    add("TracerHardwareSetupAmp.png", tracerRoutingDiagram({ out, reamp, "Amp Head", load, in }));
    add("TracerHardwareSetupAmpCab.png", tracerRoutingDiagram({ out, reamp, "Amp Head", "Cabinet", "Microphone", in }));
    add("TracerHardwareSetupStomp.png", tracerRoutingDiagram({ out, reamp, "Stomp Boxes", in }));
    add("TracerHardwareSetupStompAmp.png", tracerRoutingDiagram({ out, reamp, "Stomp Boxes", "Amp Head", load, in }));
    add("TracerHardwareSetupStompAmpCab.png",
        tracerRoutingDiagram({ out, reamp, "Stomp Boxes", "Amp + Cabinet", "Microphone", in }));
}

std::vector<Entry> drawAll()
{
    std::vector<Entry> entries;
    auto add = [&](const juce::String& name, const juce::Image& image, bool jpeg = false) {
        entries.push_back({ name, encode(image, jpeg) });
    };

    const Selector selectors[] = { { "ButtonStompsViewSelector", "STOMPS", 0.35f },
                                   { "ButtonAmpCabViewSelector", "AMP & CAB", 0.35f },
                                   { "ButtonEqViewSelector", "EQ", 0.4f },
                                   { "ButtonFxViewSelector", "EFFECTS", 0.4f },
                                   { "ButtonMidi", "MIDI", 0.4f },
                                   { "ButtonTuner", "TUNER", 0.4f } };

    for (const bool light : { false, true })
    {
        const auto p = paletteFor(light);
        const juce::String mode = light ? "LightMode" : "DarkMode";

        add("Background" + mode + ".jpg",
            paint(
                480, 270, p,
                [](juce::Graphics& g, const Palette& pal)
                {
                    g.setGradientFill(juce::ColourGradient(pal.background.brighter(0.15f), 0.0f, 0.0f, pal.background,
                                                           0.0f, 270.0f, false));
                    g.fillAll();
                },
                juce::Image::RGB),
            true);

        const char* ampSuffix[] = { "", "NeuralTracer", "NeuralTracer2" };
        for (int v = 0; v < 3; ++v)
            add("Amp&CabView" + mode + ampSuffix[v] + ".png",
                paint(deviceArtWidth, deviceArtHeight, p,
                      [v](juce::Graphics& g, const Palette& pal) { drawAmpCab(g, pal, v); }));

        for (const auto& selector : selectors)
        {
            const float letters = footerCaptionHeight / selector.footerScale;
            const auto font = makeFont(getInterBoldTypeface(), letters);
            const int w = (int)std::ceil(juce::GlyphArrangement::getStringWidth(font, selector.label) + letters * 1.4f);
            const int h = (int)std::ceil(letters * 1.7f);
            add(juce::String(selector.stem) + mode + ".png",
                filmStrip(w, h, 2, p,
                          [&selector, w, h, letters](juce::Graphics& g, const Palette& pal, int frame)
                          {
                              // The "on" frame comes first.
                              drawSelectorButton(g, pal, w, h, frame == 0, selector.label, letters);
                          }));
        }

        // The footer draws this strip at 0.33 and 0.26 (the tracer page and the stomps share the dark one), and the
        // transpose strip at 0.345 in the place of the 0.26 shift knob: 150 x 0.26 = 113 x 0.345 = 39 px.
        add("KnobFooter" + mode + ".png",
            filmStrip(footerKnobFrame, footerKnobFrame, 111, p,
                      [](juce::Graphics& g, const Palette& pal, int f)
                      { drawKnob(g, pal, (float)footerKnobFrame, (float)f / 110.0f, true); }));
        add("KnobTranspose" + mode + ".png",
            filmStrip(transposeKnobFrame, transposeKnobFrame, 25, p,
                      [](juce::Graphics& g, const Palette& pal, int f)
                      { drawKnob(g, pal, (float)transposeKnobFrame, (float)f / 24.0f, true); }));
        add("ButtonThreeWayToggle" + mode + ".png", filmStrip(72, 28, 3, p,
                                                              [](juce::Graphics& g, const Palette& pal, int f)
                                                              {
                                                                  const auto track =
                                                                      juce::Rectangle<float>(4.0f, 6.0f, 64.0f, 16.0f);
                                                                  g.setColour(pal.panel.darker(0.3f));
                                                                  g.fillRoundedRectangle(track, 8.0f);
                                                                  g.setColour(pal.secondary);
                                                                  g.drawRoundedRectangle(track, 8.0f, 1.5f);
                                                                  const float x = 4.0f + (float)f * 24.0f;
                                                                  g.setColour(f == 1 ? pal.accent : pal.text);
                                                                  g.fillEllipse(x + 1.0f, 4.0f, 20.0f, 20.0f);
                                                              }));

        for (int i = 0; i < 7; ++i)
        {
            const auto icon = (SidebarIcon)i;
            const auto word = BrevantLookAndFeel::sidebarIconWord(icon);
            for (const bool on : { false, true })
                add("IconSidebar" + word + (on ? "On" : "Off") + mode + ".png",
                    paint(40, 40, p,
                          [icon, on](juce::Graphics& g, const Palette& pal)
                          {
                              g.setColour(on ? pal.accent : pal.secondary);
                              g.fillPath(sidebarGlyph(icon, 40.0f));
                          }));
        }
    }

    // Device-view artwork (not themed). Knob frames are drawn large enough for their table scale at 1.25.
    const auto dark = paletteFor(false);
    // Mid-grey caps: near-black gradients compress several times worse.
    add("KnobPedalV3.png",
        filmStrip(96, 96, 111, dark,
                  [](juce::Graphics& g, const Palette&, int f)
                  { drawPanelKnob(g, 96.0f, (float)f / 110.0f, juce::Colour(0xff55555c), juce::Colours::white); }));
    add("ButtonFootswitchV3.png", filmStrip(180, 180, 2, dark,
                                            [](juce::Graphics& g, const Palette&, int f)
                                            {
                                                drawFootswitch(g, 180.0f, f == 0); // the "on" frame first
                                            }));
    add("IndicatorGreenLed.png",
        filmStrip(40, 40, 2, dark, [](juce::Graphics& g, const Palette&, int f) { drawLed(g, 40.0f, f == 0); }));
    const char* ampKnobs[] = { "Gain",      "Bass",     "Mids",  "Treble", "Master",
                               "Resonance", "Presence", "Level", "Bias",   "Sag" };
    for (const auto* knob : ampKnobs)
        add(juce::String("KnobAmp") + knob + "V2.png", filmStrip(90, 90, 129, dark,
                                                                 [](juce::Graphics& g, const Palette&, int f) {
                                                                     drawPanelKnob(g, 90.0f, (float)f / 128.0f,
                                                                                   juce::Colour(0xff4a4a50),
                                                                                   juce::Colour(0xfff0e6c8));
                                                                 }));
    add("KnobEqV2.png",
        filmStrip(90, 90, 111, dark,
                  [](juce::Graphics& g, const Palette&, int f)
                  { drawPanelKnob(g, 90.0f, (float)f / 110.0f, juce::Colour(0xff4a4a50), juce::Colour(0xff43fe65)); }));
    add("ButtonEqV2.png",
        filmStrip(80, 80, 2, dark, [](juce::Graphics& g, const Palette&, int f) { drawEqSwitch(g, 80.0f, f == 1); }));
    for (const bool on : { true, false })
        add(on ? "PostEqViewOn.png" : "PostEqViewOff.png",
            paint(deviceArtWidth, deviceArtHeight, dark,
                  [on](juce::Graphics& g, const Palette&) { drawPostEq(g, on); }));
    add("FaderBoost.png",
        paint(40, 24, dark, [](juce::Graphics& g, const Palette&) { drawFaderThumb(g, 40.0f, 24.0f); }));
    addEffectPedalArtwork([&](const juce::String& name, const juce::Image& image) { add(name, image); });
    addStompArtwork([&](const juce::String& name, const juce::Image& image) { add(name, image); });
    addTracerSettingsArtwork([&](const juce::String& name, const juce::Image& image) { add(name, image); });
    entries.push_back({ "IconPower.svg", powerIconSvg() });
    addBrowserIcons(entries);
    addProgramManagerIcons(entries);
    addTracerIcons(entries);
    addTracerDiagrams([&](const juce::String& name, const juce::Image& image) { add(name, image); });
    addSidebarFootIcons(entries);
    addToggleIcons(entries);
    addExchangeArtwork([&](const juce::String& name, const juce::Image& image) { add(name, image); }, entries);
    addProfileArtwork([&](const juce::String& name, const juce::Image& image) { add(name, image); });
    addAssistantArtwork([&](const juce::String& name, const juce::Image& image) { add(name, image); });
    entries.push_back({ "AnimationLoading.png", encode(loadingAnimationStrip(paletteFor(false)), false) });
    addTunerAndCabinetArtwork([&](const juce::String& name, const juce::Image& image) { add(name, image); },
                              [&](const juce::String& name, juce::MemoryBlock data) {
                                  entries.push_back({ name, std::move(data) });
                              });
    return entries;
}
} // namespace

int main(int argc, char** argv)
{
    juce::File outDir = juce::File::getCurrentWorkingDirectory();
    for (int i = 1; i + 1 < argc; ++i)
        if (juce::String(argv[i]) == "--out-dir")
            outDir = juce::File::getCurrentWorkingDirectory().getChildFile(argv[i + 1]);

    const juce::ScopedJuceInitialiser_GUI gui;
    // Everything is drawn from scratch: an installed archive must not leak into the output.
    ThemeImageSource::setProvider({});
    ThemeImageSource::setDrawableProvider({});
    auto entries = drawAll();

    juce::String notice = "Generated by tools/theme_artwork/ThemeArtwork.cpp (ferrox_theme_artwork --out-dir DIR).\n"
                          "Every image entry of this archive is drawn by that tool; do not edit by hand.\n";
    for (const auto& e : entries)
        notice << e.name << "\n";
    entries.push_back({ "Generated.txt", juce::MemoryBlock(notice.toRawUTF8(), notice.getNumBytesAsUTF8()) });

    // A fixed local time stamp: zip stores local date fields, so this gives the same bytes in every time zone.
    const juce::Time stamp(2026, 0, 1, 0, 0, 0, 0, true);
    // A zip reader serves the first of two equal names, so a second entry would silently never be seen.
    std::set<juce::String> names;
    for (const auto& e : entries)
        if (!names.insert(e.name).second)
        {
            std::cerr << "duplicate archive entry: " << e.name << "\n";
            return 1;
        }

    juce::ZipFile::Builder builder;
    for (auto& e : entries)
        builder.addEntry(new juce::MemoryInputStream(e.data, false), 9, e.name, stamp);

    const auto target = outDir.getChildFile("resources/Brevant.rsc");
    target.getParentDirectory().createDirectory();
    target.deleteFile();
    juce::FileOutputStream out(target);
    if (!out.openedOk() || !builder.writeToStream(out, nullptr))
    {
        std::cerr << "cannot write " << target.getFullPathName() << "\n";
        return 1;
    }
    out.flush();
    std::cout << "wrote " << entries.size() << " entries to " << target.getFullPathName() << "\n";
    return 0;
}
