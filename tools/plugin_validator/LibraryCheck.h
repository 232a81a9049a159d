#pragma once

#include "PluginValidator.h"

namespace Ferrox::validator
{

/** A user's library as a plug-in scan meets it: what installLibrary() writes into the product's documents folder. */
struct LibrarySize
{
    /** Small traces in one folder of "Tracer Traces": enough that their registration runs while an instance made
        at once is destroyed. */
    int traces = 3000;
    /** User presets, in folders of presetsPerFolder. */
    int presets = 3000;
    int presetsPerFolder = 100;
    /** Packs in the content folder, each of a few presets. */
    int packs = 4;
};

/** Points the product's documents at a fresh folder (and, unless the caller redirected the home already, the home
    and every per-user root with it) and fills it with a library of `size`. The product reads its folders once per
    process, when the plug-in first looks at them, so this must run before the bundle is loaded.
    @returns the fresh folder, for the caller to remove; an invalid file (with the reason) when it could not be
    written. */
[[nodiscard]] juce::File installLibrary(const LibrarySize& size, juce::String& error);

/** What every plug-in scan and project load does, on the library installed above: `cycles` instances of the
    bundle's first plug-in created and destroyed at once, every other one prepared and played a few blocks first.
    Destroying an instance while its library registers must end cleanly; a crash or an abort ends the validator
    (a non-zero status), and a cycle that has not ended after `limitSeconds` prints the FAIL line and ends it with
    status 1. The library's files must be left whole. @messageThread */
[[nodiscard]] CheckResult checkInstancesWithLibrary(const juce::File& bundle, const LibrarySize& size, int cycles,
                                                    double limitSeconds);

/** The name the check is reported by. */
inline constexpr const char* libraryCheckName = "instances created and destroyed at once with a library installed";

} // namespace Ferrox::validator
