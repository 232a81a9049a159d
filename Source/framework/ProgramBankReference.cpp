/*
 * Keeps the texts, cover picture and loading state of one pack file, and answers preset questions
 * by asking the pack library. State changes go through setState(), which wakes threads blocked in
 * waitUntilLoaded(). Preset queries look the pack up by name at the time of the call and give
 * nothing until the state is loaded. Favourite marks live in the config store, under keys that
 * join pack and preset name.
 */
#include "framework/ProgramBankReference.h"

#include "framework/CheckedImageDecoder.h"
#include "framework/ExtendedProgram.h"
#include "framework/PackLibrary.h"
#include "framework/SyncConfigStore.h"

#include <chrono>

namespace
{
// The first sibling file that exists decides: when the ".bvpn" file is there, its decoding result
// is returned as it is and ".bvp" is not tried.
juce::Image readCover(const juce::File& packFile)
{
    for (const char* extension : { ".bvpn", ".bvp" })
    {
        const auto file = packFile.withFileExtension(extension);
        if (file.existsAsFile())
            return Ferrox::CheckedImageDecoder::decodeFile(file);
    }
    return {};
}
} // namespace

ProgramBankReference::ProgramBankReference(const juce::File& file, PackLibrary* packs)
    : packLibrary(packs)
    , name(Ferrox::String::fromJuceString(file.getFileNameWithoutExtension()))
    , coverImage(readCover(file))
    , packFile(file)
    , indexFile(file.withFileExtension(".bvidx"))
{
}

// The mutex and condition variable cannot be copied, so copying is written by hand and each object
// keeps its own pair.
ProgramBankReference::ProgramBankReference(const ProgramBankReference& other)
    : juce::ChangeBroadcaster()
{
    copyFrom(other);
}

ProgramBankReference& ProgramBankReference::operator=(const ProgramBankReference& other)
{
    if (this != &other)
        copyFrom(other);
    return *this;
}

ProgramBankReference::~ProgramBankReference() = default;

void ProgramBankReference::copyFrom(const ProgramBankReference& other)
{
    packLibrary = other.packLibrary;
    name = other.name;
    artist = other.artist;
    packType = other.packType;
    releaseDate = other.releaseDate;
    version = other.version;
    requiredVersion = other.requiredVersion;
    infoText1 = other.infoText1;
    infoText2 = other.infoText2;
    infoText3 = other.infoText3;
    // Assigning a juce::Image would share the pixels; createCopy() gives this object its own.
    coverImage = other.coverImage.createCopy();
    loadState = other.loadState;
    index = other.index;
    packFile = other.packFile;
    indexFile = other.indexFile;
    progress = other.progress;
    // Comes last and goes through setState(), so a thread waiting on this object wakes after the
    // other fields have been assigned.
    setState(other.state.load());
}

bool ProgramBankReference::isAllPacks(const Ferrox::String& text)
{
    static const Ferrox::String allPacks("All packs");
    return text == allPacks;
}

juce::Image ProgramBankReference::getImage() const
{
    return packLibrary != nullptr ? packLibrary->getCachedImage("BVLogoWhite.png") : juce::Image();
}

void ProgramBankReference::setState(int newState)
{
    {
        // Taken so that a waiter cannot test the old state and then miss this notification.
        const std::lock_guard<std::mutex> guard(stateMutex);
        state.store(newState);
    }
    stateChanged.notify_all();
}

// The state is tested before any waiting, so a pack that has finished or failed returns at once. A
// negative time-out counts as 0, which makes this a single test.
int ProgramBankReference::waitUntilLoaded(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(stateMutex);
    stateChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0),
                          [this]
                          {
                              const int current = state.load();
                              return current != notLoaded && current != loading;
                          });
    return state.load();
}

