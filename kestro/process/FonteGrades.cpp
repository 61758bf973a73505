#include "kestro/process/FonteGrades.h"

#include "kestro/app/DataModule.h"

namespace kestro {

TnFonteGrades::~TnFonteGrades() = default;

bool TnFonteGrades::PaginaVisivel(std::string_view) const {
    return true;
}

TnClientDataSet* DataSetDoForm(TnDataModule& dm, std::string_view nome) {
    auto* fonte = dynamic_cast<TnFonteGrades*>(&dm);
    return fonte ? fonte->DataSetPorNome(nome) : nullptr;
}

TnGerenteDBGrid* GerenteDoForm(TnDataModule& dm, std::string_view grade) {
    auto* fonte = dynamic_cast<TnFonteGrades*>(&dm);
    return fonte ? fonte->GerentePorGrade(grade) : nullptr;
}

bool AbaVisivelDoForm(TnDataModule& dm, std::string_view pagina) {
    auto* fonte = dynamic_cast<TnFonteGrades*>(&dm);
    return fonte ? fonte->PaginaVisivel(pagina) : true;
}

} // namespace kestro
