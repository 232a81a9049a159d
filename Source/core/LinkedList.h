#pragma once

#include <juce_core/juce_core.h>

#include <utility>

namespace Ferrox
{

/** A doubly linked list of values.

    The list keeps only its last node: positions count from the first node, but every walk to a position starts
    at the last node and follows prev, so the end of the list is the cheap side. Indices are checked: one out of
    range asserts and the operation does nothing (removeAt() then gives a default value).

    Not synchronised: one thread at a time.
*/
template <typename T>
class LinkedList
{
public:
    /** One element: its value and its neighbours (null at the ends). */
    struct Node
    {
        T value;
        Node* next = nullptr;
        Node* prev = nullptr;
    };

    LinkedList() noexcept = default;

    LinkedList(const LinkedList& other)
    {
        for (auto* node = other.getFirst(); node != nullptr; node = node->next)
            add(node->value);
    }

    LinkedList& operator=(const LinkedList& other)
    {
        if (this != &other)
        {
            LinkedList copy(other);
            std::swap(count, copy.count);
            std::swap(last, copy.last);
        }

        return *this;
    }

    /** Frees every node, from the last to the first. */
    virtual ~LinkedList() { clear(); }

    //==============================================================================
    [[nodiscard]] int size() const noexcept { return count; }

    [[nodiscard]] Node* getLast() const noexcept { return last; }

    /** The first node (a walk back from the last one), or null. */
    [[nodiscard]] Node* getFirst() const noexcept
    {
        auto* node = last;

        while (node != nullptr && node->prev != nullptr)
            node = node->prev;

        return node;
    }

    /** The node at index (0 <= index < size), walking back from the last node; null outside the list. */
    [[nodiscard]] Node* nodeAt(int index) const noexcept
    {
        if (index < 0 || index >= count)
            return nullptr;

        auto* node = last;

        for (int steps = count - 1 - index; steps > 0; --steps)
            node = node->prev;

        return node;
    }

    /** The value at index; a scratch default value outside the list. */
    [[nodiscard]] T& getReference(int index)
    {
        if (auto* node = nodeAt(index))
            return node->value;

        jassertfalse;
        thread_local T scratch {};
        scratch = T();
        return scratch;
    }

    //==============================================================================
    /** Appends a node holding a copy of value. */
    void add(const T& value)
    {
        auto* node = new Node { value, nullptr, last };

        if (last != nullptr)
            last->next = node;

        last = node;
        ++count;
    }

    /** Inserts a copy of value before the node at index (0 <= index <= size; size appends). */
    bool insert(int index, const T& value)
    {
        if (index == count)
        {
            add(value);
            return true;
        }

        auto* following = nodeAt(index);

        if (following == nullptr)
        {
            jassertfalse;
            return false;
        }

        auto* node = new Node { value, following, following->prev };

        if (following->prev != nullptr)
            following->prev->next = node;

        following->prev = node;
        ++count;
        return true;
    }

    /** Unlinks the node at index, frees it and returns its value (0 <= index < size). */
    T removeAt(int index)
    {
        auto* node = nodeAt(index);

        if (node == nullptr)
        {
            jassertfalse;
            return T();
        }

        T value(std::move(node->value));
        removeNode(node);
        return value;
    }

    /** Unlinks and frees a node of this list. */
    void removeNode(Node* node) noexcept
    {
        if (node->prev != nullptr)
            node->prev->next = node->next;

        if (node->next != nullptr)
            node->next->prev = node->prev;
        else
            last = node->prev;

        delete node;
        --count;
    }

    /** Frees every node, from the last to the first. */
    void clear() noexcept
    {
        while (last != nullptr)
        {
            auto* previous = last->prev;
            delete last;
            last = previous;
        }

        count = 0;
    }

private:
    int count = 0;
    Node* last = nullptr;
};

} // namespace Ferrox
