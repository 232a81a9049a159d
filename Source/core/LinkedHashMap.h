#pragma once

#include "core/HashMap.h"
#include "core/LinkedList.h"

namespace Ferrox
{

/** A HashMap that also remembers the order of its entries in a list.

    With accessOrder clear (every map of the product) the list is in insertion order: a new key goes to the end,
    replacing a value keeps the position, removing a key drops it. With accessOrder set, new and accessed
    entries move to the front instead. Growth keeps the order. Users visit the entries in list order
    (forEachEntry, getOrderList).

    Copies and assignments keep the other map's order.
    @code
    Ferrox::LinkedHashMap<int, Ferrox::String> columns;
    columns.put (3, "Name");
    columns.put (1, "Size");
    columns.forEachEntry ([] (auto& entry) { ... });   // 3, then 1
    @endcode
*/
template <typename K, typename V, typename HashGenerator = DefaultHashGenerator>
class LinkedHashMap : public HashMap<K, V, HashGenerator>
{
    using Base = HashMap<K, V, HashGenerator>;

public:
    using Entry = typename Base::Entry;
    using OrderList = LinkedList<Entry*>;

    explicit LinkedHashMap(int initialCapacity = 16, float factor = 0.75f, bool shouldUseAccessOrder = false)
        : Base(initialCapacity, factor)
        , accessOrder(shouldUseAccessOrder)
    {
    }

    /** A map of the other's bucket count, load factor and access order holding copies of its entries in its
        order. */
    LinkedHashMap(const LinkedHashMap& other)
        : Base(other.getNumBuckets(), other.getLoadFactor())
        , accessOrder(other.accessOrder)
    {
        putInOrderOf(other);
    }

    /** Clears this map, takes the other's load factor and threshold (keeping its own bucket count), then puts
        the other's entries in its order. */
    LinkedHashMap& operator=(const LinkedHashMap& other)
    {
        if (this != &other)
        {
            Base::clear();
            this->loadFactor = other.loadFactor;
            this->threshold = other.threshold;
            putInOrderOf(other);
        }

        return *this;
    }

    /** Frees the order list's nodes, then the entries. */
    ~LinkedHashMap() override { orderList.clear(); }

    //==============================================================================
    /** The entries in order, first to last. */
    [[nodiscard]] const OrderList& getOrderList() const noexcept { return orderList; }

    [[nodiscard]] bool usesAccessOrder() const noexcept { return accessOrder; }

    /** Calls visit(entry) for every entry in list order. */
    template <typename Visitor>
    void forEachEntry(Visitor&& visit) const
    {
        for (auto* node = orderList.getFirst(); node != nullptr; node = node->next)
            visit(static_cast<const Entry&>(*node->value));
    }

protected:
    void entryAccessed(Entry* entry) override
    {
        if (!accessOrder)
            return;

        auto* first = orderList.getFirst();

        for (auto* node = first; node != nullptr; node = node->next)
        {
            if (node->value == entry)
            {
                if (node != first)
                {
                    orderList.removeNode(node);
                    orderList.insert(0, entry);
                }

                return;
            }
        }
    }

    void entryAdded(Entry* entry) override
    {
        if (accessOrder)
            orderList.insert(0, entry);
        else
            orderList.add(entry);
    }

    void entryUpdated(Entry* entry) override { entryAccessed(entry); }

    void entryRemoved(Entry* entry) override
    {
        for (auto* node = orderList.getFirst(); node != nullptr; node = node->next)
        {
            if (node->value == entry)
            {
                orderList.removeNode(node);
                return;
            }
        }
    }

    /** Rebuilds the table visiting the entries in list order; the list itself is unchanged. */
    void rehash(int newBucketCount) override
    {
        PointersArray<Entry> grown;
        grown.setSize(newBucketCount);

        if (grown.size() != newBucketCount)
            return;

        for (auto* node = orderList.getFirst(); node != nullptr; node = node->next)
            this->relink(grown, node->value);

        this->adoptBuckets(std::move(grown));
    }

private:
    void putInOrderOf(const LinkedHashMap& other)
    {
        // With access order every put lands at the front, so the other's list is replayed from its end.
        if (accessOrder)
        {
            for (auto* node = other.orderList.getLast(); node != nullptr; node = node->prev)
                this->put(node->value->key, node->value->value);
        }
        else
        {
            other.forEachEntry([this](const Entry& entry) { this->put(entry.key, entry.value); });
        }
    }

    OrderList orderList;
    bool accessOrder = false;
};

} // namespace Ferrox
