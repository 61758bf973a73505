#pragma once
// The module's splash: while the program starts it names the other modules of the suite.
#include "kestro/program/ExecutarProjeto.h"

#include <string>
#include <vector>

namespace ovex {

class TOvexSSplash : public kestro::program::SplashModel {
public:
    std::vector<std::string> GetListaSplashItens() const override;
};

} // namespace ovex
