/*
 * Holds list settings in a map keyed by id and converts them to and from a variant array with one
 * object per list. Reading replaces the whole map, while setListSettings() puts a single entry and
 * can save straight away.
 */
#include "framework/BrowserFilterComponentSettings.h"

#include "framework/BrowserSettingsFields.h"

using Ferrox::Result;
using Ferrox::String;
using Ferrox::Variant;
using namespace BrowserSettingsFields;

Result BrowserFilterComponentSettings::readFromVariant(const Variant& value)
{
    if (!value.isArray())
        return Result::failure(String(notAnArrayMessage));

    // Filled apart from the live map, so a bad element halfway through returns with the current
    // settings untouched.
    ListMap read { 16, 0.75f, false };
    for (const auto& element : value.getArrayReference())
    {
        ListSettings list;
        // The object test comes first, so the field readers run only on objects; one unreadable
        // field rejects the whole array.
        if (!element.isObject() || !readInt(element, "id", list.id) || !readInt(element, "index", list.index) ||
            !readInt(element, "width", list.width) || !readBool(element, "visible", list.visible))
            return Result::failure(String(invalidFormatMessage));
        read.put(list.id, list);
    }
    lists = read;
    return Result::success();
}

Result BrowserFilterComponentSettings::writeToVariant(Variant& value) const
{
    // The caller must pass an array that already exists and is empty, because entries are appended
    // to it.
    if (!value.isArray())
        return Result::failure(String(notAnArrayMessage));
    if (value.getArrayReference().size() != 0)
        return Result::failure(String(notEmptyMessage));

    lists.forEachEntry(
        [&value](const ListMap::Entry& entry)
        {
            const auto& list = entry.value;
            Variant object(Variant::Type::object);
            auto& members = object.getObjectReference();
            members.setValue(String("id"), Variant(list.id));
            members.setValue(String("index"), Variant(list.index));
            members.setValue(String("width"), Variant(list.width));
            members.setValue(String("visible"), Variant(list.visible));
            value.getArrayReference().add(object);
        });
    return Result::success();
}

Result BrowserFilterComponentSettings::setListSettings(const ListSettings& list, bool save)
{
    lists.put(list.id, list);
    // The map is updated before saving, so a failed save still leaves the new settings in memory.
    // The parameter hides the method's name, hence this->.
    return save ? this->save() : Result::success();
}

const BrowserFilterComponentSettings::ListSettings* BrowserFilterComponentSettings::getListSettings(int id) const
{
    // Returns a pointer to the stored value, not a copy, or null for an unknown id.
    const auto* entry = lists.findEntry(id);
    return entry != nullptr ? &entry->value : nullptr;
}
