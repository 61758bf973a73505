/*
 * Defines the abstract output's virtual destructor out of line, so implementations share this one
 * definition.
 */
#include "kestro/report/SaidaRelatorio.h"

namespace kestro {

TnSaidaRelatorio::~TnSaidaRelatorio() = default;

} // namespace kestro
