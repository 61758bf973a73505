#pragma once
// A malformed expression, found when a definition is registered.
#include "kestro/core/Exception.h"

#include <cstddef>

namespace kestro::expr {

class ExpressionError : public kestro::Exception {
public:
    // position: 1-based, counted in characters
    ExpressionError(const std::string& message, std::size_t position)
        : kestro::Exception(message), FPosition(position) {}
    std::size_t Position() const { return FPosition; }

private:
    std::size_t FPosition;
};

} // namespace kestro::expr
