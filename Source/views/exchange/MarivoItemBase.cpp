#include "views/exchange/MarivoItemBase.h"

#include "content/BrevantResourceLoader.h"
#include "editor/ChildAlerts.h"
#include "editor/DialogLookAndFeel.h"
#include "editor/EditorHost.h"
#include "editor/MyThreadWithProgressWindowSelfDestruct.h"
#include "online/HttpTransport.h"
#include "views/exchange/MarivoMainComponent.h"

#include <cmath>
#include <cstdio>

namespace Ferrox
{

namespace
{
using SafeComponent = juce::Component::SafePointer<juce::Component>;

void showError(const SafeComponent& parent, const juce::String& title, const juce::String& message)
{
    if (parent == nullptr)
        return; // the page closed while the request ran
    (void)showMessageAlert(juce::MessageBoxIconType::NoIcon, title, message, "OK", parent.getComponent(), nullptr,
                           &getPelivoLookAndFeel());
}

void startLoading(juce::Component& parent, std::function<void()> job)
{
    (new MyThreadWithProgressWindowSelfDestruct("Loading", std::move(job), true, &parent, true))
        ->launch(juce::Thread::Priority::normal);
}
} // namespace

juce::Result downloadFromReplyAddress(const juce::String& address, juce::MemoryBlock& bytes, std::size_t maxBytes,
                                      int timeoutMs)
{
    bytes.reset();
    online::HttpRequest request;
    request.url = address.toStdString();
    request.totalTimeoutMs = timeoutMs;
    request.connectTimeoutMs = juce::jmin(timeoutMs, 10000);
    request.maxReplyBytes = maxBytes;
    if (!online::isAllowedServiceUrl(request.url))
        return juce::Result::fail("Refused download address: " + address);
    const auto response = online::sendHttpRequest(request);
    switch (response.failure)
    {
        case online::HttpResponse::Failure::none:
            break;
        case online::HttpResponse::Failure::refused:
            return juce::Result::fail("Refused download address: " + address);
        case online::HttpResponse::Failure::tooLarge:
            return juce::Result::fail("Download too large: " + address);
        case online::HttpResponse::Failure::connection:
            return juce::Result::fail("Download failed: " + address);
    }
    if (response.status < 200 || response.status > 299)
        return juce::Result::fail("Download failed with HTTP " + juce::String(response.status) + ": " + address);
    bytes.replaceAll(response.body.data(), response.body.size());
    return juce::Result::ok();
}

MarivoItemBase::MarivoItemBase(MarivoEntity entity, MarivoManager& manager, MarivoMainComponent& main,
                               bool showIdentity)
    : UserImageHelperButton(manager)
    , mEntity(std::move(entity))
    , mMainComponent(main)
    , mBookmarkButton(CustomImageCache::getImage("MV_Bookmark_Icon_Filmstrip.png"), false, false, "Bookmark")
    , mDownloadButton(CustomImageCache::getImage("MV_Download_Icon_Filmstrip.png"), true, false, "Download")
    , mDeleteButton(CustomImageCache::getImage("Trash_Icon.png"), false, false, "Delete")
    , mAuditionButton(CustomImageCache::getImage("MV_Audition_Icon_Filmstrip.png"), false, false, "Audition")
{
    setName(juce::String(mEntity.name));

    mAuthorLabel.setText(juce::String(mEntity.userName), juce::dontSendNotification);
    mNameLabel.setText(juce::String(mEntity.name), juce::dontSendNotification);
    mDownloadsLabel.setText(juce::String(formatCompactCount(mEntity.downloadCount)), juce::dontSendNotification);
    mTracesLabel.setText(juce::String((int)mEntity.childrenPresets.size()), juce::dontSendNotification);

    mAuthorLabel.setJustificationType(juce::Justification::centredLeft);
    mNameLabel.setJustificationType(juce::Justification::centredLeft);
    mDownloadsLabel.setJustificationType(juce::Justification::centred);
    mTracesLabel.setJustificationType(juce::Justification::left);
    mNameLabel.setTooltip(juce::String(mEntity.name));
    mNameLabel.setMinimumHorizontalScale(1.0f);
    mAuthorLabel.setColour(juce::Label::textColourId, juce::Colour(0xffb0b0b0));

    mBookmarkButton.setClickingTogglesState(false);
    mBookmarkButton.setToggleState(mEntity.bookmarked, juce::dontSendNotification);
    mBookmarkButton.onClick = [this]
    {
        mManager.ensureUserIsLogged(
            *this, [this] { performBookmarkOrUnbookmark(); }, false);
    };

    // The download widget's click starts the save into a trace folder, which comes with the save flow.
    mDownloadButton.setClickingTogglesState(false);
    mDownloadButton.setToggleState(mEntity.downloaded, juce::dontSendNotification);

    mDeleteButton.setClickingTogglesState(false);
    mDeleteButton.onClick = [this]
    {
        if (mEntity.belongs)
            initiateDelete();
    };

    mAuditionButton.setVisible(true);
    mAuditionButton.setClickingTogglesState(false);
    mAuditionButton.setToggleState(false, juce::dontSendNotification);
    mAuditionButton.onClick = [this] { startAudition(); };
    mAuditionButton.setTooltip(auditionTooltip);

    mEntityImage = mManager.mPluginInterface->getEntityImage(mEntity);
    setImage(mEntity.image, mEntity.imageUrl);

    if (showIdentity)
    {
        addAndMakeVisible(mAuthorLabel);
        addAndMakeVisible(mNameLabel);
    }
    addAndMakeVisible(mDownloadsLabel);
    addAndMakeVisible(mBookmarkButton);
    addAndMakeVisible(mDownloadButton);
    if (!isFolder() && mManager.mPluginInterface->isAuditionSupported(mEntity.entityType))
        addAndMakeVisible(mAuditionButton);
    if (isFolder() && showIdentity)
    {
        addAndMakeVisible(mTracesLabel);
        mFolderButton = std::make_unique<ExchangeWidget>(CustomImageCache::getImage("MV_Folder_Icon_Filmstrip.png"),
                                                         false, false, "Folder");
        mFolderButton->setClickingTogglesState(false);
        addAndMakeVisible(*mFolderButton);
    }

    mMainComponent.addActionListener(this);
}

MarivoItemBase::~MarivoItemBase()
{
    mMainComponent.removeActionListener(this);
}

void MarivoItemBase::actionListenerCallback(const juce::String& message)
{
    if (message.startsWith(MarivoMainComponent::traceLoadedPrefix))
    {
        const auto id = message.substring(juce::String(MarivoMainComponent::traceLoadedPrefix).length());
        mAuditionButton.setToggleState(id == juce::String(mEntity.id), juce::dontSendNotification);
        return;
    }
    UserImageHelperButton::actionListenerCallback(message);
}

juce::Component::SafePointer<juce::Component> MarivoItemBase::alertParent()
{
    return SafeComponent(&getAlertParent(*this));
}

void MarivoItemBase::performBookmarkOrUnbookmark()
{
    juce::Component::SafePointer<MarivoItemBase> self(this);
    mManager.ensureUserIsLogged(
        *this,
        [self]
        {
            if (self == nullptr)
                return;
            auto& item = *self;
            SafeComponent parent = item.alertParent();
            juce::Component::SafePointer<MarivoMainComponent> main(&item.mMainComponent);
            const bool wasBookmarked = item.mEntity.bookmarked;
            auto job =
                [self, parent, main, wasBookmarked, client = item.mManager.mClient, id = juce::String(item.mEntity.id)]
            {
                int status = 0;
                const auto result = wasBookmarked ? client.unbookmark(id, status) : client.bookmark(id, status);
                juce::MessageManager::callAsync(
                    [self, parent, main, wasBookmarked, result]
                    {
                        if (result.failed())
                        {
                            showError(parent, "Item Bookmark Failed", result.getErrorMessage());
                            return;
                        }
                        if (self == nullptr)
                            return;
                        self->setBookmarked(!wasBookmarked);
                        if (main != nullptr)
                            main->refreshBookmarkedItems(self->mEntity);
                    });
            };
            startLoading(item.mMainComponent, std::move(job));
        },
        false);
}

void MarivoItemBase::initiateDelete()
{
    juce::Component::SafePointer<MarivoItemBase> self(this);
    auto onAnswer = [self](int answer)
    {
        if (answer != 1 || self == nullptr)
            return;
        self->mManager.ensureUserIsLogged(
            *self,
            [self]
            {
                if (self == nullptr)
                    return;
                auto& item = *self;
                SafeComponent parent = item.alertParent();
                MarivoManager* manager = &item.mManager;
                // The manager outlives the Discover page and its items: the list reload goes out in any case.
                auto job = [self, parent, manager, client = item.mManager.mClient, id = juce::String(item.mEntity.id)]
                {
                    int status = 0;
                    const auto result = client.deletePreset(id, status);
                    juce::MessageManager::callAsync(
                        [self, parent, manager, result]
                        {
                            if (result.failed())
                            {
                                showError(parent, "Item Delete Failed", result.getErrorMessage());
                                return;
                            }
                            if (self != nullptr)
                                self->onActionFinished();
                            manager->sendActionMessage(MarivoManager::listUpdateMessage);
                        });
                };
                startLoading(item.mMainComponent, std::move(job));
            },
            false);
    };
    (void)showConfirmAlert(juce::MessageBoxIconType::NoIcon, "Warning",
                           "Are you sure you want to delete item from " + juce::String(mPlaceName) + "?", "Yes", "No",
                           &getAlertParent(*this), juce::ModalCallbackFunction::create(std::move(onAnswer)),
                           &getPelivoLookAndFeel());
}

void MarivoItemBase::startAudition()
{
    juce::Component::SafePointer<MarivoItemBase> self(this);
    auto& editor = getAlertParent(*this);
    mManager.ensureUserIsLogged(
        editor,
        [self]
        {
            if (self == nullptr)
                return;
            auto& item = *self;
            SafeComponent parent = item.alertParent();
            DownloadedProgram download;
            download.itemId = item.mEntity.id;
            download.programName = item.mEntity.name;
            download.entityTypeId = item.mEntity.entityType;
            auto job = [self, parent, download, isFolder = item.isFolder(), client = item.mManager.mClient]() mutable
            {
                MarivoDownloadReply reply;
                const auto result = client.downloadEntity(juce::String(download.itemId), true, reply);
                if (result.failed() || isFolder || reply.url.isEmpty())
                {
                    const auto text = result.failed() ? result.getErrorMessage() : juce::String("Invalid response");
                    juce::MessageManager::callAsync([parent, text] { showError(parent, "Error", text); });
                    return;
                }
                download.url = juce::URL(reply.url);
                download.downloadSucceeded = downloadFromReplyAddress(reply.url, download.bytes).wasOk();
                juce::MessageManager::callAsync(
                    [self, download = std::move(download)]() mutable
                    {
                        if (self != nullptr)
                            self->finishAudition(std::move(download));
                    });
            };
            startLoading(*parent.getComponent(), std::move(job));
        },
        false);
}

void MarivoItemBase::finishAudition(DownloadedProgram download)
{
    const auto parent = alertParent();
    if (!download.downloadSucceeded)
    {
        showError(parent, "Error", "Error while downloading Trace.");
        return;
    }
    download.program = mManager.mPluginInterface->createProgramFromDownload(download.bytes, download.entityTypeId);
    if (download.program == nullptr)
    {
        showError(parent, "Error", "Error while parsing downloaded Trace.");
        return;
    }
    download.program->setOwnerUserName(mEntity.userName);
    download.program->setMarivoId(download.itemId);
    auto* processor = findPluginProcessorInterface(this);
    if (processor == nullptr)
    {
        showError(parent, "Error", "No plugin processor found to audition the program.");
        return;
    }
    const auto result = mManager.mPluginInterface->auditionProgram(*download.program, processor);
    if (result.failed())
    {
        showError(parent, "Error", result.getErrorMessage());
        return;
    }
    mMainComponent.notifyTraceLoaded(download.itemId);
}

void MarivoItemBase::setBookmarked(bool bookmarked)
{
    for (auto* item = this; item != nullptr; item = item->mLinkedItem)
    {
        item->mEntity.bookmarked = bookmarked;
        item->mBookmarkButton.setToggleState(bookmarked, juce::dontSendNotification);
        if (item->mLinkedItem == this)
            break; // a chain that closes on itself
    }
}

void MarivoItemBase::onActionFinished() {}

bool MarivoItemBase::isFolder() const
{
    return mEntity.entityType == "folder_type";
}

std::string MarivoItemBase::formatCompactCount(int count)
{
    char text[32];
    if (count < 1000)
        return std::to_string(count);
    if (count < 10000)
        std::snprintf(text, sizeof(text), "%.1fk", std::floor((double)count / 1000.0 * 10.0) / 10.0);
    else if (count < 1000000)
        std::snprintf(text, sizeof(text), "%dk", (int)std::floor((double)count / 1000.0));
    else if (count < 10000000)
        std::snprintf(text, sizeof(text), "%.1fM", std::floor((double)count / 1000000.0 * 10.0) / 10.0);
    else
        std::snprintf(text, sizeof(text), "%dM", (int)std::floor((double)count / 1000000.0));
    return text;
}

} // namespace Ferrox
