/*
 * Brings in the full cpp_int and stops the build if the light header's alias names another type.
 */
#pragma once

#include "state/BigIntFwd.h"

#include <boost/multiprecision/cpp_int.hpp>

#include <type_traits>

static_assert(std::is_same<cpp_int, boost::multiprecision::cpp_int>::value,
              "state/BigIntFwd.h must name Boost's cpp_int");
