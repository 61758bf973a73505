/*
 * Keeps the fiscal documents linked to an asset, where one document may serve several assets. Rows
 * are read from PATBEMDOCUMENTOFISCALCOMP, while saving goes to the document service and to the
 * link table PATBEMDOCUMENTOFISCAL. As the identifying fields are filled in, ProcurarDocumento
 * looks for a document already stored and loads it; ValidarDado checks the row,
 * nClientDataSetBeforePost settles the document code, and nDataSetProviderBeforeUpdateRecord
 * writes. Rows whose TIPODOCUMENTO is not 0 come from movements and cannot be edited or deleted
 * here. Imports and the cloud leave out parts of the page and start the search differently.
 */
#include "OvexDMPATBEMDOCUMENTOFISCAL.h"

#include "pack/creditos/CstPisCofins.h"
#include "pack/periodos/ControleContabilizacaoPat.h"

#include "kestro/app/Context.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/core/Text.h"
#include "kestro/data/RegisterForm.h"
#include "kestro/db/Database.h"
#include "kestro/ui/UserInterface.h"

namespace ovex {

using kestro::Date;
using kestro::EnField;
using kestro::TnClientDataSet;
using kestro::TnDataSetState;
using kestro::TnDataType;
using kestro::TnField;
using kestro::Value;

namespace {

// CommandText reads PATBEMDOCUMENTOFISCALCOMP but TableName is the link table, whose key is asset
// plus document. The columns describing the document are not written through this definition; see
// nDataSetProviderBeforeUpdateRecord. TIPODOCUMENTO is hidden and read-only, with 0 for a purchase
// as the default of a new row.
kestro::TnFormDefinition Def() {
    return {
        .CommandText = "select T_T.CODIGOBEM , T_T.CODIGODOCUMENTOFISCAL , T_T.CODIGOPESSOA , T_T.NUMERONF , "
                       "T_T.ESPECIENF , T_T.SERIENF , T_T.SUBSERIENF , T_T.DATALCTO , T_T.VALORCONTABIL , "
                       "T_T.EMITENTENF , T_T.CDMODELO , T_T.CHAVENFE, T_T.TIPODOCUMENTO from "
                       "PATBEMDOCUMENTOFISCALCOMP T_T ORDER BY T_T.CODIGOBEM, T_T.CODIGODOCUMENTOFISCAL",
        .TableName = "PATBEMDOCUMENTOFISCAL",
        .KeyFields = "CODIGOBEM;CODIGODOCUMENTOFISCAL",
        .Caption = "Documento Fiscal Bem",
        .RecordOrder = "CODIGODOCUMENTOFISCAL",
        .Selection = "CODIGOBEM",
        .LibrarySuffix = "Pb",
        .OnLine = true,
        .AutoInsert = false,
        .PodeAlterarChave = false,
        .Fields =
            {
                {.Name = "CODIGOBEM",
                 .Type = TnDataType::Integer64,
                 .Required = true,
                 .Caption = "Chave do Lançamento",
                 .Visible = false},
                {.Name = "CODIGODOCUMENTOFISCAL",
                 .Type = TnDataType::Integer64,
                 .Required = true,
                 .Caption = "Código do Documento",
                 .Visible = false,
                 .ReadOnly = true},
                {.Name = "CODIGOPESSOA",
                 .Type = TnDataType::Integer32,
                 .Size = 9,
                 .Required = true,
                 .Caption = "Emitente",
                 .Hint =
                     "Informe o código, razão social ou CNPJ/CPF do fornecedor para este documento fiscal",
                 .LookupClass = "TnGornDMPessoa",
                 .LookupLink = "CODIGOPESSOA"},
                {.Name = "NUMERONF",
                 .Type = TnDataType::Integer32,
                 .Size = 9,
                 .Required = true,
                 .Caption = "Número",
                 .Hint = "Informe o número do documento fiscal"},
                {.Name = "ESPECIENF",
                 .Type = TnDataType::Text,
                 .Size = 4,
                 .Required = true,
                 .Caption = "Espécie",
                 .Hint = "Informe a espécie do documento fiscal"},
                {.Name = "SERIENF",
                 .Type = TnDataType::Text,
                 .Size = 4,
                 .Caption = "Série",
                 .Hint = "Informe a série do documento fiscal"},
                {.Name = "SUBSERIENF",
                 .Type = TnDataType::Text,
                 .Size = 2,
                 .Caption = "Subsérie",
                 .Hint = "Informe a subsérie do documento fiscal"},
                {.Name = "DATALCTO",
                 .Type = TnDataType::Date,
                 .Required = true,
                 .Caption = "Data do Documento",
                 .Dictionary = "DICDATA"},
                {.Name = "VALORCONTABIL",
                 .Type = TnDataType::Float,
                 .Required = true,
                 .Caption = "Valor Contábil",
                 .Hint = "Informe o valor contábil total do documento fiscal",
                 .DisplayFormat = "#,##0.00",
                 .Decimals = 2},
                {.Name = "EMITENTENF",
                 .Type = TnDataType::Text,
                 .Size = 1,
                 .Default = Value("T"),
                 .Caption = "Emitente NF",
                 .Hint = "Informe o tipo de emitente do documento fiscal",
                 .ComboItems = "Próprio=P;Terceiro=T"},
                {.Name = "CDMODELO", .Type = TnDataType::Text, .Size = 2, .Dictionary = "CDMODELOSPED"},
                {.Name = "CHAVENFE",
                 .Type = TnDataType::Text,
                 .Size = 44,
                 .Caption = "Chave NF/CT Eletrônica"},
                {.Name = "TIPODOCUMENTO",
                 .Type = TnDataType::Integer32,
                 .Required = true,
                 .Default = Value(0),
                 .Caption = "Tipo Documento Fiscal",
                 .ComboItems = "Compra=0;Venda=1;Perda=2;Transferência=3",
                 .Visible = false,
                 .ReadOnly = true},
            },
    };
}

// Normalises a text used to identify a document: " nfe " becomes "NFE".
std::string Maiusculas(const TnField& f) {
    return kestro::UpperCase(kestro::Trim(f.AsString()));
}

} // namespace

// Hooks the field events once, at construction. CDMODELO switches the access key field; species
// and series only turn to upper case; SUBSERIENF, the last of the identifying fields, also starts
// the search for an existing document.
TOvexDMPATBEMDOCUMENTOFISCAL::TOvexDMPATBEMDOCUMENTOFISCAL(kestro::app::Context& context)
    : TOvexDMPatBemDetalhe(context, Def()) {
    SetAutoInsert(false);
    SetOnChange("CDMODELO", [this](TnField&) { ConfigurarChaveAcesso(); });
    // Species, series and subseries are kept in upper case, as the documents are found by them.
    for (const char* campo : {"ESPECIENF", "SERIENF"})
        SetOnChange(campo, [](TnField& f) {
            const std::string maiusculas = kestro::UpperCase(f.AsString());
            // Writing only when the text differs keeps the handler from setting the field again
            // and again; null is left null.
            if (!f.IsNull() && maiusculas != f.AsString()) f.SetValue(maiusculas);
        });
    SetOnExit("SUBSERIENF", [this](TnField&) {
        // Cleared first, because ProcurarDocumento returns early without touching the flag when
        // issuer or number is missing.
        FDocumentoFiscalJaExistente = false;
        // A document found here overwrites DATALCTO, so the search waits on IsSugerir for that
        // field.
        if (IsSugerir("DATALCTO")) ProcurarDocumento();
    });
    SetOnChange("SUBSERIENF", [this](TnField& f) {
        const std::string maiusculas = kestro::UpperCase(f.AsString());
        if (!f.IsNull() && maiusculas != f.AsString()) {
            f.SetValue(maiusculas);
            // The search is left to the change event that the upper-case value raises, so it does
            // not run twice.
            return;
        }
        // Imports and the cloud search on the change itself rather than wait for the field to be
        // left.
        if (Importacao() || GetContext().GetGlobals().EhCloud()) ProcurarDocumento();
    });
}

void TOvexDMPATBEMDOCUMENTOFISCAL::GerarPrincAction(kestro::app::ActionList& list,
                                                    const kestro::app::ModuleSet& modules,
                                                    kestro::app::Context&) {
    for (int modulo : {kestro::app::ModuloPatrimonio, kestro::app::ModuloFiscal}) {
        if (!modules.Contains(modulo)) continue;
        kestro::app::TnAction& a = list.Add("TOvexDMPATBEMDOCUMENTOFISCAL");
        a.Category = "01 Cadastros\\Bem";
        a.Caption = "Documentos Fiscais Bem";
        a.MenuIndex = 3;
        a.CriarMenu = false;
        a.VerificaSelecao = "CODIGOBEM";
    }
}

std::string TOvexDMPATBEMDOCUMENTOFISCAL::PegarVerificaSelecao() const {
    // An empty answer names no selection field, so the cloud does not tie the page to a chosen
    // asset.
    return GetContext().GetGlobals().EhCloud() ? "" : "CODIGOBEM";
}

void TOvexDMPATBEMDOCUMENTOFISCAL::AntesConfigurar(kestro::TnFrmCadastro& form) {
    TOvexDMPatBemDetalhe::AntesConfigurar(form);
    FTituloDetalhe = "Dados Documento Fiscal";
}

void TOvexDMPATBEMDOCUMENTOFISCAL::DepoisConfigurar(kestro::TnFrmCadastro& form) {
    TOvexDMPatBemDetalhe::DepoisConfigurar(form);
    SetAutoInsert(false);
    // FDMDetalhe also serves as the mark that the page was already set up, so a second call does
    // not create the detail twice. Imports and the cloud get neither the note beside the issuer
    // nor the detail page.
    if (Importacao() || GetContext().GetGlobals().EhCloud() || FDMDetalhe) return;
    // The role of a document a movement linked, beside its issuer.
    form.SetInformacao("CODIGOPESSOA", [this] { return TextoTipoDocumento(); });
    FDMDetalhe = CriarDetalhe("TOvexDMDOCUMENTOVALORADICIONAL", "CODIGODOCUMENTOFISCAL", "Valores Adicionais")
                     .Cadastro();
    if (FDMDetalhe) FDMDetalhe->Recarregar();
}

void TOvexDMPATBEMDOCUMENTOFISCAL::ConfigurarCampo(TnField* sender) {
    TOvexDMPatBemDetalhe::ConfigurarCampo(sender);
    // Brings the access key field in line with the current row's model, not just after a change of
    // CDMODELO.
    ConfigurarChaveAcesso();
}

void TOvexDMPATBEMDOCUMENTOFISCAL::ConfigurarChaveAcesso() {
    TnClientDataSet& ds = nClientDataSet();
    if (!ds.Active()) return;
    EdEnabledField("CHAVENFE", pack::ModeloComChaveAcesso(ds.FieldByName("CDMODELO").AsString()));
}

std::string TOvexDMPATBEMDOCUMENTOFISCAL::TextoTipoDocumento() {
    TnClientDataSet& ds = nClientDataSet();
    if (!ds.Active() || ds.IsEmpty()) return "";
    // Type 0, a purchase, gives no text, and neither does an unknown code.
    switch (ds.FieldByName("TIPODOCUMENTO").AsInteger()) {
    case 1:
        return "Documento relativo a Venda";
    case 2:
        return "Documento relativo a Perda";
    case 3:
        return "Documento relativo a Transferência";
    default:
        return "";
    }
}

// Copies the current row into the service's structure in normalised form, so searching, updating
// and inserting all work on the same spelling. An empty date leaves DataLcto at its default, and
// the amount is rounded to two decimals: 10.239 becomes 10.24.
pack::TDocumentoFiscal TOvexDMPATBEMDOCUMENTOFISCAL::GetDocumentoFiscal() {
    TnClientDataSet& ds = nClientDataSet();
    pack::TDocumentoFiscal d;
    d.CodigoDocumentoFiscal = ds.FieldByName("CODIGODOCUMENTOFISCAL").AsInteger();
    d.CodigoPessoa = int(ds.FieldByName("CODIGOPESSOA").AsInteger());
    d.NumeroNF = int(ds.FieldByName("NUMERONF").AsInteger());
    d.EspecieNF = Maiusculas(ds.FieldByName("ESPECIENF"));
    d.SerieNF = Maiusculas(ds.FieldByName("SERIENF"));
    d.SubSerieNF = Maiusculas(ds.FieldByName("SUBSERIENF"));
    if (!ds.FieldByName("DATALCTO").IsNull()) d.DataLcto = ds.FieldByName("DATALCTO").AsDate();
    d.ValorContabil = kestro::RoundValor(ds.FieldByName("VALORCONTABIL").AsFloat(), 2);
    d.EmitenteNF = kestro::Trim(ds.FieldByName("EMITENTENF").AsString());
    d.CdModelo = kestro::Trim(ds.FieldByName("CDMODELO").AsString());
    d.ChaveNFe = kestro::Trim(ds.FieldByName("CHAVENFE").AsString());
    return d;
}

// Looks for a document by issuer, number, species, series and subseries and, when found, fills the
// row from it. Issuer and number must both be present; the others may be blank. A returned code of
// 0 means that none was found.
void TOvexDMPATBEMDOCUMENTOFISCAL::ProcurarDocumento() {
    TnClientDataSet& ds = nClientDataSet();
    if (ds.FieldByName("CODIGOPESSOA").IsNull() || ds.FieldByName("NUMERONF").IsNull()) return;
    const pack::TDocumentoFiscal d = GetDocumentoFiscal();
    const pack::TDocumentoFiscal achado =
        pack::TOvexServicosDocumentoFiscal(GetContext())
            .EncontrarDocumento(d.CodigoPessoa, d.NumeroNF, d.EspecieNF, d.SerieNF, d.SubSerieNF);
    FDocumentoFiscalJaExistente = achado.CodigoDocumentoFiscal != 0;
    if (FDocumentoFiscalJaExistente) CarregarInformacaoDocumento(achado);
}

void TOvexDMPATBEMDOCUMENTOFISCAL::CarregarInformacaoDocumento(const pack::TDocumentoFiscal& doc) {
    TnClientDataSet& ds = nClientDataSet();
    // Field values are set only while the row is being inserted or edited; in any other state the
    // found document is not loaded.
    if (ds.State() != TnDataSetState::Insert && ds.State() != TnDataSetState::Edit) return;
    // Empty text is stored as null, so a missing model or key stays blank rather than holding an
    // empty string.
    auto texto = [](const std::string& s) { return s.empty() ? Value() : Value(s); };
    // Taking over the found code makes the row refer to that document. For an inserted row
    // nClientDataSetBeforePost searches again and sets the code itself.
    ds.FieldByName("CODIGODOCUMENTOFISCAL")
        .SetValue(Value(static_cast<long long>(doc.CodigoDocumentoFiscal)));
    ds.FieldByName("DATALCTO").SetValue(Value(doc.DataLcto));
    ds.FieldByName("VALORCONTABIL").SetValue(doc.ValorContabil);
    ds.FieldByName("EMITENTENF").SetValue(texto(doc.EmitenteNF));
    ds.FieldByName("CDMODELO").SetValue(texto(doc.CdModelo));
    ds.FieldByName("CHAVENFE").SetValue(texto(doc.ChaveNFe));
}

int TOvexDMPATBEMDOCUMENTOFISCAL::Empresa() {
    // The company comes from the asset of the row. If none is found, the global gCodigoEmpresa is
    // used, and text there that is not a number gives 0.
    const Value empresa =
        GetContext().Db().PegarValorCampo("PATBEM", "CODIGOEMPRESA", "CODIGOBEM = :B",
                                          {{"B", nClientDataSet().FieldByName("CODIGOBEM").Value()}});
    if (!empresa.IsNull()) return int(empresa.AsInteger());
    return int(kestro::StrToIntDef(GetContext().GetGlobals().ExternalVar("gCodigoEmpresa"), 0));
}

// A document dated in a posted month was declared with it; it is not changed afterwards.
void TOvexDMPATBEMDOCUMENTOFISCAL::RecusarPeriodoContabilizado(const Value& data, const char* campo) {
    if (data.IsNull()) return;
    if (pack::ControleContabilizacaoPat(GetContext()).PeriodoContabilizado(Empresa(), 0, data.AsDate()))
        throw EnField(campo, "Não é possível alterar documentos de períodos já contabilizados!");
}

void TOvexDMPATBEMDOCUMENTOFISCAL::nClientDataSetBeforeEdit(TnClientDataSet& ds) {
    TOvexDMPatBemDetalhe::nClientDataSetBeforeEdit(ds);
    if (ds.FieldByName("TIPODOCUMENTO").AsInteger() != 0)
        throw kestro::Exception("Não é permitido alterar um documento oriundo de uma movimentação, cancele a "
                                "movimentação!");
}

void TOvexDMPATBEMDOCUMENTOFISCAL::ValidarDado() {
    TnClientDataSet& ds = nClientDataSet();
    if (GetContext().GetGlobals().EhCloud()) {
        // Both columns are marked as required, so the cloud gets a zero in each before the base
        // validates. For an inserted row nClientDataSetBeforePost sets the final code.
        if (ds.FieldByName("CODIGODOCUMENTOFISCAL").IsNull())
            ds.FieldByName("CODIGODOCUMENTOFISCAL").SetValue(0);
        if (ds.FieldByName("TIPODOCUMENTO").IsNull()) ds.FieldByName("TIPODOCUMENTO").SetValue(0);
    }
    TOvexDMPatBemDetalhe::ValidarDado();
    if (ds.FieldByName("NUMERONF").AsInteger() <= 0)
        throw EnField("NUMERONF", "Informe um número de documento fiscal maior que zero!");
    if (Maiusculas(ds.FieldByName("ESPECIENF")).empty())
        throw EnField("ESPECIENF", "Informe a espécie do documento fiscal!");
    // Compared in cents; zero is accepted.
    if (kestro::EmCentavos(ds.FieldByName("VALORCONTABIL").AsFloat()) < 0)
        throw EnField("VALORCONTABIL", "O valor contábil não pode ser negativo!");
    const std::string chave = kestro::Trim(ds.FieldByName("CHAVENFE").AsString());
    if (!chave.empty()) {
        // ModeloComChaveAcesso also decides whether the field is enabled, so the two stay in step.
        // The check is still needed for a key left in the row after the model was changed.
        if (!pack::ModeloComChaveAcesso(ds.FieldByName("CDMODELO").AsString()))
            throw EnField("CHAVENFE",
                          "A chave de acesso só é informada para documentos eletrônicos (modelos 55, 57 "
                          "e 67)!");
        if (const std::string problema = pack::ProblemaChaveAcesso(chave); !problema.empty())
            throw EnField("CHAVENFE", problema);
    }
    if (ds.State() == TnDataSetState::Edit) {
        // Both dates are tested. With March posted and April open, moving a document from March to
        // April is refused by the first call and from April to March by the second.
        RecusarPeriodoContabilizado(ds.FieldByName("DATALCTO").OldValue(), "DATALCTO");
        RecusarPeriodoContabilizado(ds.FieldByName("DATALCTO").Value(), "DATALCTO");
    }
}

// The document is looked up when the row is written, whatever the fields the person passed by.
void TOvexDMPATBEMDOCUMENTOFISCAL::nClientDataSetBeforePost(TnClientDataSet& ds) {
    pack::TOvexServicosDocumentoFiscal servico(GetContext());
    const pack::TDocumentoFiscal d = GetDocumentoFiscal();
    const pack::TDocumentoFiscal achado =
        servico.EncontrarDocumento(d.CodigoPessoa, d.NumeroNF, d.EspecieNF, d.SerieNF, d.SubSerieNF);
    // A new row takes the code of the document found, or the next sequence value when there is
    // none; the code present before is replaced. A link that already exists is refused here, with
    // a message on the number, before the insert could repeat the pair in the link table.
    if (ds.State() == TnDataSetState::Insert) {
        FDocumentoFiscalJaExistente = achado.CodigoDocumentoFiscal != 0;
        ds.FieldByName("TIPODOCUMENTO").SetValue(0);
        ds.FieldByName("CODIGODOCUMENTOFISCAL")
            .SetValue(Value(static_cast<long long>(
                FDocumentoFiscalJaExistente
                    ? achado.CodigoDocumentoFiscal
                    : GetContext().Db().PegarProximaSequence("GEN_CODIGODOCUMENTOFISCAL"))));
        if (FDocumentoFiscalJaExistente &&
            GetContext().Db().PegarTemRegistro(
                "PATBEMDOCUMENTOFISCAL", "CODIGOBEM",
                "CODIGOBEM = :B and "
                "CODIGODOCUMENTOFISCAL = :D",
                {{"B", ds.FieldByName("CODIGOBEM").Value()},
                 {"D", Value(static_cast<long long>(achado.CodigoDocumentoFiscal))}}))
            throw EnField("NUMERONF", "Este documento fiscal já está relacionado ao bem!");
    } else if (achado.CodigoDocumentoFiscal != 0 && achado.CodigoDocumentoFiscal != d.CodigoDocumentoFiscal) {
        // An edited row may find its own document, which is accepted; a different code means the
        // changed fields now describe another stored document.
        throw EnField("NUMERONF",
                      "Já existe outro documento fiscal com este emitente, número, espécie, série e "
                      "subsérie!");
    }
    // The base runs last and so sees the final document code.
    TOvexDMPatBemDetalhe::nClientDataSetBeforePost(ds);
}

// The row comes from a view: the page writes the document and the link itself.
void TOvexDMPATBEMDOCUMENTOFISCAL::nDataSetProviderBeforeUpdateRecord(kestro::TnDelta& delta, bool& applied) {
    TOvexDMPatBemDetalhe::nDataSetProviderBeforeUpdateRecord(delta, applied);
    kestro::db::Database& db = GetContext().Db();
    pack::TOvexServicosDocumentoFiscal servico(GetContext());
    const Value bem = delta.FieldValue("CODIGOBEM");
    const Value documento = delta.FieldValue("CODIGODOCUMENTOFISCAL");
    // A deletion removes the link, a change updates the document and leaves the link alone, and an
    // insertion writes the document if needed and then the link.
    switch (delta.UpdateKind()) {
    case kestro::TnUpdateKind::Delete:
        // nClientDataSetBeforeEdit covers edits only, so deletion needs its own test of the type.
        if (delta.FieldValue("TIPODOCUMENTO").AsInteger() != 0)
            throw kestro::Exception(
                "Não é permitido excluir um documento oriundo de uma movimentação, cancele a "
                "movimentação!");
        // Only the link: the document is the suite's, and other assets may use it.
        db.ExecutarSQLDireto("delete from PATBEMDOCUMENTOFISCAL where CODIGOBEM = :pCodigoBem and "
                             "CODIGODOCUMENTOFISCAL = :pCodigoDOCUMENTOFISCAL ",
                             {{"pCodigoBem", bem}, {"pCodigoDOCUMENTOFISCAL", documento}});
        break;
    case kestro::TnUpdateKind::Modify:
        // The update goes to the document itself, which other assets may be linked to as well.
        servico.AtualizarDocumentoFiscal(GetDocumentoFiscal());
        break;
    case kestro::TnUpdateKind::Insert: {
        pack::TDocumentoFiscal d = GetDocumentoFiscal();
        // A code not yet stored, such as one just taken from the sequence in
        // nClientDataSetBeforePost, has its document saved first and linked after. A document
        // already stored is only linked.
        if (servico.DocumentoPeloCodigo(d.CodigoDocumentoFiscal).CodigoDocumentoFiscal == 0) {
            try {
                servico.SalvarDocumentoFiscal(d);
            } catch (const std::exception& e) {
                throw kestro::Exception(std::string("Erro ao inserir novo documento: ") + e.what());
            }
        }
        db.ExecutarSQLDireto(
            "insert into PATBEMDOCUMENTOFISCAL(CODIGOBEM, CODIGODOCUMENTOFISCAL, TIPODOCUMENTO)  "
            "values(:pCodigoBem, :pCodigoDOCUMENTOFISCAL, 0)",
            {{"pCodigoBem", bem}, {"pCodigoDOCUMENTOFISCAL", documento}});
        break;
    }
    }
    // Tells the provider that the row has been dealt with, so it does not write the row on its
    // own.
    applied = true;
}

// Runs CarregarInfoLancamentoBem on each close request and never refuses it.
bool TOvexDMPATBEMDOCUMENTOFISCAL::onCloseQueryEvent() {
    CarregarInfoLancamentoBem();
    return true;
}

KESTRO_REGISTER_CLASS(TOvexDMPATBEMDOCUMENTOFISCAL, Register)

} // namespace ovex
