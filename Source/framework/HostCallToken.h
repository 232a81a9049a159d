#pragma once

#include "framework/MessageThreadToken.h"

namespace Ferrox::juce_ext
{

/** Proof that the caller may call its host (an edit, a gesture, a restart): it runs on the message thread, and
    that thread is one the host owns. Only run() makes one, from a MessageThreadToken, on the stack; it can be
    neither copied nor moved, so a function that takes a `const HostCallToken&` is reached only from there.

    The message thread is the host's unless a plug-in wrapper serves messages on a thread of its own. JUCE's
    Linux VST3 wrapper does so until the host gives it a run loop (Linux::IRunLoop, through its host context or
    an editor's frame): it then makes the host's thread the message thread and stops its own. Where it does
    not, a value the plug-in changes by itself goes to the host off the message thread (the wrapper then hands
    it over as an output parameter change of the next process call), never as an edit.
    @code
    MessageThreadToken::run ([&] (const MessageThreadToken& messageThread)
    {
        if (! HostCallToken::run (messageThread, [&] (const HostCallToken& host) { edit (i, v, host); }))
            forwardLater (i);
    });
    @endcode
    @messageThread */
class HostCallToken
{
public:
    HostCallToken(const HostCallToken&) = delete;
    HostCallToken& operator=(const HostCallToken&) = delete;

    /** True when the message thread is one the host owns: the standalone application's main thread, a host's
        run loop, any thread but a plug-in wrapper's own message thread. */
    [[nodiscard]] static bool isMessageThreadTheHosts(const MessageThreadToken& messageThread) noexcept;

    /** Runs body(token) when the message thread is the host's; true when it ran. */
    template <typename Body>
    static bool run(const MessageThreadToken& messageThread, Body&& body)
    {
        if (!isMessageThreadTheHosts(messageThread))
            return false;
        const HostCallToken token;
        body(token);
        return true;
    }

private:
    HostCallToken() = default;
};

} // namespace Ferrox::juce_ext
