#pragma once

#include "editor/CustomConcertinaPanel.h"

/** The header of the sidebar's "My Library" row: a concertina header that draws exactly as its base; its own
    type lets the editor tell the library row apart. @messageThread */
class PresetConcertinaPanelHeader : public CustomConcertinaPanel::PanelHeader
{
public:
    using CustomConcertinaPanel::PanelHeader::PanelHeader;

    void paint(juce::Graphics& g) override { CustomConcertinaPanel::PanelHeader::paint(g); }
};
