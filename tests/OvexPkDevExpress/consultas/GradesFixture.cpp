/*
 * Loads the grid plug-ins into the test's context, builds a consultation with its form, feeds it
 * parameters, runs it and reads its rows or messages back as text. CarregarGrades comes before
 * ComForm. The reference ComForm returns points into FConsulta, so a second ComForm leaves the
 * first one unusable.
 */
#include "OvexPkDevExpress/consultas/GradesFixture.h"

#include "kestro/app/PluginLoader.h"

namespace ovex::test {

void GradesFixture::CarregarGrades() {
    CarregarPlugins();
    // A failed ASSERT leaves just this method, not the SetUp that called it.
    for (const char* plugin : {OVEX_DEVEXPRESS_PLUGIN, OVEX_SUITE_PLUGIN})
        ASSERT_TRUE(Ctx().Plugins().CarregarArquivo(plugin)) << testing::PrintToString(Ctx().Plugins().Falhas());
}

kestro::TnDMPowerParamConsulta& GradesFixture::ComForm(const std::string& classe) {
    FConsulta = kestro::CriarProcessoNovo(Ctx(), classe);
    FConsulta->CriarForm();
    return dynamic_cast<kestro::TnDMPowerParamConsulta&>(*FConsulta);
}

std::string GradesFixture::Mensagens(kestro::TnDMPowerParam& p) {
    std::string m;
    p.GetMsgTree().Walk([&](const kestro::TnMsgNode& n, int) { m += n.Texto() + "\n"; });
    return m;
}

void GradesFixture::Rodar(kestro::TnDMPowerParam& p, const std::vector<std::pair<std::string, std::string>>& params) {
    for (const auto& [alias, valor] : params) p.SetParam(alias, valor);
    EXPECT_TRUE(p.ExecutarPeloFramework()) << Mensagens(p);
    EXPECT_FALSE(p.TemErro()) << Mensagens(p);
}

std::vector<std::string> GradesFixture::LinhasDe(kestro::TnClientDataSet& ds, const std::string& campo, long long valor,
                                                 const std::vector<std::string>& campos) {
    std::vector<std::string> out;
    // The clone has its own position, so the caller's current row stays put. CancelRange widens it
    // to rows outside a range.
    std::unique_ptr<kestro::TnClientDataSet> cursor = ds.CloneCursor(true);
    cursor->CancelRange();
    for (cursor->First(); !cursor->Eof(); cursor->Next()) {
        // A null is skipped first, so it can't pass for a wanted 0.
        if (cursor->FieldByName(campo).IsNull() || cursor->FieldByName(campo).AsInteger() != valor) continue;
        std::string linha;
        for (std::size_t i = 0; i < campos.size(); ++i)
            linha += (i == 0 ? "" : " | ") + cursor->FieldByName(campos[i]).AsString();
        out.push_back(linha);
    }
    return out;
}

} // namespace ovex::test
