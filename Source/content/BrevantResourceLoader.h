#pragma once

#include "content/CachedResampledImage.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <mutex>

/** Serves the images and drawables of the packed resource archives ("<name>.rsc" zip files in the resources
    folder). An archive is read whole into memory the first time it is asked for and kept until exit; a
    missing or unreadable archive stays loaded without entries, so it is not read again. Entries bigger than
    maxEntryBytes, and entries beyond maxArchiveBytes in all, are skipped. Image operations read the archive
    "Brevant"; an image is decoded when it is first drawn or read, and holds its entry's bytes until then.
    Loading is serialised by a lock; lookups are @messageThread.
*/
class BrevantResourceLoader
{
public:
    static constexpr std::int64_t maxEntryBytes = std::int64_t(64) << 20;
    static constexpr std::int64_t maxArchiveBytes = std::int64_t(512) << 20;

    /** The loader of the product's resources folder, made on first use. */
    [[nodiscard]] static BrevantResourceLoader& getInstance();
    /** A loader of another folder (tests, tools). */
    explicit BrevantResourceLoader(const juce::File& resourcesFolder);

    /** Loads "<name>.rsc" once. */
    void loadArchive(const juce::String& name);
    /** The decoded image of an entry of "Brevant"; a null image when absent or undecodable. */
    [[nodiscard]] juce::Image getImage(const juce::String& entryName);
    /** A drawable (image or SVG) of an entry of "Brevant", or null. */
    [[nodiscard]] std::unique_ptr<juce::Drawable> getDrawable(const juce::String& entryName);
    /** The bytes of an entry of an archive, or null; valid while the loader lives. */
    [[nodiscard]] const juce::MemoryBlock* getEntry(const juce::String& archiveName, const juce::String& entryName);
    /** getEntry() held for as long as the caller keeps it. */
    [[nodiscard]] std::shared_ptr<const juce::MemoryBlock> getSharedEntry(const juce::String& archiveName,
                                                                          const juce::String& entryName);

    [[nodiscard]] static const juce::AffineTransform& getHalfScaleTransform();

private:
    using Archive = std::map<juce::String, std::shared_ptr<const juce::MemoryBlock>>;

    juce::File folder;
    std::mutex lock;
    std::map<juce::String, Archive> archives;
};

/** One CachedResampledImage per image name of the product archive, for the life of the process (deleted at
    JUCE's shut-down). An absent image is cached too, around a null image. @messageThread */
class CustomImageCache : public juce::DeletedAtShutdown
{
public:
    /** Never null; the same object for the same name. */
    [[nodiscard]] static CachedResampledImage* getImage(const std::string& name);
    ~CustomImageCache() override;

private:
    CustomImageCache() = default;
    [[nodiscard]] CachedResampledImage* getImage(const std::string& name, BrevantResourceLoader& loader);

    std::map<std::string, std::shared_ptr<CachedResampledImage>> images;
    static CustomImageCache* instance;
};
