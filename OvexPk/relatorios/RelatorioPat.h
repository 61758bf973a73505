#pragma once
// What the module's printed reports share: the page's header for a period and its filters, and
// the menu entry that opens a process on one of its layouts.
#include "kestro/core/Date.h"
#include "kestro/process/DMPowerParam.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kestro::app {
class ActionList;
class Context;
} // namespace kestro::app

namespace ovex {

// A report of the process with the module's name in the footer, "Período: 01/01/2024 a
// 31/12/2024" (and " - <complemento>" when given) under its title, and a line per filter given
// ("Filiais: 1-3"; empty selections are left out).
std::unique_ptr<kestro::TnRelatorio>
NovoRelatorioPat(kestro::TnDMPowerParam& processo, const std::string& nome, const std::string& titulo,
                 kestro::Date inicial, kestro::Date final_, const std::string& complemento,
                 const std::vector<std::pair<std::string, std::string>>& filtros);

// The branches' nicknames ("APELIDOESTAB") of one company, read once each; empty when missing.
class TApelidosEstab {
public:
    std::string Apelido(kestro::app::Context& context, int empresa, int estab);

private:
    std::map<std::pair<int, int>, std::string> FLidos;
};

// "pDataInicial" and "pDataFinal" of a report: both dates, the end not before the start (one day is
// a period); raises the reports' own messages.
void LerPeriodoRelatorio(kestro::TnDMPowerParam& processo, kestro::Date& inicial, kestro::Date& final_);

// The company in use into a still empty "pCodigoEmpresa" that takes a selection of companies.
void SugerirEmpresaEmUso(kestro::TnDMPowerParam& processo);

// A menu entry for one layout of a process: it opens the process's window on that layout (its
// own instance, named after the layout), where the person fills the panel and previews or prints.
void AddAcaoRelatorio(kestro::app::ActionList& list, kestro::app::Context& context, const std::string& classe,
                      const std::string& relatorio, const std::string& caption, int menuIndex);

// The menu holding the reports.
inline constexpr const char* CategoriaRelatorios = "02 Consultas\\40 Relatórios";

} // namespace ovex
