#pragma once
// The consultations' shared pieces live in the business package, where the grid plug-in reaches
// them too.
#include "pack/relatorios/ConsultaPeriodo.h"

namespace ovex {

using pack::AbrirBemDaLinha;
using pack::AdicionarFiltrosAlocacao;
using pack::ConfigurarLinhaTotal;
using pack::HabilitarFiltrosEmpresa;
using pack::OferecerAbrirCadastro;
using pack::TFiltrosPeriodo;

} // namespace ovex
