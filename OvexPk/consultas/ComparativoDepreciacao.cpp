/*
 * Fills a client dataset that compares an asset's value, depreciation and residual on the fiscal,
 * corporate and fair-value bases, with the differences between the residuals. Factory gives the
 * entry object, whose two methods make either the dataset's definition or the generator. The
 * generator first has the dataset configured by the definition, then loads one row for each record
 * that ListarEncargoComparativoDepreciacao returns. The tables CamposId and CamposValor drive the
 * fields, labels and totals, and CampoVisivel uses the second to decide what each depreciation
 * form shows.
 */
#include "consultas/ComparativoDepreciacao.h"

#include "pack/encargos/Centavos.h"
#include "pack/relatorios/ListasConsultas.h"

#include "kestro/core/Text.h"
#include "kestro/data/ClientDataSet.h"

#include <array>
#include <string_view>

namespace ovex {

using kestro::TnFieldType;

namespace {

const char* const FormatoValor = "###,###,##0.00";

// The money fields, with the display forms each shows for.
struct CampoValor {
    const char* Nome;
    const char* Label;
    const char* Formas; // the forms, one digit each
};
// Read by digit, the table gives: 0 shows all twelve fields; 1, 2 and 3 show one basis alone; 4
// shows the three residuals and their three differences; 5, 6 and 7 show two bases in full plus
// the difference between them. A new form needs its digit added to each field it shows, and a
// field renamed here must also be renamed in the bands and in Executar.
const std::array<CampoValor, 12> CamposValor{{
    {"FiscalValor", "Valor", "0156"},
    {"FiscalDepreciacao", "Depreciação", "0156"},
    {"FiscalResidual", "Residual", "01456"},
    {"SocietarioValor", "Valor", "0257"},
    {"SocietarioDepreciacao", "Depreciação", "0257"},
    {"SocietarioResidual", "Residual", "02457"},
    {"JustoValor", "Valor", "0367"},
    {"JustoDepreciacao", "Depreciação", "0367"},
    {"JustoResidual", "Residual", "03467"},
    {"DifResidualFiscalSocietario", "Diferença Residual", "045"},
    {"DifResidualFiscalJusto", "Diferença Residual", "046"},
    {"DifResidualSocietarioJusto", "Diferença Residual", "047"},
}};

struct CampoId {
    const char* Nome;
    const char* Label;
    TnFieldType Tipo;
    // Used as the field size, which only the text column sets; the other types leave it at 0.
    int Tamanho;
};
const std::array<CampoId, 9> CamposId{{
    {"CodigoEstab", "Estabelecimento", TnFieldType::Integer, 0},
    {"CodigoBem", "Chave Lançamento", TnFieldType::Integer, 0},
    {"Descricao", "Descrição", TnFieldType::Text, 100},
    {"NumeroBem", "Número Bem", TnFieldType::Integer, 0},
    {"Adicao", "Adição", TnFieldType::Integer, 0},
    {"DataAquisicao", "Data Aquisição", TnFieldType::Date, 0},
    {"PeriodoInicial", "Período Inicial", TnFieldType::Date, 0},
    {"PeriodoFinal", "Período Final", TnFieldType::Date, 0},
    {"ContaCtb", "Conta Contábil", TnFieldType::Integer, 0},
}};

// Defines the dataset's structure once and its presentation on each run. Inicializar returns
// shared_from_this, so the object must already be owned by a shared_ptr, as it is when the factory
// makes it.
class DefinicaoDados : public IDataSetDados, public std::enable_shared_from_this<DefinicaoDados> {
public:
    std::shared_ptr<IDataSetDados> Inicializar(const TnParametroConf& conf) override {
        FConf = conf;
        return shared_from_this();
    }

