#pragma once

namespace molveran {

// A double as a single-precision field holds it, rounded to nearest. A value beyond the
// single-precision range (a typed answer, a table record) becomes the infinity of its sign
// instead of undefined behaviour; as in IEEE rounding, magnitudes below the midpoint between the
// largest finite single and 2^128 still round to that largest single, and the midpoint itself
// rounds to even, which is the overflow.
float toSingle(double value);

} // namespace molveran
