#include "pack/encargos/DadosBem.h"

#include "pack/encargos/RepositorioConfiguracao.h"
#include "pack/config/Flags.h"

#include "kestro/app/Context.h"
#include "kestro/db/Database.h"

namespace pack {

namespace {

using kestro::Date;
using kestro::Value;
using kestro::db::SQLDataSet;

Posicao LerPosicao(const SQLDataSet& ds) {
    return Posicao{int(ds.FieldByName("CODIGOESTAB").AsInteger()), ds.FieldByName("CONTACTB").AsInteger(),
                   ds.FieldByName("CODIGOCENTROCUSTO").AsInteger(), ds.FieldByName("CODIGOLOCALFISICO").AsInteger()};
}

std::vector<Movimento> LerMovimentos(kestro::db::Database& db, const std::string& sql, std::int64_t codigoBem) {
    std::vector<Movimento> out;
    auto ds = db.ExecutarSQL(sql, {{"CODIGOBEM", codigoBem}});
    for (ds->First(); !ds->Eof(); ds->Next())
        out.push_back(Movimento{ds->Field(0).AsInteger(), ds->Field(1).AsInteger(), ds->Field(2).AsDate(),
                                Centavos(ds->Field(3).AsFloat()), int(ds->Field(4).AsInteger())});
    return out;
}

} // namespace

std::optional<DadosBem> CarregarDadosBem(kestro::app::Context& context, std::int64_t codigoBem, Date mantidasAntesDe,
                                         bool travar) {
    kestro::db::Database& db = context.Db();
    auto bem = db.ExecutarSQL(std::string("select CODIGOEMPRESA, DATAAQUISICAO, VALOR, SITUACAO from PATBEM "
                                          "where CODIGOBEM = :CODIGOBEM") +
                                  (travar ? " with lock" : ""),
                              {{"CODIGOBEM", codigoBem}});
    if (bem->IsEmpty()) return std::nullopt;
    DadosBem d;
    d.CodigoBem = codigoBem;
    d.Empresa = int(bem->FieldByName("CODIGOEMPRESA").AsInteger());
    d.Aquisicao = detail::DataOuZero(bem->FieldByName("DATAAQUISICAO"));
    d.Valor = Centavos(bem->FieldByName("VALOR").AsFloat());
    d.Situacao = int(bem->FieldByName("SITUACAO").AsInteger());

    auto alocacoes = db.ExecutarSQL("select CODIGOBEMCONTACONTABIL, CODIGOORIGEM, CODIGOESTAB, CONTACTB, "
                                    "CODIGOCENTROCUSTO, CODIGOLOCALFISICO, DATAINICIAL, DATAFINAL, VALOR "
                                    "from PATBEMCONTACONTABIL where CODIGOBEM = :CODIGOBEM "
                                    "order by CODIGOBEMCONTACONTABIL",
                                    {{"CODIGOBEM", codigoBem}});
    for (alocacoes->First(); !alocacoes->Eof(); alocacoes->Next()) {
        Alocacao a;
        a.Codigo = alocacoes->FieldByName("CODIGOBEMCONTACONTABIL").AsInteger();
        a.Origem = alocacoes->FieldByName("CODIGOORIGEM").AsInteger();
        a.Pos = LerPosicao(*alocacoes);
        a.Centro = alocacoes->FieldByName("CODIGOCENTROCUSTO");
        a.Local = alocacoes->FieldByName("CODIGOLOCALFISICO");
        a.Inicio = alocacoes->FieldByName("DATAINICIAL").AsDate();
        a.Fim = detail::DataOuZero(alocacoes->FieldByName("DATAFINAL"));
        a.Valor = Centavos(alocacoes->FieldByName("VALOR").AsFloat());
        d.Alocacoes.push_back(std::move(a));
    }

    d.Configuracoes = TOvexRepositorioConfiguracao(context).ConfiguracoesBem(codigoBem);

    d.Baixas = LerMovimentos(db,
                             "select B.CODIGOBAIXABEMCONTACONTABIL, B.CODIGOBEMCONTACONTABIL, B.DATABAIXA, B.VALOR, "
                             "B.TIPOBAIXA from PATBAIXABEMCONTACONTABIL B join PATBEMCONTACONTABIL A on "
                             "A.CODIGOBEMCONTACONTABIL = B.CODIGOBEMCONTACONTABIL where A.CODIGOBEM = :CODIGOBEM "
                             "order by B.CODIGOBAIXABEMCONTACONTABIL",
                             codigoBem);
    d.Transferencias = LerMovimentos(db,
                                     "select T.CODIGOTRANSFBEMCONTACONTABIL, T.CODIGOBEMCONTACONTABIL, T.DATATRANSF, "
                                     "T.VALOR, 0 from PATTRANSFBEMCONTACONTABIL T join PATBEMCONTACONTABIL A on "
                                     "A.CODIGOBEMCONTACONTABIL = T.CODIGOBEMCONTACONTABIL where A.CODIGOBEM = "
                                     ":CODIGOBEM order by T.CODIGOTRANSFBEMCONTACONTABIL",
                                     codigoBem);

    const Value aglutinacao = db.PegarValorCampo("PATAGLUTINACAO", "min(DATAAGLUTINACAO)", "CODIGOBEM = :CODIGOBEM",
                                                 {{"CODIGOBEM", codigoBem}});
    if (!aglutinacao.IsNull()) d.Aglutinacao = aglutinacao.AsDate();

    auto mantidas = db.ExecutarSQL("select CODIGOESTAB, CONTACTB, CODIGOCENTROCUSTO, CODIGOLOCALFISICO, DATAINICIAL, "
                                   "DATAFINAL, VALOR, TIPOENCARGO, TIPODEPRECIACAO, TIPOCONFIGURACAO "
                                   "from PATENCCONTACONTABIL where CODIGOBEM = :CODIGOBEM and DATAFINAL < :DATA "
                                   "order by DATAFINAL, CODIGOENCCONTACONTABIL",
                                   {{"CODIGOBEM", codigoBem}, {"DATA", mantidasAntesDe}});
    d.Mantidas.reserve(std::size_t(mantidas->RecordCount()));
    for (mantidas->First(); !mantidas->Eof(); mantidas->Next()) {
        LinhaEncargo l;
        l.Pos = LerPosicao(*mantidas);
        l.DataInicial = mantidas->FieldByName("DATAINICIAL").AsDate();
        l.DataFinal = mantidas->FieldByName("DATAFINAL").AsDate();
        l.Valor = Centavos(mantidas->FieldByName("VALOR").AsFloat());
        l.TipoEncargo = int(mantidas->FieldByName("TIPOENCARGO").AsInteger());
        l.TipoDepreciacao = int(mantidas->FieldByName("TIPODEPRECIACAO").AsInteger());
        l.TipoConfiguracao = int(mantidas->FieldByName("TIPOCONFIGURACAO").AsInteger(1));
        d.Mantidas.push_back(l);
    }
    return d;
}

} // namespace pack
