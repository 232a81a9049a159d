#pragma once

#include "framework/ArtistPackInterface.h"
#include "online/MarivoRecords.h"
#include "online/ui/MarivoManager.h"
#include "views/programs/AutoScalingMixin.h"
#include "views/programs/PresetListBrowserInterface.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Ferrox
{

/** The Discover page: the panel through which the user browses the Marivo service (design size 1092 × 640).
    It is the broadcaster through which exchange items learn which trace was last auditioned, and the parent of
    their progress windows. @messageThread */
class MarivoMainComponent : public juce::ActionListener,
                            public AutoScalingMixin<juce::Component>,
                            public juce::ActionBroadcaster
{
public:
    /** The prefix of the broadcast after an audition; the item id follows. */
    static constexpr const char* traceLoadedPrefix = "loadedTraceWithId:";

    enum class ExchangeViewType
    {
        LandingPage = 0,
        SearchResults,
        ItemList,
        UserProfile,
        MyProfile,
        ArtistExpansions
    };

    MarivoMainComponent(MarivoPluginInterface::PluginProcessorInterface* processor, MarivoManager& manager,
                        PresetListBrowserInterface& browser, juce::Component* packBrowser,
                        std::function<void()> exitCallback, const std::string& name);
    ~MarivoMainComponent() override;

    /** Sends "loadedTraceWithId:" followed by the id to every exchange item. */
    void notifyTraceLoaded(const std::string& itemId);
    /** A bookmark changed: the landing page's bookmarked row follows while the landing page is shown. */
    void refreshBookmarkedItems(const MarivoEntity& entity);
    /** Runs the exit callback, when set. */
    void exitDiscover();
    /** Shows the profile of a user: the own profile when the name is the signed-in user's, else another user's. */
    void showUserProfile(const std::string& userName);
    /** The user whose profile is shown; none before any. */
    [[nodiscard]] const std::optional<std::string>& getCurrentUser() const noexcept { return mCurrentUser; }

    [[nodiscard]] ExchangeViewType getCurrentView() const noexcept { return mCurrentView; }
    [[nodiscard]] MarivoManager& getManager() noexcept { return mManager; }

    void actionListenerCallback(const juce::String& message) override;

    /** The installed expansion packs (owned by the profiles manager, which outlives this view): sorted by name
        (byte-wise), then split into artist and amp expansions. Replaces the previous lists. */
    void setLocalPacks(std::vector<ArtistPackInterface*> packs);
    [[nodiscard]] const std::vector<ArtistPackInterface*>& getAllPacks() const noexcept { return mAllPacks; }
    [[nodiscard]] const std::vector<ArtistPackInterface*>& getArtistPacks() const noexcept { return mArtistPacks; }
    [[nodiscard]] const std::vector<ArtistPackInterface*>& getAmpPacks() const noexcept { return mAmpPacks; }

    /** Closes the Discover page and shows the editor's preset tabs; set by the editor. */
    std::function<void()> mOnShowPresets;

private:
    std::function<void()> mExitCallback;
    MarivoManager& mManager;
    MarivoPluginInterface::PluginProcessorInterface* mProcessor = nullptr;
    PresetListBrowserInterface& mBrowser;
    juce::Component* mPackBrowser = nullptr;
    ExchangeViewType mCurrentView = ExchangeViewType::LandingPage;
    std::optional<std::string> mCurrentUser;
    std::vector<ArtistPackInterface*> mAllPacks;
    std::vector<ArtistPackInterface*> mArtistPacks;
    std::vector<ArtistPackInterface*> mAmpPacks;
};

} // namespace Ferrox
