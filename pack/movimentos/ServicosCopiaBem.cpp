#include "pack/movimentos/ServicosCopiaBem.h"

#include "pack/bens/InsertPatBem.h"
#include "pack/bens/RegeneracaoBem.h"
#include "pack/bens/ServicosBem.h"
#include "pack/movimentos/InsertMovimento.h"

#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"
#include "kestro/db/SQLDataSet.h"
#include "kestro/db/Transaction.h"

#include <map>
#include <set>

namespace pack {

using kestro::Date;
using kestro::Value;

namespace {

Value Chave(std::int64_t v) {
    return Value(static_cast<long long>(v));
}

// Every column of the source rows into the builder, but the key and those given.
void CopiarLinha(kestro::db::SQLDataSet& ds, TnInsertLinha& ins, const std::set<std::string>& fora) {
    for (std::size_t c = 0; c < ds.ColumnCount(); ++c) {
        const std::string col = kestro::UpperCase(ds.ColumnName(c));
        if (!fora.count(col)) ins.Set(col, ds.Field(c));
    }
}

} // namespace

std::int64_t TOvexServicosCopiaBem::CopiarBem(std::int64_t origem, const TCopiaBem& copia) {
    kestro::db::Database& db = FContext.Db();
    const kestro::db::NamedParams b{{"B", Chave(origem)}};
    auto bem = db.ExecutarSQL("select * from PATBEM where CODIGOBEM = :B", b);
    if (bem->IsEmpty()) throw kestro::Exception(MsgBemNaoPertenceEmpresa);
    kestro::db::Savepoint escrita(db);

    TnInsertPatBem insBem(FContext);
    CopiarLinha(*bem, insBem, {"CODIGOBEM", "SITUACAO", "DATASITUACAO", "CHAVELCTOFISENT", "BEMAGLUTINADO"});
    const Value situacao = bem->FieldByName("SITUACAO");
    const int s = situacao.IsNull() ? 0 : situacao.AsInt();
    // Depreciation states (4 to 6) belong to the asset's values and stay; operations do not.
    if (s >= 4 && s <= 6) {
        insBem.Set("SITUACAO", s);
        insBem.Set("DATASITUACAO", bem->FieldByName("DATASITUACAO"));
    } else
        insBem.Set("SITUACAO", 0);
    insBem.Set("BEMAGLUTINADO", "0");
    insBem.Set("NUMEROBEM", Chave(copia.NumeroBem));
    insBem.Set("ADICAO", copia.Adicao);
    if (!copia.Descricao.IsNull()) insBem.Set("DESCRISAO", copia.Descricao);
    if (!copia.ManterChapeira)
        insBem.Set("NUMEROCHAPEIRA", copia.NumeroChapeira.IsNull() || kestro::Trim(copia.NumeroChapeira.AsString()).empty()
                                         ? Value()
                                         : Value(kestro::Trim(copia.NumeroChapeira.AsString())));
    const std::int64_t novo = insBem.ExecSQL();
    const kestro::db::NamedParams n{{"NOVO", Chave(novo)}, {"B", Chave(origem)}};

    // Allocations: a key per row; an origin among the source's rows points at its copy.
    auto alocacoes =
        db.ExecutarSQL("select * from PATBEMCONTACONTABIL where CODIGOBEM = :B order by CODIGOBEMCONTACONTABIL", b);
    std::map<std::int64_t, std::int64_t> chaves;
    std::set<std::int64_t> origens;
    for (alocacoes->First(); !alocacoes->Eof(); alocacoes->Next())
        if (!alocacoes->FieldByName("CODIGOORIGEM").IsNull())
            origens.insert(alocacoes->FieldByName("CODIGOORIGEM").AsInteger());
    TnInsertPatBemContaContabil insAloc(FContext);
    for (alocacoes->First(); !alocacoes->Eof(); alocacoes->Next()) {
        CopiarLinha(*alocacoes, insAloc, {"CODIGOBEMCONTACONTABIL", "CODIGOBEM", "CODIGOORIGEM", "DATAFINAL"});
        insAloc.Set("CODIGOBEM", Chave(novo));
        const std::int64_t chave = alocacoes->FieldByName("CODIGOBEMCONTACONTABIL").AsInteger();
        const Value origem = alocacoes->FieldByName("CODIGOORIGEM");
        auto it = origem.IsNull() ? chaves.end() : chaves.find(origem.AsInteger());
        insAloc.Set("CODIGOORIGEM", origem.IsNull() ? Value() : it == chaves.end() ? Value(0) : Chave(it->second));
        // A row stays closed only where a later row of the asset carries it on; a row the
        // source's write-off closed is open on the copy.
        if (origens.count(chave)) insAloc.Set("DATAFINAL", alocacoes->FieldByName("DATAFINAL"));
        chaves[chave] = insAloc.ExecSQL();
    }

    auto configs = db.ExecutarSQL("select * from PATCFGBEM where CODIGOBEM = :B order by CODIGOCFGBEM", b);
    TnInsertPatCFGBem insCfg(FContext);
    for (configs->First(); !configs->Eof(); configs->Next()) {
        CopiarLinha(*configs, insCfg, {"CODIGOCFGBEM", "CODIGOBEM"});
        insCfg.Set("CODIGOBEM", Chave(novo));
        insCfg.ExecSQL();
    }
    db.ExecutarSQLDireto("insert into PATCFGDACON (CODIGOBEM, TIPODACONCREDITO, DATAINICIAL, DATAFINAL, BASECALCULO, "
                         "TIPOAPURACAO, IDENTIFICACAOBEM, ORIGEMBEM, UTILIZACAOBEM, CDSITUATRIBUTPIS, "
                         "CDSITUATRIBUTCOFINS) select :NOVO, TIPODACONCREDITO, DATAINICIAL, DATAFINAL, BASECALCULO, "
                         "TIPOAPURACAO, IDENTIFICACAOBEM, ORIGEMBEM, UTILIZACAOBEM, CDSITUATRIBUTPIS, "
                         "CDSITUATRIBUTCOFINS from PATCFGDACON where CODIGOBEM = :B",
                         n);
    db.ExecutarSQLDireto("insert into PATCREDITODACON (CODIGOBEM, CODIGOESTAB, PARCELA, PERIODO, QUOTAMENSAL, VALORPIS, "
                         "VALORCOFINS, CDSITUATRIBUTPIS, CDSITUATRIBUTCOFINS) select :NOVO, CODIGOESTAB, PARCELA, "
                         "PERIODO, QUOTAMENSAL, VALORPIS, VALORCOFINS, CDSITUATRIBUTPIS, CDSITUATRIBUTCOFINS from "
                         "PATCREDITODACON where CODIGOBEM = :B",
                         n);
    // With the codes kept aside for instalments the source lost by its movements: the copy, which
    // holds the whole asset again, gets them back when its credits are generated below.
    db.ExecutarSQLDireto("insert into PATCREDITODACONCST (CODIGOBEM, CODIGOESTAB, PARCELA, PERIODO, CDSITUATRIBUTPIS, "
                         "CDSITUATRIBUTCOFINS) select :NOVO, CODIGOESTAB, PARCELA, PERIODO, CDSITUATRIBUTPIS, "
                         "CDSITUATRIBUTCOFINS from PATCREDITODACONCST where CODIGOBEM = :B",
                         n);
    // Purchase documents only: the documents of the source's movements are not the copy's.
    db.ExecutarSQLDireto("insert into PATBEMDOCUMENTOFISCAL (CODIGOBEM, CODIGODOCUMENTOFISCAL, TIPODOCUMENTO) "
                         "select :NOVO, CODIGODOCUMENTOFISCAL, TIPODOCUMENTO from PATBEMDOCUMENTOFISCAL where "
                         "CODIGOBEM = :B and TIPODOCUMENTO = 0",
                         n);
    db.ExecutarSQLDireto("insert into PATBEMGRUPODETALHE (CODIGOBEM, CODIGODETALHE, VALOR) select :NOVO, CODIGODETALHE, "
                         "VALOR from PATBEMGRUPODETALHE where CODIGOBEM = :B",
                         n);
    // Typed previous balances are the asset's own figures; every other charge is computed again.
    auto saldos = db.ExecutarSQL("select * from PATENCCONTACONTABIL where CODIGOBEM = :B and TIPOENCARGO = 6", b);
    TnInsertPatEncContaContabil insEnc(FContext);
    for (saldos->First(); !saldos->Eof(); saldos->Next()) {
        CopiarLinha(*saldos, insEnc, {"CODIGOENCCONTACONTABIL", "CODIGOBEM"});
        insEnc.Set("CODIGOBEM", Chave(novo));
        insEnc.ExecSQL();
    }
    TnRegeneracaoBem& regeneracao = RegeneracaoBem(FContext);
    regeneracao.RegerarEncargos(novo, bem->FieldByName("DATAAQUISICAO").AsDate());
    // The source's instalments end where its write-off or merge took it; the copy's follow its own
    // allocations and charges, keeping the codes typed on the source's.
    regeneracao.RegerarCreditosDaconBem(novo, Date());
    escrita.Release();
    return novo;
}

} // namespace pack
