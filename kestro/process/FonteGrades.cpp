/*
 * Supplies the default answers of a grid source and lets the front end put its questions to a data
 * module of any class. Each DoForm function casts the module to TnFonteGrades at run time and
 * forwards the call, or falls back to a neutral answer when the cast fails.
 */
#include "kestro/process/FonteGrades.h"

#include "kestro/app/DataModule.h"

namespace kestro {

TnFonteGrades::~TnFonteGrades() = default;

bool TnFonteGrades::PaginaVisivel(std::string_view) const {
    return true;
}

TnTreeView* TnFonteGrades::ArvorePorNome(std::string_view) {
    return nullptr;
}

bool TnFonteGrades::GradeVisivel(std::string_view) const {
    return true;
}

std::string TnFonteGrades::MarcadorPagina(std::string_view) const {
    return {};
}

TnClientDataSet* DataSetDoForm(TnDataModule& dm, std::string_view nome) {
    // A cast across to a separate base: it succeeds only if the object's real class also derives
    // from TnFonteGrades. Being a pointer cast, it yields nullptr instead of throwing.
    auto* fonte = dynamic_cast<TnFonteGrades*>(&dm);
    return fonte ? fonte->DataSetPorNome(nome) : nullptr;
}

TnGerenteDBGrid* GerenteDoForm(TnDataModule& dm, std::string_view grade) {
    auto* fonte = dynamic_cast<TnFonteGrades*>(&dm);
    return fonte ? fonte->GerentePorGrade(grade) : nullptr;
}

bool AbaVisivelDoForm(TnDataModule& dm, std::string_view pagina) {
    auto* fonte = dynamic_cast<TnFonteGrades*>(&dm);
    // The fallback is true, so pages of a module that is no source stay shown.
    return fonte ? fonte->PaginaVisivel(pagina) : true;
}

} // namespace kestro

namespace kestro {

TnTreeView* ArvoreDoForm(TnDataModule& dm, std::string_view nome) {
    auto* fonte = dynamic_cast<TnFonteGrades*>(&dm);
    return fonte ? fonte->ArvorePorNome(nome) : nullptr;
}

bool GradeVisivelDoForm(TnDataModule& dm, std::string_view grade) {
    auto* fonte = dynamic_cast<TnFonteGrades*>(&dm);
    return fonte ? fonte->GradeVisivel(grade) : true;
}

std::string MarcadorDoForm(TnDataModule& dm, std::string_view pagina) {
    auto* fonte = dynamic_cast<TnFonteGrades*>(&dm);
    return fonte ? fonte->MarcadorPagina(pagina) : std::string();
}

} // namespace kestro
