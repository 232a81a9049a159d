#pragma once

#include "content/BrevantCabinetV2.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

/** The built-in trace cabinets: one "bvc" archive per cabinet below the cabinets folder, listed at
    construction and loaded on first request, at most once per run.

    Cabinet names read size + " " + model + " - " + microphone ("4x12 Cali V30 - Dyn 57"). Names that contain
    a bass prefix are bass cabinets, the others guitar cabinets. Lookups compare names with letter case.
    @messageThread
*/
class NeuralTraceCabinetManager
{
public:
    using Handler = Ferrox::RadialIR4DCabinetProcessor::Handler;

    /** One listed cabinet: state 0 not loaded, 1 loaded, 2 unreadable file, 3 missing or invalid. */
    struct CabinetEntry
    {
        juce::String name;
        int loadState = 0;
        int cabinetIndex = -1;
    };

    static const juce::StringArray& getBassCabinetPrefixes();
    static const juce::String& getDefaultCabinetName();

    /** Lists the product's cabinets folder. */
    NeuralTraceCabinetManager();
    explicit NeuralTraceCabinetManager(const juce::File& cabinetsFolder);
    virtual ~NeuralTraceCabinetManager() = default;

    /** The cabinet's impulse-response set, loading it first; null for an unknown, unreadable or invalid one. */
    [[nodiscard]] Handler getCabinet(const juce::String& name);
    [[nodiscard]] int indexOfCabinet(const juce::String& name) const;
    void loadCabinet(const juce::String& name);

    [[nodiscard]] juce::StringArray getBassCabinetNames(bool sort) const;
    [[nodiscard]] juce::StringArray getGuitarCabinetNames(bool sort) const;

    /** name when a cabinet of that name is listed; otherwise the first listed guitar cabinet in natural order, then
        the first bass cabinet; name itself when none is listed. A program's default names a cabinet that need not be
        installed: this is what a slot given it should name instead. */
    [[nodiscard]] juce::String listedNameOr(const juce::String& name) const;

    [[nodiscard]] static juce::String getCabinetModelName(const juce::String& name);
    [[nodiscard]] static juce::String getCabinetMicName(const juce::String& name);
    [[nodiscard]] static juce::String getCabinetSizeName(const juce::String& name);
    [[nodiscard]] static bool hasCabinetModel(const juce::String& name, const juce::String& model);
    [[nodiscard]] static bool hasCabinetSize(const juce::String& name, const juce::String& size);
    [[nodiscard]] static juce::String makeCabinetName(const juce::String& size, const juce::String& model,
                                                      const juce::String& microphone);

    [[nodiscard]] const std::vector<CabinetEntry>& getEntries() const noexcept { return entries; }
    /** The cabinet archives that were read from disk so far (each at most once). */
    [[nodiscard]] int getNumFileReads() const noexcept { return numFileReads; }

private:
    [[nodiscard]] juce::StringArray namesOf(bool bass, bool sort) const;

    juce::File cabinetsFolder;
    juce::String fileExtension { "bvc" };
    std::vector<CabinetEntry> entries;
    std::vector<std::unique_ptr<BrevantCabinetV2>> cabinets;
    int numFileReads = 0;
};
