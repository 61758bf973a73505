// TOvexServicos: the charge regeneration and what reads the charge state.
#include "pack/encargos/OvexServicos.h"

#include "pack/encargos/DadosBem.h"
#include "pack/encargos/MotorEncargos.h"
#include "pack/periodos/ControleContabilizacaoPat.h"

#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/db/Database.h"
#include "kestro/db/Statement.h"
#include "kestro/db/Transaction.h"

#include <fmt/format.h>

#include <algorithm>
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

void Gravar(kestro::db::Database& db, const DadosBem& dados, const std::vector<LinhaEncargo>& linhas) {
    if (linhas.empty()) return;
    std::map<Posicao, const Alocacao*> lugar; // cost centre and location as the allocation holds them
    for (const auto& a : dados.Alocacoes) lugar.emplace(a.Pos, &a);
    kestro::db::Statement insert(db, InsertEncargo);
    insert.SetParam("CODIGOBEM", dados.CodigoBem);
    insert.SetParam("CODIGOEMPRESA", dados.Empresa);
    for (const auto& l : linhas) {
        auto it = lugar.find(l.Pos);
        insert.SetParam("CODIGOESTAB", l.Pos.Estab);
        insert.SetParam("CONTACTB", l.Pos.Conta);
        insert.SetParam("CODIGOCENTROCUSTO",
                        it != lugar.end() ? it->second->Centro : (l.Pos.Centro ? Value(l.Pos.Centro) : Value()));
        insert.SetParam("CODIGOLOCALFISICO",
                        it != lugar.end() ? it->second->Local : (l.Pos.Local ? Value(l.Pos.Local) : Value()));
        insert.SetParam("DATAINICIAL", l.DataInicial);
        insert.SetParam("DATAFINAL", l.DataFinal);
        insert.SetParam("VALOR", DeCentavos(l.Valor));
        insert.SetParam("TIPOENCARGO", l.TipoEncargo);
        insert.SetParam("TIPODEPRECIACAO", l.TipoDepreciacao);
        insert.SetParam("TIPOCONFIGURACAO", l.TipoConfiguracao);
        insert.Execute();
    }
}

} // namespace

void TOvexServicos::RegerarEncargos(kestro::app::Context& context, std::int64_t codigoBem, Date data) {
    kestro::db::Database& db = context.Db();
    kestro::db::Savepoint savepoint(db);
    auto dados = CarregarDadosBem(context, codigoBem, data, true);
    if (!dados) {
        savepoint.Release();
        return;
    }
    RecusarConfiguracaoInvalida(context, *dados);
    TMotorEncargos motor(*dados);
    RecusarPeriodoContabilizado(context, *dados, std::max(data, kestro::StartOfTheMonth(motor.PrimeiraData())));
    const auto linhas = motor.Gerar(data);
    db.ExecutarSQLDireto("delete from PATENCCONTACONTABIL where CODIGOBEM = :CODIGOBEM and DATAFINAL >= :DATA",
                         {{"CODIGOBEM", codigoBem}, {"DATA", data}});
    Gravar(db, *dados, linhas);
    savepoint.Release();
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
    // the rows that differ. Only the few assets with a book that stopped charging by `data` need
    // the engine's full check of what was left to charge.
    db.ExecutarSQLDireto("update PATBEM set SITUACAO = 0, DATASITUACAO = null, DATAFINALDEPRFISCAL = null, "
                         "DATAFINALDEPRSOCIETARIA = null where CODIGOEMPRESA = :CODIGOEMPRESA and "
                         "(SITUACAO is null or SITUACAO in (4, 5, 6) or (SITUACAO = 0 and (DATASITUACAO is not null "
                         "or DATAFINALDEPRFISCAL is not null or DATAFINALDEPRSOCIETARIA is not null)))",
                         empresa);
    // The last monthly charge of each asset's fiscal and corporate book, in one read of the rows.
    std::unordered_map<std::int64_t, std::pair<Date, Date>> ultimas;
    {
        auto linhas = db.ExecutarSQL("select CODIGOBEM, TIPODEPRECIACAO, DATAFINAL from PATENCCONTACONTABIL where "
                                     "CODIGOEMPRESA = :CODIGOEMPRESA and TIPOENCARGO = 1 and (TIPODEPRECIACAO = 1 or "
                                     "TIPOCONFIGURACAO <> 2)",
                                     empresa);
        ultimas.reserve(std::size_t(linhas->RecordCount()));
        for (int i = 0; i < linhas->RecordCount(); ++i) {
            const kestro::Values& r = linhas->Row(std::size_t(i));
            auto& [fiscal, societaria] = ultimas[r[0].AsInteger()];
            Date& d = r[1].AsInteger() == 1 ? fiscal : societaria;
            const Date dia = r[2].AsDate();
            if (d < dia) d = dia;
        }
    }
    std::vector<std::int64_t> candidatos;
    const Date vazio;
    for (const auto& [bem, datas] : ultimas)
        if ((datas.first != vazio && datas.first <= data) || (datas.second != vazio && datas.second <= data))
            candidatos.push_back(bem);
    std::sort(candidatos.begin(), candidatos.end());
    kestro::db::Statement update(db, "update PATBEM set SITUACAO = :SITUACAO, DATASITUACAO = :DATASITUACAO, "
                                     "DATAFINALDEPRFISCAL = :FISCAL, DATAFINALDEPRSOCIETARIA = :SOCIETARIA "
                                     "where CODIGOBEM = :CODIGOBEM");
    // Every stored row counts: a far date keeps them all.
    const Date todas = Date::FromYMD(9999, 12, 31);
    for (const std::int64_t codigoBem : candidatos) {
        // Sold, lost, merged and returned assets keep their state.
        const Value situacao0 = db.PegarValorCampo("PATBEM", "SITUACAO", "CODIGOBEM = :CODIGOBEM",
                                                   {{"CODIGOBEM", codigoBem}});
        if (!situacao0.IsNull() && situacao0.AsInteger() != 0 && situacao0.AsInteger() != 4 &&
            situacao0.AsInteger() != 5 && situacao0.AsInteger() != 6)
            continue;
        auto dados = CarregarDadosBem(context, codigoBem, todas, false);
        if (!dados) continue;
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
        update.SetParam("CODIGOBEM", codigoBem);
        update.Execute();
    }
    savepoint.Release();
}

} // namespace pack
