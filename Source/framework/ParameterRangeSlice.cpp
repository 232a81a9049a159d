/*
 * Maps a stretch of a parameter's travel to display text. A position is first rescaled to the
 * slice's own 0 to 1, then turned into units by the slice's range, and the numeric slice formats
 * that value while the labelled one ignores it. The template members are defined here and
 * instantiated for float at the end.
 */
#include "framework/ParameterRangeSlice.h"

namespace Ferrox
{

template <typename F>
ParameterRangeSlice<F>::ParameterRangeSlice(F start, F end, const ParameterRange& sliceRange, bool closes)
    : sliceStart(start)
    , sliceEnd(end)
    , closesEnd(closes)
    , range(sliceRange)
{
}

template <typename F>
ParameterRangeSlice<F>::~ParameterRangeSlice() = default;

// The derived classes don't override this, so a labelled and a numeric slice with the same
// positions, flag and range compare equal.
template <typename F>
bool ParameterRangeSlice<F>::operator==(const ParameterRangeSlice& other) const
{
    return sliceStart == other.sliceStart && sliceEnd == other.sliceEnd && closesEnd == other.closesEnd &&
           range == other.range;
}

template <typename F>
bool ParameterRangeSlice<F>::operator!=(const ParameterRangeSlice& other) const
{
    return !(*this == other);
}

template <typename F>
String ParameterRangeSlice<F>::getTextWithUnit(F normalised) const
{
    return getText(normalised);
}

// The open end gives a shared boundary to the later slice: of 0..0.1 and 0.1..1, only the second
// holds 0.1. Position 1 is held only if that slice closes.
template <typename F>
bool ParameterRangeSlice<F>::holdsNormalised(F x) const noexcept
{
    return (closesEnd && x == sliceEnd) || (sliceStart <= x && x < sliceEnd);
}

template <typename F>
F ParameterRangeSlice<F>::toSlicePosition(F x) const noexcept
{
    const F width = sliceEnd - sliceStart;
    // In a slice from 0.2 to 1, 0.6 gives 0.5. A slice without width answers 0 instead of dividing
    // by zero, so its value is the range's start position.
    return width != F(0) ? (x - sliceStart) / width : F(0);
}

//==============================================================================
template <typename F>
LabeledParameterRangeSlice<F>::LabeledParameterRangeSlice(F start, F end, const ParameterRange& sliceRange,
                                                          const String& sliceLabel, bool closes)
    : ParameterRangeSlice<F>(start, end, sliceRange, closes)
    , label(sliceLabel)
{
}

template <typename F>
String LabeledParameterRangeSlice<F>::getText(F) const
{
    return label;
}

//==============================================================================
template <typename F>
NumericParameterRangeSlice<F>::NumericParameterRangeSlice(F start, F end, const ParameterRange& sliceRange,
                                                          const String& sliceUnit, const String& format, bool closes)
    : ParameterRangeSlice<F>(start, end, sliceRange, closes)
    , unit(sliceUnit)
    , numberFormat(format)
{
}

template <typename F>
String NumericParameterRangeSlice<F>::getText(F normalised) const
{
    return String(double(this->getValue(normalised)), numberFormat.isNull() ? "%f" : numberFormat.toUTF8());
}

template <typename F>
String NumericParameterRangeSlice<F>::getTextWithUnit(F normalised) const
{
    // Trimming comes last because an empty unit leaves the joining space at the end.
    return getText(normalised).concatenate(" ").concatenate(unit).trim(U' ');
}

// The header declares these instantiations extern, so users link against the ones made here;
// another F needs its own lines in both places.
template class ParameterRangeSlice<float>;
template class LabeledParameterRangeSlice<float>;
template class NumericParameterRangeSlice<float>;

} // namespace Ferrox
