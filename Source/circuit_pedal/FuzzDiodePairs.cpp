#include "circuit_pedal/FuzzDiodePairs.h"

namespace FerroxLib
{

namespace
{
// Constant-initialised, so they exist before any code of the process runs.
constinit const ShockleyAntiparallelDiodesCurrentModel pairs[3] = {
    ShockleyAntiparallelDiodesCurrentModel({ 2.2282239999999998e-8, 17.691988579516337, 1.92e-7 }),
    ShockleyAntiparallelDiodesCurrentModel({ 2.2282239999999998e-8, 11.794659053010891, 1.92e-7 }),
    ShockleyAntiparallelDiodesCurrentModel({ 2.2282239999999998e-8, 17.691988579516337, 1.92e-7 }),
};
} // namespace

const ShockleyAntiparallelDiodesCurrentModel& fuzzDiodePair(int index) noexcept
{
    return pairs[index < 0 ? 0 : (index > 2 ? 2 : index)];
}

} // namespace FerroxLib
