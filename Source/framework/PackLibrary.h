#pragma once

#include "core/FerroxResult.h"
#include "core/FerroxString.h"
#include "framework/ProgramBank.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <string>

/** What a pack reference needs of the manager that owns the packs' banks (the profiles manager). */
class PackLibrary
{
public:
    virtual ~PackLibrary() = default;

    /** The index of the first pack whose name equals `name` exactly; -1 when none. */
    [[nodiscard]] virtual int indexOfPack(const Ferrox::String& name) = 0;

    /** Calls `reader` with the bank of the pack at `index` while the manager's lock is held, loading the pack
        first when it is not loaded (an empty bank when that fails). False, without calling, for an unknown
        index. The bank is only valid inside the call. */
    virtual bool readPackBank(int index, const std::function<void(const Ferrox::ProgramBank&)>& reader) = 0;

    /** Loads the pack at `index`, moving its reference's state through 1 to 2 (or a failure state). */
    virtual Ferrox::Result loadPack(int index) = 0;

    /** An image resource by name, from the shared image cache. */
    [[nodiscard]] virtual juce::Image getCachedImage(const std::string& name) = 0;
};
