/*
 * Keeps fiscal documents in LCTODOCUMENTOFISCAL and ties them to assets in PATBEMDOCUMENTOFISCAL.
 * The two linking methods start from a fiscal entry, purchase or exit, and get its document
 * through DocumentoDoLancamento, which reuses the entry's document or an equal one before it
 * stores a new one. They then add the link unless the asset already has it, so a repeated call
 * adds no second link. Throughout, a document code of 0 stands for no document.
 */
#include "pack/creditos/ServicosDocumentoFiscal.h"

#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"

namespace pack {

using kestro::Value;

namespace {

// Blank text is stored as null, which EncontrarDocumento treats as equal to an empty series or
// subseries.
Value TextoOuNulo(const std::string& s) {
    const std::string t = kestro::Trim(s);
    return t.empty() ? Value() : Value(t);
}

// The stored form of a document, for its insert and its update alike.
kestro::db::NamedParams Parametros(const TDocumentoFiscal& d) {
    // The kind is stored as text even when blank, while the optional texts become null.
    // EncontrarDocumento compares the kind without a coalesce, so a null there would never match.
    return {{"CODIGO", Value(static_cast<long long>(d.CodigoDocumentoFiscal))},
            {"CODIGOPESSOA", d.CodigoPessoa},
            {"NUMERONF", d.NumeroNF},
            {"ESPECIENF", kestro::UpperCase(kestro::Trim(d.EspecieNF))},
            {"SERIENF", TextoOuNulo(kestro::UpperCase(d.SerieNF))},
            {"SUBSERIENF", TextoOuNulo(kestro::UpperCase(d.SubSerieNF))},
            {"DATALCTO", Value(d.DataLcto)},
            {"VALORCONTABIL", d.ValorContabil},
            {"EMITENTENF", TextoOuNulo(d.EmitenteNF)},
            {"CDMODELO", TextoOuNulo(d.CdModelo)},
            {"CHAVENFE", TextoOuNulo(d.ChaveNFe)}};
}

} // namespace

// Looks for a note by person, number, kind, series and subseries, with case and outer blanks
// ignored on both sides, so " a1" finds "A1". A null series counts as empty. When none matches,
// the document comes back as first constructed, and callers read its code of 0 as not found.
TDocumentoFiscal TOvexServicosDocumentoFiscal::EncontrarDocumento(int codigoPessoa, int numeroNF,
                                                                  const std::string& especieNF,
                                                                  const std::string& serieNF,
                                                                  const std::string& subSerieNF) const {
    TDocumentoFiscal doc;
    const Value codigo = FContext.Db().PegarValorCampo(
        "LCTODOCUMENTOFISCAL", "CODIGODOCUMENTOFISCAL",
        "CODIGOPESSOA = :CODIGOPESSOA and NUMERONF = :NUMERONF and upper(trim(ESPECIENF)) = :ESPECIENF and "
        "coalesce(upper(trim(SERIENF)), '') = :SERIENF and coalesce(upper(trim(SUBSERIENF)), '') = "
        ":SUBSERIENF",
        {{"CODIGOPESSOA", codigoPessoa},
         {"NUMERONF", numeroNF},
         {"ESPECIENF", kestro::UpperCase(kestro::Trim(especieNF))},
         {"SERIENF", kestro::UpperCase(kestro::Trim(serieNF))},
         {"SUBSERIENF", kestro::UpperCase(kestro::Trim(subSerieNF))}});
    if (codigo.IsNull()) return doc;
    return DocumentoPeloCodigo(codigo.AsInteger());
}

// An unknown code gives a document as first constructed, so the code is set only after a row is
// found.
TDocumentoFiscal TOvexServicosDocumentoFiscal::DocumentoPeloCodigo(std::int64_t codigoDocumentoFiscal) const {
    TDocumentoFiscal doc;
    auto ds = FContext.Db().ExecutarSQL(
        "select CODIGOPESSOA, NUMERONF, ESPECIENF, SERIENF, SUBSERIENF, DATALCTO, VALORCONTABIL, EMITENTENF, "
        "CDMODELO, CHAVENFE from LCTODOCUMENTOFISCAL where CODIGODOCUMENTOFISCAL = :CODIGO",
        {{"CODIGO", Value(static_cast<long long>(codigoDocumentoFiscal))}});
    if (ds->RecordCount() == 0) return doc;
    // Fields are read by position and must follow the order of the select list.
    const kestro::Values& r = ds->Row(0);
    doc.CodigoDocumentoFiscal = codigoDocumentoFiscal;
    doc.CodigoPessoa = r[0].AsInt();
    doc.NumeroNF = r[1].AsInt();
    doc.EspecieNF = r[2].AsString();
    doc.SerieNF = r[3].AsString();
    doc.SubSerieNF = r[4].AsString();
    if (!r[5].IsNull()) doc.DataLcto = r[5].AsDate();
    doc.ValorContabil = r[6].AsFloat();
    doc.EmitenteNF = r[7].AsString();
    doc.CdModelo = r[8].AsString();
    doc.ChaveNFe = r[9].AsString();
    return doc;
}

// Writes the whole row from `d`, so the document should be loaded in full first: a text left blank
// replaces the stored one. A code that is not in the table changes no row and raises nothing here.
void TOvexServicosDocumentoFiscal::AtualizarDocumentoFiscal(const TDocumentoFiscal& d) {
    FContext.Db().ExecutarSQLDireto(
        "update LCTODOCUMENTOFISCAL set CODIGOPESSOA = :CODIGOPESSOA, NUMERONF = :NUMERONF, ESPECIENF = :ESPECIENF, "
        "SERIENF = :SERIENF, SUBSERIENF = :SUBSERIENF, DATALCTO = :DATALCTO, VALORCONTABIL = :VALORCONTABIL, "
        "EMITENTENF = :EMITENTENF, CDMODELO = :CDMODELO, CHAVENFE = :CHAVENFE where CODIGODOCUMENTOFISCAL = :CODIGO",
        Parametros(d));
}

// This is an insert even when the code is already set; changes to a stored document go through
// AtualizarDocumentoFiscal. A new code is put into `d`, so the caller's object then names the
// stored row.
std::int64_t TOvexServicosDocumentoFiscal::SalvarDocumentoFiscal(TDocumentoFiscal& d) {
    kestro::db::Database& db = FContext.Db();
    if (d.CodigoDocumentoFiscal == 0) d.CodigoDocumentoFiscal = db.PegarProximaSequence("GEN_CODIGODOCUMENTOFISCAL");
    db.ExecutarSQLDireto(
        "insert into LCTODOCUMENTOFISCAL (CODIGODOCUMENTOFISCAL, CODIGOPESSOA, NUMERONF, ESPECIENF, SERIENF, "
        "SUBSERIENF, DATALCTO, VALORCONTABIL, EMITENTENF, CDMODELO, CHAVENFE) values (:CODIGO, "
        ":CODIGOPESSOA, "
        ":NUMERONF, :ESPECIENF, :SERIENF, :SUBSERIENF, :DATALCTO, :VALORCONTABIL, :EMITENTENF, :CDMODELO, "
        ":CHAVENFE)",
        Parametros(d));
    return d.CodigoDocumentoFiscal;
}

namespace {

// The document of a fiscal entry (purchases in LCTOFISENT, exits in LCTOFISSAI): the entry's own,
// else an equal one already stored, else a new one made from the entry's data.
std::int64_t DocumentoDoLancamento(TOvexServicosDocumentoFiscal& servicos, kestro::db::Database& db,
                                   const std::string& tabela, const std::string& colunaChave,
                                   int codigoEmpresa, std::int64_t chave, const char* naoEncontrado) {
    // The table and key column are joined into the text and must be fixed names; the values are
    // bound. The company is in the filter along with the key, so an entry of another company
    // counts as not found.
    auto entrada = db.ExecutarSQL(
        "select CODIGODOCUMENTOFISCAL, CODIGOPESSOA, NUMERONF, ESPECIENF, SERIENF, SUBSERIENF, DATALCTOFIS, "
        "VALORCONTABIL, EMITENTENF, CDMODELO, CHAVENFE from " +
            tabela + " where CODIGOEMPRESA = :CODIGOEMPRESA and " + colunaChave + " = :CHAVE",
        {{"CODIGOEMPRESA", codigoEmpresa}, {"CHAVE", Value(static_cast<long long>(chave))}});
    if (entrada->RecordCount() == 0) throw kestro::Exception(naoEncontrado);
    const kestro::Values& e = entrada->Row(0);
    std::int64_t documento = e[0].AsInteger();
    // The search comes before the insert so that entries of one note share a document. The code is
    // not written back to the entry; a later call reaches the document through the same five
    // fields.
    if (documento == 0) {
        TDocumentoFiscal d;
        d.CodigoPessoa = e[1].AsInt();
        d.NumeroNF = e[2].AsInt();
        d.EspecieNF = e[3].AsString();
        d.SerieNF = e[4].AsString();
        d.SubSerieNF = e[5].AsString();
        d.DataLcto = e[6].AsDate();
        d.ValorContabil = e[7].AsFloat();
        d.EmitenteNF = e[8].AsString();
        d.CdModelo = e[9].AsString();
        d.ChaveNFe = e[10].AsString();
        documento =
            servicos.EncontrarDocumento(d.CodigoPessoa, d.NumeroNF, d.EspecieNF, d.SerieNF, d.SubSerieNF)
                .CodigoDocumentoFiscal;
        if (documento == 0) documento = servicos.SalvarDocumentoFiscal(d);
    }
    return documento;
}

} // namespace

// Links an asset to the document of its purchase entry, as type 0. A missing entry ends in an
// exception before anything is written.
void TOvexServicosDocumentoFiscal::CadastrarDocumentoFiscalPelaChave(int codigoEmpresa,
                                                                     std::int64_t codigoBem,
                                                                     std::int64_t chaveLctoFisEnt) {
    kestro::db::Database& db = FContext.Db();
    const std::int64_t documento =
        DocumentoDoLancamento(*this, db, "LCTOFISENT", "CHAVELCTOFISENT", codigoEmpresa, chaveLctoFisEnt,
                              "Lançamento fiscal não encontrado!");
    const Value bem(static_cast<long long>(codigoBem));
    const Value doc(static_cast<long long>(documento));
    // The check on asset and document together keeps a second call from adding a second link.
    if (db.PegarTemRegistro("PATBEMDOCUMENTOFISCAL", "CODIGOBEM",
                            "CODIGOBEM = :CODIGOBEM and CODIGODOCUMENTOFISCAL = :DOC",
                            {{"CODIGOBEM", bem}, {"DOC", doc}}))
        return;
    db.ExecutarSQLDireto(
        "insert into PATBEMDOCUMENTOFISCAL (CODIGOBEM, CODIGODOCUMENTOFISCAL, TIPODOCUMENTO) "
        "values (:CODIGOBEM, :DOC, 0)",
        {{"CODIGOBEM", bem}, {"DOC", doc}});
}

// The exit counterpart of CadastrarDocumentoFiscalPelaChave: the caller chooses the link's type,
// and the operation code is stored with it.
void TOvexServicosDocumentoFiscal::VincularDocumentoSaida(int codigoEmpresa, std::int64_t codigoBem,
                                                          std::int64_t chaveLctoFisSai, int tipoDocumento,
                                                          std::int64_t codigoControleOperacao) {
    kestro::db::Database& db = FContext.Db();
    const std::int64_t documento =
        DocumentoDoLancamento(*this, db, "LCTOFISSAI", "CHAVELCTOFISSAI", codigoEmpresa, chaveLctoFisSai,
                              "Lançamento fiscal de saída não encontrado!");
    const Value bem(static_cast<long long>(codigoBem));
    const Value doc(static_cast<long long>(documento));
    // The same document already linked (the sale of an asset bought on the same note) keeps its link.
    if (db.PegarTemRegistro("PATBEMDOCUMENTOFISCAL", "CODIGOBEM",
                            "CODIGOBEM = :CODIGOBEM and CODIGODOCUMENTOFISCAL = :DOC",
                            {{"CODIGOBEM", bem}, {"DOC", doc}}))
        return;
    // Reached only for a new link. An asset already linked through its purchase keeps type 0 and
    // receives neither this type nor the operation code.
    db.ExecutarSQLDireto("insert into PATBEMDOCUMENTOFISCAL (CODIGOBEM, CODIGODOCUMENTOFISCAL, "
                         "TIPODOCUMENTO, CODIGOCONTROLEOPERACAO) "
                         "values (:CODIGOBEM, :DOC, :TIPO, :OP)",
                         {{"CODIGOBEM", bem},
                          {"DOC", doc},
                          {"TIPO", tipoDocumento},
                          {"OP", Value(static_cast<long long>(codigoControleOperacao))}});
}

} // namespace pack
