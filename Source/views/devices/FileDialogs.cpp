#include "views/devices/FileDialogs.h"

#include "editor/FileOpener.h"

#include <memory>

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
    dialogs.showMessage = [](const juce::String& title, const juce::String& message)
    {
        // With no callback, JUCE runs the box in a modal loop of its own and returns only once it is closed.
        juce::AlertWindow::showAsync(juce::MessageBoxOptions()
                                         .withIconType(juce::MessageBoxIconType::NoIcon)
                                         .withTitle(title)
                                         .withMessage(message)
                                         .withButton("OK"),
                                     juce::ModalCallbackFunction::create([](int) {}));
    };
    // The opener is shared by the copies of these dialogs and lives as long as the last of them.
    dialogs.reveal = [opener = std::make_shared<FileOpener>(), show = dialogs.showMessage](const juce::File& file)
    { opener->reveal(file, [show, file] { show("Error", FileOpener::notShownMessage(file)); }); };
    return dialogs;
}
