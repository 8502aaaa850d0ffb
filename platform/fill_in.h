#pragma once
// Messages made from an edition's templates.
#include <initializer_list>
#include <string>
#include <string_view>

namespace galo {

// The template with each "{}" replaced by the next value.
std::string fillIn(std::string_view pattern, std::initializer_list<std::string_view> values);

}  // namespace galo
