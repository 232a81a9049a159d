/*
 * Feeds prepared answers to the quit question and logs what the window looked like at each one.
 * The constructor reads both environment variables once, so later changes to them have no effect.
 * The application takes an answer, has the report written, and then acts on it. The answer list
 * shrinks with each call, while the active flag stays as it was set.
 */
#include "standalone/StandaloneQuitScript.h"

#include "editor/BrevantLookAndFeel.h"
#include "standalone/StandalonePluginEditor.h"

StandaloneQuitScript::StandaloneQuitScript()
{
    const auto script = juce::SystemStats::getEnvironmentVariable("BREVANT_STANDALONE_QUIT_ANSWERS", {});
    // Judged on the raw text, so a script of "," is active yet holds no answers, and the first
    // quit request then shows the real question.
    active = script.isNotEmpty();
    // Blank entries are dropped: "1, ,0" yields the two answers "1" and "0".
    answers.addTokens(script, ",", {});
    answers.trim();
    answers.removeEmptyStrings();

    const auto report = juce::SystemStats::getEnvironmentVariable("BREVANT_STANDALONE_REPORT", {});
    // A relative or empty path leaves reportFile empty, which turns writeReport() into a no-op.
    if (juce::File::isAbsolutePath(report))
        reportFile = juce::File(report);
}

namespace
{
juce::Rectangle<int> displayArea(const juce::Component& window)
{
    // The user area leaves out space taken by task bars or docks. Without a matching display the
    // result is an empty rectangle.
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect(window.getScreenBounds()))
        return display->userArea;
    return {};
}

/** The colour the editor paints under its children (its own paint() alone, without them). */
juce::String editorBackground(juce::Component* editor)
{
    if (editor == nullptr || editor->getWidth() <= 0 || editor->getHeight() <= 0)
        return {};
    // One transparent pixel is enough to catch the fill at the editor's top left corner. If
    // paint() draws nothing there, the result keeps zero alpha, which the text shows because alpha
    // is included.
    juce::Image image(juce::Image::ARGB, 1, 1, true);
    juce::Graphics g(image);
    editor->paint(g);
    return image.getPixelAt(0, 0).toDisplayString(true);
}
} // namespace

std::optional<int> StandaloneQuitScript::takeNextAnswer()
{
    if (answers.isEmpty())
        return std::nullopt;
    // Text that is not a number reads as 0, so a mistyped entry acts as "Cancel".
    const auto answer = answers[0].getIntValue();
    answers.remove(0);
    return answer;
}

void StandaloneQuitScript::writeReport(const StandalonePluginEditor& window, int answer) const
{
    if (reportFile == juce::File())
        return;

    auto& editorWindow = const_cast<StandalonePluginEditor&>(window);
    auto* holder = editorWindow.getPluginHolder();
    auto* content = window.getMainContent();
    auto* editor = content != nullptr ? content->getEditor() : nullptr;

    juce::String text;
    // Sizes of a missing content or editor component are written as -1, which no real size can be.
    // The "---" line ends one report, so the reports of several answers can be told apart.
    text << "answer=" << answer << "\n"
         << "title=" << window.getName() << "\n"
         << "visible=" << int(window.isVisible()) << "\n"
         << "contentHeight=" << (content != nullptr ? content->getHeight() : -1) << "\n"
         << "contentWidth=" << (content != nullptr ? content->getWidth() : -1) << "\n"
         << "editorHeight=" << (editor != nullptr ? editor->getHeight() : -1) << "\n"
         << "editorWidth=" << (editor != nullptr ? editor->getWidth() : -1) << "\n"
         << "notificationShown=" << int(content != nullptr && content->isNotificationShown()) << "\n"
         << "notificationText=" << (content != nullptr ? content->getNotificationText() : juce::String()) << "\n"
         << "muted=" << int(holder != nullptr && bool(holder->getMuteInputValue().getValue())) << "\n"
         << "stateRestored=" << int(holder != nullptr && holder->wasStateRestored()) << "\n"
         << "window=" << window.getBounds().toString() << "\n"
         << "display=" << displayArea(window).toString() << "\n"
         << "productLookAndFeel="
         << int(dynamic_cast<BrevantLookAndFeel*>(&juce::LookAndFeel::getDefaultLookAndFeel()) != nullptr) << "\n"
         << "lightTheme=" << int(BrevantLookAndFeel::getInstance().isLightTheme()) << "\n"
         << "editorBackground=" << editorBackground(editor) << "\n"
         << "---\n";
    // Appends, so reports from earlier answers and earlier runs stay in the file.
    reportFile.appendText(text);
}
