#pragma once

#include "views/programs/ProgramManagerComponent.h"

namespace Ferrox::test
{
/** A My Presets manager with no columns of its own. */
class UserPresetsPanel : public ProgramManagerComponent
{
public:
    void setFavourite(int, juce::String, juce::String, bool, bool) override {}
    bool isFavourite(int, juce::String, juce::String) override { return false; }
    void fillRows(int, juce::XmlElement&) override {}
    juce::StringArray getColumnTitles() override { return { "Name" }; }
    int getNameColumnId() override { return 1; }
    void loadProgram(int, int) override {}
    void openFullBrowser() override {}
};
} // namespace Ferrox::test
