/*
 * Takes the square root of lengthSquared() to get a Vector3's length.
 */
#include "engine/core/Vector3.h"

#include <cmath>

namespace ORV {

float Vector3::length() const { return std::sqrt(lengthSquared()); }

}  // namespace ORV