    void ConfigurarDataSet(kestro::TnClientDataSet& ds) override {
        // A second run in the same form keeps the fields it made: only what shows changes.
        if (ds.FieldCount() == 0) {
            kestro::TnFieldDefs defs;
            for (const CampoId& c : CamposId) defs.push_back({.Name = c.Nome, .Type = c.Tipo, .Size = c.Tamanho});
            for (const CampoValor& c : CamposValor) defs.push_back({.Name = c.Nome, .Type = TnFieldType::Float});
            ds.CreateDataSet(defs);
            ds.SetLogChanges(false);
            ds.SetIndexFieldNames("CodigoEstab;CodigoBem;NumeroBem");
            kestro::TnGridSettings& g = ds.GridSettings();
            g.Totais.clear();
            for (const CampoValor& c : CamposValor) g.Totais.push_back(c.Nome);
            // Fields are tied to bands by name, so these lists must use the names in CamposValor.
            // The band without a caption has to stay first, because the identifying fields are
            // added to front() below.
            g.Bandas = {
                {.Nome = "Vazio", .Centralizada = true},
                {.Nome = "Fiscal", .Caption = "Fiscal", .Campos = {"FiscalValor", "FiscalDepreciacao", "FiscalResidual"}, .Centralizada = true},
                {.Nome = "Societaria", .Caption = "Societária", .Campos = {"SocietarioValor", "SocietarioDepreciacao", "SocietarioResidual"}, .Centralizada = true},
                {.Nome = "ValorJusto", .Caption = "Valor Justo", .Campos = {"JustoValor", "JustoDepreciacao", "JustoResidual"}, .Centralizada = true},
                {.Nome = "FiscalSocietario", .Caption = "Fiscal/Societário", .Campos = {"DifResidualFiscalSocietario"}, .Centralizada = true},
                {.Nome = "FiscalValorJusto", .Caption = "Fiscal/Valor Justo", .Campos = {"DifResidualFiscalJusto"}, .Centralizada = true},
                {.Nome = "SocietarioValorJusto", .Caption = "Societário/Valor Justo", .Campos = {"DifResidualSocietarioJusto"}, .Centralizada = true},
            };
            for (const CampoId& c : CamposId) g.Bandas.front().Campos.push_back(c.Nome);
        }
        for (const CampoId& c : CamposId) ds.FieldByName(c.Nome).SetDisplayLabel(c.Label);
        for (const CampoValor& c : CamposValor) {
            kestro::TnField& f = ds.FieldByName(c.Nome);
            f.SetDisplayLabel(c.Label);
            // Set outside the creation block because the form may differ between two runs on the
            // same dataset; a field hidden by the last run can come back here.
            f.SetVisible(CampoVisivel(c.Nome, FConf.FormaDepreciacao));
            f.SetDisplayFormat(FormatoValor);
        }
        // Comes last so that the bands are refreshed with the visibility this run has just set.
        ds.GridSettings().AtualizarBandasGrid();
    }

private:
    TnParametroConf FConf;
};

// Produces the rows. Inicializar and AtualizaProgresso return the object itself so the calls can
// be chained, ending in Executar; like the definition, it must be owned by a shared_ptr.
class GerarComparativo : public IGerarComparativoDepreciacao, public std::enable_shared_from_this<GerarComparativo> {
public:
    explicit GerarComparativo(kestro::app::Context& context) : FContext(context) {}

    std::shared_ptr<IGerarComparativoDepreciacao> Inicializar(const TnParametroConf& conf) override {
        FConf = conf;
        return shared_from_this();
    }
    std::shared_ptr<IGerarComparativoDepreciacao> AtualizaProgresso(TAtualizaProgresso progresso) override {
        FProgresso = std::move(progresso);
        return shared_from_this();
    }

