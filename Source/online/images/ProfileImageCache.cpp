#include "online/images/ProfileImageCache.h"

#include "framework/CheckedImageDecoder.h"
#include "online/HttpTransport.h"

namespace Ferrox::online
{

ProfileImageCache::ProfileImageCache()
    : alive(std::make_shared<ProfileImageCache*>(this))
{
}

ProfileImageCache::~ProfileImageCache()
{
    alive.reset(); // posted clean-ups find the cache gone
    // Waited for without limit: the pool's own destructor kills a thread that outlives its short time-out. A
    // download ends within its transfer time-out.
    downloads.removeAllJobs(true, -1);
}

bool ProfileImageCache::isAcceptableKey(const std::string& key)
{
    return !key.empty() && key.find('/') == std::string::npos && key.find('\\') == std::string::npos &&
           key.find("..") == std::string::npos && key != "." && key.find('\0') == std::string::npos;
}

const juce::Image* ProfileImageCache::requestImage(const std::string& key, const std::string& url,
                                                   juce::ActionListener* listener, const juce::File& cacheFolder)
{
    if (!isAcceptableKey(key))
        return nullptr;
    const std::lock_guard guard(mLock);
    (void)cacheFolder.createDirectory();
    const auto file = cacheFolder.getChildFile(juce::String::fromUTF8(key.c_str()));

    if (const auto found = mImages.find(key); found != mImages.end())
        return &found->second;

    const auto pending = mPendingDownloads.find(key);
    if (!file.existsAsFile() || (pending != mPendingDownloads.end() && !pending->second.finished))
    {
        if (listener != nullptr)
            addActionListener(listener);
        if (pending == mPendingDownloads.end() && !url.empty())
        {
            mPendingDownloads.emplace(key, Pending {});
            downloads.addJob([this, key, url, file] { download(key, url, file); });
        }
        return nullptr;
    }

    auto image = Ferrox::CheckedImageDecoder::decodeFile(file);
    return &mImages.emplace(key, std::move(image)).first->second;
}

void ProfileImageCache::download(const std::string& key, const std::string& url, const juce::File& file)
{
    HttpRequest request;
    request.url = url;
    request.connectTimeoutMs = 10000;
    request.totalTimeoutMs = 60000;
    request.maxReplyBytes = (std::size_t)maxImageBytes;
    const auto response = sendHttpRequest(request);

    bool stored = false;
    if (response.opened() && response.status == 200 && !response.body.empty())
    {
        // Written beside the final name and renamed, so a reader never sees half a picture.
        const auto partial = file.getSiblingFile(
            file.getFileName() + ".part-" + juce::String::toHexString(juce::Random::getSystemRandom().nextInt64()));
        stored = partial.replaceWithData(response.body.data(), response.body.size()) && partial.moveFileTo(file);
        if (!stored)
            (void)partial.deleteFile();
    }

    const std::lock_guard guard(mLock);
    const auto pending = mPendingDownloads.find(key);
    if (pending == mPendingDownloads.end())
        return;
    pending->second.finished = true;
    if (stored)
        sendActionMessage(juce::String::fromUTF8(key.c_str()));
    std::weak_ptr<ProfileImageCache*> token = alive;
    juce::MessageManager::callAsync(
        [token, key]
        {
            if (const auto cache = token.lock())
            {
                const std::lock_guard removal((*cache)->mLock);
                (*cache)->mPendingDownloads.erase(key);
            }
        });
}

} // namespace Ferrox::online
