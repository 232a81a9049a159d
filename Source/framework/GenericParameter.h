#pragma once

#include "core/Array.h"
#include "core/FerroxString.h"
#include "core/OwnedPointersArray.h"
#include "framework/ParameterRangeSlice.h"

namespace Ferrox
{

/** A named parameter display model: a normalised value shown and parsed through an ordered list of slices
    that cover 0..1.

    Built from labels (one equal slice per label; typed text then matches the labels) or from one numeric range
    with a unit and a number format. A normalised value outside 0..1, or NaN, is shown by the first or last slice.
    @code
    Ferrox::GenericParameter<float> onOff ("Enabled", 0.0f, labels);   // labels "Off", "On"
    onOff.getText (0.5f);                                               // "On"
    float x = 0.0f;
    onOff.parseNormalisedValue ("on ", x);                              // true, x = 0.75
    @endcode
*/
template <typename F>
class GenericParameter
{
public:
    using Slice = ParameterRangeSlice<F>;

    /** One labelled slice per label, [i / n, (i + 1) / n), the last one closing at exactly 1. */
    GenericParameter(const String& name, F defaultValue, const Array<String>& labels);

    /** One numeric slice over 0..1 with the given range, unit and format. */
    GenericParameter(const String& name, F defaultValue, const ParameterRange& range, const String& unit,
                     const String& numberFormat);

    virtual ~GenericParameter();

    GenericParameter(const GenericParameter&) = delete;
    GenericParameter& operator=(const GenericParameter&) = delete;

    [[nodiscard]] virtual F getCurrentValue() const;
    [[nodiscard]] virtual String getCurrentText() const;
    /** The text with unit of slice `index` at the current value; empty for an index outside the slices. */
    [[nodiscard]] virtual String getCurrentTextInSlice(int index) const;

    /** Reads a value in units (the unit may follow the number); true, and `out` set, only when some slice's
        range holds it. */
    virtual bool parseText(const String& text, F& out) const;

    /** Reads a normalised value: a label of a labelled parameter gives the middle of its slice; a number gives
        its position, 0 below the first slice and 1 above the last. `out` is unchanged on failure. */
    virtual bool parseNormalisedValue(const String& text, F& out) const;

    [[nodiscard]] virtual String getCurrentTextWithUnit() const;
    virtual void setValue(F normalised);
    /** Value in units at a normalised position. */
    [[nodiscard]] virtual F getValue(F normalised) const;
    [[nodiscard]] virtual String getText(F normalised) const;
    [[nodiscard]] virtual String getTextWithUnit(F normalised) const;

    [[nodiscard]] const String& getName() const noexcept { return name; }
    [[nodiscard]] F getNormalisedValue() const noexcept { return value; }
    [[nodiscard]] F getDefaultValue() const noexcept { return defaultValue; }
    [[nodiscard]] const String& getUnit() const noexcept { return unit; }
    [[nodiscard]] bool getIsLabelled() const noexcept { return isLabelled; }
    [[nodiscard]] int getNumSlices() const noexcept { return slices.size(); }
    [[nodiscard]] const Slice* getSlice(int index) const noexcept;

    /** The slice that shows normalised x (the first or last one for x outside them); null without slices. */
    [[nodiscard]] const Slice* findSliceForNormalised(F x) const noexcept;

    /** Index of the first slice whose range holds a value in units, or -1. */
    [[nodiscard]] int findSliceForValue(F valueInUnits) const noexcept;

protected:
    /** Takes ownership of the slices, in their order; the last one closes the travel. */
    GenericParameter(const String& name, F defaultValue, const Array<Slice*>& ownedSlices);

    /** The text trimmed and lower-cased, with a trailing unit cut off. */
    [[nodiscard]] String stripUnit(const String& text) const;

    String name;
    F value;
    F defaultValue;
    String unit;
    OwnedPointersArray<Slice> slices;
    bool isLabelled;
};

/** The display model that views build for a knob or text field: a GenericParameter named
    "ParameterTextToValueMapper" with the default 0.5. */
class ParameterTextToValueMapper : public GenericParameter<float>
{
public:
    explicit ParameterTextToValueMapper(const Array<String>& labels);

    /** Takes ownership of slices allocated with new; the last one closes the travel. The parameter has no unit
        of its own, so typed text must be a bare number or a label. */
    explicit ParameterTextToValueMapper(const Array<Slice*>& ownedSlices);

    /** A numeric mapper over [start, end] of a range kind, printed with `precision` decimals ("%.<p>f"). The shape
        parameters take the kind's defaults: 9 for kinds 1 to 4, 0.5 and 0.1 for kinds 5 and 6. */
    ParameterTextToValueMapper(float start, float end, int kind, int precision, const String& unit);

    /** The range that the numeric constructor builds for a kind. */
    [[nodiscard]] static ParameterRange makeRange(float start, float end, int kind);
};

extern template class GenericParameter<float>;

} // namespace Ferrox
