/*
 * Returns the first reason that applies, running the cheap file-system checks before the header is
 * opened. An empty string means that every check passed.
 */
#include "framework/ImpulseResponseFileCheck.h"

#include "core/AudioFile.h"

juce::String whyImpulseResponseCannotPlay(const juce::String& path)
{
    // The absolute-path test comes first because juce::File expects an absolute path.
    if (!juce::File::isAbsolutePath(path) || !juce::File(path).existsAsFile())
        return "Error: selected external IR doesn't exist";
    const juce::File file(path);
    const auto extension = file.getFileExtension().toLowerCase();
    if (extension != ".wav" && extension != ".aif" && extension != ".aiff")
        return "Error: selected external IR is not a WAV or AIFF file";
    const auto size = file.getSize();
    if (size <= 0)
        return "Error: selected external IR is an empty file";
    // A file of exactly maxImpulseResponseBytes still passes.
    if (size > maxImpulseResponseBytes)
        return "Error: selected external IR is larger than 64 MB";

    Ferrox::AudioFile header;
    switch (header.open(path.toRawUTF8(), 0, 0, true))
    {
        case Ferrox::AudioFile::success:
            // A header can read correctly and still announce no samples, so success alone is not
            // enough.
            return header.getNumSamples() > 0 ? juce::String() : "Error: selected external IR holds no sound";
        case Ferrox::AudioFile::unknownFormat:
            return "Error: selected external IR is not a WAV or AIFF file";
        case Ferrox::AudioFile::malformed:
            return "Error: selected external IR is damaged or cut short";
        case Ferrox::AudioFile::unsupportedEncoding:
            return "Error: selected external IR's sample format is not supported";
        case Ferrox::AudioFile::cannotOpen:
            return "Error: selected external IR can't be read";
        // Every result not named above ends up here and is reported as excessive length.
        default:
            return "Error: selected external IR is too long";
    }
}