    void Executar(kestro::TnClientDataSet& ds) override {
        // Must come first: it creates the fields that the FieldByName calls below rely on when the
        // dataset is new.
        Factory(FContext)->DataSetDados(FConf)->ConfigurarDataSet(ds);
        // Fetched before the dataset is emptied, so an exception here leaves the rows of the
        // previous run in place.
        std::unique_ptr<kestro::TnClientDataSet> linhas = pack::TOvexServicosEncargo::ListarEncargoComparativoDepreciacao(
            FContext, FConf.CodigoEmpresa, FConf.CodigoEstab, FConf.ContaContabil, FConf.PeriodoInicial,
            FConf.PeriodoFinal, FConf.NumeroBem);
        ds.DisableControls();
        // The destructor runs on every way out of the method, including an exception in the loop,
        // so the controls don't stay disabled. It also returns to the first row and sets the index
        // order again.
        struct Reativar {
            kestro::TnClientDataSet& D;
            ~Reativar() {
                D.EnableControls();
                D.First();
                D.SetIndexFieldNames("CodigoEstab;CodigoBem;NumeroBem");
            }
        } reativar{ds};
        // A second run replaces the earlier rows instead of adding to them; an empty listing
        // leaves the dataset with no rows.
        ds.EmptyDataSet();
        for (linhas->First(); !linhas->Eof(); linhas->Next()) {
            // The callback is optional and is called once per row, before the row is added.
            if (FProgresso) FProgresso("Processando dados...");
            ds.Append();
            // The period comes from the parameters, not from the listing, so it is the same on
            // each row.
            ds.FieldByName("PeriodoInicial").SetAsDate(FConf.PeriodoInicial);
            ds.FieldByName("PeriodoFinal").SetAsDate(FConf.PeriodoFinal);
            // These columns have the same names in the listing and in the dataset, which is what
            // lets one loop copy them.
            for (const char* c : {"CodigoEstab", "CodigoBem", "Descricao", "Adicao", "DataAquisicao", "ContaCtb", "NumeroBem"})
                ds.FieldByName(c).SetValue(linhas->FieldByName(c).Value());
            // Fills one basis: copies the value and the charge, then stores value minus charge as
            // the residual. A value of 1000.00 with a charge of 250.00 gives 750.00.
            const auto par = [&](const char* valor, const char* encargo, const char* campoValor, const char* campoDep,
                                 const char* campoResidual) {
                const double v = linhas->FieldByName(valor).AsFloat();
                const double e = linhas->FieldByName(encargo).AsFloat();
                ds.FieldByName(campoValor).SetAsFloat(v);
                ds.FieldByName(campoDep).SetAsFloat(e);
                ds.FieldByName(campoResidual).SetAsFloat(Diferenca(v, e));
            };
            par("Valor", "EncargoFiscal", "FiscalValor", "FiscalDepreciacao", "FiscalResidual");
            par("ValorSocietario", "EncargoSocietario", "SocietarioValor", "SocietarioDepreciacao", "SocietarioResidual");
            par("ValorJusto", "EncargoJusto", "JustoValor", "JustoDepreciacao", "JustoResidual");
            // Read back from the row, so this step must follow the three par calls that fill the
            // residuals.
            const double fiscal = ds.FieldByName("FiscalResidual").AsFloat();
            const double societario = ds.FieldByName("SocietarioResidual").AsFloat();
            const double justo = ds.FieldByName("JustoResidual").AsFloat();
            // The differences keep their sign, first basis minus second: a fiscal residual of
            // 750.00 against a corporate one of 800.00 gives -50.00.
            ds.FieldByName("DifResidualFiscalSocietario").SetAsFloat(Diferenca(fiscal, societario));
            ds.FieldByName("DifResidualFiscalJusto").SetAsFloat(Diferenca(fiscal, justo));
            ds.FieldByName("DifResidualSocietarioJusto").SetAsFloat(Diferenca(societario, justo));
            ds.Post();
        }
    }

private:
    // Both amounts are in cents already: their difference is too, with no binary residue.
    static double Diferenca(double a, double b) { return pack::DeCentavos(pack::Centavos(a) - pack::Centavos(b)); }

    // Held by reference: the context must outlive this object, and the factory that Executar makes
    // from it.
    kestro::app::Context& FContext;
    TnParametroConf FConf;
    TAtualizaProgresso FProgresso;
};

// Each call makes a new object with its own copy of the parameters, so two comparisons from one
// factory share only the context.
class FactoryComparativo : public IComparativoDepreciacaoFactory {
public:
    explicit FactoryComparativo(kestro::app::Context& context) : FContext(context) {}
    std::shared_ptr<IGerarComparativoDepreciacao> GerarComparativoDepreciacao(const TnParametroConf& conf) override {
        return std::make_shared<GerarComparativo>(FContext)->Inicializar(conf);
    }
    std::shared_ptr<IDataSetDados> DataSetDados(const TnParametroConf& conf) override {
        return std::make_shared<DefinicaoDados>()->Inicializar(conf);
    }

private:
    kestro::app::Context& FContext;
};

} // namespace

std::shared_ptr<IComparativoDepreciacaoFactory> Factory(kestro::app::Context& context) {
    return std::make_shared<FactoryComparativo>(context);
}

bool CampoVisivel(const std::string& campo, TnFormaDepreciacao forma) {
    for (const CampoValor& c : CamposValor)
        if (kestro::SameText(c.Nome, campo)) {
            // The form's number is turned into a digit and looked up in the field's list, so forms
            // must stay within 0 to 9. Form 5 finds '5' in "0156" and shows FiscalValor, but not
            // in "0367", so JustoValor is hidden.
            return std::string_view(c.Formas).find(char('0' + int(forma))) != std::string_view::npos;
        }
    // Names outside the money table, such as the identifying fields, are visible in every form.
    return true;
}

} // namespace ovex
