// Draws the interface theme images (dark and light pairs) and writes them into the product's resource archive
// "resources/Brevant.rsc" (a zip of PNG/JPEG entries), under --out-dir. Deterministic: fixed sizes, shapes,
// embedded fonts and entry times, so a re-run reproduces the committed archive byte for byte.
//
// Given: the entry names, the frame counts of the film strips (footer knob 111, transpose knob 25, three-way
// toggle 3, view and tuner buttons 2 with the "on" frame first) and the theme colours. Everything else (sizes,
// shapes) is this tool's own design. Images are kept small; the views scale them.

#include "editor/BrevantFonts.h"
#include "editor/BrevantLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <functional>
#include <iostream>
#include <map>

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

void drawSelectorButton(juce::Graphics& g, const Palette& p, int w, int h, bool on, const juce::String& label)
{
    const auto r = juce::Rectangle<float>((float)w, (float)h).reduced(2.0f);
    g.setColour(on ? p.accent.withAlpha(0.25f) : p.panel);
    g.fillRoundedRectangle(r, r.getHeight() * 0.5f);
    g.setColour(on ? p.accent : p.secondary);
    g.drawRoundedRectangle(r, r.getHeight() * 0.5f, 2.0f);
    g.setColour(on ? p.text : p.secondary);
    g.setFont(makeFont(getInterBoldTypeface(), (float)h * 0.38f));
    g.drawText(label, r.toNearestInt(), juce::Justification::centred, false);
}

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

void drawAmpCab(juce::Graphics& g, const Palette& p, int w, int h, int tracerVariant)
{
    g.fillAll(p.background);
    const auto area = juce::Rectangle<float>((float)w, (float)h).reduced(12.0f);
    g.setColour(p.panel);
    g.fillRoundedRectangle(area, 10.0f);
    // Amplifier head: a box with a grille and a row of knobs.
    const auto amp = juce::Rectangle<float>(area.getX() + 16.0f, area.getY() + 16.0f, area.getWidth() * 0.55f,
                                            area.getHeight() * 0.5f);
    g.setColour(p.panel.darker(0.5f));
    g.fillRoundedRectangle(amp, 6.0f);
    g.setColour(p.secondary);
    for (int i = 1; i < 8; ++i)
        g.drawHorizontalLine((int)(amp.getY() + amp.getHeight() * 0.5f * (float)i / 8.0f), amp.getX() + 8.0f,
                             amp.getRight() - 8.0f);
    for (int i = 0; i < 6; ++i)
        g.fillEllipse(amp.getX() + 12.0f + (float)i * (amp.getWidth() - 24.0f) / 5.5f, amp.getBottom() - 22.0f, 10.0f,
                      10.0f);
    // Cabinet: a square with a speaker.
    const auto cab = juce::Rectangle<float>(amp.getRight() + 16.0f, area.getY() + 16.0f,
                                            area.getRight() - amp.getRight() - 32.0f, area.getHeight() - 32.0f);
    g.setColour(p.panel.darker(0.5f));
    g.fillRoundedRectangle(cab, 6.0f);
    const float d = juce::jmin(cab.getWidth(), cab.getHeight()) * 0.7f;
    g.setColour(p.secondary);
    g.drawEllipse(juce::Rectangle<float>(d, d).withCentre(cab.getCentre()), 3.0f);
    g.fillEllipse(juce::Rectangle<float>(d * 0.25f, d * 0.25f).withCentre(cab.getCentre()));
    // Tracer variants: one or two traced wave lines under the head.
    for (int v = 0; v < tracerVariant; ++v)
    {
        juce::Path wave;
        const float y0 = amp.getBottom() + 24.0f + (float)v * 18.0f;
        wave.startNewSubPath(amp.getX(), y0);
        for (int i = 1; i <= 40; ++i)
            wave.lineTo(amp.getX() + amp.getWidth() * (float)i / 40.0f,
                        y0 - 7.0f * std::sin((float)i * (0.6f + 0.3f * (float)v)));
        g.setColour(p.accent);
        g.strokePath(wave, juce::PathStrokeType(2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}

struct Entry
{
    juce::String name;
    juce::MemoryBlock data;
};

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

std::vector<Entry> drawAll()
{
    std::vector<Entry> entries;
    auto add = [&](const juce::String& name, const juce::Image& image, bool jpeg = false) {
        entries.push_back({ name, encode(image, jpeg) });
    };

    const std::pair<juce::String, juce::String> selectors[] = { { "ButtonStompsViewSelector", "STOMPS" },
                                                                { "ButtonAmpCabViewSelector", "AMP & CAB" },
                                                                { "ButtonEqViewSelector", "EQ" },
                                                                { "ButtonFxViewSelector", "EFFECTS" },
                                                                { "ButtonMidi", "MIDI" },
                                                                { "ButtonTuner", "TUNER" } };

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
                paint(320, 180, p, [v](juce::Graphics& g, const Palette& pal) { drawAmpCab(g, pal, 320, 180, v); }));

        for (const auto& [stem, label] : selectors)
        {
            add(stem + mode + ".png", filmStrip(120, 44, 2, p,
                                                [label = label](juce::Graphics& g, const Palette& pal, int frame)
                                                {
                                                    drawSelectorButton(g, pal, 120, 44, frame == 0,
                                                                       label); // the "on" frame comes first
                                                }));
        }

        add("KnobFooter" + mode + ".png", filmStrip(40, 40, 111, p,
                                                    [](juce::Graphics& g, const Palette& pal, int f)
                                                    { drawKnob(g, pal, 40.0f, (float)f / 110.0f, true); }));
        add("KnobTranspose" + mode + ".png", filmStrip(40, 40, 25, p,
                                                       [](juce::Graphics& g, const Palette& pal, int f)
                                                       { drawKnob(g, pal, 40.0f, (float)f / 24.0f, true); }));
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
    auto entries = drawAll();

    juce::String notice = "Generated by tools/theme_artwork/ThemeArtwork.cpp (ferrox_theme_artwork --out-dir DIR).\n"
                          "Every image entry of this archive is drawn by that tool; do not edit by hand.\n";
    for (const auto& e : entries)
        notice << e.name << "\n";
    entries.push_back({ "Generated.txt", juce::MemoryBlock(notice.toRawUTF8(), notice.getNumBytesAsUTF8()) });

    // A fixed local time stamp: zip stores local date fields, so this gives the same bytes in every time zone.
    const juce::Time stamp(2026, 0, 1, 0, 0, 0, 0, true);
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
