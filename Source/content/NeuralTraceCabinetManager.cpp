/*
 * Turns a folder of cabinet archives into a list of names and hands out their impulse-response
 * sets on request. The constructor fills entries from file names alone. getCabinet finds an entry
 * by name, lets loadCabinet try it while its state is 0, and then judges the outcome from the
 * state that loadCabinet left in the entry. A loaded entry points into cabinets by index, so
 * neither vector may be reordered or shortened. The name functions work purely on text and take
 * the size, model and microphone apart at the first blank and the last dash.
 */
#include "content/NeuralTraceCabinetManager.h"

#include "framework/PluginProperties.h"

#include <algorithm>

const juce::StringArray& NeuralTraceCabinetManager::getBassCabinetPrefixes()
{
    // The closing dash is part of each prefix, so a longer model name does not match: "4x10 Ampere
    // Classic II - X" would count as a guitar cabinet.
    static const juce::StringArray prefixes { "4x10 Ampere Classic -", "8x10 Origin OBC -" };
    return prefixes;
}

const juce::String& NeuralTraceCabinetManager::getDefaultCabinetName()
{
    static const juce::String name { "4x12 Cali V30 - Dyn 57" };
    return name;
}

NeuralTraceCabinetManager::NeuralTraceCabinetManager()
    : NeuralTraceCabinetManager(PluginProperties::getInstance().getCabinetsFolder())
{
}

NeuralTraceCabinetManager::NeuralTraceCabinetManager(const juce::File& folder)
    : cabinetsFolder(folder)
{
    for (const auto& file : cabinetsFolder.findChildFiles(juce::File::findFiles, true, "*." + fileExtension))
        entries.push_back({ file.getFileNameWithoutExtension(), 0, -1 });
}

// Entries keep their listing order, so the first one wins if two files share a name.
int NeuralTraceCabinetManager::indexOfCabinet(const juce::String& name) const
{
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].name == name)
            return (int)i;
    return -1;
}

NeuralTraceCabinetManager::Handler NeuralTraceCabinetManager::getCabinet(const juce::String& name)
{
    const int i = indexOfCabinet(name);
    if (i < 0)
        return nullptr;
    if (entries[(size_t)i].loadState == 0)
        loadCabinet(name);
    // Read only after loadCabinet, which changes the entry's state and index. States 2 and 3 are
    // not tried again from here.
    const auto& entry = entries[(size_t)i];
    if (entry.loadState != 1)
        return nullptr;
    return cabinets[(size_t)entry.cabinetIndex]->getIRHandler();
}

void NeuralTraceCabinetManager::loadCabinet(const juce::String& name)
{
    const int i = indexOfCabinet(name);
    if (i < 0)
        return;
    auto& entry = entries[(size_t)i];
    const juce::File file = cabinetsFolder.getChildFile(name + "." + fileExtension);
    // A name with a path separator could lead out of the cabinets folder, so it is refused as
    // missing before anything is read.
    if (name.containsAnyOf("/\\") || !file.existsAsFile())
    {
        entry.loadState = 3;
        return;
    }

    juce::MemoryBlock bytes;
    ++numFileReads;
    // The size is tested first, so an oversized file is never brought into memory.
    if (file.getSize() > (juce::int64)BrevantCabinetV2::maxEntryBytes * 4 || !file.loadFileAsData(bytes))
    {
        entry.loadState = 2;
        return;
    }
    Ferrox::HeapBlock<unsigned char> archiveBytes;
    archiveBytes.replaceWith(static_cast<const unsigned char*>(bytes.getData()), (std::int64_t)bytes.getSize());
    // The archive and its bytes are locals that end with this call, so the cabinet must not refer
    // to them later.
    Ferrox::ZipFile archive(archiveBytes);
    auto cabinet = std::make_unique<BrevantCabinetV2>(archive);
    if (!cabinet->getLoadStatus().ok)
    {
        entry.loadState = 3;
        return;
    }
    cabinets.push_back(std::move(cabinet));
    entry.loadState = 1;
    // The index is taken after the push: the first cabinet loaded gets 0, whatever its place in
    // entries.
    entry.cabinetIndex = (int)cabinets.size() - 1;
}

juce::StringArray NeuralTraceCabinetManager::namesOf(bool bass, bool sort) const
{
    juce::StringArray names;
    for (const auto& entry : entries)
    {
        bool isBass = false;
        for (const auto& prefix : getBassCabinetPrefixes())
            isBass = isBass || entry.name.contains(prefix);
        if (isBass == bass)
            names.add(entry.name);
    }
    // Natural order compares digit runs as numbers, so "2x12" comes before "10x10"; letter case is
    // ignored. Unsorted names stay in listing order.
    if (sort)
        std::sort(names.begin(), names.end(),
                  [](const juce::String& a, const juce::String& b) { return a.compareNatural(b, false) < 0; });
    return names;
}

juce::StringArray NeuralTraceCabinetManager::getBassCabinetNames(bool sort) const
{
    return namesOf(true, sort);
}

juce::StringArray NeuralTraceCabinetManager::getGuitarCabinetNames(bool sort) const
{
    return namesOf(false, sort);
}

juce::String NeuralTraceCabinetManager::listedNameOr(const juce::String& name) const
{
    if (indexOfCabinet(name) >= 0)
        return name;
    for (const auto& names : { getGuitarCabinetNames(true), getBassCabinetNames(true) })
        if (!names.isEmpty())
            return names[0];
    return name;
}

// For "4x12 Cali V30 - Dyn 57" the blank is at 4 and the dash at 14, which leaves "Cali V30". A
// name without a blank before its last dash has no model and gives an empty text.
juce::String NeuralTraceCabinetManager::getCabinetModelName(const juce::String& name)
{
    const int blank = name.indexOfChar(' ');
    const int dash = name.lastIndexOfChar('-');
    if (blank < 0 || dash <= blank)
        return {};
    return name.substring(blank + 1, dash).trim();
}

// The last dash decides, so a model may contain dashes but a microphone may not. A name without a
// dash is returned whole.
juce::String NeuralTraceCabinetManager::getCabinetMicName(const juce::String& name)
{
    const int dash = name.lastIndexOfChar('-');
    return (dash < 0 ? name : name.substring(dash + 1)).trim();
}

juce::String NeuralTraceCabinetManager::getCabinetSizeName(const juce::String& name)
{
    const int blank = name.indexOfChar(' ');
    return (blank < 0 ? name : name.substring(0, blank)).trim();
}

bool NeuralTraceCabinetManager::hasCabinetModel(const juce::String& name, const juce::String& model)
{
    return getCabinetModelName(name) == model;
}

bool NeuralTraceCabinetManager::hasCabinetSize(const juce::String& name, const juce::String& size)
{
    return getCabinetSizeName(name) == size;
}

juce::String NeuralTraceCabinetManager::makeCabinetName(const juce::String& size, const juce::String& model,
                                                        const juce::String& microphone)
{
    return size.trim() + " " + model.trim() + " - " + microphone.trim();
}
