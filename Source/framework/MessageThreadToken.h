#pragma once

#include <juce_events/juce_events.h>

namespace Ferrox::juce_ext
{

/** Proof that the caller runs on the message thread, the one thread on which a plug-in may call its host (edits,
    gestures, display updates). Only run() makes one, on the stack and only on that thread, and it can be neither
    copied nor moved: a function that takes a `const MessageThreadToken&` cannot be reached from a loader, a worker
    or the audio thread, nor called later from one.
    @code
    MessageThreadToken::run([&] (const MessageThreadToken& token) { application.editHostParameter (i, v, token); });
    @endcode
    @anyThread */
class MessageThreadToken
{
public:
    MessageThreadToken(const MessageThreadToken&) = delete;
    MessageThreadToken& operator=(const MessageThreadToken&) = delete;

    /** Runs body(token) when the calling thread is the message thread; true when it ran. */
    template <typename Body>
    static bool run(Body&& body)
    {
        if (!juce::MessageManager::existsAndIsCurrentThread())
            return false;
        const MessageThreadToken token;
        body(token);
        return true;
    }

private:
    MessageThreadToken() = default;
};

} // namespace Ferrox::juce_ext
