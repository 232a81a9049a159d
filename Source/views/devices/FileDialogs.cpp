#include "views/devices/FileDialogs.h"

FileDialogs FileDialogs::native()
{
    FileDialogs dialogs;
    dialogs.choose = [](const ChooserRequest& request, std::function<void(const juce::File&)> done)
    {
        auto chooser = std::make_shared<juce::FileChooser>(request.title, request.start, request.pattern, true);
        const int flags = request.save
                              ? juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::warnAboutOverwriting
                              : juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
        // The chooser lives until its callback has run.
        chooser->launchAsync(flags,
                             [chooser, done = std::move(done)](const juce::FileChooser& fc) { done(fc.getResult()); });
    };
    dialogs.reveal = [](const juce::File& file) { file.revealToUser(); };
    dialogs.showMessage = [](const juce::String& title, const juce::String& message)
    {
        juce::AlertWindow::showAsync(juce::MessageBoxOptions()
                                         .withIconType(juce::MessageBoxIconType::NoIcon)
                                         .withTitle(title)
                                         .withMessage(message)
                                         .withButton("OK"),
                                     nullptr);
    };
    return dialogs;
}
