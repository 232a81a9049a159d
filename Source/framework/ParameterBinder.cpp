/*
 * Keeps one-to-one links between sources and targets, once for integer indices and once for names,
 * and the two sets never affect each other. Each set is a pair of hash maps holding the same links
 * in opposite directions, so a lookup from either side is a single map search. Binding and
 * unbinding go through two shared templates that change both maps together; writing to one map
 * alone would make the two directions disagree. Nothing here locks, so callers must keep edits and
 * lookups from overlapping across threads.
 */
#include "framework/ParameterBinder.h"

namespace Ferrox
{
namespace
{
template <typename K, typename V>
const V* find(const HashMap<K, V>& map, const K& key)
{
    // The cast lets const getters use findEntry; the entry is only read. The returned pointer
    // refers to the value inside the map, so use it before that map is changed.
    auto* entry = const_cast<HashMap<K, V>&>(map).findEntry(key);
    return entry != nullptr ? &entry->value : nullptr;
}

// Puts source -> target into a pair of maps and drops whatever either side was bound to before, so that the two
// maps always hold the same pairs in opposite directions.
template <typename K>
void bindPair(HashMap<K, K>& forward, HashMap<K, K>& backward, const K& source, const K& target)
{
    if (const K* oldTarget = find(forward, source))
    {
        const K previous = *oldTarget;
        backward.remove(previous);
    }
    // Runs after the first cleanup, so binding an existing pair again finds nothing here and
    // simply restores it. With 1->5 and 2->6 bound, binding 1->6 drops 5 from `backward` and 2
    // from `forward`, leaving only 1->6.
    if (const K* oldSource = find(backward, target))
    {
        const K previous = *oldSource;
        forward.remove(previous);
    }
    forward.put(source, target);
    backward.put(target, source);
}

template <typename K>
void unbindPair(HashMap<K, K>& forward, HashMap<K, K>& backward, const K& source, const K& target)
{
    // Only the exact pair is removed: with 1->6 bound, unbinding 1->5 changes nothing.
    const K* bound = find(forward, source);
    if (bound == nullptr || !(*bound == target))
        return;
    forward.remove(source);
    backward.remove(target);
}
} // namespace

ParameterBinder::ParameterBinder()
    : targetBySource(16, 0.75f)
    , sourceByTarget(16, 0.75f)
    , targetNameBySource(16, 0.75f)
    , sourceNameByTarget(16, 0.75f)
{
}

ParameterBinder::~ParameterBinder() = default;

int ParameterBinder::getTargetIndex(int source, int fallback) const
{
    const int* target = find(targetBySource, source);
    return target != nullptr ? *target : fallback;
}

// A result of -1 is ambiguous if -1 itself was bound as a target; containsSourceIndex tells the
// cases apart.
int ParameterBinder::getTargetIndex(int source) const
{
    return getTargetIndex(source, -1);
}

int ParameterBinder::getSourceIndex(int target, int fallback) const
{
    const int* source = find(sourceByTarget, target);
    return source != nullptr ? *source : fallback;
}

int ParameterBinder::getSourceIndex(int target) const
{
    return getSourceIndex(target, -1);
}

bool ParameterBinder::containsSourceIndex(int source) const
{
    return find(targetBySource, source) != nullptr;
}

bool ParameterBinder::containsTargetIndex(int target) const
{
    return find(sourceByTarget, target) != nullptr;
}

// Returns a reference to the stored name or to `fallback` itself, so a temporary passed as
// fallback must not be used through the result after the calling statement ends.
const String& ParameterBinder::getTargetName(const String& source, const String& fallback) const
{
    if (source.isNull())
        return fallback;
    const String* target = find(targetNameBySource, source);
    return target != nullptr ? *target : fallback;
}

const String& ParameterBinder::getTargetName(const String& source) const
{
    return getTargetName(source, String::empty);
}

const String& ParameterBinder::getSourceName(const String& target, const String& fallback) const
{
    if (target.isNull())
        return fallback;
    const String* source = find(sourceNameByTarget, target);
    return source != nullptr ? *source : fallback;
}

const String& ParameterBinder::getSourceName(const String& target) const
{
    return getSourceName(target, String::empty);
}

bool ParameterBinder::containsSourceName(const String& source) const
{
    // The null test comes first, so a null name is answered without reaching the map.
    return !source.isNull() && find(targetNameBySource, source) != nullptr;
}

bool ParameterBinder::containsTargetName(const String& target) const
{
    return !target.isNull() && find(sourceNameByTarget, target) != nullptr;
}

void ParameterBinder::bind(int source, int target)
{
    bindPair(targetBySource, sourceByTarget, source, target);
}

void ParameterBinder::unbind(int source, int target)
{
    unbindPair(targetBySource, sourceByTarget, source, target);
}

int ParameterBinder::getNumIndexBindings() const
{
    // Either map would give the same count, as both hold the same pairs.
    return targetBySource.size();
}

void ParameterBinder::bind(const String& source, const String& target)
{
    // A null String is no valid key of the maps.
    if (source.isNull() || target.isNull())
        return;
    bindPair(targetNameBySource, sourceNameByTarget, source, target);
}

void ParameterBinder::unbind(const String& source, const String& target)
{
    // bind refuses null names, so there can be no such pair to remove.
    if (source.isNull() || target.isNull())
        return;
    unbindPair(targetNameBySource, sourceNameByTarget, source, target);
}

int ParameterBinder::getNumNameBindings() const
{
    return targetNameBySource.size();
}

} // namespace Ferrox
