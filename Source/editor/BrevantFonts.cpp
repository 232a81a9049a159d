/*
 * Creates typefaces from font data built into the program and makes fonts of a given pixel height
 * from them. Each getter keeps its typeface in a function-local static, so parsing happens once,
 * on first use, and later calls just copy a reference-counted pointer.
 */
#include "editor/BrevantFonts.h"

#include "EditorFontData.h"

namespace
{
juce::Typeface::Ptr parse(const char* data, int size)
{
    // The data comes from static arrays whose size is an int, while JUCE expects a size_t.
    return juce::Typeface::createSystemTypefaceFor(data, static_cast<size_t>(size));
}
} // namespace

juce::Typeface::Ptr getInterRegularTypeface()
{
    static const juce::Typeface::Ptr face =
        parse(EditorFontData::InterRegular_otf, EditorFontData::InterRegular_otfSize);
    return face;
}

juce::Typeface::Ptr getInterBoldTypeface()
{
    static const juce::Typeface::Ptr face = parse(EditorFontData::InterBold_otf, EditorFontData::InterBold_otfSize);
    return face;
}

juce::Typeface::Ptr getInterItalicTypeface()
{
    static const juce::Typeface::Ptr face = parse(EditorFontData::InterItalic_otf, EditorFontData::InterItalic_otfSize);
    return face;
}

juce::Typeface::Ptr getInterSemiBoldTypeface()
{
    static const juce::Typeface::Ptr face =
        parse(EditorFontData::InterSemiBold_otf, EditorFontData::InterSemiBold_otfSize);
    return face;
}

juce::Typeface::Ptr getAlarmClockTypeface()
{
    static const juce::Typeface::Ptr face =
        parse(EditorFontData::DSEG7ClassicRegular_ttf, EditorFontData::DSEG7ClassicRegular_ttfSize);
    return face;
}

juce::Typeface::Ptr getGilroyBoldTypeface()
{
    // The face comes from the InterExtraBold data, whatever the getter's name suggests.
    static const juce::Typeface::Ptr face =
        parse(EditorFontData::InterExtraBold_otf, EditorFontData::InterExtraBold_otfSize);
    return face;
}

juce::Font makeFont(const juce::Typeface::Ptr& typeface, float heightPx)
{
    return juce::Font(juce::FontOptions(typeface).withHeight(heightPx));
}
