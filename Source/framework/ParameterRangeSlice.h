#pragma once

#include "core/FerroxString.h"
#include "framework/ParameterRange.h"

namespace Ferrox
{

/** A part [sliceStart, sliceEnd) of a parameter's normalised travel with its own range in units.

    A slice shows either a fixed label (LabeledParameterRangeSlice) or a formatted number with a unit
    (NumericParameterRangeSlice); a GenericParameter lists its slices in order so that, for instance, the bottom
    of a level knob reads "OFF" and the rest "-46.0 dB". The last slice of a list also holds its end
    (`closesEnd`).
*/
template <typename F>
class ParameterRangeSlice
{
public:
    ParameterRangeSlice(F sliceStart, F sliceEnd, const ParameterRange& range, bool closesEnd = false);
    virtual ~ParameterRangeSlice();

    /** Equal positions, end flag and range fields (as numbers, so NaN never equals); label, unit and format are
        not compared. */
    [[nodiscard]] virtual bool operator==(const ParameterRangeSlice& other) const;
    [[nodiscard]] virtual bool operator!=(const ParameterRangeSlice& other) const;

    /** Display text of a normalised position inside this slice. */
    [[nodiscard]] virtual String getText(F normalised) const = 0;

    /** The text followed by the unit, where the slice has one. */
    [[nodiscard]] virtual String getTextWithUnit(F normalised) const;

    [[nodiscard]] F getSliceStart() const noexcept { return sliceStart; }
    [[nodiscard]] F getSliceEnd() const noexcept { return sliceEnd; }
    [[nodiscard]] bool getClosesEnd() const noexcept { return closesEnd; }
    void setClosesEnd(bool shouldClose) noexcept { closesEnd = shouldClose; }
    [[nodiscard]] const ParameterRange& getRange() const noexcept { return range; }

    /** True when x lies in [sliceStart, sliceEnd), or is sliceEnd of a closing slice. */
    [[nodiscard]] bool holdsNormalised(F x) const noexcept;

    /** The position of x within the slice's own travel (0 at sliceStart, 1 at sliceEnd). */
    [[nodiscard]] F toSlicePosition(F x) const noexcept;

    /** The value in units at normalised x. */
    [[nodiscard]] F getValue(F x) const noexcept { return F(range.fromNormalised(float(toSlicePosition(x)))); }

protected:
    F sliceStart;
    F sliceEnd;
    bool closesEnd;
    ParameterRange range;
};

/** A slice that always shows its label. */
template <typename F>
class LabeledParameterRangeSlice : public ParameterRangeSlice<F>
{
public:
    LabeledParameterRangeSlice(F sliceStart, F sliceEnd, const ParameterRange& range, const String& label,
                               bool closesEnd = false);

    [[nodiscard]] String getText(F normalised) const override;
    [[nodiscard]] const String& getLabel() const noexcept { return label; }

private:
    String label;
};

/** A slice that shows the value in units, printed with a printf-style float format ("%.1f"), and its unit. */
template <typename F>
class NumericParameterRangeSlice : public ParameterRangeSlice<F>
{
public:
    NumericParameterRangeSlice(F sliceStart, F sliceEnd, const ParameterRange& range, const String& unit,
                               const String& numberFormat, bool closesEnd = false);

    [[nodiscard]] String getText(F normalised) const override;

    /** The number, a space and the unit, without surrounding spaces (the bare number for an empty unit). */
    [[nodiscard]] String getTextWithUnit(F normalised) const override;

    [[nodiscard]] const String& getUnit() const noexcept { return unit; }
    [[nodiscard]] const String& getNumberFormat() const noexcept { return numberFormat; }

private:
    String unit;
    String numberFormat;
};

extern template class ParameterRangeSlice<float>;
extern template class LabeledParameterRangeSlice<float>;
extern template class NumericParameterRangeSlice<float>;

} // namespace Ferrox
