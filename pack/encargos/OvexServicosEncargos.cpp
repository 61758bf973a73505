// TOvexServicos: the charge regeneration and what reads the charge state.
#include "pack/encargos/OvexServicos.h"

#include "pack/encargos/DadosBem.h"
#include "pack/encargos/MotorEncargos.h"
#include "pack/periodos/ControleContabilizacaoPat.h"

#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/db/BatchStatement.h"
#include "kestro/db/Database.h"
#include "kestro/db/Statement.h"
#include "kestro/db/Transaction.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <map>
#include <set>
#include <unordered_map>

namespace pack {

namespace {

using kestro::Date;
using kestro::Value;

constexpr const char* InsertEncargo =
    "insert into PATENCCONTACONTABIL (CODIGOENCCONTACONTABIL, CODIGOBEM, CODIGOEMPRESA, CODIGOESTAB, CONTACTB, "
    "CODIGOCENTROCUSTO, CODIGOLOCALFISICO, DATAINICIAL, DATAFINAL, VALOR, TIPOENCARGO, TIPODEPRECIACAO, "
    "TIPOCONFIGURACAO) values (GEN_ID(GEN_CODIGOENCCONTACONTABIL, 1), :CODIGOBEM, :CODIGOEMPRESA, :CODIGOESTAB, "
    ":CONTACTB, :CODIGOCENTROCUSTO, :CODIGOLOCALFISICO, :DATAINICIAL, :DATAFINAL, :VALOR, :TIPOENCARGO, "
    ":TIPODEPRECIACAO, :TIPOCONFIGURACAO)";

// Nothing is rewritten in a month already posted, nor while one is being posted: the posting
// would no longer match the rows.
void RecusarPeriodoContabilizado(kestro::app::Context& context, const DadosBem& dados, Date desde) {
    std::set<int> filiais;
    for (const auto& a : dados.Alocacoes) filiais.insert(a.Pos.Estab);
    auto gravadas = context.Db().ExecutarSQL("select distinct CODIGOESTAB from PATENCCONTACONTABIL "
                                             "where CODIGOBEM = :CODIGOBEM and DATAFINAL >= :DATA",
                                             {{"CODIGOBEM", dados.CodigoBem}, {"DATA", desde}});
    for (gravadas->First(); !gravadas->Eof(); gravadas->Next()) filiais.insert(int(gravadas->Field(0).AsInteger()));
    auto& periodos = ControleContabilizacaoPat(context);
    // The posting's lock first: a posting under way elsewhere is waited for (or told), and the
    // posted months read next are those of the postings that ended.
    for (int filial : filiais)
        periodos.TravarFilial(dados.Empresa, filial,
                              fmt::format("Não é possível regerar os encargos do bem agora: a filial {} está sendo "
                                          "contabilizada ou tendo os encargos regerados em outra estação de trabalho. "
                                          "Aguarde o término e execute novamente.",
                                          filial));
    for (int filial : filiais)
        if (periodos.PossuiContabilizacaoAposData(dados.Empresa, filial, desde))
            throw kestro::Exception(fmt::format("Não é possível regerar os encargos do bem: a filial {} possui "
                                                "períodos contabilizados a partir de {}.",
                                                filial, desde.FormatMesAno()));
}

// A configuration the engine cannot charge by (an unknown method, no useful life, a negative
// value) or an allocation that ends before it starts would leave the asset without its charges,
// or with negative ones: the asset is refused, with the reason, before anything is deleted.
void RecusarConfiguracaoInvalida(kestro::app::Context& context, const DadosBem& dados) {
    const auto recusar = [&](const std::string& motivo) {
        throw EEncargosRecusados(fmt::format("Bem {} não recalculado: {}; os seus encargos ficaram como estavam.",
                                             dados.CodigoBem, motivo));
    };
    auto cfgs = context.Db().ExecutarSQL("select CODIGOCFGBEM, TIPODEPRECIACAO, VIDAUTIL, VALORSOCIETARIO, "
                                         "PERCENTUALENCARGO from PATCFGBEM where CODIGOBEM = :CODIGOBEM "
                                         "order by DATAINICIAL, CODIGOCFGBEM",
                                         {{"CODIGOBEM", dados.CodigoBem}});
    for (cfgs->First(); !cfgs->Eof(); cfgs->Next()) {
        const std::int64_t codigo = cfgs->FieldByName("CODIGOCFGBEM").AsInteger();
        const int tipo = int(cfgs->FieldByName("TIPODEPRECIACAO").AsInteger());
        const kestro::Value& vida = cfgs->FieldByName("VIDAUTIL");
        const kestro::Value& societario = cfgs->FieldByName("VALORSOCIETARIO");
        const kestro::Value& percentual = cfgs->FieldByName("PERCENTUALENCARGO");
        if (tipo < 1 || tipo > 5) recusar(fmt::format("a configuração {} tem o tipo de depreciação {}, que não existe",
                                                      codigo, tipo));
        if (tipo == 1 && !percentual.IsNull() && percentual.AsFloat() < 0)
            recusar(fmt::format("a configuração {} tem percentual de encargo negativo", codigo));
        if ((tipo == 2 || tipo == 3 || tipo == 5) && (vida.IsNull() || vida.AsInteger() <= 0))
            recusar(fmt::format("a configuração {} não tem vida útil positiva", codigo));
        if (tipo != 1 && (societario.IsNull() || societario.AsFloat() < 0))
            recusar(fmt::format("a configuração {} não tem valor societário, ou ele é negativo", codigo));
    }
    for (const Alocacao& a : dados.Alocacoes)
        if (a.Fim != Date() && a.Fim < a.Inicio)
            recusar(fmt::format("a alocação {} termina ({}) antes de começar ({})", a.Codigo, a.Fim.FormatBr(),
                                a.Inicio.FormatBr()));
}

// The rows from `data` on are replaced in one write: the delete and the new rows go to the engine
// together, in one statement for a few dozen rows (and under a savepoint beyond), so a failure
// leaves the asset's rows as they were.
void Gravar(kestro::db::Database& db, const DadosBem& dados, const std::vector<LinhaEncargo>& linhas, Date data) {
    std::map<Posicao, const Alocacao*> lugar; // cost centre and location as the allocation holds them
    for (const auto& a : dados.Alocacoes) lugar.emplace(a.Pos, &a);
    kestro::db::BatchStatement insert(db, InsertEncargo);
    insert.Before("delete from PATENCCONTACONTABIL where CODIGOBEM = :CODIGOBEM and DATAFINAL >= :DATA",
                  {{"CODIGOBEM", dados.CodigoBem}, {"DATA", data}});
    insert.SetParam("CODIGOBEM", dados.CodigoBem);
    insert.SetParam("CODIGOEMPRESA", dados.Empresa);
    const std::size_t estab = insert.ParamIndex("CODIGOESTAB"), conta = insert.ParamIndex("CONTACTB"),
                      centro = insert.ParamIndex("CODIGOCENTROCUSTO"), local = insert.ParamIndex("CODIGOLOCALFISICO"),
                      inicial = insert.ParamIndex("DATAINICIAL"), final = insert.ParamIndex("DATAFINAL"),
                      valor = insert.ParamIndex("VALOR"), tipo = insert.ParamIndex("TIPOENCARGO"),
                      depreciacao = insert.ParamIndex("TIPODEPRECIACAO"),
                      configuracao = insert.ParamIndex("TIPOCONFIGURACAO");
    for (const auto& l : linhas) {
        auto it = lugar.find(l.Pos);
        insert.SetParam(estab, l.Pos.Estab);
        insert.SetParam(conta, l.Pos.Conta);
        insert.SetParam(centro, it != lugar.end() ? it->second->Centro : (l.Pos.Centro ? Value(l.Pos.Centro) : Value()));
        insert.SetParam(local, it != lugar.end() ? it->second->Local : (l.Pos.Local ? Value(l.Pos.Local) : Value()));
        insert.SetParam(inicial, l.DataInicial);
        insert.SetParam(final, l.DataFinal);
        insert.SetParam(valor, DeCentavos(l.Valor));
        insert.SetParam(tipo, l.TipoEncargo);
        insert.SetParam(depreciacao, l.TipoDepreciacao);
        insert.SetParam(configuracao, l.TipoConfiguracao);
        insert.AddRow();
    }
    insert.Flush();
}

} // namespace

void TOvexServicos::RegerarEncargos(kestro::app::Context& context, std::int64_t codigoBem, Date data) {
    kestro::db::Database& db = context.Db();
    // A transaction of its own when the caller has none: the asset stays locked until its rows are
    // written. The write itself is all or nothing (see Gravar), so no savepoint is needed.
    std::optional<kestro::db::TransactionGuard> propria;
    if (!db.InTransaction(1)) propria.emplace(db);
    auto dados = CarregarDadosBem(context, codigoBem, data, true);
    if (!dados) {
        if (propria) propria->Commit();
        return;
    }
    RecusarConfiguracaoInvalida(context, *dados);
    TMotorEncargos motor(*dados);
    RecusarPeriodoContabilizado(context, *dados, std::max(data, kestro::StartOfTheMonth(motor.PrimeiraData())));
    Gravar(db, *dados, motor.Gerar(data), data);
    if (propria) propria->Commit();
}

double TOvexServicos::PegarEncargoAcumuladoParaConfiguracao(kestro::app::Context& context, const IConfiguracao& cfg,
                                                            Date data) {
    kestro::db::Database& db = context.Db();
    if (cfg.CodigoCfgBem() > 0) {
        std::string livro = "TIPODEPRECIACAO = 1";
        if (cfg.TipoDepreciacao() != 1)
            livro = cfg.TipoConfiguracao() == 2 ? "TIPODEPRECIACAO <> 1 and TIPOCONFIGURACAO = 2"
                                                : "TIPODEPRECIACAO <> 1 and TIPOCONFIGURACAO = 1";
        const Value total = db.PegarValorCampo(
            "PATENCCONTACONTABIL", "sum(case when TIPOENCARGO in (1, 5, 6) then VALOR else -VALOR end)",
            "CODIGOBEM = :CODIGOBEM and DATAFINAL < :DATA and " + livro,
            {{"CODIGOBEM", cfg.CodigoBem()}, {"DATA", data}});
        return kestro::RoundValor(total.AsFloat(), 2);
    }
    std::int64_t base = Centavos(cfg.ValorSocietario()) - Centavos(cfg.ValorResidual());
    if (cfg.TipoDepreciacao() == 1)
        base = Centavos(db.PegarValorCampo("PATBEM", "VALOR", "CODIGOBEM = :CODIGOBEM",
                                           {{"CODIGOBEM", cfg.CodigoBem()}})
                            .AsFloat());
    return DeCentavos(SimularConfiguracao(cfg, base, data.AddDays(-1)));
}

void TOvexServicos::AtualizarTotalmenteDepreciados(kestro::app::Context& context, int codigoEmpresa, Date data) {
    kestro::db::Database& db = context.Db();
    kestro::db::Savepoint savepoint(db);
    const kestro::db::NamedParams empresa{{"CODIGOEMPRESA", codigoEmpresa}};
    // A book is complete on the day of its last monthly charge, and only when that day is not
    // after `data`. An asset whose fiscal and corporate books all charge later (or not at all)
    // therefore ends as not depreciated: one statement does all of those at once, touching only
    // the rows that differ. The assets with a book that stopped charging by `data` need the
    // engine's full check of what was left to charge.
    db.ExecutarSQLDireto("update PATBEM set SITUACAO = 0, DATASITUACAO = null, DATAFINALDEPRFISCAL = null, "
                         "DATAFINALDEPRSOCIETARIA = null where CODIGOEMPRESA = :CODIGOEMPRESA and "
                         "(SITUACAO is null or SITUACAO in (4, 5, 6) or (SITUACAO = 0 and (DATASITUACAO is not null "
                         "or DATAFINALDEPRFISCAL is not null or DATAFINALDEPRSOCIETARIA is not null)))",
                         empresa);
    kestro::db::BatchStatement update(db, "update PATBEM set SITUACAO = :SITUACAO, DATASITUACAO = :DATASITUACAO, "
                                          "DATAFINALDEPRFISCAL = :FISCAL, DATAFINALDEPRSOCIETARIA = :SOCIETARIA "
                                          "where CODIGOBEM = :CODIGOBEM");
    // Every asset of the company in one pass over each table, one asset's rows in memory at a time;
    // the books' rows come summed, as the check of their completion needs them.
    TLeitorDadosBens leitor(context, codigoEmpresa, true);
    const Date vazio;
    while (auto dados = leitor.Proximo()) {
        // The last monthly charge of the fiscal and the corporate book.
        Date ultimaFiscal, ultimaSocietaria;
        for (const auto& l : dados->Mantidas) {
            if (l.TipoEncargo != 1 || (l.TipoDepreciacao != 1 && l.TipoConfiguracao == 2)) continue;
            Date& d = l.TipoDepreciacao == 1 ? ultimaFiscal : ultimaSocietaria;
            if (d < l.DataFinal) d = l.DataFinal;
        }
        if (!((ultimaFiscal != vazio && ultimaFiscal <= data) || (ultimaSocietaria != vazio && ultimaSocietaria <= data)))
            continue;
        // Sold, lost, merged and returned assets keep their state.
        if (dados->Situacao != 0 && dados->Situacao != 4 && dados->Situacao != 5 && dados->Situacao != 6) continue;
        bool temFiscal = false, temSocietario = false;
        for (const auto& c : dados->Configuracoes) {
            temFiscal |= c->LivroDaConfiguracao() == Livro::Fiscal;
            temSocietario |= c->LivroDaConfiguracao() == Livro::Societario;
        }
        TMotorEncargos motor(*dados);
        auto concluido = [&](bool tem, Livro livro) -> std::optional<Date> {
            if (!tem) return std::nullopt;
            auto dia = motor.DataConclusao(livro);
            if (dia && *dia <= data) return dia;
            return std::nullopt;
        };
        const auto fiscal = concluido(temFiscal, Livro::Fiscal);
        const auto societaria = concluido(temSocietario, Livro::Societario);
        int situacao = 0;
        Value dataSituacao;
        const bool todosLivros = (temFiscal || temSocietario) && (!temFiscal || fiscal) && (!temSocietario || societaria);
        if (todosLivros) {
            situacao = 6;
            dataSituacao = std::max(fiscal.value_or(Date()), societaria.value_or(Date()));
        } else if (fiscal) {
            situacao = 4;
            dataSituacao = *fiscal;
        } else if (societaria) {
            situacao = 5;
            dataSituacao = *societaria;
        }
        if (situacao == 0) continue; // already reset above
        update.SetParam("SITUACAO", situacao);
        update.SetParam("DATASITUACAO", dataSituacao);
        update.SetParam("FISCAL", fiscal ? Value(*fiscal) : Value());
        update.SetParam("SOCIETARIA", societaria ? Value(*societaria) : Value());
        update.SetParam("CODIGOBEM", dados->CodigoBem);
        update.AddRow();
        if (update.Pending() >= 4096) update.Flush();
    }
    update.Flush();
    savepoint.Release();
}

} // namespace pack
