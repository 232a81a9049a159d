#pragma once

#include "online/AccountSection.h"
#include "online/AutoLoginManager.h"
#include "online/MarivoClient.h"
#include "online/MarivoPluginInterface.h"
#include "online/images/ProfileImageCache.h"
#include "online/ui/ExchangeViews.h"
#include "online/ui/RegisterWindow.h"
#include "online/usage/ExtendedReportHandler.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Ferrox
{

/** The user-interface side of the online services, one per processor.

    Owns the plug-in bridge and the REST client, shares the process's account session and profile image cache,
    gates every action that needs an exchange session (ensureUserIsLogged) and runs the upload, sign-up and
    creator-earnings flows. After a successful upload or overwrite it broadcasts listUpdateMessage.
    All members are used on the message thread; getLoggedUserName may be called from any thread. */
class MarivoManager : public juce::ActionBroadcaster, public juce::ComponentListener
{
public:
    /** Broadcast after an upload, an overwrite or an item deletion; listening views reload the user's items. */
    static constexpr const char* listUpdateMessage = "Marivo list needs update";

    /** Starts the username sign-up for a component, with the action to run once signed up. */
    using SignUpStarter = std::function<void(juce::Component&, std::function<void()>)>;

    /** Takes ownership of the bridge; builds the client from its configuration. */
    explicit MarivoManager(std::unique_ptr<MarivoPluginInterface> pluginInterface);
    ~MarivoManager() override;

    MarivoManager(const MarivoManager&) = delete;
    MarivoManager& operator=(const MarivoManager&) = delete;

    /** Runs `action` on the message thread once a valid exchange session exists.

        With a session valid for more than 3 more minutes the action runs before this returns. Otherwise the
        account is signed in again under an "Authenticating" progress window (child of `component`) and the
        action runs from the message loop; nothing runs and no alert shows if the component is gone by then.
        An account that the service does not know leads to the username sign-up only with allowSignUp.
        `refused` runs on the message thread, after the alert, when the action will not run: no account, its
        credentials or the sign-in failed, or an unknown account without the sign-up (not when the component is
        gone). */
    void ensureUserIsLogged(juce::Component& component, std::function<void()> action, bool allowSignUp,
                            std::function<void()> refused = {});

    using ProgramPtr = std::shared_ptr<MarivoPluginInterface::ProgramInterface>;
    using RequestPtr = std::shared_ptr<MarivoClient::PostPresetRequest>;

    /** Shares one trace after signing in: checks it, asks about its warning, uploads it under an "Uploading"
        progress window and offers to overwrite when the service already has it. */
    void uploadProgramToMarivo(ProgramPtr program, juce::Component& component, bool hidden,
                               std::optional<std::string> impersonatedUserId);

    /** Shares a folder of traces as one exchange folder: checks every program (any failure stops everything),
        asks the warnings last first, then asks for the folder's name and description in the "Upload Folder"
        dialog and uploads it. */
    void uploadFolderToMarivo(std::string folderName, std::vector<ProgramPtr> programs, juce::Component& component,
                              bool hidden, std::optional<std::string> impersonatedUserId);

    /** The username sign-up for an account the service does not know yet; `continuation` runs once the user
        is signed up. */
    void showUsernameSignUp(juce::Component& component, std::function<void()> continuation);

    /** Loads the signed-in user's record under a "Loading" progress window and shows the profile editor
        ("Save"/"Skip"), then the creator-earnings offer when eligible, then runs the continuation. */
    void requestUserInfoEditForSignUp(juce::Component& component, std::function<void()> continuation);

    /** Offers creator earnings to an eligible user (offer, terms, enabling, web page), then runs the completion;
        for any other user the completion runs at once. */
    void showMonetizationSignupIfEligible(juce::Component& component, const MarivoUserInfo& user,
                                          std::function<void()> completion);

    /** An earnings failure text: the prefix and the error, or "Please try again later." without an error. */
    [[nodiscard]] static juce::String describeFailure(const juce::String& prefix, const juce::String& error);

    /** The views the sign-up and earnings flows show; installed once by the editor (null: those steps end the
        flow, logged). @messageThread */
    static void setExchangeViews(ExchangeViews* views);
    [[nodiscard]] static ExchangeViews* getExchangeViews();

    /** Replaces how the username sign-up starts (tests record it); an empty starter restores the form. */
    void setSignUpStarter(SignUpStarter starter) { signUpStarter = std::move(starter); }

    /** The configuration sync of the account session (built on first call). @anyThread */
    [[nodiscard]] online::SyncConfigManager& getSyncConfigManager();

    /** The usage report handler; fetched on the first call, the same one afterwards. */
    [[nodiscard]] std::shared_ptr<online::ExtendedReportHandler> getExtendedReportHandler();

    /** Deletes the sign-up windows when the component hosting them is deleted. */
    void componentBeingDeleted(juce::Component& component) override;

    /** The client configuration's picture folder. */
    [[nodiscard]] juce::File getImageCacheFolder() const;

    std::unique_ptr<MarivoPluginInterface> mPluginInterface;
    MarivoClient mClient;
    std::shared_ptr<online::ProfileImageCache> mImageCache;
    std::unique_ptr<juce::AlertWindow> mFolderUploadDialog;
    std::unique_ptr<juce::TextEditor> mFolderDescriptionEditor;
    std::unique_ptr<juce::AlertWindow> mSignUpAlert;
    std::unique_ptr<RegisterWindow> mRegisterWindow;
    std::shared_ptr<online::ExtendedReportHandler> mReportHandler;
    std::shared_ptr<AutoLoginManager> mLoginManager;
    AccountSection* mAccount = nullptr;

private:
    struct PreparedProgram
    {
        ProgramPtr program;
        RequestPtr request;
        std::optional<std::string> warning;
    };

    /** Owner, eligibility and serialisation checks and the request of one program; shows the failure's alert
        and gives nothing when the upload must stop. */
    [[nodiscard]] std::optional<PreparedProgram> checkAndPrepare(ProgramPtr program, juce::Component& component,
                                                                 bool hidden,
                                                                 const std::optional<std::string>& impersonatedUserId);
    void startSingleUpload(RequestPtr request, juce::Component& component, bool overwrite);
    void showSingleUploadResult(juce::Result result, RequestPtr request, juce::Component& component, bool overwrite);
    void confirmUploadWarnings(juce::String folderName, std::vector<std::string> warnings,
                               std::vector<RequestPtr> requests, juce::Component& component, bool hidden,
                               std::optional<std::string> impersonatedUserId);
    void openFolderUploadDialog(juce::String folderName, std::vector<RequestPtr> requests, juce::Component& component,
                                bool hidden, std::optional<std::string> impersonatedUserId);
    void showFolderUploadDialog(std::vector<RequestPtr> requests, juce::Component& component, bool hidden,
                                std::optional<std::string> impersonatedUserId);
    void performFolderUpload(juce::String folderName, juce::String description, std::vector<RequestPtr> requests,
                             juce::Component& component, bool hidden, std::optional<std::string> impersonatedUserId);

    void runUsernameSignUpModal(std::function<void()> continuation);
    void handleSignUpResult(int result, std::function<void()> continuation);
    void finishSignUp();
    void showCustomAlert(juce::Component& parent, std::unique_ptr<juce::Component> content,
                         const juce::StringArray& buttons, std::function<void(int)> onResult);
    void loadEarningsTerms(juce::Component& component, std::function<void()> completion);
    void enableEarnings(juce::Component& component, std::function<void()> completion);

    /** Runs `call` on the message thread if the manager of the token still exists. @anyThread */
    static void postToManager(std::weak_ptr<MarivoManager*> token, std::function<void(MarivoManager&)> call);

    /** The process's one profile image cache, made again after the last holder released it. @anyThread */
    [[nodiscard]] static std::shared_ptr<online::ProfileImageCache> getSharedImageCache();

    SignUpStarter signUpStarter;
    /** Lets posted results find out on the message thread whether this manager still exists. */
    std::shared_ptr<MarivoManager*> alive;
};

/** The user name to display: the exchange session's, else the account session's, skipping empty names and
    names with '#'; empty when neither fits. Takes the two session locks one after the other. @anyThread */
[[nodiscard]] std::string getLoggedUserName();

/** The parent of an exchange flow's alerts: the enclosing editor, else the component's top-level component. */
[[nodiscard]] juce::Component& getAlertParent(juce::Component& component);

} // namespace Ferrox
