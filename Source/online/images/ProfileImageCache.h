#pragma once

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace Ferrox::online
{

/** Pictures of the exchange views, downloaded once into a folder on disk and kept decoded for the cache's life.

    A picture is named by its key (the service's "image" text), which is also its file name in the cache folder.
    requestImage() returns the decoded picture when the file is on disk (a file that does not decode gives a
    null image, kept as such), or starts one download per key and returns null; when a download succeeds, the
    key is broadcast as an action message on the message thread, so every waiting listener asks again.

    Downloads go over https only (plain http only to the loopback address), follow no redirect, stop at
    maxImageBytes, and are written to a temporary file that is renamed only on success: a failed download tells
    nobody and leaves no file. Keys with a path separator or ".." are refused. requestImage runs on the message
    thread; downloads run on the cache's own threads; the lock is never held during network I/O.
*/
class ProfileImageCache : public juce::ActionBroadcaster
{
public:
    static constexpr int maxImageBytes = 8 * 1024 * 1024;

    ProfileImageCache();
    /** Waits for running downloads (each is time-limited). */
    ~ProfileImageCache() override;

    /** The cached picture (stable for the cache's life), or null while it is not on disk. @messageThread */
    [[nodiscard]] const juce::Image* requestImage(const std::string& key, const std::string& url,
                                                  juce::ActionListener* listener, const juce::File& cacheFolder);

    /** A plain file name: not empty, no separator, not "." or "..", no "..". */
    [[nodiscard]] static bool isAcceptableKey(const std::string& key);

private:
    void download(const std::string& key, const std::string& url, const juce::File& file);

    struct Pending
    {
        bool finished = false;
    };

    std::unordered_map<std::string, juce::Image> mImages;
    std::unordered_map<std::string, Pending> mPendingDownloads;
    std::mutex mLock;
    std::shared_ptr<ProfileImageCache*> alive;
    juce::ThreadPool downloads { 2 };
};

} // namespace Ferrox::online
