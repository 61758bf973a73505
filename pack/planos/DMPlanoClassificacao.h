#pragma once
// The two kinds of register a classification tree needs (physical locations, asset groups):
//
// - TnDMMascarasGrupo: the company's nine masks, each "9" digits and "." between levels, beginning
//   with "9." (the group digit); the first one typed on a new row is copied to the others.
// - TnDMPlanoClassificacao: the nodes of the tree. What a person types in the classification is
//   written in its group's mask; a classification that does not fit it, that has no title above
//   or that already exists is refused, and so is a node with nodes beneath it that would lose
//   their parent. The tree component is read when the register opens and kept in step after
//   each save and delete.
#include "pack/Export.h"
#include "pack/planos/MascarasGrupo.h"

#include "kestro/data/Classification.h"
#include "kestro/data/DMClientDataSet.h"

#include <optional>
#include <string>

namespace pack {

// The masks' fields; `rotulo` is followed by the group number ("Grupo " gives "Grupo 1").
PACK_API void AdicionarCamposMascaras(kestro::TnFormDefinition& def, const std::string& rotulo,
                                      const std::string& dica);

class PACK_API TnDMMascarasGrupo : public kestro::TnDMClientDataSet {
public:
    TnDMMascarasGrupo(kestro::app::Context& context, kestro::TnFormDefinition definition);
    int PegarTipoObjeto() const override { return 1; }

protected:
    void DataModuleCreate() override;
    void ValidarDado() override;
};

struct TnCamposPlano {
    const char* Tabela;        // "LOCALFISICO"
    const char* Classificacao; // "CLASSIFLOCALFISICO"
    const char* Tipo;          // "TIPOLOCALFISICO"
    const char* Chave;         // "CODIGOLOCALFISICO"
    const char* Descricao;     // "DESCRLOCALFISICO"
    const char* TabelaMascaras; // "CFGLOCALFISICO"
};

class PACK_API TnDMPlanoClassificacao : public kestro::TnDMClientDataSet {
public:
    TnDMPlanoClassificacao(kestro::app::Context& context, kestro::TnFormDefinition definition,
                           TnCamposPlano campos);
    int PegarTipoObjeto() const override { return 1; }

    kestro::TnClassification& nClassification() { return FClassification; }
    // The masks of the row's company (read again when the company changes); none without them.
    const std::optional<MascarasGrupo>& GetMascGrupos();
    // The mask of a group 1 to 9; empty without masks or outside 1 to 9.
    std::string GetMask(int grupo);

protected:
    void DataModuleCreate() override;
    // The register's rows are drawn as their tree beside the grid.
    void DepoisConfigurar(kestro::TnFrmCadastro& form) override;
    void nClientDataSetAfterOpen(kestro::TnClientDataSet& ds) override;
    void nClientDataSetBeforePost(kestro::TnClientDataSet& ds) override;
    void nClientDataSetAfterPost(kestro::TnClientDataSet& ds) override;
    void nClientDataSetBeforeDelete(kestro::TnClientDataSet& ds) override;
    void nClientDataSetAfterDelete(kestro::TnClientDataSet& ds) override;
    void DataModuleDestroy() override;

    int Empresa() const;
    const TnCamposPlano& Campos() const { return FCampos; }

private:
    void FormatarClassificacaoDigitada(kestro::TnField& field);
    // The component's failures become errors of the classification field.
    template <typename F> void Verificar(F&& check);

    TnCamposPlano FCampos;
    kestro::TnClassification FClassification;
    std::optional<MascarasGrupo> FMascGrupos;
    std::optional<int> FEmpresaMascaras;
    kestro::Value FChaveExcluida;
    kestro::Value FEmpresaExcluida;
    bool FFormatando = false;
};

} // namespace pack
