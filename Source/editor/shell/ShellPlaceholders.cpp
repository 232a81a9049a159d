/*
 * Draws a captioned frame and keeps the values the editor hands over, with counters that show how
 * often an operation reached the view. Both scaling methods work from the stored base size, not
 * from the current bounds, so repeated rescaling adds up no rounding error.
 */
#include "editor/shell/ShellPlaceholders.h"

#include "editor/BrevantLookAndFeel.h"

ShellPlaceholderView::ShellPlaceholderView(Ferrox::juce_ext::AudioApplication& application,
                                           const juce::String& componentName, int baseWidth, int baseHeight)
    : AudioApplicationEditor(application, componentName)
{
    baseW = baseWidth;
    baseH = baseHeight;
    setSize(baseWidth, baseHeight);
}

void ShellPlaceholderView::paint(juce::Graphics& g)
{
    auto& laf = BrevantLookAndFeel::getInstance();
    if (isOpaque())
        g.fillAll(juce::Colours::black); // covers the views below, as the view it stands for would
    g.setColour(laf.getSecondaryColour().withAlpha(0.25f));
    g.fillRect(getLocalBounds());
    g.setColour(laf.getTextColour().withAlpha(0.6f));
    g.drawRect(getLocalBounds(), 1);
    g.drawText(caption.isNotEmpty() ? caption : getName(), getLocalBounds(), juce::Justification::centred);
}

void ShellPlaceholderView::setTargetSlot(int slot, bool refresh)
{
    // Compared before the slot is overwritten; the counter rises only when the slot really moved
    // and a refresh was asked for.
    const bool changed = slot != targetSlot;
    targetSlot = slot;
    if (changed && refresh)
        ++targetSlotRefreshes;
}

void ShellPlaceholderView::selectTrace(const juce::String& traceUuid, bool)
{
    selectedTrace = traceUuid;
    // An empty id means no selection and drops the search text as well.
    if (traceUuid.isEmpty())
        searchText.clear();
}

void ShellPlaceholderView::setScaledBounds(int x, int y, double scale)
{
    // Each value is truncated on its own: x 15 at scale 1.5 gives 22, and a base width of 101
    // gives 151.
    setBounds((int)(x * scale), (int)(y * scale), (int)(baseW * scale), (int)(baseH * scale));
}

void ModalOverlayComponent::setScaledBounds(int x, int y, double scale)
{
    setBounds((int)(x * scale), (int)(y * scale), (int)(baseW * scale), (int)(baseH * scale));
}
