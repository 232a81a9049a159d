#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

/** Reorders the "item" children of a browser's "data" element: by the natural, case-blind comparison of the
    `key1` attribute (digit runs compare as numbers, so "2" < "10"; white space around the texts is ignored),
    then of `key2`; `direction` +1 forwards, -1 backwards (both keys). A missing attribute reads as empty.
    Children equal on both keys keep no defined order. The children are relinked once, not moved one by one. */
void sortBrowserRows(juce::XmlElement& data, const juce::String& key1, const juce::String& key2, int direction);

/** The comparison sortBrowserRows orders by, on two rows: < 0 when `a` goes first forwards. */
[[nodiscard]] int compareBrowserRows(const juce::XmlElement& a, const juce::XmlElement& b, const juce::String& key1,
                                     const juce::String& key2);

/** A new "data" element with copies of the children of `all` that `keep` accepts, in their order. */
[[nodiscard]] std::unique_ptr<juce::XmlElement>
copyBrowserRows(const juce::XmlElement& all, const std::function<bool(const juce::XmlElement& row)>& keep);
