#pragma once

// The name cpp_int without Boost's cpp_int header: enough for a declaration
// that takes or returns one. Code that makes, copies or prints a value
// includes state/BigInt.h, which checks that both name the same type.
// number_base.hpp defines macros that cpp_int_config.hpp needs: keep this order.
// clang-format off
#include <boost/multiprecision/detail/number_base.hpp>
#include <boost/multiprecision/cpp_int/cpp_int_config.hpp>
// clang-format on

#include <memory>

namespace boost {
namespace multiprecision {
namespace backends {
template <unsigned MinBits, unsigned MaxBits, cpp_integer_type SignType, cpp_int_check_type Checked,
          class Allocator>
struct cpp_int_backend;
} // namespace backends
} // namespace multiprecision
} // namespace boost

using cpp_int = boost::multiprecision::number<
    boost::multiprecision::backends::cpp_int_backend<0, 0, boost::multiprecision::signed_magnitude,
                                                     boost::multiprecision::unchecked,
                                                     std::allocator<boost::multiprecision::limb_type>>,
    boost::multiprecision::et_on>;
