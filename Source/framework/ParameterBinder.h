#pragma once

#include "core/FerroxString.h"
#include "core/HashMap.h"

namespace Ferrox
{

/** A two-way correspondence between application parameters (sources) and the parameters of one chain element
    (targets), by index and, independently, by name.

    Every binding is one-to-one: binding a source again moves it to the new target, and binding a target that
    another source holds takes it from that source, so a look-up in either direction always answers the pair
    that was bound last.
    @code
    binder.bind (3, 1);
    binder.bind (4, 2);
    if (binder.containsSourceIndex (changedIndex))
        element.setParameterValue (binder.getTargetIndex (changedIndex), value);
    @endcode
    Filled on the message thread while the owner is built; read afterwards without locking.
*/
class ParameterBinder
{
public:
    ParameterBinder();
    virtual ~ParameterBinder();

    /** The target bound to `source`, or `fallback` when there is none. */
    [[nodiscard]] virtual int getTargetIndex(int source, int fallback) const;
    /** The target bound to `source`, or -1 when there is none. */
    [[nodiscard]] virtual int getTargetIndex(int source) const;
    [[nodiscard]] virtual int getSourceIndex(int target, int fallback) const;
    [[nodiscard]] virtual int getSourceIndex(int target) const;
    [[nodiscard]] virtual bool containsSourceIndex(int source) const;
    [[nodiscard]] virtual bool containsTargetIndex(int target) const;

    /** The stored target name (valid until the binding changes), or `fallback`. */
    [[nodiscard]] virtual const String& getTargetName(const String& source, const String& fallback) const;
    /** The stored target name, or the empty String when `source` is not bound. */
    [[nodiscard]] virtual const String& getTargetName(const String& source) const;
    [[nodiscard]] virtual const String& getSourceName(const String& target, const String& fallback) const;
    [[nodiscard]] virtual const String& getSourceName(const String& target) const;
    [[nodiscard]] virtual bool containsSourceName(const String& source) const;
    [[nodiscard]] virtual bool containsTargetName(const String& target) const;

    /** Binds source to target, releasing any earlier pair of either. */
    virtual void bind(int source, int target);
    /** Removes the pair when source is bound to exactly this target; otherwise nothing changes. */
    virtual void unbind(int source, int target);
    [[nodiscard]] virtual int getNumIndexBindings() const;

    /** The same for names; null names are ignored. */
    virtual void bind(const String& source, const String& target);
    virtual void unbind(const String& source, const String& target);
    [[nodiscard]] virtual int getNumNameBindings() const;

private:
    HashMap<int, int> targetBySource;
    HashMap<int, int> sourceByTarget;
    HashMap<String, String> targetNameBySource;
    HashMap<String, String> sourceNameByTarget;
};

} // namespace Ferrox
