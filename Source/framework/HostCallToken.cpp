#include "framework/HostCallToken.h"

#include <juce_core/juce_core.h>

namespace Ferrox::juce_ext
{

bool HostCallToken::isMessageThreadTheHosts(const MessageThreadToken&) noexcept
{
    // A wrapper's own message thread is a juce::Thread of this binary's JUCE (JUCE's plug-in message thread);
    // a host's thread, and the standalone application's main thread, are none. A host built on JUCE has its
    // own copy of it, whose threads this binary does not know.
    return juce::Thread::getCurrentThread() == nullptr;
}

} // namespace Ferrox::juce_ext
