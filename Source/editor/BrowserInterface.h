#pragma once

#include <juce_core/juce_core.h>

/** How a favourite cell asks and tells its owner whether a preset is a favourite. `source` tells the owner's
    row kinds apart (-1 where it has only one); a (bank name, program name) pair names the preset. */
class BrowserInterface
{
public:
    virtual ~BrowserInterface() = default;
    virtual void setFavourite(int source, juce::String bankName, juce::String programName, bool favourite,
                              bool notify) = 0;
    [[nodiscard]] virtual bool isFavourite(int source, juce::String bankName, juce::String programName) = 0;
    /** Whether the mark may be changed (a read-only preset's heart is disabled); true unless overridden. */
    [[nodiscard]] virtual bool canChangeFavourite(int /*source*/, juce::String /*bankName*/,
                                                  juce::String /*programName*/)
    {
        return true;
    }
};
