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

    Ferrox::Array<Filter> read;
    for (const auto& element : value.getArrayReference())
    {
        Filter filter;
        if (!element.isObject() || !readInt(element, "id", filter.id) || !readInt(element, "index", filter.index) ||
            !readInt(element, "width", filter.width) || !readBool(element, "visible", filter.visible))
            return Result::failure(String(invalidFormatMessage));
        read.add(filter);
    }
    filters = read;
    return Result::success();
}

Result BrowserFilterComponentSettings::writeToVariant(Variant& value) const
{
    if (!value.isArray())
        return Result::failure(String(notAnArrayMessage));

    for (const auto& filter : filters)
    {
        Variant object(Variant::Type::object);
        auto& members = object.getObjectReference();
        members.setValue(String("id"), Variant(filter.id));
        members.setValue(String("index"), Variant(filter.index));
        members.setValue(String("width"), Variant(filter.width));
        members.setValue(String("visible"), Variant(filter.visible));
        value.getArrayReference().add(object);
    }
    return Result::success();
}
