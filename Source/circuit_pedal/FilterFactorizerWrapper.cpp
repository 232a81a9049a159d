/*
 * Emits the factoriser's member code once, for the filter type the header declares extern.
 */
#include "circuit_pedal/FilterFactorizerWrapper.h"

#include "circuit_pedal/FilterFactorizerWrapper.inl"

namespace FerroxLib
{

template class FilterFactorizerWrapper<double, ParametricIIRFilter<double, 6, 4, TDFII, 0>, 6>;

} // namespace FerroxLib