int ProgramBankReference::getNumPresets() const
{
    if (state.load() != loaded || packLibrary == nullptr)
        return 0;
    const int i = packLibrary->indexOfPack(name);
    if (i < 0)
        return 0;
    int count = 0;
    // The callback writes to a local, so this relies on it running before readPackBank() returns;
    // if it is not run, the count stays 0.
    packLibrary->readPackBank(i, [&count](const Ferrox::ProgramBank& bank) { count = bank.getNumPrograms(); });
    return count;
}

std::vector<std::unique_ptr<ArtistPackInterface::PresetInterface>> ProgramBankReference::getPresets() const
{
    std::vector<std::unique_ptr<PresetInterface>> presets;
    // This call also covers the null library, the unloaded state and the unknown name, so the code
    // below can use packLibrary directly.
    if (getNumPresets() == 0)
        return presets;

    packLibrary->readPackBank(packLibrary->indexOfPack(name),
                              [&presets](const Ferrox::ProgramBank& bank)
                              {
                                  for (int i = 0; i < bank.getNumPrograms(); ++i)
                                  {
                                      const auto* program = bank.getProgram(i);
                                      presets.push_back(std::make_unique<ExtendedProgram>(
                                          program->getBankName().toStdString(), program->getName().toStdString()));
                                  }
                              });
    return presets;
}

void ProgramBankReference::reload()
{
    const int current = state.load();
    if (current != notLoaded && current != failed && current != failedWithoutInfo)
        return;
    // Clears an earlier failure first; otherwise waitUntilLoaded() would return the old failed
    // state at once instead of waiting for the new attempt.
    setState(notLoaded);
    if (packLibrary != nullptr)
        (void)packLibrary->loadPack(packLibrary->indexOfPack(name));
}

void ProgramBankReference::setInfoText1(const std::string& text)
{
    std::string cleaned;
    cleaned.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        // Only the pair is dropped, and nothing takes its place: "a\r\nb" becomes "ab", while a
        // lone '\r' or '\n' stays.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
        {
            ++i;
            continue;
        }
        cleaned += text[i];
    }
    infoText1 = cleaned;
}

//==============================================================================
std::string ProgramBankReference::presetKey(const std::string& preset) const
{
    // getFavouritePresets() takes this form apart again, and stored marks are found by it, so both
    // must change together.
    return name.toStdString() + ";" + preset;
}

void ProgramBankReference::setPackFavourite(bool isFavourite, SyncConfigStore& config) const
{
    config.setValue(config.getPackFavouritesNamespace(), name.toStdString(), nlohmann::json(isFavourite));
}

void ProgramBankReference::setPresetFavourite(const std::string& preset, bool isFavourite,
                                              SyncConfigStore& config) const
{
    // Removing a mark stores false rather than deleting the key, which is why readers test the
    // value and not just its presence.
    config.setValue(config.getPresetFavouritesNamespace(), presetKey(preset), nlohmann::json(isFavourite));
}

bool ProgramBankReference::isPresetFavourite(const std::string& preset, SyncConfigStore& config) const
{
    const auto nameSpace = config.getPresetFavouritesNamespace();
    const auto key = presetKey(preset);
    if (!config.hasValue(nameSpace, key))
        return false;
    // A value stored by another version of the product may be of any type; only true counts.
    const auto value = config.getValue(nameSpace, key);
    return value.is_boolean() && value.get<bool>();
}

std::vector<std::string> ProgramBankReference::getFavouritePresets(SyncConfigStore& config) const
{
    std::vector<std::string> presets;
    const std::string packName = name.toStdString();
    for (const auto& [key, value] : config.getAllValues(config.getPresetFavouritesNamespace()))
    {
        const auto separator = key.find(';');
        // The part before the first ';' must be the whole pack name: for pack "Rock", "Rock;Lead"
        // matches and "Rock2;Lead" does not. Later separators belong to the preset, so "Rock;A;B"
        // yields "A;B".
        if (separator == std::string::npos || key.compare(0, separator, packName) != 0 || separator != packName.size())
            continue;
        if (value.is_boolean() && value.get<bool>())
            presets.push_back(key.substr(separator + 1));
    }
    return presets;
}
