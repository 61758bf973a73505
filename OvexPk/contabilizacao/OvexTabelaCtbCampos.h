#pragma once
// The columns of the posting-rule tables as their registers and lookups show them.
#include "kestro/data/FormDefinition.h"

#include <vector>

namespace ovex {

std::vector<kestro::TnFieldDefinition> CamposPatTabelaCtb();
std::vector<kestro::TnFieldDefinition> CamposPatTabelaCtbLcto();

} // namespace ovex
