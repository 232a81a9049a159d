#pragma once

#include "core/DefaultHashGenerator.h"
#include "core/PointersArray.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace Ferrox
{

/** A separately chained hash table from K to V.

    The bucket count is a power of two; the table doubles when a key is added while the entry count is already at
    the threshold (bucket count times the load factor, truncated), so a map made with 16 buckets and 0.75 grows
    to 32 buckets when its 13th key arrives. New entries become the head of their bucket's chain. Users visit a
    plain map bucket by bucket from index 0 and each chain from its head (forEachEntry); that order follows from
    the hash policy and the growth rule and decides the member order of the files written from such maps, so both
    are fixed. It carries no other meaning and changes with every rehash.

    Every change of an entry is announced through four virtual hooks that do nothing here; LinkedHashMap uses
    them to keep its order list. The map owns its entries; keys must not be null Strings.

    Not synchronised: one thread at a time.
    @code
    Ferrox::HashMap<Ferrox::String, int> ids;
    ids.put ("gain", 1);
    if (auto* entry = ids.findEntry ("gain"))
        entry->value = 2;
    @endcode
*/
template <typename K, typename V, typename HashGenerator = DefaultHashGenerator>
class HashMap
{
public:
    /** One key and its value, and the next entry of the same bucket (null at the end of the chain). */
    struct Entry
    {
        K key;
        V value;
        Entry* next = nullptr;
    };

    /** The largest bucket count; a larger request, and growth beyond it, stop here. */
    static constexpr int maximumBuckets = 1 << 30;

    /** A map whose bucket count is the smallest power of two >= initialCapacity (at least 1, at most
        maximumBuckets), with threshold = bucket count * loadFactor, truncated. */
    explicit HashMap(int initialCapacity = 16, float factor = 0.75f)
        : loadFactor(validLoadFactor(factor))
    {
        jassert(initialCapacity >= 1);
        int numBuckets = 1;

        while (numBuckets < initialCapacity && numBuckets < maximumBuckets)
            numBuckets <<= 1;

        buckets.setSize(numBuckets);
        threshold = thresholdFor(numBuckets, loadFactor);
    }

    /** The same bucket count, count, threshold and load factor, with every chain copied in its order; no hook is
        called. */
    HashMap(const HashMap& other)
        : threshold(other.threshold)
        , loadFactor(other.loadFactor)
    {
        buckets.setSize(other.getNumBuckets());

        for (int b = 0; b < other.getNumBuckets() && b < getNumBuckets(); ++b)
        {
            Entry** tail = &buckets.getReference(b);

            for (auto* entry = other.getBucketHead(b); entry != nullptr; entry = entry->next)
            {
                *tail = new Entry { entry->key, entry->value, nullptr };
                tail = &(*tail)->next;
                ++count;
            }
        }
    }

    /** Clears this map (announcing each removal), takes the other's load factor and threshold while keeping its
        own bucket count, then puts every entry of the other map. */
    HashMap& operator=(const HashMap& other)
    {
        if (this != &other)
        {
            clear();
            loadFactor = other.loadFactor;
            threshold = other.threshold;
            putAll(other);
        }

        return *this;
    }

    /** Frees every entry; no hook is called. */
    virtual ~HashMap() { freeEntries(); }

    //==============================================================================
    /** The entry of key, or null. */
    [[nodiscard]] Entry* findEntry(const K& key) const
    {
        for (auto* entry = getBucketHead(bucketIndexOf(key)); entry != nullptr; entry = entry->next)
            if (entry->key == key)
                return entry;

        return nullptr;
    }

    [[nodiscard]] bool containsKey(const K& key) const { return findEntry(key) != nullptr; }

    /** The value of key, which must be present (test with findEntry() first); the access is announced. A missing
        key asserts and gives a scratch default value. */
    [[nodiscard]] V& get(const K& key)
    {
        if (auto* entry = findEntry(key))
        {
            entryAccessed(entry);
            return entry->value;
        }

        jassertfalse;
        thread_local V scratch {};
        scratch = V();
        return scratch;
    }

    /** The value of key, or null when absent; the access is announced as by get(). */
    [[nodiscard]] V* findValue(const K& key)
    {
        if (auto* entry = findEntry(key))
        {
            entryAccessed(entry);
            return &entry->value;
        }

        return nullptr;
    }

    /** Replaces the value of a present key, or adds a new entry at the head of its bucket; adding while the
        count is already at the threshold doubles the bucket count. */
    void put(const K& key, const V& value)
    {
        jassert(isUsableKey(key));

        if (auto* entry = findEntry(key))
        {
            entry->value = value;
            entryUpdated(entry);
            return;
        }

        auto* entry = new Entry { key, value, nullptr };
        auto& head = buckets.getReference(bucketIndexOf(entry->key));
        entry->next = head;
        head = entry;
        entryAdded(entry);

        if (count++ >= threshold && getNumBuckets() < maximumBuckets)
            rehash(getNumBuckets() * 2);
    }

    /** put() of every entry of the other map, in its bucket order. */
    void putAll(const HashMap& other)
    {
        if (this == &other)
            return;

        other.forEachEntry([this](const Entry& entry) { put(entry.key, entry.value); });
    }

    /** Removes the entry of key, announcing it before it is freed; false when the key is absent. */
    bool remove(const K& key)
    {
        Entry** link = &buckets.getReference(bucketIndexOf(key));

        for (; *link != nullptr; link = &(*link)->next)
        {
            if ((*link)->key == key)
            {
                auto* entry = *link;
                *link = entry->next;
                --count;
                entryRemoved(entry);
                delete entry;
                return true;
            }
        }

        return false;
    }

    /** Removes every entry, bucket by bucket and each chain from its head, announcing each; the bucket count and
        threshold stay. */
    void clear()
    {
        for (int b = 0; b < getNumBuckets(); ++b)
        {
            auto* entry = std::exchange(buckets.getReference(b), nullptr);

            while (entry != nullptr)
            {
                auto* next = entry->next;
                entryRemoved(entry);
                --count;
                delete entry;
                entry = next;
            }
        }
    }

    /** Number of entries. */
    [[nodiscard]] int size() const noexcept { return count; }

    [[nodiscard]] int getNumBuckets() const noexcept { return buckets.size(); }
    [[nodiscard]] int getThreshold() const noexcept { return threshold; }
    [[nodiscard]] float getLoadFactor() const noexcept { return loadFactor; }

    /** The length of the longest chain: the most keys a look-up may compare. */
    [[nodiscard]] int getLongestChain() const noexcept
    {
        int longest = 0;

        for (int b = 0; b < getNumBuckets(); ++b)
        {
            int length = 0;

            for (auto* entry = getBucketHead(b); entry != nullptr; entry = entry->next)
                ++length;

            longest = std::max(longest, length);
        }

        return longest;
    }

    /** The first entry of a bucket's chain, or null. */
    [[nodiscard]] Entry* getBucketHead(int bucket) const noexcept
    {
        return bucket >= 0 && bucket < getNumBuckets() ? buckets.getReference(bucket) : nullptr;
    }

    /** Calls visit(entry) for every entry, bucket by bucket from index 0 and each chain from its head. */
    template <typename Visitor>
    void forEachEntry(Visitor&& visit) const
    {
        for (int b = 0; b < getNumBuckets(); ++b)
            for (auto* entry = getBucketHead(b); entry != nullptr; entry = entry->next)
                visit(static_cast<const Entry&>(*entry));
    }

protected:
    /** Called by get() and findValue() on the entry they return. */
    virtual void entryAccessed(Entry*) {}

    /** Called when put() has linked a new entry, before the count grows. */
    virtual void entryAdded(Entry*) {}

    /** Called when put() has replaced the value of an entry. */
    virtual void entryUpdated(Entry*) {}

    /** Called when an entry has been unlinked and is about to be freed. */
    virtual void entryRemoved(Entry*) {}

    /** Rebuilds the table with newBucketCount buckets, visiting the old buckets from index 0 and each chain from
        its head; every entry becomes the head of its new bucket, as put() would make it. */
    virtual void rehash(int newBucketCount)
    {
        PointersArray<Entry> grown;
        grown.setSize(newBucketCount);

        if (grown.size() != newBucketCount)
            return;

        for (int b = 0; b < getNumBuckets(); ++b)
        {
            auto* entry = buckets.getReference(b);

            while (entry != nullptr)
            {
                auto* next = entry->next;
                relink(grown, entry);
                entry = next;
            }
        }

        adoptBuckets(std::move(grown));
    }

    /** Makes entry the head of its bucket in a table being rebuilt. */
    void relink(PointersArray<Entry>& table, Entry* entry) const
    {
        auto& head = table.getReference(hashGenerator.getBucketIndex(entry->key, table.size()));
        entry->next = head;
        head = entry;
    }

    /** Takes a rebuilt table (holding every entry) and its threshold. */
    void adoptBuckets(PointersArray<Entry>&& table)
    {
        buckets = std::move(table);
        threshold = thresholdFor(getNumBuckets(), loadFactor);
    }

    [[nodiscard]] int bucketIndexOf(const K& key) const { return hashGenerator.getBucketIndex(key, getNumBuckets()); }

    /** Frees every entry without announcing it. */
    void freeEntries() noexcept
    {
        for (int b = 0; b < getNumBuckets(); ++b)
        {
            auto* entry = std::exchange(buckets.getReference(b), nullptr);

            while (entry != nullptr)
                delete std::exchange(entry, entry->next);
        }

        count = 0;
    }

    static int thresholdFor(int numBuckets, float factor) noexcept
    {
        const auto product = static_cast<double>(numBuckets) * factor;
        return product >= static_cast<double>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                               : static_cast<int>(product);
    }

    /** A load factor that is not a positive number would make every put() rehash. */
    static float validLoadFactor(float factor) noexcept
    {
        jassert(factor > 0.0f && std::isfinite(factor));
        return factor > 0.0f && std::isfinite(factor) ? factor : 0.75f;
    }

    static bool isUsableKey(const K& key) noexcept
    {
        if constexpr (std::is_same_v<K, String>)
            return !key.isNull();
        else
            return true;
    }

    PointersArray<Entry> buckets;
    HashGenerator hashGenerator;
    int count = 0;
    int threshold = 0;
    float loadFactor = 0.75f;
};

} // namespace Ferrox
